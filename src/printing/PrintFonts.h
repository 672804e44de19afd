#pragma once

#include "printing/PrintStyle.h"

#include <QFont>
#include <QString>

namespace quelvo {

// The faces documents ask for and the installed fonts that stand in for them. The
// Liberation families have the same metrics as the faces they replace, so widths and line
// heights come out as documents expect whatever machine prints.
class PrintFonts
{
public:
    static inline const QString kArial = QStringLiteral("Arial");
    static inline const QString kArialNarrow = QStringLiteral("Arial Narrow");
    static inline const QString kCourierNew = QStringLiteral("Courier New");
    static inline const QString kCourier = QStringLiteral("Courier");
    static inline const QString kTimesNewRoman = QStringLiteral("Times New Roman");

    // The installed family for a face name (compared without case); unknown faces are kept.
    static QString family(const QString& face);

    // Pixel height of the em for a size in points at `dpiY` pixels per inch.
    static int pixelSize(int points, int dpiY);

    // The real font for `font` at a vertical resolution of `dpiY`.
    static QFont font(const PrintFont& font, int dpiY);
};

} // namespace quelvo
