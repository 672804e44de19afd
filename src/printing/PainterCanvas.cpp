/*
 * Adapts a QPagedPaintDevice (printer, preview or PDF writer) to the canvas interface. Device
 * queries go straight to the device. beginJob names the job and opens the shared painter on the
 * device, and endJob closes it. The orientation has to be set before beginJob.
 */
#include "printing/PainterCanvas.h"

#include <QPdfWriter>
#include <QPrinter>

namespace quelvo {

PainterCanvas::PainterCanvas(QPagedPaintDevice& device) : m_device(device)
{
    // Metrics asked for before the first beginJob already see the default font.
    resetState();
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
    Q_ASSERT(!isActive());
    m_device.setPageOrientation(orientation);
}

bool PainterCanvas::beginJob(const QString& title)
{
    if (isActive())
        return false;
    // Only these two device types carry a job name; any other device begins unnamed.
    if (auto* printer = dynamic_cast<QPrinter*>(&m_device))
        printer->setDocName(title);
    else if (auto* writer = dynamic_cast<QPdfWriter*>(&m_device))
        writer->setTitle(title);
    return beginPainting(&m_device);
}

void PainterCanvas::endJob()
{
    endPainting();
}

void PainterCanvas::newPage()
{
    m_device.newPage();
}

} // namespace quelvo
