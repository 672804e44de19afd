#pragma once

#include "printing/PrintCanvas.h"

#include <QImage>
#include <QPainter>

namespace quelvo {

// The canvas of an off-screen picture: a QImage of a fixed size in screen pixels, painted
// white when a job begins. A window draws into it and shows image() once the job ended; the
// same drawing code serves the printed page through the other canvases.
class ImageCanvas : public PrintCanvas
{
public:
    static constexpr int kScreenDpi = 96;

    explicit ImageCanvas(QSize size, int dpi = kScreenDpi);
    ~ImageCanvas() override;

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
    bool isActive() const override { return m_painter.isActive(); }
    // One picture only: a new page starts it again in white.
    void newPage() override;

    void drawText(int x, int y, const QString& text) override;
    void drawRotatedText(int x, int y, const QString& text) override;
    void drawLine(int x1, int y1, int x2, int y2) override;
    void drawRect(int x1, int y1, int x2, int y2) override;
    void drawRoundedRect(int x1, int y1, int x2, int y2, int radius) override;
    void drawEllipse(int x1, int y1, int x2, int y2) override;
    void drawArc(int x1, int y1, int x2, int y2, double startDegrees, double spanDegrees) override;
    void drawImage(int x1, int y1, int x2, int y2, const QImage& image) override;

    // The picture as drawn so far (complete once endJob() ran).
    const QImage& image() const { return m_image; }

private:
    void useShapeState();
    void useTextState();

    QImage m_image;
    int m_dpi;
    QPainter m_painter;
};

} // namespace quelvo
