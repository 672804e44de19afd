/*
 * Implements the ShellDialogs calls with widget dialogs, each parented by parentWidget(). The
 * log-in returns the credentials entered, and a new password comes from NewPasswordDialog.
 */
#include "app/WidgetShellDialogs.h"

#include "app/LoginDialog.h"
#include "ui/NewPasswordDialog.h"

#include <QApplication>

namespace quelvo {

WidgetShellDialogs::WidgetShellDialogs(Prompts& prompts, QWidget* mainWindow) : m_prompts(prompts), m_main(mainWindow)
{
}

QWidget* WidgetShellDialogs::parentWidget() const
{
    // An open modal box comes first so the new dialog stacks above it. The main window is used
    // only once it is shown; otherwise the dialog is top-level.
    if (QWidget* active = QApplication::activeModalWidget())
        return active;
    if (m_main && m_main->isVisible())
        return m_main.data();
    return nullptr;
}

std::optional<LoginCredentials> WidgetShellDialogs::logIn(const QString& login)
{
    LoginDialog dialog(parentWidget());
    dialog.setLogin(login);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return LoginCredentials{dialog.login(), dialog.password()};
}

std::optional<QString> WidgetShellDialogs::newPassword(const QString& owner, const QString& name)
{
    return NewPasswordDialog::ask(m_prompts, owner, name, parentWidget());
}

} // namespace quelvo
