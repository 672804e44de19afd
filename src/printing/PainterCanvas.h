#pragma once

#include "printing/PainterSurface.h"

class QPagedPaintDevice;

namespace quelvo {

// The canvas of a real page: a QPainter over a QPrinter (printer or print preview) or a
// QPdfWriter. Coordinates are the device's own pixels; beginJob() opens the painter on the
// device (starting the print job or the file) and endJob() closes it.
class PainterCanvas : public PainterSurface
{
public:
    explicit PainterCanvas(QPagedPaintDevice& device);
    // The painter is closed before the device it paints on goes.
    ~PainterCanvas() override { endPainting(); }

    PainterCanvas(const PainterCanvas&) = delete;
    PainterCanvas& operator=(const PainterCanvas&) = delete;

    int dpiX() const override;
    int dpiY() const override;
    QSize pageSize() const override;
    QPageLayout::Orientation orientation() const override;
    void setOrientation(QPageLayout::Orientation orientation) override;

    bool beginJob(const QString& title) override;
    void endJob() override;
    void newPage() override;

private:
    QPagedPaintDevice& m_device;
};

} // namespace quelvo
