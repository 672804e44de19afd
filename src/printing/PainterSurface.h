#pragma once

#include "printing/PrintCanvas.h"

#include <QPainter>

class QPaintDevice;

namespace quelvo {

// The drawing of a canvas done by a QPainter, shared by the canvas of a real page
// (PainterCanvas: printer, preview, PDF) and the canvas of an off-screen picture
// (ImageCanvas): the canvas state turned into the painter's pen, brush and font, text placed
// by the top of its cell. A derived canvas opens the painter on its device when its job
// begins and closes it when the job ends.
class PainterSurface : public PrintCanvas
{
public:
    ~PainterSurface() override;

    bool isActive() const override { return m_painter.isActive(); }

    void drawText(int x, int y, const QString& text) override;
    void drawRotatedText(int x, int y, const QString& text) override;
    void drawLine(int x1, int y1, int x2, int y2) override;
    void drawRect(int x1, int y1, int x2, int y2) override;
    void drawRoundedRect(int x1, int y1, int x2, int y2, int radius) override;
    void drawEllipse(int x1, int y1, int x2, int y2) override;
    void drawArc(int x1, int y1, int x2, int y2, double startDegrees, double spanDegrees) override;
    void drawImage(int x1, int y1, int x2, int y2, const QImage& image) override;

protected:
    PainterSurface() = default;

    // Opens the painter on `device` with smooth rendering and the state of a fresh job.
    bool beginPainting(QPaintDevice* device);
    void endPainting();

private:
    void useShapeState();
    void useTextState();

    QPainter m_painter;
};

} // namespace quelvo
