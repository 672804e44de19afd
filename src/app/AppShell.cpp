/*
 * Builds every part of the shell in member order, then links the access control's login, logout
 * and rights changes to the registry and refreshes the frame's session labels when passwords
 * change. After that, each command group installs its handlers on the registry.
 */
#include "app/AppShell.h"

#include "app/AccessControl.h"

namespace quelvo {

AppShell::AppShell(AppContext& context, AccessControl& access, ShellDialogs& dialogs, LocalTables* tables)
    : m_commands(context, access), m_window(context, access, m_commands, tables),
      m_passwords(context, access, dialogs, tables), m_tableCommands(context, m_commands, tables),
      m_windows(context, m_commands, m_window, dialogs, tables), m_prints(context, m_commands, m_windows)
{
    // Logging in, logging out and a change of rights all make the registry apply the rights again.
    for (auto signal : {&AccessControl::loggedOut, &AccessControl::rightsChanged})
        QObject::connect(&access, signal, &m_commands, &CommandRegistry::applyRights);
    QObject::connect(&access, &AccessControl::loggedIn, &m_commands, &CommandRegistry::applyRights);
    QObject::connect(&m_passwords, &PasswordCommands::passwordsChanged, &m_window, &MainWindow::refreshSessionLabels);
    m_passwords.install(m_commands);
    m_tableCommands.install();
    m_windows.install();
    m_prints.install();
}

void AppShell::setPrintService(PrintService* printing, const ScreenTexts* screens)
{
    m_window.setPrintService(printing);
    m_prints.setPrintService(printing, screens);
}

} // namespace quelvo
