#pragma once

#include "registry/CameraSource.h"

#include <QMediaCaptureSession>
#include <QVideoSink>

#include <memory>

class QCamera;

namespace quelvo {

// The workstation's default video input, through Qt Multimedia. Frames are kept in memory
// only; nothing is written to disk.
class QtCameraSource : public CameraSource
{
    Q_OBJECT
public:
    explicit QtCameraSource(QObject* parent = nullptr);
    ~QtCameraSource() override;

    bool start() override;
    void stop() override;
    bool isActive() const override;

private:
    std::unique_ptr<QCamera> m_camera;
    QMediaCaptureSession m_session;
    QVideoSink m_sink;
};

} // namespace quelvo
