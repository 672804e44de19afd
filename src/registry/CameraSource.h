#pragma once

#include <QImage>
#include <QObject>

namespace quelvo {

// A camera that delivers frames while it is on. The photo buttons of the patient window
// work through this interface, so any camera (or a test's own source) can stand behind it.
class CameraSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~CameraSource() override = default;

    // Starts delivering frames; false when there is no camera or it cannot be opened.
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

Q_SIGNALS:
    void frameReady(const QImage& frame);
};

} // namespace quelvo
