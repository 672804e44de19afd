/*
 * Manages log-in, log-off, rights and the user and profile records kept in UCTABUSERS, UCTABRIGHTS
 * and UCTABUSERSLOGGED. In logIn, each attempt goes through authenticate (findByLogin, then the
 * stored hash, then PasswordHash::verify), may force a password change, then runs loadRights and
 * recordLogon before publishing this object as m_context.rights. The current user (m_user), their
 * rights (m_rights) and the logged row id (m_logonId) are shared by every method and are cleared
 * together by logOff. The administration methods (saveAccount, setInactive, setRights) write
 * straight to the tables, and setRights reloads the current user's rights when they are affected.
 * checkTables should run before the other methods, since most of them dereference
 * m_context.database without checking it.
 */
#include "app/AccessControl.h"

#include "app/ActionCatalogue.h"
#include "app/ShellDialogs.h"
#include "core/AppContext.h"
#include "core/Prompts.h"
#include "core/TextCheck.h"
#include "data/DataHelpers.h"
#include "data/Database.h"
#include "data/PasswordHash.h"
#include "ui/NewPasswordDialog.h"

#include <QRandomGenerator>
#include <QSqlQuery>

namespace quelvo {

namespace {

// Flags are stored as the text kYes or kNo, and UCTYPEREC tells a user row (kUserRecord) from a
// profile row (kProfileRecord).
const QString kYes = QStringLiteral("S");
const QString kNo = QStringLiteral("N");
const QString kUserRecord = QStringLiteral("U");
const QString kProfileRecord = QStringLiteral("P");

// readAccount reads these columns by position 0 to 8, so their order must not change; the trailing
// space lets callers append a WHERE or ORDER BY clause directly.
const QString kSelectAccount = QStringLiteral(
    "SELECT UCIDUSER, UCUSERNAME, UCLOGIN, UCEMAIL, UCPRIVILEGED, UCTYPEREC, UCPROFILE, UCINATIVE, UCPASSEXPIRED "
    "FROM UCTABUSERS ");

QString flag(bool value)
{
    return value ? kYes : kNo;
}

bool isSet(const QVariant& v)
{
    // Trimming and upper-casing means " s " counts as set, while a NULL column becomes an empty
    // string and so reads as not set.
    return v.toString().trimmed().toUpper() == kYes;
}

UserAccount readAccount(const QSqlQuery& q)
{
    UserAccount a;
    a.id = q.value(0).toInt();
    a.name = q.value(1).toString().trimmed();
    a.login = q.value(2).toString().trimmed();
    a.email = q.value(3).toString().trimmed();
    a.privileged = isSet(q.value(4));
    a.isProfile = q.value(5).toString().trimmed().toUpper() == kProfileRecord;
    // A NULL UCPROFILE becomes 0, which the rest of the class treats as "no profile".
    a.profileId = q.value(6).isNull() ? 0 : q.value(6).toInt();
    a.inactive = isSet(q.value(7));
    a.passwordExpired = isSet(q.value(8));
    return a;
}

// Who a user's new password is for, as the new-password dialog says it.
QString ownerOf(const UserAccount& account)
{
    return account.privileged ? NewPasswordDialog::kAdministrator : NewPasswordDialog::kUser;
}

// A hash of a password nobody knows, made once: what an unknown login is verified against.
const QString& dummyHash()
{
    // The function-local static is built on the first call from a random 64-bit number written in
    // base 36, so no password can be known to match it.
    static const QString hash = PasswordHash::hash(QString::number(QRandomGenerator::system()->generate64(), 36));
    return hash;
}

QVariant nullableId(int id)
{
    // Any id of 0 or below becomes a typed integer NULL, so UCPROFILE gets SQL NULL rather than 0.
    return id > 0 ? QVariant(id) : QVariant(QMetaType::fromType<int>());
}

} // namespace

AccessControl::AccessControl(AppContext& context, ShellDialogs& dialogs, QObject* parent)
    : QObject(parent), m_context(context), m_dialogs(dialogs)
{
}

AccessControl::~AccessControl()
{
    // Logging off here deletes the UCTABUSERSLOGGED row. The context pointer is cleared only if it
    // still points at this object, so another instance published later stays in place.
    logOff();
    if (m_context.rights == this)
        m_context.rights = nullptr;
}

Status AccessControl::checkTables() const
{
    const Database* db = m_context.database;
    if (!db || !db->isOpen())
        return makeError(QStringLiteral("Sem conexão com o banco de dados."));
    // The tables are checked in order and only the first missing one is reported; an empty Status
    // means all three exist.
    for (const QString& table :
         {QStringLiteral("UCTABUSERS"), QStringLiteral("UCTABRIGHTS"), QStringLiteral("UCTABUSERSLOGGED")})
        if (!db->hasRelation(table))
            return makeError(
                QStringLiteral("A tabela %1 do controle de acesso não existe no banco de dados.").arg(table));
    return {};
}

Result<bool> AccessControl::ensureAdministrator()
{
    const Database& db = *m_context.database;
    // An active administrator whose password this program can check. None on a new
    // database, and none on a database whose users came from an older access control
    // (their passwords cannot be verified): then "admin" gets a password now.
    auto usable = db.scalar(QStringLiteral("SELECT COUNT(*) FROM UCTABUSERS WHERE (UCTYPEREC = ? OR UCTYPEREC IS NULL) "
                                           "AND UCPRIVILEGED = ? AND (UCINATIVE IS NULL OR UCINATIVE <> ?) "
                                           "AND UCPASSWORD STARTING WITH '$argon2id$'"),
                            {kUserRecord, kYes, kYes});
    if (!usable)
        return usable.error();
    // If at least one usable administrator exists, nothing is asked or written.
    if (usable.value().toInt() > 0)
        return true;
    // Any error from findByLogin, whether a missing login or a failed query, is treated as "no
    // admin row", and a new account is then created.
    auto existing = findByLogin(kAdminLogin);

    Prompts& prompts = *m_context.prompts;
    const QString intro = existing
                              ? QStringLiteral("Nenhum administrador tem uma senha válida nesta versão do programa.")
                              : QStringLiteral("Primeiro acesso ao programa.");
    // The installation password is upper-cased as well as trimmed, while a typed password is only
    // trimmed.
    QString password = m_context.installation.adminInitialPassword().trimmed().toUpper();
    const bool fromInstallation = !password.isEmpty();
    if (!fromInstallation) {
        prompts.information(intro +
                            QStringLiteral("\nDefina a senha do administrador (usuário \"%1\").").arg(kAdminLogin));
        const std::optional<QString> typed = m_dialogs.newPassword(NewPasswordDialog::kAdministrator, kAdminLogin);
        // A cancelled or blank password returns false rather than an error, so callers can tell a
        // refusal from a database failure.
        if (!typed || typed->trimmed().isEmpty()) {
            prompts.error(kAdminPasswordMissing);
            return false;
        }
        password = typed->trimmed();
    }
    UserAccount admin;
    if (existing) {
        admin = existing.value();
    } else {
        admin.name = QStringLiteral("Administrador");
        admin.login = kAdminLogin;
    }
    if (admin.email.isEmpty())
        admin.email = m_context.installation.adminEmail().trimmed();
    admin.privileged = true;
    admin.inactive = false;
    // The initial password of the installation is known to whoever installed the program:
    // it must be replaced at the first log-in.
    admin.passwordExpired = fromInstallation;
    // For an existing row this runs the UPDATE and then setPassword, with passwordExpired equal to
    // fromInstallation. For a new row the hash goes in with the INSERT.
    auto id = saveAccount(admin, password);
    if (!id)
        return id.error();
    if (fromInstallation)
        prompts.information(
            intro + QStringLiteral("\nEntre com o usuário \"%1\" e a senha inicial da instalação.").arg(kAdminLogin));
    return true;
}

Result<UserAccount> AccessControl::findByLogin(const QString& login) const
{
    // The match ignores case because both sides are upper-cased, and profile rows are excluded. A
    // missing login gives the same kWrongLogin as a wrong password.
    auto q = m_context.database->exec(
        kSelectAccount + QStringLiteral("WHERE UPPER(UCLOGIN) = ? AND (UCTYPEREC = ? OR UCTYPEREC IS NULL)"),
        {login.trimmed().toUpper(), kUserRecord});
    if (!q)
        return q.error();
    if (!q.value().next())
        return makeError(kWrongLogin);
    return readAccount(q.value());
}

Result<UserAccount> AccessControl::authenticate(const QString& login, const QString& password) const
{
    // Empty input is refused before any hashing, so this case is answered without the verification
    // cost.
    if (login.trimmed().isEmpty() || password.isEmpty())
        return makeError(kWrongLogin);
    // Made before the first look-up, so that not even the first answer's time differs.
    const QString& dummy = dummyHash();
    auto found = findByLogin(login);
    // The hash is looked up only for a found account; otherwise the lookup error is carried on, so
    // storedHash ends up empty.
    auto stored =
        found ? m_context.database->scalar(QStringLiteral("SELECT UCPASSWORD FROM UCTABUSERS WHERE UCIDUSER = ?"),
                                           {found.value().id})
              : Result<QVariant>(found.error());
    const QString storedHash = stored ? stored.value().toString() : QString();
    // An unknown login, or a password this program cannot verify, costs the same
    // verification as a wrong password: the answer's time does not tell which logins exist.
    bool verified = false;
    // isHash is false for a missing row, a failed query, a NULL column and any format PasswordHash
    // does not recognise; all of these take the dummy branch.
    if (PasswordHash::isHash(storedHash))
        verified = PasswordHash::verify(storedHash, password);
    else
        (void)PasswordHash::verify(dummy, password); // only for its time: nothing can match
    // Errors are reported in this order: lookup, hash query, password, inactive. An account's
    // inactive state is only told to someone who gave its right password.
    if (!found)
        return found.error();
    if (!stored)
        return stored.error();
    if (!verified)
        return makeError(kWrongLogin);
    if (found.value().inactive)
        return makeError(kInactive);
    return found.value();
}

bool AccessControl::logIn()
{
    Prompts& prompts = *m_context.prompts;
    QString lastLogin;
    // Every failed authentication, refused new password or failed setPassword uses up one of
    // kMaxAttempts. Cancelling the log-in dialog leaves at once with no message, and lastLogin
    // refills the login field on the next try.
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        const std::optional<LoginCredentials> typed = m_dialogs.logIn(lastLogin);
        if (!typed)
            return false;
        lastLogin = typed->login.trimmed();
        auto user = authenticate(typed->login, typed->password);
        if (!user) {
            prompts.error(user.error().text());
            continue;
        }
        UserAccount account = user.value();
        if (account.passwordExpired) {
            prompts.information(QStringLiteral("A senha de \"%1\" precisa ser trocada.").arg(account.login));
            const std::optional<QString> fresh =
                m_dialogs.newPassword(ownerOf(account), account.name.isEmpty() ? account.login : account.name);
            if (!fresh || fresh->trimmed().isEmpty()) {
                prompts.error(QStringLiteral("SENHA NÃO CONFERE!"));
                continue;
            }
            // Passing false clears UCPASSEXPIRED together with the new hash, so the next log-in is
            // not forced to change the password again.
            const Status st = setPassword(account.id, fresh->trimmed(), false);
            if (!st) {
                prompts.error(st.error().text());
                continue;
            }
            account.passwordExpired = false;
        }
        // m_user must be set first because loadRights and recordLogon both read it. Their failures
        // are only reported: the user still gets in, possibly with no rights, and with m_logonId
        // left unset so that logOff deletes nothing.
        m_user = account;
        if (const Status st = loadRights(); !st)
            prompts.error(st.error().text());
        if (const Status st = recordLogon(); !st)
            prompts.error(st.error().text());
        m_context.session.lblUser = account.login;
        m_context.rights = this;
        Q_EMIT loggedIn(account.login);
        return true;
    }
    prompts.error(kTooManyAttempts);
    return false;
}

Status AccessControl::logInAs(const QString& login, const QString& password)
{
    // The password is upper-cased before checking. No dialog is shown and no UCTABUSERSLOGGED row
    // is written. An expired password is refused, because there is nobody to ask for a new one.
    auto user = authenticate(login, password.toUpper());
    if (!user)
        return user.error();
    if (user.value().passwordExpired)
        return makeError(
            QStringLiteral("A senha de \"%1\" precisa ser trocada: entre no programa uma vez para trocá-la.")
                .arg(user.value().login));
    m_user = user.value();
    // If the rights cannot be loaded, the user is dropped again and the context is left unchanged.
    if (const Status st = loadRights(); !st) {
        m_user.reset();
        return st;
    }
    m_context.session.lblUser = m_user->login;
    m_context.rights = this;
    return {};
}

void AccessControl::logOff()
{
    // With nobody logged in this does nothing and emits nothing, so the destructor and changeUser
    // can call it unconditionally.
    if (!m_user)
        return;
    // The row only lists who is connected; the log-off goes on when it cannot be deleted (the
    // connection is gone), as nobody is left to tell and the user is leaving anyway.
    if (m_logonId > 0 && m_context.database && m_context.database->isOpen())
        (void)m_context.database->exec(QStringLiteral("DELETE FROM UCTABUSERSLOGGED WHERE UCIDLOGON = ?"), {m_logonId});
    m_logonId = 0;
    m_user.reset();
    m_rights.clear();
    m_context.session.lblUser.clear();
    Q_EMIT loggedOut();
}

bool AccessControl::changeUser()
{
    // The old user is logged off before the dialog, so a cancelled or failed log-in leaves nobody
    // logged in.
    logOff();
    return logIn();
}

void AccessControl::changeOwnPassword()
{
    Prompts& prompts = *m_context.prompts;
    if (!m_user)
        return;
    PasswordRequest request;
    request.caption = QStringLiteral("Definir Senha");
    request.header = ownerOf(*m_user);
    request.name = m_user->name.isEmpty() ? m_user->login : m_user->name;
    request.prompt = QStringLiteral("Digite a senha atual");
    request.footer = QStringLiteral("Esc para sair");
    const std::optional<QString> current = prompts.password(request);
    if (!current)
        return;
    // authenticate also refuses an account that has since become inactive, and that case gets the
    // same "SENHA INCORRETA" message.
    if (!authenticate(m_user->login, current->toUpper())) {
        prompts.error(QStringLiteral("SENHA INCORRETA"));
        return;
    }
    const std::optional<QString> fresh = m_dialogs.newPassword(ownerOf(*m_user), request.name);
    if (!fresh || fresh->trimmed().isEmpty()) {
        prompts.error(QStringLiteral("SENHA NÃO CONFERE!"));
        return;
    }
    if (const Status st = setPassword(m_user->id, fresh->trimmed(), false); !st) {
        prompts.error(st.error().text());
        return;
    }
    prompts.information(QStringLiteral("Senha alterada."));
}

bool AccessControl::isAllowed(const QString& actionName) const
{
    // With nobody logged in, every action is refused, even the ones marked alwaysAllowed.
    if (!m_user)
        return false;
    const ActionSpec* entry = ActionCatalogue::find(actionName);
    if (entry && entry->alwaysAllowed)
        return true;
    if (m_user->privileged)
        return true;
    // A name missing from the catalogue is still allowed when it appears among the loaded rights.
    return m_rights.contains(actionName);
}

Status AccessControl::loadRights()
{
    // The rights are cleared first, so a failed query leaves no stale rights. Privileged users
    // skip the query because isAllowed already grants them everything.
    m_rights.clear();
    if (!m_user || m_user->privileged)
        return {};
    // The user's own rows and their profile's rows are merged. For example, user 7 with profile 3
    // gets the rows of 7 and 3; with no profile, the user's id fills both placeholders.
    auto q = m_context.database->exec(
        QStringLiteral("SELECT UCCOMPNAME FROM UCTABRIGHTS "
                       "WHERE UCMODULE = ? AND UCFORMNAME = ? AND UCIDUSER IN (?, ?)"),
        {kApplicationId, kFormName, m_user->id, m_user->profileId > 0 ? m_user->profileId : m_user->id});
    if (!q)
        return q.error();
    while (q.value().next())
        m_rights.insert(q.value().value(0).toString().trimmed());
    // A privileged profile gives every right to its users.
    if (m_user->profileId > 0) {
        auto profile = account(m_user->profileId);
        if (profile && profile.value().privileged && !profile.value().inactive)
            m_user->privileged = true;
    }
    return {};
}

Status AccessControl::recordLogon()
{
    auto q = m_context.database->exec(
        QStringLiteral("INSERT INTO UCTABUSERSLOGGED (UCIDUSER, UCAPPLICATIONID, UCMACHINENAME, UCDATA) "
                       "VALUES (?, ?, ?, ?) RETURNING UCIDLOGON"),
        {m_user->id, kApplicationId, DataHelpers::workstationName(), m_context.now()});
    if (!q)
        return q.error();
    // m_logonId is the key logOff deletes by; if no row comes back, it keeps its previous value.
    if (q.value().next())
        m_logonId = q.value().value(0).toInt();
    return {};
}

Status AccessControl::setPassword(int id, const QString& password, bool expired)
{
    const QString hash = PasswordHash::hash(password);
    // PasswordHash::hash signals failure with an empty string, which must not be written as a
    // password.
    if (hash.isEmpty())
        return makeError(QStringLiteral("Não foi possível proteger a senha."));
    auto q = m_context.database->exec(
        QStringLiteral("UPDATE UCTABUSERS SET UCPASSWORD = ?, UCPASSEXPIRED = ? WHERE UCIDUSER = ?"),
        {hash, flag(expired), id});
    if (!q)
        return q.error();
    return {};
}

Result<QList<UserAccount>> AccessControl::accounts() const
{
    // Sorting UCTYPEREC descending puts user rows ("U") before profile rows ("P"), each group
    // ordered by name.
    auto q = m_context.database->exec(kSelectAccount + QStringLiteral("ORDER BY UCTYPEREC DESC, UCUSERNAME"));
    if (!q)
        return q.error();
    QList<UserAccount> list;
    while (q.value().next())
        list << readAccount(q.value());
    return list;
}

Result<UserAccount> AccessControl::account(int id) const
{
    auto q = m_context.database->exec(kSelectAccount + QStringLiteral("WHERE UCIDUSER = ?"), {id});
    if (!q)
        return q.error();
    if (!q.value().next())
        return makeError(QStringLiteral("Usuário não encontrado."));
    return readAccount(q.value());
}

// An id of 0 inserts a new row and any other id updates that row. Profiles are saved with an empty
// login, no password and no profile of their own; users need a login that no other row has,
// compared ignoring case.
Result<int> AccessControl::saveAccount(const UserAccount& a, const QString& newPassword)
{
    const Database& db = *m_context.database;
    const QString name = a.name.trimmed();
    const QString login = a.isProfile ? QString() : a.login.trimmed();
    if (name.isEmpty())
        return makeError(QStringLiteral("Informe o nome."));
    if (!a.isProfile && login.isEmpty())
        return makeError(QStringLiteral("Informe o login do usuário."));
    for (const auto& [text, caption] :
         {std::pair{name, QStringLiteral("Nome")}, std::pair{login, QStringLiteral("Login")},
          std::pair{a.email.trimmed(), QStringLiteral("E-mail")}})
        if (const Status st = TextCheck::checkWin1252(text, caption); !st)
            return st.error();
    if (!a.isProfile) {
        auto same =
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM UCTABUSERS WHERE UPPER(UCLOGIN) = ? AND UCIDUSER <> ?"),
                      {login.toUpper(), a.id});
        if (!same)
            return same.error();
        if (same.value().toInt() > 0)
            return makeError(QStringLiteral("Já existe um usuário com o login \"%1\".").arg(login));
        // Only a new user must get a password; an update with a blank password keeps the stored
        // one.
        if (a.id == 0 && newPassword.trimmed().isEmpty())
            return makeError(QStringLiteral("Senha não pode ser nula!"));
    }
    const bool newPasswordGiven = !a.isProfile && !newPassword.trimmed().isEmpty();
    // The order here must match the first eight columns of both the INSERT and the UPDATE below.
    // The INSERT appends the hash and the UPDATE appends the id.
    const QVariantList common{name,
                              login,
                              a.email.trimmed(),
                              flag(a.privileged),
                              a.isProfile ? kProfileRecord : kUserRecord,
                              a.isProfile ? nullableId(0) : nullableId(a.profileId),
                              flag(a.inactive),
                              flag(a.passwordExpired)};
    if (a.id == 0) {
        const QString hash = newPasswordGiven ? PasswordHash::hash(newPassword.trimmed()) : QString();
        if (newPasswordGiven && hash.isEmpty())
            return makeError(QStringLiteral("Não foi possível proteger a senha."));
        QVariantList values = common;
        // Without a password, UCPASSWORD is written as a typed NULL string, which is always the
        // case for a new profile.
        values << (hash.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(hash));
        auto q =
            db.exec(QStringLiteral("INSERT INTO UCTABUSERS (UCUSERNAME, UCLOGIN, UCEMAIL, UCPRIVILEGED, UCTYPEREC, "
                                   "UCPROFILE, UCINATIVE, UCPASSEXPIRED, UCPASSWORD, UCUSERDAYSSUN) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0) RETURNING UCIDUSER"),
                    values);
        if (!q)
            return q.error();
        if (!q.value().next())
            return makeError(QStringLiteral("O usuário não foi gravado."));
        return q.value().value(0).toInt();
    }
    // The UPDATE never touches UCPASSWORD. A new password goes through setPassword afterwards, not
    // in the same statement, so the other fields stay saved even if that step fails.
    QVariantList values = common;
    values << a.id;
    auto q =
        db.exec(QStringLiteral("UPDATE UCTABUSERS SET UCUSERNAME = ?, UCLOGIN = ?, UCEMAIL = ?, UCPRIVILEGED = ?, "
                               "UCTYPEREC = ?, UCPROFILE = ?, UCINATIVE = ?, UCPASSEXPIRED = ? WHERE UCIDUSER = ?"),
                values);
    if (!q)
        return q.error();
    if (newPasswordGiven)
        if (const Status st = setPassword(a.id, newPassword.trimmed(), a.passwordExpired); !st)
            return st.error();
    return a.id;
}

Status AccessControl::setInactive(int id, bool inactive)
{
    // Only deactivating the current user is refused; reactivating is always let through.
    if (inactive && m_user && m_user->id == id)
        return makeError(QStringLiteral("O usuário em uso não pode ser desativado."));
    auto q = m_context.database->exec(QStringLiteral("UPDATE UCTABUSERS SET UCINATIVE = ? WHERE UCIDUSER = ?"),
                                      {flag(inactive), id});
    if (!q)
        return q.error();
    return {};
}

Result<QSet<QString>> AccessControl::rightsOf(int id) const
{
    // Only the rows stored under this id are returned, without the profile's rows that loadRights
    // merges in.
    auto q = m_context.database->exec(
        QStringLiteral("SELECT UCCOMPNAME FROM UCTABRIGHTS WHERE UCIDUSER = ? AND UCMODULE = ? AND UCFORMNAME = ?"),
        {id, kApplicationId, kFormName});
    if (!q)
        return q.error();
    QSet<QString> names;
    while (q.value().next())
        names.insert(q.value().value(0).toString().trimmed());
    return names;
}

Status AccessControl::setRights(int id, const QSet<QString>& actionNames)
{
    Database& db = *m_context.database;
    // Only names in the grantable catalogue are inserted; any other name in actionNames is dropped
    // without notice.
    const QStringList known = ActionCatalogue::grantable();
    // The delete and every insert share one transaction, so any failure rolls back to the previous
    // rights.
    if (const Status st = db.beginTransaction(); !st)
        return st;
    auto removed =
        db.exec(QStringLiteral("DELETE FROM UCTABRIGHTS WHERE UCIDUSER = ? AND UCMODULE = ? AND UCFORMNAME = ?"),
                {id, kApplicationId, kFormName});
    if (!removed) {
        db.rollback();
        return removed.error();
    }
    for (const QString& name : known) {
        if (!actionNames.contains(name))
            continue;
        auto q = db.exec(QStringLiteral("INSERT INTO UCTABRIGHTS (UCIDUSER, UCMODULE, UCCOMPNAME, UCFORMNAME) "
                                        "VALUES (?, ?, ?, ?)"),
                         {id, kApplicationId, name, kFormName});
        if (!q) {
            db.rollback();
            return q.error();
        }
    }
    if (const Status st = db.commit(); !st) {
        db.rollback();
        return st;
    }
    // When the changed id is the current user or their profile, the rights are reloaded and
    // rightsChanged is emitted. The status returned is then loadRights', even though the new
    // rights are already committed.
    if (m_user && (m_user->id == id || m_user->profileId == id)) {
        const Status st = loadRights();
        Q_EMIT rightsChanged();
        return st;
    }
    return {};
}

} // namespace quelvo
