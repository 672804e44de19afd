/*
 * Gives a control the keyboard focus instead of moving the pointer to it, and for a point finds
 * the nearest focusable control under it.
 */
#include "ui/CursorHelper.h"

#include <QPushButton>
#include <QWidget>

namespace quelvo {

void CursorHelper::cursorToControl(QWidget* control)
{
    if (!control || !control->isEnabled())
        return;
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        button->setAutoDefault(true);
        button->setDefault(true);
    }
    control->setFocus(Qt::OtherFocusReason);
}

void CursorHelper::cursorToPoint(QWidget* window, int x, int y)
{
    if (!window)
        return;
    QWidget* target = window->childAt(x, y);
    // A label or frame that takes no focus hands over to its nearest ancestor that does, stopping
    // at the window itself.
    while (target && target != window && target->focusPolicy() == Qt::NoFocus)
        target = target->parentWidget();
    if (target && target != window)
        cursorToControl(target);
}

} // namespace quelvo
