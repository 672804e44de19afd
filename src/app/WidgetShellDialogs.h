/*
 * Widget side of ShellDialogs; the main window, given at construction or later, only serves as the
 * dialogs' parent.
 */
#pragma once

#include "app/ShellDialogs.h"

#include <QPointer>
#include <QWidget>

namespace quelvo {

class Prompts;

// The real log-in window and new-password dialog.
class WidgetShellDialogs : public ShellDialogs
{
public:
    explicit WidgetShellDialogs(Prompts& prompts, QWidget* mainWindow = nullptr);
    void setMainWindow(QWidget* w) { m_main = w; }

    std::optional<LoginCredentials> logIn(const QString& login) override;
    std::optional<QString> newPassword(const QString& owner, const QString& name) override;

private:
    QWidget* parentWidget() const;
    Prompts& m_prompts;
    // QPointer becomes null if the window is destroyed, so parentWidget never returns a deleted
    // one.
    QPointer<QWidget> m_main;
};

} // namespace quelvo
