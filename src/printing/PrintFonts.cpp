#include "printing/PrintFonts.h"

#include "printing/PrintMath.h"

namespace quelvo {

QString PrintFonts::family(const QString& face)
{
    const QString key = face.trimmed();
    auto is = [&key](const QString& name) { return key.compare(name, Qt::CaseInsensitive) == 0; };
    if (is(kArial))
        return QStringLiteral("Liberation Sans");
    if (is(kArialNarrow))
        return QStringLiteral("Liberation Sans Narrow");
    if (is(kCourierNew) || is(kCourier))
        return QStringLiteral("Liberation Mono");
    if (is(kTimesNewRoman))
        return QStringLiteral("Liberation Serif");
    return key;
}

int PrintFonts::pixelSize(int points, int dpiY)
{
    // The size means the same physical height on every printer: the em is points/72 inch.
    return std::max(1, mulDiv(points, dpiY, 72));
}

QFont PrintFonts::font(const PrintFont& f, int dpiY)
{
    QFont result(family(f.face));
    result.setPixelSize(pixelSize(f.size, dpiY));
    result.setBold(f.bold);
    result.setItalic(f.italic);
    result.setUnderline(f.underline);
    result.setStrikeOut(f.strikeOut);
    // Unhinted outlines: advances and heights are the font's own, identical on every device.
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setKerning(false);
    result.setStyleStrategy(QFont::PreferOutline);
    return result;
}

} // namespace quelvo
