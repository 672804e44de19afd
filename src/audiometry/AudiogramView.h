#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <optional>

namespace quelvo {

// Shows the audiogram picture at its own size and passes clicks on it on. While the cross-hair
// is on, moving the mouse over it draws a green cross through the pointer with the value
// under it in a small label.
class AudiogramView : public QWidget
{
    Q_OBJECT
public:
    explicit AudiogramView(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    void setCrossHair(bool on);
    bool crossHair() const { return m_crossHair; }
    // The text of the label beside the pointer at x, y: the value and " dB", or "SR" alone.
    static QString crossHairText(int x, int y);

    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked(const QPoint& position, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void hovered(const QPoint& position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage m_image;
    bool m_crossHair = false;
    std::optional<QPoint> m_pointer;
};

} // namespace quelvo
