/*
 * Wraps a CameraSource so that its frames count only while the camera is on. Each frame that
 * arrives while on is kept as the last frame and sent out as a preview photo, and capture turns
 * that kept frame into a photo. turnOn has to succeed before any frame is kept, and turnOff drops
 * the kept frame and stops the source.
 */
#include "registry/PhotoCamera.h"

namespace quelvo {

PhotoCamera::PhotoCamera(std::unique_ptr<CameraSource> source, QObject* parent)
    : QObject(parent), m_source(std::move(source))
{
    if (m_source)
        connect(m_source.get(), &CameraSource::frameReady, this, [this](const QImage& frame) {
            // Frames received while off are ignored, so a frame arriving after turnOff cannot
            // bring back the cleared last frame.
            if (!m_on)
                return;
            m_lastFrame = frame;
            Q_EMIT previewChanged(photoFrom(frame));
        });
}

PhotoCamera::~PhotoCamera()
{
    turnOff();
}

bool PhotoCamera::turnOn()
{
    if (m_on)
        return true;
    if (!m_source || !m_source->start())
        return false;
    m_on = true;
    return true;
}

void PhotoCamera::turnOff()
{
    if (!m_on)
        return;
    m_on = false;
    // Clearing the frame makes capture return a null image until a new frame arrives after the
    // next turnOn.
    m_lastFrame = QImage();
    if (m_source)
        m_source->stop();
}

QImage PhotoCamera::capture() const
{
    return photoFrom(m_lastFrame);
}

QImage PhotoCamera::photoFrom(const QImage& frame)
{
    if (frame.isNull())
        return {};
    // The largest 3:4 rectangle in the middle of the frame.
    int width = frame.width();
    // For a 640 x 480 frame: height = 640 * 160 / 120 = 853, which is more than 480, so height
    // becomes 480 and width 480 * 120 / 160 = 360. The rectangle is then 360 x 480 at (140, 0) and
    // is scaled to 120 x 160.
    int height = width * kHeight / kWidth;
    if (height > frame.height()) {
        height = frame.height();
        width = height * kWidth / kHeight;
    }
    const QRect middle((frame.width() - width) / 2, (frame.height() - height) / 2, width, height);
    return frame.copy(middle)
        .scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace quelvo
