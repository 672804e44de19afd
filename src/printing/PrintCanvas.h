#pragma once

#include "printing/PrintStyle.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QSize>
#include <QString>

#include <optional>

namespace quelvo {

// The surface a document draws on, in device pixels of the printer: its resolution, its
// printable page size, text metrics in the current font, and the drawing of text, rotated
// text, lines, rectangles, ellipses, arcs and images. The pen, font and brush are state of
// the canvas, as on a printer. Text is placed by the top-left corner of its cell.
//
// A canvas carries one print job at a time: beginJob() starts it (the state goes back to
// the defaults), endJob() ends it. The orientation may only change between jobs.
class PrintCanvas
{
public:
    virtual ~PrintCanvas() = default;

    // Device.
    virtual int dpiX() const = 0;
    virtual int dpiY() const = 0;
    // The printable page in device pixels, in the current orientation.
    virtual QSize pageSize() const = 0;
    int pageWidth() const { return pageSize().width(); }
    int pageHeight() const { return pageSize().height(); }
    virtual QPageLayout::Orientation orientation() const = 0;
    virtual void setOrientation(QPageLayout::Orientation orientation) = 0;

    // Job.
    virtual bool beginJob(const QString& title) = 0;
    virtual void endJob() = 0;
    virtual bool isActive() const = 0;
    virtual void newPage() = 0;

    // Font state. Changing any part of the font changes the text metrics.
    const PrintFont& font() const { return m_font; }
    void setFont(const PrintFont& font);
    void setFontFace(const QString& face);
    void setFontSize(int points);
    int fontSize() const { return m_font.size; }
    void setBold(bool on);
    void setItalic(bool on);
    void setUnderline(bool on);
    void setFontColor(const QColor& color);
    // Plain style: not bold, italic, underlined or struck out.
    void setPlainStyle();

    // Pen and brush state.
    const PrintPen& pen() const { return m_pen; }
    void setPen(const PrintPen& pen) { m_pen = pen; }
    void setPenWidth(int width) { m_pen.width = width; }
    void setPenColor(const QColor& color) { m_pen.color = color; }
    void setPenStyle(Qt::PenStyle style) { m_pen.style = style; }
    const PrintBrush& brush() const { return m_brush; }
    void setBrush(const PrintBrush& brush) { m_brush = brush; }

    // Text metrics in the current font, in device pixels. The height is ascent + descent,
    // the line height documents advance by.
    int textWidth(const QString& text) const;
    int textHeight() const;
    int textAscent() const;
    int textDescent() const;

    // Drawing. Rectangles, ellipses, arcs and images are given by their corners (x2, y2
    // exclusive); arc angles are in degrees, counter-clockwise from three o'clock.
    virtual void drawText(int x, int y, const QString& text) = 0;
    // Text turned 90 degrees counter-clockwise about (x, y): it reads upwards from there.
    virtual void drawRotatedText(int x, int y, const QString& text) = 0;
    virtual void drawLine(int x1, int y1, int x2, int y2) = 0;
    virtual void drawRect(int x1, int y1, int x2, int y2) = 0;
    // A rectangle whose corners are quarter ellipses `radius` pixels wide and high.
    virtual void drawRoundedRect(int x1, int y1, int x2, int y2, int radius) = 0;
    virtual void drawEllipse(int x1, int y1, int x2, int y2) = 0;
    virtual void drawArc(int x1, int y1, int x2, int y2, double startDegrees, double spanDegrees) = 0;
    // The image stretched into the rectangle.
    virtual void drawImage(int x1, int y1, int x2, int y2, const QImage& image) = 0;

    // x = centre − round(width / 2).
    void drawTextCentred(int centre, int y, const QString& text);
    // x = right − width.
    void drawTextRight(int right, int y, const QString& text);

    // The real font of the current state at this canvas's vertical resolution.
    QFont resolvedFont() const;

protected:
    // Back to the state of a fresh job: Arial 10, plain, black; 1-pixel black pen; no brush.
    void resetState();
    const QFontMetricsF& metrics() const;

private:
    void fontChanged() { m_metrics.reset(); }

    PrintFont m_font;
    PrintPen m_pen;
    PrintBrush m_brush;
    mutable std::optional<QFontMetricsF> m_metrics;
    mutable int m_metricsDpi = 0;
};

} // namespace quelvo
