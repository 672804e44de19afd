#pragma once

#include "app/ChildWindows.h"
#include "app/CommandRegistry.h"
#include "app/MainWindow.h"
#include "app/PasswordCommands.h"
#include "app/PrintCommands.h"
#include "app/TableCommands.h"

namespace quelvo {

class AccessControl;
class AppContext;
class LocalTables;
class PrintService;
class ScreenTexts;
class ShellDialogs;

// The program's shell put together: the command registry (checking the logged-in user's
// rights), the main window as the frame, the password and table commands, and the child
// windows. The program and the tests build it the same way.
class AppShell
{
public:
    // `tables` may be null when the local tables could not be opened.
    AppShell(AppContext& context, AccessControl& access, ShellDialogs& dialogs, LocalTables* tables);
    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    CommandRegistry& commands() { return m_commands; }
    MainWindow& window() { return m_window; }
    ChildWindows& windows() { return m_windows; }
    PasswordCommands& passwords() { return m_passwords; }
    PrintCommands& prints() { return m_prints; }
    // The printings of the run, for the frame's printer set-up and the printing commands.
    void setPrintService(PrintService* printing, const ScreenTexts* screens);

private:
    // In this order: the windows go before the frame, the frame before the commands it shows.
    CommandRegistry m_commands;
    MainWindow m_window;
    PasswordCommands m_passwords;
    TableCommands m_tableCommands;
    ChildWindows m_windows;
    PrintCommands m_prints;
};

} // namespace quelvo
