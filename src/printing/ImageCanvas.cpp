#include "printing/ImageCanvas.h"

#include <algorithm>

namespace quelvo {

ImageCanvas::ImageCanvas(QSize size, int dpi)
    : m_image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied), m_dpi(dpi)
{
    m_image.setDotsPerMeterX(qRound(dpi / 0.0254));
    m_image.setDotsPerMeterY(qRound(dpi / 0.0254));
    m_image.fill(Qt::white);
    resetState();
}

ImageCanvas::~ImageCanvas()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool ImageCanvas::beginJob(const QString&)
{
    if (m_painter.isActive())
        return false;
    m_image.fill(Qt::white);
    if (!m_painter.begin(&m_image))
        return false;
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    resetState();
    return true;
}

void ImageCanvas::endJob()
{
    if (m_painter.isActive())
        m_painter.end();
}

void ImageCanvas::newPage()
{
    m_image.fill(Qt::white);
}

void ImageCanvas::useShapeState()
{
    QPen qpen(pen().color, std::max(1, pen().width), pen().style, Qt::RoundCap, Qt::RoundJoin);
    m_painter.setPen(pen().style == Qt::NoPen ? QPen(Qt::NoPen) : qpen);
    m_painter.setBrush(QBrush(brush().color, brush().style));
}

void ImageCanvas::useTextState()
{
    m_painter.setFont(resolvedFont());
    m_painter.setPen(QPen(font().color));
    m_painter.setBrush(Qt::NoBrush);
}

void ImageCanvas::drawText(int x, int y, const QString& text)
{
    useTextState();
    // The painter places text by its baseline; the canvas by the top of the text cell.
    m_painter.drawText(QPointF(x, y + textAscent()), text);
}

void ImageCanvas::drawRotatedText(int x, int y, const QString& text)
{
    useTextState();
    m_painter.save();
    m_painter.translate(x, y);
    m_painter.rotate(-90);
    m_painter.drawText(QPointF(0, textAscent()), text);
    m_painter.restore();
}

void ImageCanvas::drawLine(int x1, int y1, int x2, int y2)
{
    useShapeState();
    m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void ImageCanvas::drawRect(int x1, int y1, int x2, int y2)
{
    useShapeState();
    m_painter.drawRect(QRectF(x1, y1, x2 - x1, y2 - y1));
}

void ImageCanvas::drawRoundedRect(int x1, int y1, int x2, int y2, int radius)
{
    useShapeState();
    m_painter.drawRoundedRect(QRectF(x1, y1, x2 - x1, y2 - y1), radius, radius);
}

void ImageCanvas::drawEllipse(int x1, int y1, int x2, int y2)
{
    useShapeState();
    m_painter.drawEllipse(QRectF(x1, y1, x2 - x1, y2 - y1));
}

void ImageCanvas::drawArc(int x1, int y1, int x2, int y2, double startDegrees, double spanDegrees)
{
    useShapeState();
    m_painter.drawArc(QRectF(x1, y1, x2 - x1, y2 - y1), qRound(startDegrees * 16), qRound(spanDegrees * 16));
}

void ImageCanvas::drawImage(int x1, int y1, int x2, int y2, const QImage& image)
{
    if (image.isNull())
        return;
    m_painter.drawImage(QRectF(x1, y1, x2 - x1, y2 - y1), image);
}

} // namespace quelvo
