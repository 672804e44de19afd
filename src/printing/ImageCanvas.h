#pragma once

#include "printing/PainterSurface.h"

#include <QImage>

namespace quelvo {

// The canvas of an off-screen picture: a QImage of a fixed size in screen pixels, painted
// white when a job begins. A window draws into it and shows image() once the job ended; the
// same drawing code serves the printed page through the other canvases.
class ImageCanvas : public PainterSurface
{
public:
    static constexpr int kScreenDpi = 96;

    explicit ImageCanvas(QSize size, int dpi = kScreenDpi);
    // The painter is closed before the device it paints on goes.
    ~ImageCanvas() override { endPainting(); }

    ImageCanvas(const ImageCanvas&) = delete;
    ImageCanvas& operator=(const ImageCanvas&) = delete;

    int dpiX() const override { return m_dpi; }
    int dpiY() const override { return m_dpi; }
    QSize pageSize() const override { return m_image.size(); }
    // A picture has no orientation of its own: it stays portrait.
    QPageLayout::Orientation orientation() const override { return QPageLayout::Portrait; }
    void setOrientation(QPageLayout::Orientation) override {}

    // Starts a fresh picture (white); false while one is being drawn.
    bool beginJob(const QString& title) override;
    void endJob() override;
    // One picture only: a new page starts it again in white.
    void newPage() override;

    // The picture as drawn so far (complete once endJob() ran).
    const QImage& image() const { return m_image; }

private:
    QImage m_image;
    int m_dpi;
};

} // namespace quelvo
