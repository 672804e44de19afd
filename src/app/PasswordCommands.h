#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace quelvo {

class AccessControl;
class AppContext;
class CommandRegistry;
class LocalTables;
class ShellDialogs;

// The two password commands of the program: "Senha" (the coordinator's password) and
// "Senha Deletar" (the practice's password for deleting records). Each asks the
// coordinator's password first, then the new password, stores its hash and updates the session.
//
// The session's coordinator password is read again from the database before it is checked,
// so that what a window did to the session cannot stand in for it. A stored password that is
// not a hash (written by the earlier program) cannot be checked: only the administrator may
// define it anew, and he does so without the old one.
class PasswordCommands : public QObject
{
    Q_OBJECT
public:
    static inline const QString kPasswordMismatch = QStringLiteral("SENHA NÃO CONFERE!");
    static inline const QString kNoCoordinatorPassword = QStringLiteral("O médico coordenador ainda não tem senha.\n"
                                                                        "Defina-a antes em Abrir > Senha.");

    // `tables` may be null (the delete password then cannot be changed).
    PasswordCommands(AppContext& context, AccessControl& access, ShellDialogs& dialogs, LocalTables* tables,
                     QObject* parent = nullptr);

    // Gives the registry the handlers of "actSenha" and "actCriarSenhaDeletar".
    void install(CommandRegistry& commands);

    void changeCoordinatorPassword();
    void changeDeletePassword();

Q_SIGNALS:
    // A password of the session changed.
    void passwordsChanged();

private:
    void reloadCoordinatorPassword();
    // The new-password dialog for `owner`/`name`, then the hash of what was typed; nothing (the
    // error already shown) when the dialog was cancelled or the hash could not be made.
    std::optional<QString> askNewPasswordHash(const QString& owner, const QString& name);

    AppContext& m_context;
    AccessControl& m_access;
    ShellDialogs& m_dialogs;
    QPointer<LocalTables> m_tables;
};

} // namespace quelvo
