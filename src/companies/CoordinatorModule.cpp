/*
 * Builds the coordinator register and the operations on it: a coordinator set over COORDENADOR,
 * with an examiner set over EXAMINADOR and an audit set over AUDITORIA nested under it and linked
 * by COORDENADORID. The constructor wires the providers, the provisional keys, the default flag
 * values and the hooks. Callers then open the module and edit through beginEdit and the append
 * methods, and finish with save, cancel or the remove methods. Before a coordinator is posted, the
 * beforePost hook makes sure his audit row exists. Login and mail passwords are handled with
 * PasswordHash and SecretBox, and the choose methods copy the current coordinator or examiner into
 * a Session.
 */
#include "companies/CoordinatorModule.h"

#include "companies/SecretBox.h"
#include "core/AppContext.h"
#include "core/Session.h"
#include "data/Database.h"
#include "data/PasswordHash.h"
#include "data/RecordSet.h"

namespace quelvo {

namespace {

// These key column names are used three ways: as provider keys, as the link field of both nested
// sets, and as the field that receives provisional keys.
const QString kCoordinatorId = QStringLiteral("COORDENADORID");
const QString kExaminerId = QStringLiteral("EXAMINADORID");

// Returns an empty string for a null field and trims blanks, so "  Ana " reads as "Ana". Callers
// can therefore test every text field with isEmpty alone.
QString trimmedText(const RecordSet& set, const QString& field)
{
    const QVariant v = set.value(field);
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

CoordinatorModule::CoordinatorModule(AppContext& context, QObject* parent) : QObject(parent), m_context(context)
{
    setObjectName(QStringLiteral("DMCoordenador"));

    Provider coordinators;
    coordinators.table = QStringLiteral("COORDENADOR");
    coordinators.selectSql = QStringLiteral(
        "SELECT COORDENADORID, NOME, CRM, FIRMA, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP, FONE, FONE1, EMAIL, SENHA, "
        "SMTP, PORTA, USUARIO, SENHASMTP FROM COORDENADOR ORDER BY COORDENADORID");
    coordinators.keyFields = {kCoordinatorId};
    coordinators.keyScheme = KeyScheme::ProvisionalGenerator;
    coordinators.generator = QStringLiteral("SEQ_COORDENADORID");
    // Posting a coordinator writes it (with its examiners and audit row) at once; a refusal
    // discards every pending change.
    coordinators.applyOnPost = ApplyOnPost::DiscardOnRefusal;
    m_coordinators = new RecordSet(context.database, coordinators, this);
    m_coordinators->setObjectName(QStringLiteral("cdsCoordenador"));

    Provider examiners;
    examiners.table = QStringLiteral("EXAMINADOR");
    // The :COORDENADORID parameter is paired with the link field given to addNested, so this set
    // only holds the examiners of the current coordinator.
    examiners.selectSql = QStringLiteral("SELECT EXAMINADORID, EXAMINADOR, CRM, COORDENADORID FROM EXAMINADOR "
                                         "WHERE COORDENADORID = :COORDENADORID ORDER BY EXAMINADORID");
    examiners.keyFields = {kExaminerId};
    examiners.keyScheme = KeyScheme::ProvisionalGenerator;
    examiners.generator = QStringLiteral("SEQ_EXAMINADORID");
    m_examiners = m_coordinators->addNested(QStringLiteral("cdsExaminador"), examiners, {kCoordinatorId});

    Provider audit;
    audit.table = QStringLiteral("AUDITORIA");
    audit.selectSql = QStringLiteral("SELECT COORDENADORID, AGENDA, CADASTRO, TRABALHO, EMO FROM AUDITORIA "
                                     "WHERE COORDENADORID = :COORDENADORID");
    // The audit set is keyed by COORDENADORID alone, so each coordinator has at most one audit
    // row, and it has no generator of its own.
    audit.keyFields = {kCoordinatorId};
    m_audit = m_coordinators->addNested(QStringLiteral("cdsAudita"), audit, {kCoordinatorId});

    // New rows carry negative keys until the apply; nested rows copy the coordinator's key.
    m_coordinators->onNewRecord = [](RecordSet& set) { set.setValue(kCoordinatorId, set.nextProvisionalKey()); };
    m_examiners->onNewRecord = [](RecordSet& set) { set.setValue(kExaminerId, set.nextProvisionalKey()); };
    // A new audit row starts with all four switches at "N", so auditFlag reads false until a
    // switch is ticked.
    m_audit->onNewRecord = [](RecordSet& set) {
        for (const QString& flag : {kAgenda, kCadastro, kTrabalho, kEmo})
            set.setValue(flag, kOff);
    };
    // A coordinator is written with his audit row, created with him when he has none.
    m_coordinators->beforePost = [this](RecordSet&) { return ensureAuditRow(); };
    // Editing a nested row edits its coordinator, so the page counts as being edited.
    for (RecordSet* nested : {m_examiners, m_audit}) {
        connect(nested, &RecordSet::stateChanged, this, [this, nested] {
            if (nested->isEditing() && !m_coordinators->isEditing())
                (void)m_coordinators->edit(); // only fails without a current row, and then nothing is edited
        });
    }
    // The coordinator set's failure signal is forwarded, so a listener only needs to watch the
    // module.
    connect(m_coordinators, &RecordSet::failed, this, &CoordinatorModule::failed);
}

CoordinatorModule::~CoordinatorModule() = default;

Status CoordinatorModule::open()
{
    // Refuses to open before any set touches a missing connection.
    if (!m_context.database)
        return makeError(QStringLiteral("Sem conexão com o banco de dados."));
    if (const Status st = m_coordinators->open(); !st) {
        // Nothing is shown of a register that could not be read whole.
        m_coordinators->close();
        return st;
    }
    // Labels are set only after a successful open. FONE and FONE1 both show as "Fone".
    const QList<QPair<QString, QString>> labels = {
        {QStringLiteral("NOME"), QStringLiteral("Nome")},     {QStringLiteral("CRM"), QStringLiteral("CRM")},
        {QStringLiteral("FIRMA"), QStringLiteral("Firma")},   {QStringLiteral("ENDERECO"), QStringLiteral("Endereço")},
        {QStringLiteral("BAIRRO"), QStringLiteral("Bairro")}, {QStringLiteral("CIDADE"), QStringLiteral("Cidade")},
        {QStringLiteral("ESTADO"), QStringLiteral("Estado")}, {QStringLiteral("CEP"), QStringLiteral("CEP")},
        {QStringLiteral("FONE"), QStringLiteral("Fone")},     {QStringLiteral("FONE1"), QStringLiteral("Fone")},
        {QStringLiteral("EMAIL"), QStringLiteral("eMail")},   {QStringLiteral("SMTP"), QStringLiteral("Endereço SMTP")},
        {QStringLiteral("PORTA"), QStringLiteral("Porta")},   {QStringLiteral("USUARIO"), QStringLiteral("Usuário")},
    };
    for (const auto& [field, label] : labels)
        m_coordinators->setFieldLabel(field, label);
    m_examiners->setFieldLabel(QStringLiteral("EXAMINADOR"), QStringLiteral("Examinador"));
    m_examiners->setFieldLabel(QStringLiteral("CRM"), QStringLiteral("CRM"));
    return {};
}

void CoordinatorModule::close()
{
    m_coordinators->close();
}

bool CoordinatorModule::isOpen() const
{
    return m_coordinators->isActive();
}

bool CoordinatorModule::isEditing() const
{
    return m_coordinators->isEditing() || m_examiners->isEditing() || m_audit->isEditing();
}

bool CoordinatorModule::hasPendingChanges() const
{
    return m_coordinators->hasChanges();
}

// Returns success when the coordinator set is already editing, so repeated calls (one per
// keystroke) change nothing. On an empty register it appends, because there is no row to edit.
Status CoordinatorModule::beginEdit()
{
    if (!isOpen())
        return makeError(QStringLiteral("O cadastro de coordenadores não está aberto."));
    if (m_coordinators->isEditing())
        return {};
    if (m_coordinators->isEmpty())
        return m_coordinators->append();
    return m_coordinators->edit();
}

Status CoordinatorModule::appendCoordinator()
{
    if (!isOpen())
        return makeError(QStringLiteral("O cadastro de coordenadores não está aberto."));
    return m_coordinators->append();
}

Status CoordinatorModule::appendExaminer()
{
    // An examiner needs a current coordinator to link to, otherwise its COORDENADORID could not be
    // filled.
    if (!hasCoordinator())
        return makeError(QStringLiteral("Cadastre primeiro o médico coordenador."));
    return m_examiners->append();
}

// Does nothing when there is no coordinator or when he already has an audit row. Otherwise it
// appends and posts a row with all switches off. It runs from the beforePost hook and from save,
// so an applied coordinator carries his audit row.
Status CoordinatorModule::ensureAuditRow()
{
    if (!hasCoordinator() || !m_audit->isEmpty())
        return {};
    if (const Status st = m_audit->append(); !st)
        return st;
    return m_audit->post();
}

Status CoordinatorModule::save()
{
    if (!isOpen())
        return makeError(QStringLiteral("O cadastro de coordenadores não está aberto."));
    // Nested rows first, so that a row the database could not take is reported while it
    // can still be corrected.
    for (RecordSet* nested : {m_examiners, m_audit})
        if (nested->isEditing())
            if (const Status st = nested->post(); !st)
                return st;
    // The post applies (apply or discard; a lost connection keeps everything pending).
    if (m_coordinators->isEditing())
        return m_coordinators->post();
    // This point is reached when only nested sets held changes. No coordinator post ran, so the
    // beforePost hook did not fire and the audit row is ensured here. If that fails, every pending
    // change is cancelled rather than applied incomplete.
    if (const Status st = ensureAuditRow(); !st) {
        m_coordinators->cancelUpdates();
        return st;
    }
    return m_coordinators->applyOrDiscard();
}

void CoordinatorModule::cancel()
{
    m_coordinators->cancelUpdates();
}

// Without a current coordinator this is a successful no-op.
Status CoordinatorModule::removeCurrent()
{
    if (!hasCoordinator())
        return {};
    // Any open edit is cancelled first, so unsaved typing is not applied together with the
    // deletion.
    if (isEditing())
        cancel();
    // Removes examiners one at a time from the first row until the set is empty. With three
    // examiners, that means three removes, one coordinator remove and a single applyOrDiscard. Any
    // failed remove cancels everything, so no partial deletion stays pending.
    while (!m_examiners->isEmpty()) {
        m_examiners->first();
        if (const Status st = m_examiners->remove(); !st) {
            cancel();
            return st;
        }
    }
    if (const Status st = m_coordinators->remove(); !st) {
        cancel();
        return st;
    }
    return m_coordinators->applyOrDiscard();
}

Status CoordinatorModule::removeCurrentExaminer()
{
    if (m_examiners->isEmpty())
        return {};
    // Removing an examiner is a change to his coordinator, so the coordinator is put in edit
    // first. The removal is then written by the next save.
    if (const Status st = beginEdit(); !st)
        return st;
    return m_examiners->remove();
}

bool CoordinatorModule::hasCoordinator() const
{
    // A negative recNo is treated as no current row.
    return isOpen() && m_coordinators->recNo() >= 0;
}

QString CoordinatorModule::coordinatorName() const
{
    return trimmedText(*m_coordinators, QStringLiteral("NOME"));
}

bool CoordinatorModule::passwordIsEmpty() const
{
    return trimmedText(*m_coordinators, QStringLiteral("SENHA")).isEmpty();
}

// The password is trimmed before hashing, so surrounding blanks never become part of it. An empty
// hash counts as a failure and leaves SENHA as it was.
Status CoordinatorModule::setPassword(const QString& password)
{
    if (const Status st = beginEdit(); !st)
        return st;
    const QString hash = PasswordHash::hash(password.trimmed());
    if (hash.isEmpty())
        return makeError(QStringLiteral("Não foi possível proteger a senha."));
    m_coordinators->setValue(QStringLiteral("SENHA"), hash);
    return {};
}

Result<SecretBox> CoordinatorModule::secretBox() const
{
    // Without a key here, a new one is made only while no coordinator holds a password
    // sealed with the key of another workstation: sealing with a new key would leave every
    // workstation that has the old one unable to read what it could read before.
    const QString iniPath = m_context.paths.iniFile();
    auto key = SecretBox::readKey(iniPath);
    if (!key)
        return key.error();
    if (!key.value().isEmpty())
        return SecretBox(key.value());
    // Only reached when the ini file has no key. Rows whose SENHASMTP starts with
    // SecretBox::kPrefix are counted. With a count of 2, fromIni gets false as its second
    // argument, and only a count of 0 passes true.
    auto sealed = m_context.database->scalar(
        QStringLiteral("SELECT COUNT(*) FROM COORDENADOR WHERE SENHASMTP STARTING WITH ?"), {SecretBox::kPrefix});
    if (!sealed)
        return sealed.error();
    return SecretBox::fromIni(iniPath, sealed.value().toInt() == 0);
}

Status CoordinatorModule::setSmtpPassword(const QString& clear)
{
    if (const Status st = beginEdit(); !st)
        return st;
    // An empty password stores null instead of sealing an empty text, so hasSmtpPassword reads
    // false afterwards.
    if (clear.isEmpty()) {
        m_coordinators->setValue(QStringLiteral("SENHASMTP"), QVariant());
        return {};
    }
    // The limit is in UTF-8 bytes, not characters. For example, 60 "ç" are 120 bytes and are
    // refused.
    if (clear.toUtf8().size() > kMaxSmtpPasswordBytes)
        return makeError(QStringLiteral("A senha do eMail é longa demais."));
    auto box = secretBox();
    if (!box)
        return box.error();
    // An empty sealed text counts as failure, and the column keeps its old value.
    const QString sealed = box.value().seal(clear);
    if (sealed.isEmpty())
        return makeError(QStringLiteral("Não foi possível proteger a senha do eMail."));
    m_coordinators->setValue(QStringLiteral("SENHASMTP"), sealed);
    return {};
}

bool CoordinatorModule::hasSmtpPassword() const
{
    return !trimmedText(*m_coordinators, QStringLiteral("SENHASMTP")).isEmpty();
}

// Static, so it works from a session's stored value without an open module. A blank value means no
// password and is not an error.
Result<QString> CoordinatorModule::openSmtpPassword(const QString& iniPath, const QString& sealed)
{
    if (sealed.trimmed().isEmpty())
        return QString();
    // A value without the sealed form is refused instead of being used as clear text.
    if (!SecretBox::isSealed(sealed))
        return makeError(QStringLiteral("A senha do eMail está gravada sem proteção. Digite-a de novo no Setup."));
    auto box = SecretBox::fromIni(iniPath, false);
    if (!box)
        return box.error();
    // No value from open means this workstation's key cannot read the value; this case has its own
    // error message.
    const std::optional<QString> clear = box.value().open(sealed);
    if (!clear)
        return makeError(QStringLiteral("A senha do eMail não pode ser lida com a chave de segurança desta estação."));
    return *clear;
}

bool CoordinatorModule::auditFlag(const QString& column) const
{
    if (!isOpen() || m_audit->isEmpty())
        return false;
    // The comparison with "Y" ignores case, so "y" also counts as on. A null value reads as empty,
    // which is off.
    return trimmedText(*m_audit, column).compare(kOn, Qt::CaseInsensitive) == 0;
}

Status CoordinatorModule::setAuditFlag(const QString& column, bool on)
{
    if (!hasCoordinator())
        return makeError(QStringLiteral("Cadastre primeiro o médico coordenador."));
    // Edits the existing audit row, or appends one when it is missing; the new row starts with all
    // switches off.
    Status st = m_audit->isEmpty() ? m_audit->append() : m_audit->edit();
    if (!st)
        return st;
    // A false from setValue is taken to mean the column name is not one of the audit set's fields.
    if (!m_audit->setValue(column, on ? kOn : kOff))
        return makeError(QStringLiteral("Campo de auditoria desconhecido: %1.").arg(column));
    return {};
}

void CoordinatorModule::applyAuditSwitches(Session& session) const
{
    // Each of the four session switches takes the matching AUDITORIA column. With no audit row,
    // all four are false.
    session.lblAgenda = auditFlag(kAgenda);
    session.lblCliente = auditFlag(kCadastro);
    session.lblTrabalho = auditFlag(kTrabalho);
    session.lblEMO = auditFlag(kEmo);
}

qlonglong CoordinatorModule::currentCoordinatorId() const
{
    if (!hasCoordinator())
        return 0;
    const qlonglong id = m_coordinators->value(kCoordinatorId).toLongLong();
    // Provisional keys are negative until applied, so a key of -1 reports 0, the same as having no
    // coordinator.
    return id > 0 ? id : 0;
}

Result<QString> CoordinatorModule::storedPassword(qlonglong coordinatorId) const
{
    if (!m_context.database)
        return makeError(QStringLiteral("Sem conexão com o banco de dados."));
    // The key is bound as a parameter instead of being spliced into the SQL.
    auto q = m_context.database->exec(QStringLiteral("SELECT SENHA FROM COORDENADOR WHERE COORDENADORID = ?"),
                                      {coordinatorId});
    if (!q)
        return q.error();
    if (!q.value().next())
        return makeError(QStringLiteral("Médico coordenador %1 não encontrado.").arg(coordinatorId));
    const QVariant stored = q.value().value(0);
    // A null SENHA gives an empty string, which is different from the not-found error above.
    return stored.isNull() ? QString() : stored.toString().trimmed();
}

Status CoordinatorModule::chooseCoordinator(Session& session) const
{
    if (!hasCoordinator())
        return makeError(QStringLiteral("Nenhum médico coordenador selecionado."));
    const RecordSet& c = *m_coordinators;
    const qlonglong id = c.value(kCoordinatorId).toLongLong();
    // A coordinator not yet applied still holds a provisional key, which must not reach the
    // session.
    if (id <= 0)
        return makeError(QStringLiteral("Salve o médico coordenador antes de selecioná-lo."));
    auto password = storedPassword(id);
    if (!password)
        return password.error();
    session.lblSenhaCoordenador = password.value();
    // Clearing this makes any coordinator password accepted earlier in the run stop counting for
    // the newly chosen coordinator.
    session.lblSenhaLiberada.clear();
    session.L_CoordenadorID = QString::number(id);
    session.L_Coordenador = trimmedText(c, QStringLiteral("NOME"));
    session.L_CoordenadorFirma = trimmedText(c, QStringLiteral("FIRMA"));
    session.L_CRM = trimmedText(c, QStringLiteral("CRM"));
    session.l_CoordenadorEmail = trimmedText(c, QStringLiteral("EMAIL"));
    session.lblTelefone1 = trimmedText(c, QStringLiteral("FONE"));
    session.lblTelefone2 = trimmedText(c, QStringLiteral("FONE1"));
    session.lbl_Cidade = trimmedText(c, QStringLiteral("CIDADE")).toUpper();
    const QString cep = trimmedText(c, QStringLiteral("CEP"));
    // The address line is built only when CEP is filled. CEP "12345-678", city "Cidade" and state
    // "UF" give "12345-678 - Cidade - UF".
    session.L_Endereco = cep.isEmpty() ? QString()
                                       : cep + QStringLiteral(" - ") + trimmedText(c, QStringLiteral("CIDADE")) +
                                             QStringLiteral(" - ") + trimmedText(c, QStringLiteral("ESTADO"));
    session.lblSMTP = trimmedText(c, QStringLiteral("SMTP"));
    const QVariant port = c.value(QStringLiteral("PORTA"));
    // The port goes through toInt, so the session gets digits only, and an empty text when the
    // column is null.
    session.lblPortaSMTP = port.isNull() ? QString() : QString::number(port.toInt());
    session.lblUSUARIO = trimmedText(c, QStringLiteral("USUARIO"));
    // The mail password is copied still sealed; openSmtpPassword is what turns such a value back
    // into clear text.
    session.lblSENHASMPT = trimmedText(c, QStringLiteral("SENHASMTP"));
    return {};
}

Status CoordinatorModule::chooseExaminer(Session& session) const
{
    if (!hasCoordinator() || m_examiners->isEmpty() || m_examiners->recNo() < 0)
        return makeError(QStringLiteral("Nenhum médico examinador selecionado."));
    const qlonglong id = m_examiners->value(kExaminerId).toLongLong();
    // As with coordinators, an examiner with a provisional key is refused until applied.
    if (id <= 0)
        return makeError(QStringLiteral("Salve o médico examinador antes de selecioná-lo."));
    session.L_Examinador = trimmedText(*m_examiners, QStringLiteral("EXAMINADOR"));
    session.L_ExaminadorID = QString::number(id);
    session.L_ExaminadorCRM = trimmedText(*m_examiners, QStringLiteral("CRM"));
    // L_CRM is overwritten with the coordinator's CRM, while the examiner's own CRM goes to
    // L_ExaminadorCRM.
    session.L_CRM = trimmedText(*m_coordinators, QStringLiteral("CRM"));
    return {};
}

} // namespace quelvo
