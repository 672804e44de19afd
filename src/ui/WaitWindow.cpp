/*
 * A borderless progress window for long work on the user-interface thread: open() builds it, sets
 * its range and step, shows it and paints it, and the caller then moves the bar with setPosition()
 * or advance(). Each change repaints at once through paintNow(), since no event loop runs to paint
 * it later. Showing the window centres it on its owner.
 */
#include "ui/WaitWindow.h"

#include "ui/WindowPlacement.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace quelvo {

WaitWindow::WaitWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_owner(owner)
{
    setObjectName(QStringLiteral("frmAguarde"));
    // Closing deletes the window, so the pointer returned by open() must not be used after
    // close().
    setAttribute(Qt::WA_DeleteOnClose);
    // The window does not take focus, so the window doing the work keeps the keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Raised);
    outer->addWidget(frame);

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(24, 16, 24, 16);
    m_label = new QLabel(kText, frame);
    m_label->setObjectName(QStringLiteral("messageLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    QFont font = m_label->font();
    font.setBold(true);
    m_label->setFont(font);
    m_bar = new QProgressBar(frame);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_bar->setMinimumWidth(300);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    adjustSize();
}

WaitWindow* WaitWindow::open(QWidget* owner, int maximum, int step)
{
    auto* w = new WaitWindow(owner);
    w->setMaximum(maximum);
    w->setStep(step);
    w->show();
    w->paintNow();
    return w;
}

QString WaitWindow::text() const
{
    return m_label->text();
}

void WaitWindow::setMaximum(int maximum)
{
    // A negative maximum becomes 0, which leaves an empty range.
    m_bar->setMaximum(qMax(0, maximum));
    paintNow();
}

int WaitWindow::maximum() const
{
    return m_bar->maximum();
}

void WaitWindow::setStep(int step)
{
    m_step = step;
}

void WaitWindow::setPosition(int position)
{
    // The position is clamped to the range: with maximum 100 and step 30, advances give 30, 60, 90
    // and then 100 instead of 120.
    m_bar->setValue(qBound(m_bar->minimum(), position, m_bar->maximum()));
    paintNow();
}

int WaitWindow::position() const
{
    return m_bar->value();
}

void WaitWindow::advance()
{
    setPosition(position() + m_step);
}

void WaitWindow::showEvent(QShowEvent* event)
{
    WindowPlacement::centreOn(this, m_owner.data());
    QWidget::showEvent(event);
}

void WaitWindow::paintNow()
{
    if (isVisible())
        repaint();
}

} // namespace quelvo
