#pragma once

#include <QColor>
#include <QString>

namespace quelvo {

// The font of a printed item as documents name it: a face ("Arial", "Arial Narrow",
// "Courier New"...), a size in points and a style. PrintFonts turns it into a real font
// sized against the printer's vertical resolution.
struct PrintFont
{
    QString face = QStringLiteral("Arial");
    int size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = Qt::black;

    bool operator==(const PrintFont&) const = default;
};

// The pen lines, frames and arcs are drawn with; the width is in device pixels.
struct PrintPen
{
    int width = 1;
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;

    bool operator==(const PrintPen&) const = default;
};

// The fill of rectangles and ellipses; none unless a document asks for one.
struct PrintBrush
{
    QColor color = Qt::white;
    Qt::BrushStyle style = Qt::NoBrush;

    bool operator==(const PrintBrush&) const = default;
};

} // namespace quelvo
