/*
 * Turns the canvas's pen, brush and font state into QPainter settings just before each draw, so
 * changing state between draws needs no painter call. Shape calls use the pen and brush; text
 * calls use the resolved font and a pen of the font colour with no brush. Corner coordinates
 * become a QRectF of width x2 − x1 and height y2 − y1.
 */
#include "printing/PainterSurface.h"

#include <algorithm>

namespace quelvo {

PainterSurface::~PainterSurface()
{
    endPainting();
}

bool PainterSurface::beginPainting(QPaintDevice* device)
{
    // A begin on a painter that is already open fails instead of restarting the job.
    if (m_painter.isActive() || !m_painter.begin(device))
        return false;
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Each job starts from the default state, whatever the previous job left behind.
    resetState();
    return true;
}

void PainterSurface::endPainting()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PainterSurface::useShapeState()
{
    // A width below 1 is drawn as 1 pixel.
    QPen qpen(pen().color, std::max(1, pen().width), pen().style, Qt::RoundCap, Qt::RoundJoin);
    m_painter.setPen(pen().style == Qt::NoPen ? QPen(Qt::NoPen) : qpen);
    m_painter.setBrush(QBrush(brush().color, brush().style));
}

void PainterSurface::useTextState()
{
    m_painter.setFont(resolvedFont());
    m_painter.setPen(QPen(font().color));
    m_painter.setBrush(Qt::NoBrush);
}

void PainterSurface::drawText(int x, int y, const QString& text)
{
    useTextState();
    // The painter places text by its baseline; the canvas by the top of the text cell.
    m_painter.drawText(QPointF(x, y + textAscent()), text);
}

void PainterSurface::drawRotatedText(int x, int y, const QString& text)
{
    useTextState();
    m_painter.save();
    m_painter.translate(x, y);
    // After the −90° turn, local x runs up the page and local y runs to the right, so the top of
    // the text cell lies on x.
    m_painter.rotate(-90);
    m_painter.drawText(QPointF(0, textAscent()), text);
    m_painter.restore();
}

void PainterSurface::drawLine(int x1, int y1, int x2, int y2)
{
    useShapeState();
    m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PainterSurface::drawRect(int x1, int y1, int x2, int y2)
{
    useShapeState();
    m_painter.drawRect(QRectF(x1, y1, x2 - x1, y2 - y1));
}

void PainterSurface::drawRoundedRect(int x1, int y1, int x2, int y2, int radius)
{
    useShapeState();
    m_painter.drawRoundedRect(QRectF(x1, y1, x2 - x1, y2 - y1), radius, radius);
}

void PainterSurface::drawEllipse(int x1, int y1, int x2, int y2)
{
    useShapeState();
    m_painter.drawEllipse(QRectF(x1, y1, x2 - x1, y2 - y1));
}

void PainterSurface::drawArc(int x1, int y1, int x2, int y2, double startDegrees, double spanDegrees)
{
    useShapeState();
    // QPainter takes angles in sixteenths of a degree: a start of 90° and a span of 180° become
    // 1440 and 2880.
    m_painter.drawArc(QRectF(x1, y1, x2 - x1, y2 - y1), qRound(startDegrees * 16), qRound(spanDegrees * 16));
}

void PainterSurface::drawImage(int x1, int y1, int x2, int y2, const QImage& image)
{
    if (image.isNull())
        return;
    m_painter.drawImage(QRectF(x1, y1, x2 - x1, y2 - y1), image);
}

} // namespace quelvo
