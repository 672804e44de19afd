#pragma once

#include <QString>

#include <optional>

namespace quelvo {

// What the log-in window returns.
struct LoginCredentials
{
    QString login;
    QString password;
};

// The dialogs of the program's shell that are not plain message or input boxes: the log-in
// window and the new-password dialog. The program shows the real windows; tests answer
// them ahead, as with Prompts.
class ShellDialogs
{
public:
    virtual ~ShellDialogs() = default;

    // The log-in window, pre-filled with `login`; nothing when it was cancelled.
    virtual std::optional<LoginCredentials> logIn(const QString& login) = 0;
    // The new-password dialog ("DEFINIR A SENHA"); `owner` says whose password it is (one of
    // NewPasswordDialog's texts) and `name` names him. The password typed (twice, checked by
    // the dialog), or nothing when it was cancelled.
    virtual std::optional<QString> newPassword(const QString& owner, const QString& name) = 0;
};

} // namespace quelvo
