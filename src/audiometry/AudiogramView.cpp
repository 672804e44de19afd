/*
 * Shows the prepared audiogram image in a fixed 510 x 300 widget and reports mouse presses and
 * moves in picture pixels; the widget has exactly the picture's size, so no scaling is needed. The
 * cross-hair is painted over the image at the last pointer position, which is kept only while the
 * cross-hair is on.
 */
#include "audiometry/AudiogramView.h"

#include "audiometry/AudiogramPicture.h"
#include "audiometry/ThresholdEntry.h"

#include <QMouseEvent>
#include <QPainter>

namespace quelvo {

AudiogramView::AudiogramView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("imgAudioWidget"));
    setFixedSize(AudiogramPicture::kSize);
    // Mouse tracking delivers moves without a button held, which both the cross-hair and hovered()
    // rely on.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
}

QSize AudiogramView::sizeHint() const
{
    return AudiogramPicture::kSize;
}

void AudiogramView::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void AudiogramView::setCrossHair(bool on)
{
    m_crossHair = on;
    if (!on)
        m_pointer.reset();
    update();
}

QString AudiogramView::crossHairText(int x, int y)
{
    const QString value = AudiogramPicture::valueAt(y);
    // "SR" is shown alone and only over a panel; every other value gets " dB", even between the
    // panels.
    if (value == ThresholdEntry::kNoResponse)
        return AudiogramPicture::insidePanel(x) ? value : QString();
    return value + QStringLiteral(" dB");
}

void AudiogramView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, m_image);
    if (!m_crossHair || !m_pointer)
        return;
    const QPoint at = *m_pointer;
    p.setPen(QPen(Qt::green, 1));
    p.drawLine(0, at.y(), width(), at.y());
    p.drawLine(at.x(), 0, at.x(), height());
    const QString text = crossHairText(at.x(), at.y());
    if (text.isEmpty())
        return;
    const QRect box = p.fontMetrics().boundingRect(text).adjusted(-2, -1, 2, 1);
    // The label sits 10 pixels right of the pointer, with its centre 15 pixels above it.
    const QPoint topLeft(at.x() + 10, at.y() - 15 - box.height() / 2);
    p.fillRect(QRect(topLeft, box.size()), QColor(255, 255, 225));
    p.setPen(Qt::black);
    p.drawText(QRect(topLeft, box.size()), Qt::AlignCenter, text);
}

void AudiogramView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Clicks are passed on whether or not the cross-hair is on.
    emit clicked(at, event->button(), event->modifiers());
}

void AudiogramView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (m_crossHair) {
        m_pointer = at;
        update();
    }
    emit hovered(at);
}

void AudiogramView::leaveEvent(QEvent*)
{
    // Removes the cross-hair when the pointer leaves; mouseMoveEvent() sets it again on return if
    // the cross-hair is still on.
    m_pointer.reset();
    update();
}

} // namespace quelvo
