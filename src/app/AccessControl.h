#pragma once

#include "core/Result.h"
#include "core/Rights.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace quelvo {

class AppContext;
class ShellDialogs;

// A row of UCTABUSERS: a user, or a profile (a named set of rights users can take).
struct UserAccount
{
    int id = 0;                   // UCIDUSER; 0 for a new account
    QString name;                 // UCUSERNAME
    QString login;                // UCLOGIN (empty for a profile)
    QString email;                // UCEMAIL
    bool privileged = false;      // UCPRIVILEGED: every right
    bool isProfile = false;       // UCTYPEREC
    int profileId = 0;            // UCPROFILE, 0 for none
    bool inactive = false;        // UCINATIVE
    bool passwordExpired = false; // UCPASSEXPIRED: a new password is asked at the next log-in
};

// The program's access control: the log-in (at most three attempts), the first
// administrator, the users and profiles with their rights per main-window action
// (UCTABUSERS, UCTABRIGHTS), and the open sessions (UCTABUSERSLOGGED). Passwords are kept
// as hashes only. Rights are checked by isAllowed() whenever a command runs; at log-in the
// access control becomes the context's Rights, through which modules check a right of
// their own. Without a logged-in user nothing is allowed.
class AccessControl : public QObject, public Rights
{
    Q_OBJECT
public:
    static inline const QString kApplicationId = QStringLiteral("QuelvoMax");
    static inline const QString kFormName = QStringLiteral("frmPrincipal");
    static inline const QString kAdminLogin = QStringLiteral("admin");
    static constexpr int kMaxAttempts = 3;

    static inline const QString kWrongLogin = QStringLiteral("Usuário ou senha inválidos.");
    static inline const QString kInactive = QStringLiteral("Usuário desativado. Procure o administrador do programa.");
    static inline const QString kTooManyAttempts =
        QStringLiteral("Número máximo de tentativas excedido.\nO programa será encerrado.");
    static inline const QString kAdminPasswordMissing =
        QStringLiteral("Sem a senha do administrador o programa não pode ser usado.\nO programa será encerrado.");

    AccessControl(AppContext& context, ShellDialogs& dialogs, QObject* parent = nullptr);
    ~AccessControl() override; // logs off

    // The three tables of the access control are present.
    Status checkTables() const;

    // On a database without users: creates the administrator "admin" with the e-mail and
    // the initial password of the installation, asking for the password through the
    // new-password dialog when the installation has none. False when no password was given.
    Result<bool> ensureAdministrator();

    // The log-in window, at most three attempts. On success the session's lblUser holds
    // the login, the open session is recorded and loggedIn() is emitted. False when the
    // user gave up or failed three times: the program must end.
    bool logIn();
    // A log-in without windows, for batch work from the command line: the password (upper
    // case, as the log-in window types it) is checked and the rights loaded; no open session
    // is recorded. A user whose password must be changed is refused.
    Status logInAs(const QString& login, const QString& password);
    // Ends the open session (its UCTABUSERSLOGGED row is removed).
    void logOff();
    // "Mudar Usuário": log off, then log in again.
    bool changeUser();
    // "Definir Senha": the current password, then the new one twice. Messages are shown here.
    void changeOwnPassword();

    const std::optional<UserAccount>& currentUser() const { return m_user; }
    bool isLoggedIn() const { return m_user.has_value(); }
    // True when the logged-in user may run the main-window action `name`.
    bool isAllowed(const QString& actionName) const;
    bool allows(const QString& command) const override { return isAllowed(command); }
    // The logged-in user has every right (the administrator, or a user of a privileged profile).
    bool isAdministrator() const { return m_user && m_user->privileged; }

    // --- administration ("Lista Usuários") ----------------------------------------------------
    Result<QList<UserAccount>> accounts() const;
    Result<UserAccount> account(int id) const;
    // Inserts (id 0) or updates the account; `newPassword`, when not empty, replaces the
    // password. Returns the account's id.
    Result<int> saveAccount(const UserAccount& account, const QString& newPassword = {});
    Status setInactive(int id, bool inactive);
    // The actions granted to a user or profile itself (without its profile's).
    Result<QSet<QString>> rightsOf(int id) const;
    Status setRights(int id, const QSet<QString>& actionNames);

    // Checks a typed password against an account.
    Result<UserAccount> authenticate(const QString& login, const QString& password) const;

Q_SIGNALS:
    void loggedIn(const QString& login);
    void loggedOut();
    // The rights of the logged-in user changed (administration of its own account or profile).
    void rightsChanged();

private:
    Result<UserAccount> findByLogin(const QString& login) const;
    Status loadRights();
    Status recordLogon();
    Status setPassword(int id, const QString& password, bool expired);

    AppContext& m_context;
    ShellDialogs& m_dialogs;
    std::optional<UserAccount> m_user;
    QSet<QString> m_rights;
    int m_logonId = 0;
};

} // namespace quelvo
