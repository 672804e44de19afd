/*
 * Fills context.session in three steps that load runs in order: the delete password, the
 * coordinator row, then the examiner row. It stops at the first query that fails. The delete
 * password comes from the screen table when that table holds one, and otherwise from the
 * installation setting, which is hashed if it was stored in clear. Each query looks up one row by
 * id. A missing row returns success without setting that row's fields, and a missing database is
 * an error.
 */
#include "app/SessionLoader.h"

#include "core/AppContext.h"
#include "data/Database.h"
#include "data/PasswordHash.h"
#include "reference/ScreenTable.h"

#include <QSqlQuery>

namespace quelvo {

namespace {

// Null reads as an empty string; any other value is trimmed.
QString text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

void SessionLoader::loadDeletePassword(AppContext& context, const ScreenTable* screens)
{
    Session& s = context.session;
    // A null screen table counts as holding no stored password.
    const QString stored = screens ? screens->text(ScreenTable::kDeletePasswordId).trimmed() : QString();
    if (!stored.isEmpty()) {
        s.lblSenha = stored;
        return;
    }
    QString fallback = context.installation.value(kDeletePasswordKey, kDeletePasswordEnv).trimmed();
    // A value that is already a hash is used as it is. Text in clear is upper-cased and then
    // hashed.
    if (!fallback.isEmpty() && !PasswordHash::isHash(fallback)) {
        // A default written in clear by whoever installed the program: keep only its hash.
        const bool fromEnvironment = qEnvironmentVariableIsSet(kDeletePasswordEnv.toLatin1().constData());
        fallback = PasswordHash::hash(fallback.toUpper());
        // Only a value read from the installation is rewritten as its hash. When the environment
        // variable is set, the hash is kept for this run only.
        if (!fromEnvironment && !fallback.isEmpty())
            context.installation.setValue(kDeletePasswordKey, fallback);
    }
    s.lblSenha = fallback;
}

Status SessionLoader::loadCoordinator(AppContext& context, int coordinatorId)
{
    Session& s = context.session;
    // Cleared first, so a coordinator who is not found, or who has none of these, does not inherit
    // them from the previous coordinator.
    s.lblTelefone1.clear();
    s.lblTelefone2.clear();
    s.lbl_Cidade.clear();
    if (!context.database)
        return makeError(QStringLiteral("Sem conexão com o banco de dados."));
    auto q = context.database->exec(
        QStringLiteral("SELECT COORDENADORID, NOME, FIRMA, CRM, EMAIL, SENHA, FONE, FONE1, CIDADE, CEP, ESTADO, "
                       "SMTP, PORTA, USUARIO, SENHASMTP FROM COORDENADOR WHERE COORDENADORID = ?"),
        {coordinatorId});
    if (!q)
        return q.error();
    QSqlQuery& r = q.value();
    if (!r.next())
        return {};
    s.L_CoordenadorID = text(r.value(0));
    s.L_Coordenador = text(r.value(1));
    s.L_CoordenadorFirma = text(r.value(2));
    s.L_CRM = text(r.value(3));
    s.l_CoordenadorEmail = text(r.value(4));
    // The password has no such clearing: when it is null, the earlier value stays.
    if (!r.value(5).isNull())
        s.lblSenhaCoordenador = text(r.value(5));
    if (!r.value(6).isNull())
        s.lblTelefone1 = text(r.value(6));
    if (!r.value(7).isNull())
        s.lblTelefone2 = text(r.value(7));
    if (!r.value(8).isNull())
        s.lbl_Cidade = text(r.value(8)).toUpper();
    // Built only when CEP is not null, from CEP, CIDADE and ESTADO, as "01000-000 - Cidade - SP",
    // with the city not upper-cased here.
    if (!r.value(9).isNull())
        s.L_Endereco =
            text(r.value(9)) + QStringLiteral(" - ") + text(r.value(8)) + QStringLiteral(" - ") + text(r.value(10));
    // Mail settings: the e-mail module needs them from the start, not only after Setup.
    s.lblSMTP = text(r.value(11));
    // The port is stored as integer text, so 587 gives "587"; when it is null, the field is
    // emptied.
    s.lblPortaSMTP = r.value(12).isNull() ? QString() : QString::number(r.value(12).toInt());
    s.lblUSUARIO = text(r.value(13));
    s.lblSENHASMPT = text(r.value(14));
    return {};
}

Status SessionLoader::loadExaminer(AppContext& context, int examinerId)
{
    Session& s = context.session;
    if (!context.database)
        return makeError(QStringLiteral("Sem conexão com o banco de dados."));
    auto q = context.database->exec(
        QStringLiteral("SELECT EXAMINADORID, EXAMINADOR, CRM FROM EXAMINADOR WHERE EXAMINADORID = ?"), {examinerId});
    if (!q)
        return q.error();
    QSqlQuery& r = q.value();
    if (!r.next())
        return {};
    s.L_ExaminadorID = text(r.value(0));
    s.L_Examinador = text(r.value(1));
    s.L_ExaminadorCRM = text(r.value(2));
    return {};
}

// The delete password is set before anything else; a failed coordinator query leaves the examiner
// unloaded.
Status SessionLoader::load(AppContext& context, const ScreenTable* screens, int coordinatorId, int examinerId)
{
    loadDeletePassword(context, screens);
    if (const Status st = loadCoordinator(context, coordinatorId); !st)
        return st;
    return loadExaminer(context, examinerId);
}

} // namespace quelvo
