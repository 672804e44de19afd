/*
 * Holds a canvas's font, pen and brush state and measures text with metrics cached for one font
 * and one vertical resolution. Each font setter drops the cache, but the colour setter does not.
 * Centred and right-aligned text turn the width into an x and pass it to the derived drawText.
 */
#include "printing/PrintCanvas.h"

#include "printing/PrintFonts.h"
#include "printing/PrintMath.h"

namespace quelvo {

void PrintCanvas::setFont(const PrintFont& font)
{
    m_font = font;
    fontChanged();
}

void PrintCanvas::setFontFace(const QString& face)
{
    m_font.face = face;
    fontChanged();
}

void PrintCanvas::setFontSize(int points)
{
    m_font.size = points;
    fontChanged();
}

void PrintCanvas::setBold(bool on)
{
    m_font.bold = on;
    fontChanged();
}

void PrintCanvas::setItalic(bool on)
{
    m_font.italic = on;
    fontChanged();
}

void PrintCanvas::setUnderline(bool on)
{
    m_font.underline = on;
    fontChanged();
}

void PrintCanvas::setFontColor(const QColor& color)
{
    m_font.color = color; // the colour does not change the metrics
}

void PrintCanvas::setPlainStyle()
{
    // strikeOut can only have been set through setFont, and it is cleared here as well.
    m_font.bold = m_font.italic = m_font.underline = m_font.strikeOut = false;
    fontChanged();
}

void PrintCanvas::resetState()
{
    m_font = PrintFont{};
    m_pen = PrintPen{};
    m_brush = PrintBrush{};
    fontChanged();
}

QFont PrintCanvas::resolvedFont() const
{
    return PrintFonts::font(m_font, dpiY());
}

const QFontMetricsF& PrintCanvas::metrics() const
{
    // Metrics come from the font alone (pixel-sized, unhinted), never from the device, so
    // every back end measures the same text the same way.
    if (!m_metrics || m_metricsDpi != dpiY()) {
        m_metrics.emplace(resolvedFont());
        m_metricsDpi = dpiY();
    }
    return *m_metrics;
}

int PrintCanvas::textWidth(const QString& text) const
{
    return roundHalfEven(metrics().horizontalAdvance(text));
}

int PrintCanvas::textAscent() const
{
    return roundHalfEven(metrics().ascent());
}

int PrintCanvas::textDescent() const
{
    return roundHalfEven(metrics().descent());
}

int PrintCanvas::textHeight() const
{
    // Ascent and descent round separately: 20.5 and 4.5 give 20 + 4 = 24, where the rounded sum
    // would be 25.
    return textAscent() + textDescent();
}

void PrintCanvas::drawTextCentred(int centre, int y, const QString& text)
{
    // A width of 101 gives round(50.5) = 50 (the tie goes to even), so the text starts at centre −
    // 50.
    drawText(centre - divRound(textWidth(text), 2), y, text);
}

void PrintCanvas::drawTextRight(int right, int y, const QString& text)
{
    drawText(right - textWidth(text), y, text);
}

} // namespace quelvo
