/*
 * Drives the default video input through a Qt capture session. The session's video sink turns each
 * frame into a QImage and emits it as frameReady. A camera object exists only between start and
 * stop, and its existence is what isActive reports.
 */
#include "registry/QtCameraSource.h"

#include <QCamera>
#include <QMediaDevices>
#include <QVideoFrame>

namespace quelvo {

QtCameraSource::QtCameraSource(QObject* parent) : CameraSource(parent)
{
    m_session.setVideoSink(&m_sink);
    connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        const QImage image = frame.toImage();
        // A frame that cannot be converted gives a null image and is not emitted.
        if (!image.isNull())
            Q_EMIT frameReady(image);
    });
}

QtCameraSource::~QtCameraSource()
{
    stop();
}

bool QtCameraSource::start()
{
    if (isActive())
        return true;
    if (QMediaDevices::videoInputs().isEmpty())
        return false;
    m_camera = std::make_unique<QCamera>(QMediaDevices::defaultVideoInput());
    // Errors are checked after construction and again after starting; on a failure the camera is
    // released, so isActive stays false.
    if (m_camera->error() != QCamera::NoError) {
        m_camera.reset();
        return false;
    }
    m_session.setCamera(m_camera.get());
    m_camera->start();
    if (m_camera->error() != QCamera::NoError) {
        stop();
        return false;
    }
    return true;
}

void QtCameraSource::stop()
{
    if (!m_camera)
        return;
    m_camera->stop();
    // The session is detached before the camera is destroyed, so it keeps no pointer to a freed
    // camera.
    m_session.setCamera(nullptr);
    m_camera.reset();
}

bool QtCameraSource::isActive() const
{
    return m_camera != nullptr;
}

} // namespace quelvo
