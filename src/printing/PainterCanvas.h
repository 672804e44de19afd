#pragma once

#include "printing/PrintCanvas.h"

#include <QPainter>

class QPagedPaintDevice;

namespace quelvo {

// The canvas of a real page: a QPainter over a QPrinter (printer or print preview) or a
// QPdfWriter. Coordinates are the device's own pixels; beginJob() opens the painter on the
// device (starting the print job or the file) and endJob() closes it.
class PainterCanvas : public PrintCanvas
{
public:
    explicit PainterCanvas(QPagedPaintDevice& device);
    ~PainterCanvas() override;

    PainterCanvas(const PainterCanvas&) = delete;
    PainterCanvas& operator=(const PainterCanvas&) = delete;

    int dpiX() const override;
    int dpiY() const override;
    QSize pageSize() const override;
    QPageLayout::Orientation orientation() const override;
    void setOrientation(QPageLayout::Orientation orientation) override;

    bool beginJob(const QString& title) override;
    void endJob() override;
    bool isActive() const override { return m_painter.isActive(); }
    void newPage() override;

    void drawText(int x, int y, const QString& text) override;
    void drawRotatedText(int x, int y, const QString& text) override;
    void drawLine(int x1, int y1, int x2, int y2) override;
    void drawRect(int x1, int y1, int x2, int y2) override;
    void drawRoundedRect(int x1, int y1, int x2, int y2, int radius) override;
    void drawEllipse(int x1, int y1, int x2, int y2) override;
    void drawArc(int x1, int y1, int x2, int y2, double startDegrees, double spanDegrees) override;
    void drawImage(int x1, int y1, int x2, int y2, const QImage& image) override;

private:
    void useShapeState();
    void useTextState();

    QPagedPaintDevice& m_device;
    QPainter m_painter;
};

} // namespace quelvo
