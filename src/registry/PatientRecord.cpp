/*
 * Keeps the one opened worker of CADASTRO in a master record set with nested sets for his detail
 * tables, and drives opening, typing, saving and deleting him. buildSets wires the sets once:
 * providers, defaults for new rows, the calculated age, and the apply callbacks. Opening sets the
 * NOMEID parameter and opens the set. Editing puts the master and the one-row details in edit;
 * saving posts the details first and then the master, whose post applies, and reopens on the saved
 * key. During an apply, beforeUpdate copies the drawn key into PRONTUARIO and, through
 * m_batchWorkerId, into detail rows still carrying the provisional negative key.
 */
#include "registry/PatientRecord.h"

#include "core/AppContext.h"
#include "data/Database.h"
#include "data/Keys.h"
#include "data/RecordSet.h"

#include <cstdlib>

namespace quelvo {

namespace {

const QString kNomeId = QStringLiteral("NOMEID");
const QString kProntuario = QStringLiteral("PRONTUARIO");
const QString kNascimento = QStringLiteral("DNASCIMENTO");
const QString kIdadeAtual = QStringLiteral("IdadeAtual");
// The value written to the protection flags and to APLICADA, and the one deletionProtected
// compares PROTEGETRABALHO against.
const QString kYes = QStringLiteral("Y");

// DNASCIMENTO feeds the calculated IdadeAtual, and FUMA and QUANTO are tied together by the
// field-change handler below, so these columns must stay in the list.
const QString kCadastroColumns =
    QStringLiteral("NOMEID, NOME, PRONTUARIO, CP, EMISSORCP, CI, EMISSORCI, ESTCIVIL, RACA, SEXO, IDADE, "
                   "DNASCIMENTO, NATURALIDADE, ENDERECO, BAIRRO, CIDADE, ESTADO, PAIS, CEP, FONE, FONE2, CONTATO, "
                   "EMAIL, FUMA, QUANTO, BEBE, FONEMA_NOME, SANGUE, CADASTRO_APAGADO");

// Builds a column list from a prefix; for example prefix "NR" and count 3 give "NR1, NR2, NR3".
QString numbered(const QString& prefix, int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << prefix + QString::number(i);
    return names.join(QStringLiteral(", "));
}

// A detail table keyed by the worker: one row per worker.
Provider workerRowProvider(const QString& table, const QString& columns)
{
    // The row is found and written by NOMEID alone, and no generator is named, so the detail row
    // takes the worker's key.
    Provider p;
    p.table = table;
    p.selectSql = QStringLiteral("SELECT %1 FROM %2 WHERE NOMEID = :NOMEID").arg(columns, table);
    p.keyFields = {kNomeId};
    return p;
}

constexpr qint64 kMsecsPerDay = 86400000;

} // namespace

PatientRecord::PatientRecord(AppContext& context, QObject* parent)
    : QObject(parent), m_context(context), m_cities(context.database)
{
    buildSets();
}

PatientRecord::~PatientRecord() = default;

void PatientRecord::buildSets()
{
    Provider master;
    master.table = QStringLiteral("CADASTRO");
    master.selectSql = QStringLiteral("SELECT %1 FROM CADASTRO WHERE NOMEID = :NOMEID").arg(kCadastroColumns);
    master.keyFields = {kNomeId};
    master.keyScheme = KeyScheme::ProvisionalGenerator;
    // A new worker gets a provisional key on append; the real one is drawn from this sequence at
    // the apply.
    master.generator = QStringLiteral("SEQ_CADASTRO_NOMEID");
    // Every post of the worker applies him with his detail rows; a refusal discards.
    master.applyOnPost = ApplyOnPost::DiscardOnRefusal;
    m_cliente = new RecordSet(m_context.database, master, this);
    m_cliente->setObjectName(QStringLiteral("cdsCliente"));
    // A null parameter leaves the set without a worker until openWorker is called.
    m_cliente->setParam(kNomeId, QVariant());

    // Every nested set is linked to the master by NOMEID, so its rows follow the current worker.
    const QStringList link{kNomeId};
    m_cliente->addNested(kImg, workerRowProvider(kImg, QStringLiteral("NOMEID, OBS1, OBS2, OBS3, OBS4, IMG")), link);
    m_cliente->addNested(
        kHpp, workerRowProvider(kHpp, QStringLiteral("NOMEID, HPP, HF, ALERGIAS, DATUAIS, MEDICACAO, OBS")), link);
    RecordSet* cadastro2 = m_cliente->addNested(
        kCadastro2,
        workerRowProvider(kCadastro2, QStringLiteral("NOMEID, NIT, USUARIO, USUARIO1, USUARIO2, PROTEGECADASTRO, "
                                                     "PROTEGETRABALHO, PROTEGEEMO")),
        link);

    // Vaccinations differ from the other details: several rows per worker, each with its own key
    // from GEN_VACINAS_ID, listed by date and then by id so rows of the same date keep a fixed
    // order.
    Provider vaccines;
    vaccines.table = kVacinas;
    vaccines.selectSql = QStringLiteral("SELECT VACINAID, NOMEID, VACINA, DATA, DOSE, OBS, APLICADA FROM VACINAS "
                                        "WHERE NOMEID = :NOMEID ORDER BY DATA, VACINAID");
    vaccines.keyFields = {QStringLiteral("VACINAID")};
    vaccines.keyScheme = KeyScheme::ProvisionalGenerator;
    vaccines.generator = QStringLiteral("GEN_VACINAS_ID");
    RecordSet* vacinas = m_cliente->addNested(kVacinas, vaccines, link);

    // For example this gives "NOMEID, CB1, …, CB19, PROTEGE".
    m_cliente->addNested(kExistente2,
                         workerRowProvider(kExistente2, kNomeId + QStringLiteral(", ") +
                                                            numbered(QStringLiteral("CB"), 19) +
                                                            QStringLiteral(", PROTEGE")),
                         link);
    m_cliente->addNested(kCondutas25,
                         workerRowProvider(kCondutas25, kNomeId + QStringLiteral(", ") +
                                                            numbered(QStringLiteral("NR"), 8) +
                                                            QStringLiteral(", PROTEGE")),
                         link);
    RecordSet* questPre = m_cliente->addNested(kQuestPre,
                                               workerRowProvider(kQuestPre, kNomeId + QStringLiteral(", ") +
                                                                                numbered(QStringLiteral("QP"), 24) +
                                                                                QStringLiteral(", PROTEGE")),
                                               link);

    // --- new rows ------------------------------------------------------------------------------
    m_cliente->onNewRecord = [this](RecordSet&) { setDefaults(); };
    // The row takes the master's NOMEID, negative while the worker is new and replaced in
    // beforeUpdate, and all three protection flags start as Y, so a new worker is protected from
    // deletion by deletionProtected.
    cadastro2->onNewRecord = [this](RecordSet& set) {
        set.setValue(kNomeId, m_cliente->value(kNomeId));
        for (const char* flag : {"PROTEGEEMO", "PROTEGETRABALHO", "PROTEGECADASTRO"})
            set.setValue(QString::fromLatin1(flag), kYes);
    };
    vacinas->onNewRecord = [this](RecordSet& set) {
        // The vaccination's own provisional key, replaced from GEN_VACINAS_ID at the apply; the
        // date defaults to the context's today.
        set.setValue(QStringLiteral("VACINAID"), set.nextProvisionalKey());
        set.setValue(kNomeId, m_cliente->value(kNomeId));
        set.setValue(QStringLiteral("DATA"), m_context.today());
        set.setValue(QStringLiteral("APLICADA"), kYes);
    };
    // Every answer QP1 to QP24 starts as N; the 24 matches the columns listed for QUESTPRE.
    questPre->onNewRecord = [](RecordSet& set) {
        for (int i = 1; i <= 24; ++i)
            set.setValue(QStringLiteral("QP") + QString::number(i), QStringLiteral("N"));
    };

    // --- fields --------------------------------------------------------------------------------
    FieldDef age(kIdadeAtual, QMetaType::Int);
    m_cliente->addCalculatedField(age, [this](const RecordSet& set) -> QVariant {
        const QVariant birth = set.value(kNascimento);
        // With no birth date the age is a null of type Int, not 0.
        if (birth.isNull())
            return QVariant(QMetaType(QMetaType::Int));
        return yearsBetween(birth.toDate(), m_context.now());
    });
    m_cliente->setFieldChanged(QStringLiteral("FUMA"), [](RecordSet& set) {
        // Clears QUANTO whenever FUMA, trimmed, is not exactly "Sim"; the isNull test avoids
        // writing a null that is already there.
        if (set.text(QStringLiteral("FUMA")).trimmed() != QStringLiteral("Sim") &&
            !set.isNull(QStringLiteral("QUANTO")))
            set.setValue(QStringLiteral("QUANTO"), QVariant());
    });

    // --- apply ---------------------------------------------------------------------------------
    m_cliente->beforeUpdateRecord = [this](RecordSet& level, ApplyRow& row) { return beforeUpdate(level, row); };
    m_cliente->afterUpdateRecord = [this](const QString& tabela, const QJsonObject& packet) {
        // Runs after each applied row. The cities are dropped first, so the next list reads them
        // again even when no audit is recorded.
        m_cities.invalidate(); // the worker written may live in a city not listed yet
        if (m_context.session.lblCliente && changeLogHook)
            changeLogHook(tabela, packet);
    };
    m_cliente->afterScroll = [this](RecordSet& set) { Q_EMIT workerChanged(set.value(kNomeId)); };
}

RecordSet* PatientRecord::nested(const QString& table) const
{
    return m_cliente->nested(table);
}

// ---------------------------------------------------------------------------------------
// Opening

Status PatientRecord::openWorker(const QVariant& nomeId)
{
    // Any edit in progress is dropped before another worker is opened; nothing is saved here.
    if (m_cliente->isEditing())
        m_cliente->cancelUpdates();
    m_openedId = nomeId;
    // The id is bound as an int; a null id leaves the set empty.
    m_cliente->setParam(kNomeId, nomeId.isNull() ? QVariant() : QVariant(nomeId.toInt()));
    const Status st = m_cliente->open();
    // A worker whose detail rows could not be read is not shown: his details would look empty.
    if (!st)
        m_cliente->close();
    return st;
}

Status PatientRecord::openFoundWorker(int nomeId)
{
    if (!m_context.database)
        return makeError(QStringLiteral("Sem conexão com o banco de dados."));
    // The condition of the search window's SELECTs.
    auto listed = m_context.database->scalar(
        QStringLiteral("SELECT COUNT(*) FROM CADASTRO WHERE NOMEID = ? AND CADASTRO_APAGADO <> 'S'"), {nomeId});
    if (!listed)
        return listed.error();
    return openWorker(listed.value().toInt() > 0 ? QVariant(nomeId) : QVariant());
}

QVariant PatientRecord::currentId() const
{
    // A closed set has no current worker, even if a key was bound before.
    return m_cliente->isActive() ? m_cliente->value(kNomeId) : QVariant();
}

bool PatientRecord::hasWorker() const
{
    return !currentId().isNull();
}

// ---------------------------------------------------------------------------------------
// New worker and validations

void PatientRecord::setDefaults()
{
    // The provisional key is negative; its absolute value, e.g. 3 for -3, is what the record
    // number preview is computed from.
    const int pending = m_cliente->nextProvisionalKey();
    m_cliente->setValue(kNomeId, pending);
    if (!m_context.database)
        return;
    auto number =
        Keys::provisionalRecordNumber(*m_context.database, QStringLiteral("CADASTRO"), kNomeId, std::abs(pending));
    // Only a preview: without it the record number is still set at the save, from the key drawn.
    if (number)
        m_cliente->setValue(kProntuario, number.value());
}

Result<bool> PatientRecord::namesakeExists(const QString& name) const
{
    // Outside an insert the check answers false at once. The worker's own provisional NOMEID is
    // excluded, which cannot match a saved one.
    if (m_cliente->state() != RecordSet::State::Insert || name.isEmpty() || !m_context.database)
        return false;
    // The whole register: a worker of exactly that name, not deleted, other than this one.
    auto found = m_context.database->scalar(
        QStringLiteral("SELECT COUNT(*) FROM CADASTRO WHERE NOME = ? AND COALESCE(CADASTRO_APAGADO, 'N') <> 'S' "
                       "AND NOMEID <> ?"),
        {name, m_cliente->value(kNomeId).toInt()});
    if (!found)
        return found.error();
    return found.value().toInt() > 0;
}

PatientRecord::BirthDateAdvice PatientRecord::adviseBirthDate(const QDate& birth) const
{
    if (!birth.isValid())
        return {};
    const QDateTime now = m_context.now();
    // Only the year is compared. A birth date later in the current year passes this test and,
    // since yearsBetween takes the absolute value, comes out as 0 years and gets kUnderAge.
    if (birth.year() > now.date().year())
        return {kDateError, true};
    if (yearsBetween(birth, now) < kMinimumAge)
        return {kUnderAge, false};
    return {};
}

int PatientRecord::yearsBetween(const QDate& birth, const QDateTime& now)
{
    if (!birth.isValid() || !now.isValid())
        return 0;
    // Days plus the time of day of now, in ms. E.g. a birth 1461 days before now at 00:00 gives
    // 1461 × 86400000 ms; times 4 divided by 1461 × 86400000 is 4 years. Ten days at noon gives 0.
    const qint64 msecs = birth.daysTo(now.date()) * kMsecsPerDay + now.time().msecsSinceStartOfDay();
    // 365.25 days = 1461 / 4 days.
    return static_cast<int>((std::llabs(msecs) * 4) / (1461 * kMsecsPerDay));
}

// ---------------------------------------------------------------------------------------
// Editing

Status PatientRecord::prepareDetails()
{
    // Only the three one-row details: an empty one gets its row appended, otherwise its row is
    // edited. Sets that are missing or already in edit are skipped. On a failure the loop stops,
    // leaving earlier sets in edit.
    for (const QString& name : {kCadastro2, kHpp, kImg}) {
        RecordSet* n = nested(name);
        if (!n || n->isEditing())
            continue;
        const Status st = n->isEmpty() ? n->append() : n->edit();
        if (!st)
            return st;
    }
    return {};
}

Status PatientRecord::postDetails()
{
    // Every nested set still in edit is posted, so its changes are pending when the master's post
    // applies.
    for (RecordSet* n : m_cliente->nestedSets()) {
        if (!n->isEditing())
            continue;
        const Status st = n->post();
        if (!st)
            return st;
    }
    return {};
}

Status PatientRecord::newWorker()
{
    // Append needs an active set; opening none gives an empty one.
    if (!m_cliente->isActive()) {
        const Status st = openNone();
        if (!st)
            return st;
    }
    // A worker being typed is saved first; if that fails no new worker is started.
    if (isEditing()) {
        const Status st = save();
        if (!st)
            return st;
    }
    Status st = m_cliente->append();
    if (st)
        st = prepareDetails();
    return st;
}

Status PatientRecord::editWorker()
{
    if (!hasWorker())
        return makeError(QStringLiteral("Selecione um funcionário antes."));
    Status st = m_cliente->edit();
    if (st)
        st = prepareDetails();
    return st;
}

bool PatientRecord::isEditing() const
{
    if (m_cliente->isEditing())
        return true;
    for (RecordSet* n : m_cliente->nestedSets())
        if (n->isEditing())
            return true;
    return false;
}

Status PatientRecord::save()
{
    if (const Status st = postDetails(); !st)
        return st;
    if (m_cliente->isEditing()) {
        // The post applies: a refusal discards the pending changes, a lost connection keeps
        // them with the worker still in edit.
        const Status st = m_cliente->post();
        // Cleared whatever the outcome, so a later apply never reuses the key drawn in this one.
        m_batchWorkerId = QVariant();
        if (!st)
            return st;
        return reopenSaved();
    }
    // With the master not in edit, details already posted or a deleted vaccination may still be
    // pending; they are applied by themselves.
    if (m_cliente->hasChanges())
        return applyAndReopen();
    return {};
}

void PatientRecord::cancel()
{
    m_cliente->cancelUpdates();
}

Status PatientRecord::applyAndReopen()
{
    const Status st = m_cliente->applyOrDiscard();
    m_batchWorkerId = QVariant();
    if (!st)
        return st;
    return reopenSaved();
}

Status PatientRecord::reopenSaved()
{
    // Open again on the worker just written, so a new worker stays on the screen after saving.
    QVariant id = m_cliente->value(kNomeId);
    // When the set holds no saved key (null, or still negative), the worker opened before is
    // opened again.
    if (id.isNull() || id.toLongLong() < 0)
        id = m_openedId;
    return openWorker(id);
}

Status PatientRecord::beforeUpdate(RecordSet& level, ApplyRow& row)
{
    // Rows of the master are told apart from detail rows by the set they belong to.
    if (&level == m_cliente) {
        // The key was drawn from SEQ_CADASTRO_NOMEID for the new worker; his record number is its text.
        if (row.state == RowState::Inserted) {
            m_batchWorkerId = row.value(kNomeId);
            // The record number becomes the drawn key as text, e.g. 1234 gives "1234", replacing
            // the preview set in setDefaults.
            row.setValue(kProntuario, QString::number(m_batchWorkerId.toLongLong()));
        }
        return {};
    }
    const QVariant nomeId = row.value(kNomeId);
    // A detail row with a negative NOMEID gets the drawn key only when the master row of this
    // apply has already set m_batchWorkerId; otherwise it is left as it is.
    if (!nomeId.isNull() && nomeId.toLongLong() < 0 && !m_batchWorkerId.isNull())
        row.setValue(kNomeId, m_batchWorkerId);
    return {};
}

Status PatientRecord::deleteVaccination()
{
    RecordSet* vacinas = nested(kVacinas);
    // An empty or missing vaccination set leaves nothing to delete and counts as success.
    if (!vacinas || vacinas->isEmpty())
        return {};
    if (const Status st = vacinas->remove(); !st)
        return st;
    // The deletion is written at once, with whatever else of the worker is pending.
    if (m_cliente->isEditing())
        return save();
    return applyAndReopen();
}

// ---------------------------------------------------------------------------------------
// Deletion of the worker

bool PatientRecord::deletionProtected() const
{
    RecordSet* cadastro2 = nested(kCadastro2);
    // Flags that could not be read protect the worker.
    if (!cadastro2 || !cadastro2->readStatus())
        return true;
    // A worker with no CADASTRO2 row is not protected; otherwise only a trimmed "Y" protects him.
    return !cadastro2->isEmpty() && cadastro2->text(QStringLiteral("PROTEGETRABALHO")).trimmed() == kYes;
}

Result<bool> PatientRecord::hasActiveJobs() const
{
    if (!m_context.database)
        return makeError(QStringLiteral("Sem conexão com o banco de dados."));
    // COALESCE makes a job with a null flag count as active.
    auto n = m_context.database->scalar(
        QStringLiteral("SELECT COUNT(*) FROM TRABALHO WHERE NOMEID = ? AND COALESCE(TRABALHO_APAGADO, 'N') <> 'S'"),
        {currentId().toInt()});
    if (!n)
        return n.error();
    return n.value().toInt() > 0;
}

Status PatientRecord::deleteWorker()
{
    if (!m_context.database)
        return makeError(QStringLiteral("Sem conexão com o banco de dados."));
    const QVariant id = currentId();
    // A negative id is a worker not yet saved, with no row for the procedure to mark.
    if (id.isNull() || id.toLongLong() < 0)
        return makeError(QStringLiteral("Selecione um funcionário antes."));
    const Status done = m_context.database->executeWrite(QStringLiteral("EXECUTE PROCEDURE PROC_DEL_CADASTRO(?, ?)"),
                                                         {id.toInt(), QStringLiteral("N")});
    if (!done)
        return done;
    // After the deletion no worker is current; the set is opened empty.
    return openNone();
}

// ---------------------------------------------------------------------------------------
// Photograph

QByteArray PatientRecord::photo() const
{
    // No picture when the IMG set is missing, closed or has no row.
    RecordSet* img = nested(kImg);
    if (!img || !img->isActive() || img->isEmpty())
        return {};
    return img->value(QStringLiteral("IMG")).toByteArray();
}

Status PatientRecord::setPhoto(const QByteArray& jpeg)
{
    if (!hasWorker())
        return makeError(QStringLiteral("Selecione um funcionário antes."));
    RecordSet* img = nested(kImg);
    Status st;
    // The IMG row is put in insert or edit only if it is not already being edited; an edit in
    // progress keeps its changes.
    if (!img->isEditing())
        st = img->isEmpty() ? img->append() : img->edit();
    if (!st)
        return st;
    // An empty array is stored as null, which deletes the picture.
    if (!img->setValue(QStringLiteral("IMG"), jpeg.isEmpty() ? QVariant() : QVariant(jpeg)))
        return makeError(QStringLiteral("Não foi possível guardar a fotografia."));
    // While the worker is being typed the picture goes with him when he is saved.
    if (m_cliente->isEditing())
        return {};
    // Outside an edit of the worker the picture is posted and applied at once, then the set is
    // reopened.
    st = img->post();
    if (!st)
        return st;
    return applyAndReopen();
}

} // namespace quelvo
