/*
 * Runs each job on one white QImage by opening the painter on the image and closing it again.
 */
#include "printing/ImageCanvas.h"

namespace quelvo {

ImageCanvas::ImageCanvas(QSize size, int dpi)
    : m_image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied), m_dpi(dpi)
{
    // At 96 dpi, dividing by 0.0254 metres per inch gives 3780 dots per metre.
    m_image.setDotsPerMeterX(qRound(dpi / 0.0254));
    m_image.setDotsPerMeterY(qRound(dpi / 0.0254));
    m_image.fill(Qt::white);
    resetState();
}

bool ImageCanvas::beginJob(const QString&)
{
    // A second beginJob() during a job would restart the painter, so it fails instead.
    if (isActive())
        return false;
    m_image.fill(Qt::white);
    return beginPainting(&m_image);
}

void ImageCanvas::endJob()
{
    endPainting();
}

void ImageCanvas::newPage()
{
    m_image.fill(Qt::white);
}

} // namespace quelvo
