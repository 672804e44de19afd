#include "printing/PainterCanvas.h"

#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>

namespace quelvo {

PainterCanvas::PainterCanvas(QPagedPaintDevice& device) : m_device(device)
{
    resetState();
}

PainterCanvas::~PainterCanvas()
{
    if (m_painter.isActive())
        m_painter.end();
}

int PainterCanvas::dpiX() const
{
    return m_device.logicalDpiX();
}

int PainterCanvas::dpiY() const
{
    return m_device.logicalDpiY();
}

QSize PainterCanvas::pageSize() const
{
    return QSize(m_device.width(), m_device.height());
}

QPageLayout::Orientation PainterCanvas::orientation() const
{
    return m_device.pageLayout().orientation();
}

void PainterCanvas::setOrientation(QPageLayout::Orientation orientation)
{
    Q_ASSERT(!m_painter.isActive());
    m_device.setPageOrientation(orientation);
}

bool PainterCanvas::beginJob(const QString& title)
{
    if (m_painter.isActive())
        return false;
    if (auto* printer = dynamic_cast<QPrinter*>(&m_device))
        printer->setDocName(title);
    else if (auto* writer = dynamic_cast<QPdfWriter*>(&m_device))
        writer->setTitle(title);
    if (!m_painter.begin(&m_device))
        return false;
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    resetState();
    return true;
}

void PainterCanvas::endJob()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PainterCanvas::newPage()
{
    m_device.newPage();
}

void PainterCanvas::useShapeState()
{
    QPen qpen(pen().color, std::max(1, pen().width), pen().style, Qt::RoundCap, Qt::RoundJoin);
    m_painter.setPen(pen().style == Qt::NoPen ? QPen(Qt::NoPen) : qpen);
    m_painter.setBrush(QBrush(brush().color, brush().style));
}

void PainterCanvas::useTextState()
{
    m_painter.setFont(resolvedFont());
    m_painter.setPen(QPen(font().color));
    m_painter.setBrush(Qt::NoBrush);
}

void PainterCanvas::drawText(int x, int y, const QString& text)
{
    useTextState();
    // The painter places text by its baseline; the canvas by the top of the text cell.
    m_painter.drawText(QPointF(x, y + textAscent()), text);
}

void PainterCanvas::drawRotatedText(int x, int y, const QString& text)
{
    useTextState();
    m_painter.save();
    m_painter.translate(x, y);
    m_painter.rotate(-90);
    m_painter.drawText(QPointF(0, textAscent()), text);
    m_painter.restore();
}

void PainterCanvas::drawLine(int x1, int y1, int x2, int y2)
{
    useShapeState();
    m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PainterCanvas::drawRect(int x1, int y1, int x2, int y2)
{
    useShapeState();
    m_painter.drawRect(QRectF(x1, y1, x2 - x1, y2 - y1));
}

void PainterCanvas::drawRoundedRect(int x1, int y1, int x2, int y2, int radius)
{
    useShapeState();
    m_painter.drawRoundedRect(QRectF(x1, y1, x2 - x1, y2 - y1), radius, radius);
}

void PainterCanvas::drawEllipse(int x1, int y1, int x2, int y2)
{
    useShapeState();
    m_painter.drawEllipse(QRectF(x1, y1, x2 - x1, y2 - y1));
}

void PainterCanvas::drawArc(int x1, int y1, int x2, int y2, double startDegrees, double spanDegrees)
{
    useShapeState();
    m_painter.drawArc(QRectF(x1, y1, x2 - x1, y2 - y1), qRound(startDegrees * 16), qRound(spanDegrees * 16));
}

void PainterCanvas::drawImage(int x1, int y1, int x2, int y2, const QImage& image)
{
    if (image.isNull())
        return;
    m_painter.drawImage(QRectF(x1, y1, x2 - x1, y2 - y1), image);
}

} // namespace quelvo
