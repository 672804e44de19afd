#pragma once

#include <QColor>
#include <QDateTime>
#include <QFrame>

#include <functional>

namespace quelvo {

class Prompts;

// The main window's clock. A click toggles the analogue and the digital display; a click
// with Shift cycles the border through none, lowered and raised; with Ctrl held the colour
// dialog for the face comes first (a colour kept for this run only).
class ClockWidget : public QFrame
{
    Q_OBJECT
public:
    enum class Border { None, Lowered, Raised };

    explicit ClockWidget(QWidget* parent = nullptr);

    void setPrompts(Prompts* prompts) { m_prompts = prompts; }
    void setTimeSource(std::function<QDateTime()> now) { m_now = std::move(now); }

    bool isAnalogue() const { return m_analogue; }
    void setAnalogue(bool analogue);
    Border border() const { return m_border; }
    void setBorder(Border border);
    // The face colour; an invalid colour paints the default face.
    QColor faceColour() const { return m_face; }
    void setFaceColour(const QColor& colour);

    QSize sizeHint() const override;

Q_SIGNALS:
    // A colour was chosen with Ctrl+click.
    void faceColourChosen(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QDateTime now() const;
    void paintAnalogue(QPainter& p, const QRect& area, const QTime& t);
    void paintDigital(QPainter& p, const QRect& area, const QTime& t);

    Prompts* m_prompts = nullptr;
    std::function<QDateTime()> m_now;
    bool m_analogue = true;
    Border m_border = Border::None;
    QColor m_face;
};

} // namespace quelvo
