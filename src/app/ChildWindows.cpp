#include "ChildWindows.h"

#include "AppContext.h"
#include "MainWindow.h"
#include "SetupWindow.h"
#include "ShellDialogs.h"

#include <QAction>

namespace quelvo {

ChildWindows::ChildWindows(AppContext& context, MainWindow& main, ShellDialogs& dialogs)
    : QObject(&main), m_context(context), m_main(main), m_dialogs(dialogs)
{
}

void ChildWindows::install()
{
    m_main.setHandler(QStringLiteral("ActSetup"), [this] { openSetup(); });
    m_main.setHandler(QStringLiteral("ActCoordenador"), [this] { openSetup(kCoordinatorPage); });
}

SetupWindow* ChildWindows::openSetup(int page)
{
    if (!m_setup) {
        // While Setup is open the reports stay closed: they read what Setup edits.
        if (QAction* reports = m_main.action(QStringLiteral("actRelatorios")))
            reports->setEnabled(false);
        m_setup = new SetupWindow(m_context, &m_main);
        m_setup->setNewPasswordAsker([this](const QString& name) { return m_dialogs.newPassword(name); });
        connect(m_setup, &SetupWindow::sessionChanged, &m_main, &MainWindow::refreshSessionLabels);
        connect(m_setup, &QObject::destroyed, &m_main, [this] {
            if (QAction* reports = m_main.action(QStringLiteral("actRelatorios")))
                reports->setEnabled(m_main.hasHandler(QStringLiteral("actRelatorios")));
        });
    }
    if (page >= 0)
        m_setup->selectPage(page);
    m_setup->show();
    m_setup->raise();
    m_setup->activateWindow();
    return m_setup;
}

} // namespace quelvo
