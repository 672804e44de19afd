#pragma once

#include "printing/PageGeometry.h"
#include "printing/PrintMath.h"

#include <algorithm>
#include <cstdint>

namespace quelvo {

// Units of the portrait forms (exam sheets, anamnesis form). Their frames are centred on the
// page and drawn for a printable width of 8 inches, while many of their items stand at whole
// units from the page's edge. On a wider page those items would drift out of their frames,
// so the edge they count from is the left end of the 8 inches centred on the page:
// e = max(0, half − round(dpiX × 4)) (81 pixels on an A4 page at 600 dpi, 0 on pages up to
// 8 inches wide).
class PortraitLayout
{
public:
    static int edge(const PageGeometry& g) { return std::max(0, g.half() - roundHalfEven(g.dpiX() * 4.0)); }

    // A distance given in pixels of a 600-dpi printer, across and down the page.
    static int px(const PageGeometry& g, int pixels) { return scaled(pixels, g.dpiX()); }
    static int pxY(const PageGeometry& g, int pixels) { return scaled(pixels, g.dpiY()); }

private:
    static int scaled(int pixels, int dpi) { return divRound(static_cast<std::int64_t>(pixels) * dpi, 600); }
};

} // namespace quelvo
