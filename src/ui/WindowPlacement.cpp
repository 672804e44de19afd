/*
 * Keeps where each window was left, as one group of four integers per window name in the current
 * user's native settings, and moves windows on the screen. read() and write() handle the storage;
 * restore() and save() link it to a widget's position and size. workArea(), placeInWorkArea() and
 * centreOn() compute positions from a screen or an owner. An empty window name is never read or
 * written.
 */
#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace quelvo {

std::unique_ptr<QSettings> WindowPlacement::workstationSettings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
}

std::optional<QRect> WindowPlacement::read(QSettings& settings, const QString& windowName, const ValueNames& names)
{
    if (windowName.isEmpty() || !settings.childGroups().contains(windowName))
        return std::nullopt;
    settings.beginGroup(windowName);
    bool ok[4] = {false, false, false, false};
    const int top = settings.value(names.top).toInt(&ok[0]);
    const int left = settings.value(names.left).toInt(&ok[1]);
    const int width = settings.value(names.width).toInt(&ok[2]);
    const int height = settings.value(names.height).toInt(&ok[3]);
    settings.endGroup();
    // Every value must convert to an integer and the size must be positive, so an entry with a
    // missing value or a zero width is dropped as a whole.
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || width <= 0 || height <= 0)
        return std::nullopt;
    // The values are stored as top then left, but QRect takes left first.
    return QRect(left, top, width, height);
}

std::optional<QRect> WindowPlacement::read(const QString& windowName)
{
    return read(*workstationSettings(), windowName);
}

void WindowPlacement::write(QSettings& settings, const QString& windowName, const QRect& rect, const ValueNames& names)
{
    if (windowName.isEmpty())
        return;
    settings.beginGroup(windowName);
    settings.setValue(names.top, rect.top());
    settings.setValue(names.left, rect.left());
    settings.setValue(names.width, rect.width());
    settings.setValue(names.height, rect.height());
    settings.endGroup();
    settings.sync();
}

void WindowPlacement::write(const QString& windowName, const QRect& rect)
{
    write(*workstationSettings(), windowName, rect);
}

bool WindowPlacement::restore(QWidget* frame, const QString& windowName, const ValueNames& names)
{
    if (!frame)
        return false;
    const auto stored = read(*workstationSettings(), windowName, names);
    if (!stored)
        return false;
    QRect r = *stored;
    // Only a top-level window is checked against the screen; an MDI sub-window's position is
    // relative to its area.
    if (frame->isWindow()) {
        // A window left on a screen that is no longer there comes back on the current one.
        const QRect area = workArea(frame);
        // Example: a rectangle stored at x 3000 misses a work area 1920 wide, so it is centred on
        // that area and keeps its size.
        if (!area.isEmpty() && !area.intersects(r))
            r.moveCenter(area.center());
    }
    frame->move(r.topLeft());
    frame->resize(r.size());
    return true;
}

void WindowPlacement::save(const QWidget* frame, const QString& windowName, const ValueNames& names)
{
    if (!frame)
        return;
    // pos() pairs with move() and size() with resize() in restore(), so a saved placement comes
    // back as it was.
    write(*workstationSettings(), windowName, QRect(frame->pos(), frame->size()), names);
}

QRect WindowPlacement::workArea(const QWidget* window)
{
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect available = screen->availableGeometry();
    return available.isEmpty() ? screen->geometry() : available;
}

void WindowPlacement::placeInWorkArea(QWidget* window, int horizontal, int vertical)
{
    if (!window)
        return;
    QRect area;
    QSize size;
    // A top-level window uses its frame size so its title bar stays inside the area; a child uses
    // its own size within its parent's contents.
    if (window->isWindow()) {
        area = workArea(window);
        size = window->frameGeometry().size();
    } else if (const QWidget* parent = window->parentWidget()) {
        area = parent->contentsRect();
        size = window->size();
    }
    if (area.isEmpty())
        return;
    QPoint pos = window->pos();
    switch (horizontal) {
    case LeftEdge:
        pos.setX(area.left());
        break;
    case HorizontalCentre:
        // Example: an area with left 0 and width 1920 and a window 800 wide give x = (1920 − 800)
        // / 2 = 560.
        pos.setX(area.left() + (area.width() - size.width()) / 2);
        break;
    case RightEdge:
        pos.setX(area.left() + area.width() - size.width());
        break;
    default:
        break;
    }
    switch (vertical) {
    case TopEdge:
        pos.setY(area.top());
        break;
    case VerticalMiddle:
        pos.setY(area.top() + (area.height() - size.height()) / 2);
        break;
    case BottomEdge:
        pos.setY(area.top() + area.height() - size.height());
        break;
    default:
        break;
    }
    window->move(pos);
}

void WindowPlacement::centreOn(QWidget* window, const QWidget* owner)
{
    if (!window)
        return;
    // A hidden or missing owner gives no usable centre, so the window is centred in its work area
    // instead.
    if (!owner || !owner->isVisible()) {
        placeInWorkArea(window, HorizontalCentre, VerticalMiddle);
        return;
    }
    const QSize size = window->isWindow() ? window->frameGeometry().size() : window->size();
    QPoint centre = owner->mapToGlobal(owner->rect().center());
    if (!window->isWindow() && window->parentWidget())
        centre = window->parentWidget()->mapFromGlobal(centre);
    window->move(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
}

} // namespace quelvo
