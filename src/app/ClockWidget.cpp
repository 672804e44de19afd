/*
 * Draws a clock that a one-second timer repaints, either as an analogue dial or as bold digital
 * text. It reads the time from an injected source when one is set, and from the system clock
 * otherwise. A left click toggles between analogue and digital, Shift+click cycles the border
 * instead, and Ctrl+click first asks the prompts for a face colour.
 */
#include "app/ClockWidget.h"

#include "core/Prompts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace quelvo {

ClockWidget::ClockWidget(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("clockWidget"));
    setToolTip(QStringLiteral("Clique: relógio analógico ou digital. Shift+clique: borda. Ctrl+clique: cor."));
    setBorder(Border::None);
    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("clockTimer"));
    connect(timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    timer->start(1000);
}

QSize ClockWidget::sizeHint() const
{
    return {96, 96};
}

QDateTime ClockWidget::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTime();
}

void ClockWidget::setAnalogue(bool analogue)
{
    m_analogue = analogue;
    update();
}

void ClockWidget::setBorder(Border border)
{
    m_border = border;
    switch (border) {
    case Border::None:
        setFrameStyle(QFrame::NoFrame);
        break;
    case Border::Lowered:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    case Border::Raised:
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        break;
    }
    setLineWidth(2);
    update();
}

void ClockWidget::setFaceColour(const QColor& colour)
{
    m_face = colour;
    update();
}

void ClockWidget::mousePressEvent(QMouseEvent* event)
{
    // The click belongs to the clock, not to the window behind it.
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QFrame::mousePressEvent(event);
}

void ClockWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    // The colour is asked for only when prompts are set, and a cancelled choice keeps the colour.
    // The mode or border still changes after the choice.
    if ((mods & Qt::ControlModifier) && m_prompts) {
        const QColor initial = m_face.isValid() ? m_face : palette().color(QPalette::Window);
        if (const std::optional<QColor> chosen = m_prompts->colour(initial)) {
            setFaceColour(*chosen);
            Q_EMIT faceColourChosen(*chosen);
        }
    }
    // Shift cycles None, Lowered, Raised and back to None. Without Shift the click toggles between
    // analogue and digital.
    if (mods & Qt::ShiftModifier)
        setBorder(m_border == Border::None      ? Border::Lowered
                  : m_border == Border::Lowered ? Border::Raised
                                                : Border::None);
    else
        setAnalogue(!m_analogue);
    event->accept();
}

void ClockWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect area = contentsRect().adjusted(2, 2, -2, -2);
    const QTime t = now().time();
    if (m_analogue)
        paintAnalogue(p, area, t);
    else
        paintDigital(p, area, t);
}

void ClockWidget::paintAnalogue(QPainter& p, const QRect& area, const QTime& t)
{
    const int side = std::min(area.width(), area.height());
    // A widget 8 pixels or less across draws no dial.
    if (side <= 8)
        return;
    const QColor face = m_face.isValid() ? m_face : palette().color(QPalette::Base);
    // Ink is white on dark faces (lightness under 110) and black otherwise, so the hands stay
    // readable.
    const QColor ink = face.lightness() < 110 ? QColor(Qt::white) : QColor(Qt::black);
    p.save();
    p.translate(area.center());
    // The dial is drawn in a 200-unit square scaled to the widget: at a side of 100 pixels each
    // unit is half a pixel, so the 96-unit radius becomes 48 pixels.
    p.scale(side / 200.0, side / 200.0);
    p.setPen(QPen(ink, 3));
    p.setBrush(face);
    p.drawEllipse(QPoint(0, 0), 96, 96);
    // Sixty ticks, one every 6 degrees, with every fifth (the hour marks) longer and thicker.
    for (int i = 0; i < 60; ++i) {
        p.setPen(QPen(ink, i % 5 == 0 ? 4 : 1));
        p.drawLine(0, -88, 0, i % 5 == 0 ? -76 : -84);
        p.rotate(6.0);
    }
    auto hand = [&p, &ink](double degrees, int length, int width) {
        p.save();
        p.rotate(degrees);
        p.setPen(QPen(ink, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(0, 8, 0, -length);
        p.restore();
    };
    // The hour hand turns 30 degrees per hour plus its share of the minute, so 3:30 gives 30 × 3.5
    // = 105 degrees. The minute hand turns 6 degrees per minute with the seconds added.
    hand(30.0 * ((t.hour() % 12) + t.minute() / 60.0), 50, 7);
    hand(6.0 * (t.minute() + t.second() / 60.0), 72, 5);
    p.save();
    // The red second hand jumps 6 degrees per whole second and reaches past the centre.
    p.rotate(6.0 * t.second());
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.drawLine(0, 16, 0, -82);
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPoint(0, 0), 5, 5);
    p.restore();
}

void ClockWidget::paintDigital(QPainter& p, const QRect& area, const QTime& t)
{
    if (m_face.isValid())
        p.fillRect(area, m_face);
    const QColor back = m_face.isValid() ? m_face : palette().color(QPalette::Window);
    p.setPen(back.lightness() < 110 ? QColor(Qt::white) : QColor(Qt::black));
    QFont f = font();
    f.setBold(true);
    // The pixel size is a fifth of the width but never under 10, so an 80-pixel area gives 16
    // pixels.
    f.setPixelSize(std::max(10, area.width() / 5));
    p.setFont(f);
    p.drawText(area, Qt::AlignCenter, t.toString(QStringLiteral("HH:mm:ss")));
}

} // namespace quelvo
