/*
 * Shows one audiogram image, scaled to fit, in a separate top-level window that deletes itself
 * when closed. setImage stores the image and repaints. open places the window on its first call
 * only, then shows or maximises it and raises it. Closing stores the placement unless the window
 * is maximised, so the last normal placement is kept.
 */
#include "audiometry/AudioPictureWindow.h"

#include "audiometry/AudiogramPicture.h"
#include "ui/WindowPlacement.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace quelvo {

AudioPictureWindow::AudioPictureWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(kWindowName);
    setWindowTitle(QStringLiteral("Audiograma"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(AudiogramPicture::kSize);
}

AudioPictureWindow::~AudioPictureWindow() = default;

void AudioPictureWindow::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void AudioPictureWindow::open(bool maximised)
{
    // Placement is restored only on the first open, so later opens keep wherever the user moved
    // the window. With two or more screens, the move to the first screen's corner overrides the
    // restored position.
    if (!m_placed) {
        m_placed = true;
        WindowPlacement::restore(this, kWindowName);
        const QList<QScreen*> screens = QGuiApplication::screens();
        if (screens.size() >= 2)
            move(screens.first()->availableGeometry().topLeft());
    }
    if (maximised)
        showMaximized();
    else
        show();
    raise();
}

void AudioPictureWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (m_image.isNull())
        return;
    // Keeps the aspect ratio and centres the image. For example, a 400x300 image in a 1000x500
    // window becomes 666x500 drawn at x 167.
    const QImage scaled = m_image.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawImage((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
}

void AudioPictureWindow::closeEvent(QCloseEvent* event)
{
    if (!isMaximized())
        WindowPlacement::save(this, kWindowName);
    event->accept();
}

} // namespace quelvo
