#pragma once

#include "printing/PrintSettings.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

namespace quelvo {

class PageGeometry;

// The logo printed at the top of documents: the company's own bitmap
// "<home>/Logotipos/<company key>.bmp" when it exists, otherwise the practice logo
// "<home>/Logo.bmp"; file and folder names are compared without regard to case.
//
// A bitmap prints at its own pixel size taken as pixels of a 600-dpi printer (so it keeps
// its physical size on printers of other resolutions), widened by the adjustment's
// widen × u and heightened by round(heighten × v / 2).
class PrintLogo
{
public:
    static constexpr int kReferenceDpi = 600;

    // The entry of `folder` whose name equals `name` without regard to case; empty when none.
    static QString findNoCase(const QString& folder, const QString& name);

    // "<home>/Logo.bmp", or empty when it does not exist.
    static QString practiceLogoFile(const QString& home);
    // The company logo, else the practice logo, else empty.
    static QString logoFile(const QString& home, const QString& companyKey);

    // Where a logo of `imageSize` pixels prints with its top-left corner at (x, y).
    static QRect logoRect(const PageGeometry& geometry, QSize imageSize, int x, int y,
                          const LogoAdjustment& adjustment);

    // Draws `image` at each of `xs`, at height `y`. Nothing when the image is null or the
    // adjusted size is empty.
    static void draw(PageGeometry& geometry, const QImage& image, const QList<int>& xs, int y,
                     const LogoAdjustment& adjustment);

    // The two-copy layout: the file's bitmap at y = 0 on x = 5u and x = half + 7u.
    // Returns false, drawing nothing, when the file is empty or cannot be read.
    static bool drawInCopies(PageGeometry& geometry, const QString& file, const LogoAdjustment& adjustment);
};

} // namespace quelvo
