/*
 * Runs the two password commands that install registers. Each first reads the coordinator's
 * password from the database again. It then decides whether the caller must pass the coordinator
 * check, or be the administrator when the stored value cannot be checked. Next it asks for the new
 * password through askNewPasswordHash and stores the hash: the coordinator's goes in the
 * COORDENADOR table, and the delete password goes in the screen table, which is then published.
 * After a store succeeds, the session field takes the hash and passwordsChanged is emitted.
 */
#include "app/PasswordCommands.h"

#include "app/AccessControl.h"
#include "app/CommandRegistry.h"
#include "app/ShellDialogs.h"
#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/Database.h"
#include "data/PasswordGate.h"
#include "data/PasswordHash.h"
#include "reference/LocalTables.h"
#include "reference/ScreenTable.h"
#include "ui/NewPasswordDialog.h"

namespace quelvo {

PasswordCommands::PasswordCommands(AppContext& context, AccessControl& access, ShellDialogs& dialogs,
                                   LocalTables* tables, QObject* parent)
    : QObject(parent), m_context(context), m_access(access), m_dialogs(dialogs), m_tables(tables)
{
}

void PasswordCommands::install(CommandRegistry& commands)
{
    commands.setHandler(QStringLiteral("actSenha"), [this] { changeCoordinatorPassword(); });
    commands.setHandler(QStringLiteral("actCriarSenhaDeletar"), [this] { changeDeletePassword(); });
}

void PasswordCommands::reloadCoordinatorPassword()
{
    Session& s = m_context.session;
    // The id is text, so an empty or non-numeric value gives 0 and no query is made.
    const int id = s.L_CoordenadorID.trimmed().toInt();
    if (id <= 0 || !m_context.database)
        return;
    auto stored =
        m_context.database->scalar(QStringLiteral("SELECT SENHA FROM COORDENADOR WHERE COORDENADORID = ?"), {id});
    // Without an answer the session keeps what it was given at log-in or at the last choice.
    if (stored)
        s.lblSenhaCoordenador = stored.value().isNull() ? QString() : stored.value().toString().trimmed();
}

void PasswordCommands::changeCoordinatorPassword()
{
    Prompts& prompts = *m_context.prompts;
    Session& s = m_context.session;
    reloadCoordinatorPassword();
    const QString stored = s.lblSenhaCoordenador;
    // Three cases: an unverifiable value lets only the administrator continue, and the old
    // password is not asked; a hash must be answered through PasswordGate; any other value, such
    // as an empty one, goes on without asking.
    if (PasswordGate::isUnverifiable(stored)) {
        if (!m_access.isAdministrator()) {
            prompts.error(PasswordGate::kLegacyCoordinatorPassword);
            return;
        }
    } else if (PasswordHash::isHash(stored)) {
        if (PasswordGate::ask(prompts, s, PasswordGate::Coordinator) != PasswordGate::Accepted)
            return;
    }
    const int id = s.L_CoordenadorID.trimmed().toInt();
    if (id <= 0) {
        prompts.error(QStringLiteral("Nenhum médico coordenador selecionado."));
        return;
    }
    const std::optional<QString> newHash = askNewPasswordHash(NewPasswordDialog::kCoordinator, s.L_Coordenador);
    if (!newHash)
        return;
    const QString& hash = *newHash;
    auto q = m_context.database->exec(QStringLiteral("UPDATE COORDENADOR SET SENHA = ? WHERE COORDENADORID = ?"),
                                      {hash, id});
    if (!q) {
        prompts.error(q.error().text());
        return;
    }
    // Zero rows means no coordinator has this id, so the session is left unchanged.
    if (q.value().numRowsAffected() == 0) {
        prompts.error(QStringLiteral("Médico coordenador %1 não encontrado.").arg(id));
        return;
    }
    // The session takes the hash only after the database accepted it.
    s.lblSenhaCoordenador = hash;
    Q_EMIT passwordsChanged();
    prompts.information(QStringLiteral("Senha do coordenador definida."));
}

void PasswordCommands::changeDeletePassword()
{
    Prompts& prompts = *m_context.prompts;
    Session& s = m_context.session;
    if (!m_tables) {
        prompts.error(QStringLiteral("As tabelas locais não estão disponíveis."));
        return;
    }
    // The check below reads the session's coordinator password, so it is refreshed first.
    reloadCoordinatorPassword();
    if (PasswordGate::isUnverifiable(s.lblSenha)) {
        // Only the administrator replaces a delete password that cannot be checked.
        if (!m_access.isAdministrator()) {
            prompts.error(PasswordGate::kLegacyDeletePassword);
            return;
        }
    } else {
        // Without a coordinator password the gate has nothing to compare against, unless the
        // session released it; a released session still goes through ask.
        if (s.lblSenhaCoordenador.trimmed().isEmpty() && !s.coordinatorPasswordReleased()) {
            prompts.warning(kNoCoordinatorPassword);
            return;
        }
        if (PasswordGate::ask(prompts, s, PasswordGate::Coordinator) != PasswordGate::Accepted)
            return;
    }
    const std::optional<QString> newHash = askNewPasswordHash(NewPasswordDialog::kDeletePassword, QString());
    if (!newHash)
        return;
    const QString& hash = *newHash;
    ScreenTable& screens = m_tables->screenTable();
    // The hash is stored in the screen table before the session changes, so a failure here leaves
    // the session as it was.
    if (const Status st = screens.setDeletePasswordHash(hash); !st) {
        prompts.ask(LocalTables::errorBox(st.error()));
        return;
    }
    s.lblSenha = hash;
    Q_EMIT passwordsChanged();
    // The session and signal are already updated when publish runs, so a failed publish shows its
    // error after the new hash is in use locally.
    if (const Status st = screens.publish(); !st) {
        prompts.ask(LocalTables::errorBox(st.error()));
        return;
    }
    prompts.information(QStringLiteral("Senha de exclusão definida."));
}

std::optional<QString> PasswordCommands::askNewPasswordHash(const QString& owner, const QString& name)
{
    Prompts& prompts = *m_context.prompts;
    const std::optional<QString> typed = m_dialogs.newPassword(owner, name);
    // The mismatch message is shown whenever the dialog returns no text.
    if (!typed) {
        prompts.error(kPasswordMismatch);
        return std::nullopt;
    }
    // The text is trimmed before hashing, so surrounding spaces are never part of the password.
    const QString hash = PasswordHash::hash(typed->trimmed());
    // An empty hash counts as failure, so nothing is stored.
    if (hash.isEmpty()) {
        prompts.error(QStringLiteral("Não foi possível proteger a senha."));
        return std::nullopt;
    }
    return hash;
}

} // namespace quelvo
