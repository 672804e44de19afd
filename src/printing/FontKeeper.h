#pragma once

#include "printing/PrintCanvas.h"

namespace quelvo {

// Keeps the canvas's whole font (face included) for a block that changes it: the font in
// force on entry comes back on exit.
class FontKeeper
{
public:
    explicit FontKeeper(PrintCanvas& canvas) : m_canvas(canvas), m_font(canvas.font()) {}
    ~FontKeeper() { m_canvas.setFont(m_font); }
    FontKeeper(const FontKeeper&) = delete;
    FontKeeper& operator=(const FontKeeper&) = delete;

private:
    PrintCanvas& m_canvas;
    PrintFont m_font;
};

} // namespace quelvo
