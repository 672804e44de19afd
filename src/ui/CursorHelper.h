#pragma once

class QWidget;

namespace quelvo {

// Draws the user's attention to a control. Moving the mouse pointer is not allowed on
// every platform (Wayland, remote sessions), so the control suggested is given the keyboard
// focus instead, and a push button also becomes the default button of its dialog: Enter
// then does what a click on it would have done.
class CursorHelper
{
public:
    // The control the pointer would have been moved to.
    static void cursorToControl(QWidget* control);
    // The control under the client point (x, y) of `window`, when there is one that can
    // take the focus.
    static void cursorToPoint(QWidget* window, int x, int y);
};

} // namespace quelvo
