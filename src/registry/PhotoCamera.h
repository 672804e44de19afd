#pragma once

#include "registry/CameraSource.h"

#include <QImage>
#include <QObject>

#include <memory>

namespace quelvo {

// The camera of the patient window: switched on and off, it keeps the last frame of its
// source and turns a frame into a worker's photo, 120 x 160 pixels (portrait).
class PhotoCamera : public QObject
{
    Q_OBJECT
public:
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 160;
    static inline const QString kNoCamera = QStringLiteral("Nenhuma câmera encontrada.");

    explicit PhotoCamera(std::unique_ptr<CameraSource> source, QObject* parent = nullptr);
    ~PhotoCamera() override;

    // False when there is no camera.
    bool turnOn();
    void turnOff();
    bool isOn() const { return m_on; }

    // The photo of the last frame; a null image before the first frame.
    QImage capture() const;

    // The centre of a frame cut to the photo's 3:4 proportion and scaled to 120 x 160.
    static QImage photoFrom(const QImage& frame);

Q_SIGNALS:
    // Each frame, as the photo it would give.
    void previewChanged(const QImage& photo);

private:
    std::unique_ptr<CameraSource> m_source;
    QImage m_lastFrame;
    bool m_on = false;
};

} // namespace quelvo
