#pragma once

#include <QObject>
#include "SetupWindow.h"

#include <QPointer>

namespace quelvo {

class AppContext;
class MainWindow;
class ShellDialogs;

// The program's child windows as the main window opens them: each exists at most once,
// is created on first use and brought forward afterwards. Registers the commands that open
// them with the main window, which checks the user's rights before running any of them.
class ChildWindows : public QObject
{
    Q_OBJECT
public:
    ChildWindows(AppContext& context, MainWindow& main, ShellDialogs& dialogs);

    // Registers the handlers of the commands whose windows exist.
    void install();

    // Setup, opened on a page (-1 = the page it shows) — "ActSetup" and "ActCoordenador".
    SetupWindow* openSetup(int page = -1);
    SetupWindow* setup() const { return m_setup; }

    static constexpr int kCoordinatorPage = 5;

private:
    AppContext& m_context;
    MainWindow& m_main;
    ShellDialogs& m_dialogs;
    QPointer<SetupWindow> m_setup;
};

} // namespace quelvo
