/*
 * Holds one job's exams: the EMO list with every per-exam table nested under it, the job's single
 * conducts row, and the function's three programmed-exam lists, all built once in the constructor.
 * openJob and reopen open the list and then the conducts; currentExamChanged is emitted once for
 * each change of the current exam and is held back while reopening. save() posts the nested rows
 * and the exam, completes the evaluation and conducts through ExamConclusion, keeps the return
 * line in the evaluation text, applies, and then may update the job's admission date and the
 * worker's protection. Keys below zero are treated as provisional, and beforeUpdate refuses nested
 * inserts under them. Errors are returned as Status, and the sets' failed signals are forwarded.
 */
#include "exam/ExamRecord.h"

#include "appointments/DayBook.h"
#include "core/AppContext.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "exam/ExamConclusion.h"
#include "exam/ExamDeletion.h"
#include "exam/ExamProviders.h"
#include "exam/NextExamDate.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace quelvo {

namespace {

const QString kEmoId = QStringLiteral("EMOID");
const QString kTrabalhoId = QStringLiteral("TRABALHOID");
const QString kFuncaoId = QStringLiteral("FUNCAOID");
const QString kData = QStringLiteral("DATA");
const QString kTipo = QStringLiteral("TIPO");
const QString kTipoExId = QStringLiteral("TIPOEXID");
const QString kExame = QStringLiteral("EXAME");
const QString kBotao = QStringLiteral("BOTAO");
const QString kAvaliacao = QStringLiteral("AVALIACAO");
const QString kRetorno = QStringLiteral("RETORNO");
const QString kDataRetorno = QStringLiteral("DATARETORNO");
const QString kCondicao = QStringLiteral("CONDICAO");
const QString kTexto = QStringLiteral("TEXTO");
const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");
const QString kNormal = QStringLiteral("Normal");
const QString kNotConnected = QStringLiteral("Sem conexão com o banco de dados.");
const QString kExamUnknown = QStringLiteral("Exame não encontrado no catálogo.");

bool sameKey(const QVariant& a, const QVariant& b)
{
    // Two nulls are equal, and a null never equals a value; otherwise the keys are compared as
    // integers, so an int 5 matches a qlonglong 5.
    return a.isNull() == b.isNull() && (a.isNull() || a.toLongLong() == b.toLongLong());
}

QString conductField(int number)
{
    // For example, 12 gives "CB12".
    return QStringLiteral("CB") + QString::number(number);
}

// The evaluation text with one return line: the lines of an earlier return date go, the
// line of `date` comes last.
QString withReturnLine(const QString& text, const QDate& date)
{
    // The text keeps its own line ending: CRLF if any line uses it, LF otherwise.
    const QString separator = text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")));
    // Every earlier return line is dropped, so repeated saves leave exactly one. Trailing blank
    // lines are then removed, so the new line directly follows the last line of text.
    lines.removeIf([](const QString& line) { return line.trimmed().startsWith(ExamRecord::kReturnLinePrefix); });
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    lines << ExamRecord::kReturnLinePrefix + date.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(".");
    return lines.join(separator);
}

bool isRtf(const QString& text)
{
    // Leading whitespace is ignored when checking for the RTF header.
    return text.trimmed().startsWith(QStringLiteral("{\\rtf"));
}

} // namespace

ExamRecord::ExamRecord(AppContext& context, QObject* parent) : QObject(parent), m_context(context)
{
    setObjectName(QStringLiteral("dmEMO"));
    buildSets();
}

ExamRecord::~ExamRecord() = default;

// ---------------------------------------------------------------------------------------
// Sets

void ExamRecord::buildSets()
{
    Database* db = m_context.database;

    m_emo = new RecordSet(db, ExamProviders::exams(), this);
    m_emo->setObjectName(QStringLiteral("cdsEMO"));
    // The key parameter is declared null until openJob supplies a job.
    m_emo->setParam(kTrabalhoId, QVariant());
    m_exLab = m_emo->addNested(QStringLiteral("cdsExLab"), ExamProviders::results(), {kEmoId});
    m_receita = m_emo->addNested(QStringLiteral("cdsReceita"), ExamProviders::prescriptions(), {kEmoId});
    // Every one-row table becomes a nested set linked by EMOID. The handles below are looked up by
    // set name, so they depend on the names in oneRowDetails.
    for (const ExamProviders::OneRowDetail& detail : ExamProviders::oneRowDetails())
        m_emo->addNested(detail.setName, ExamProviders::oneRow(detail), {kEmoId});
    m_cat = m_emo->nested(QStringLiteral("cdsCAT"));
    m_regCat = m_emo->nested(QStringLiteral("cdsRegCAT"));
    m_avaliacao = m_emo->nested(QStringLiteral("cdsAvaliacao"));
    m_avaliaTxt = m_emo->nested(QStringLiteral("cdsAvaliaTxt"));
    m_adquiridas = m_emo->nested(QStringLiteral("cdsAdquiridas"));
    m_atestado = m_emo->nested(QStringLiteral("cdsAtestado"));
    m_questionario = m_emo->nested(QStringLiteral("cdsQuestionario"));
    m_questionario2 = m_emo->nested(QStringLiteral("cdsQuestionario2"));
    for (int i = 0; i < 6; ++i)
        m_q[i] = m_emo->nested(QStringLiteral("cdsQ%1").arg(i + 1));
    m_condutas24 = m_emo->nested(QStringLiteral("cdsCondutas24"));
    m_acuidade = m_emo->nested(QStringLiteral("cdsAcuidade"));

    m_condutas = new RecordSet(db, ExamProviders::conducts(), this);
    m_condutas->setObjectName(QStringLiteral("cdsCondutas"));
    m_condutas->setParam(kTrabalhoId, QVariant());

    m_exameFunc = new RecordSet(
        db, ExamProviders::programmedList(QStringLiteral("MP_EXAMEFUNC"), QStringLiteral("SEQ_MP_EXAMEFUNC")), this);
    m_exameFunc->setObjectName(QStringLiteral("cdsExameFunc"));
    m_examePer = new RecordSet(
        db, ExamProviders::programmedList(QStringLiteral("MP_EXAMEPER"), QStringLiteral("SEQ_MP_EXAMEPER")), this);
    m_examePer->setObjectName(QStringLiteral("cdsExamePer"));
    m_exameDem = new RecordSet(
        db, ExamProviders::programmedList(QStringLiteral("MP_EXAMEDEM"), QStringLiteral("SEQ_MP_EXAMEDEM")), this);
    m_exameDem->setObjectName(QStringLiteral("cdsExameDem"));
    // The three lists share one new-row rule: a provisional key goes in the table's own key field,
    // and FUNCAOID is copied from the open parameter.
    for (RecordSet* list : {m_exameFunc, m_examePer, m_exameDem}) {
        list->setParam(kFuncaoId, QVariant());
        list->onNewRecord = [](RecordSet& set) {
            set.setValue(set.provider().keyFields.first(), set.nextProvisionalKey());
            set.setValue(kFuncaoId, set.param(kFuncaoId));
        };
    }

    // --- new rows --------------------------------------------------------------------------
    m_emo->onNewRecord = [this](RecordSet& set) {
        set.setValue(kEmoId, set.nextProvisionalKey());
        set.setValue(kTrabalhoId, m_trabalhoId);
        set.setValue(kData, m_context.today());
        set.setValue(QStringLiteral("EMO_APAGADO"), kNo);
        // The new row is already counted: alone, it is the job's first exam.
        set.setValue(kTipo, set.count() > 1 ? kPer : kAdm);
    };
    m_exLab->onNewRecord = [](RecordSet& set) {
        set.setValue(QStringLiteral("EXAMEID"), set.nextProvisionalKey());
        // A new result row starts as Normal with GRAVIDADE "S".
        set.setValue(kAvaliacao, kNormal);
        set.setValue(QStringLiteral("GRAVIDADE"), QStringLiteral("S"));
    };
    m_receita->onNewRecord = [](RecordSet& set) {
        set.setValue(QStringLiteral("RECEITAID"), set.nextProvisionalKey());
    };
    m_avaliacao->onNewRecord = [](RecordSet& set) {
        set.setValue(kCondicao, kNormal);
        set.setValue(kRetorno, NextExamDate::kAnual);
    };
    m_condutas->onNewRecord = [this](RecordSet& set) {
        set.setValue(kTrabalhoId, m_trabalhoId);
        // Every conduct starts as "N" rather than null.
        for (int i = 1; i <= ExamProviders::kConducts; ++i)
            set.setValue(conductField(i), kNo);
    };
    m_emo->addCalculatedField(
        FieldDef(QStringLiteral("IMC"), QMetaType::QString, 20), [](const RecordSet& s) -> QVariant {
            const QString text =
                BodyMassIndex::compute(s.text(QStringLiteral("PESO")), s.text(QStringLiteral("ALTURA"))).text;
            // An empty BMI text becomes null, so the field shows nothing instead of an empty
            // string.
            return text.isEmpty() ? QVariant() : QVariant(text);
        });
    m_exLab->addCalculatedField(FieldDef(QStringLiteral("RecNO"), QMetaType::Int),
                                [](const RecordSet& s) -> QVariant { return s.recNo() + 1; });

    // --- following and apply -----------------------------------------------------------------
    m_emo->afterScroll = [this](RecordSet&) { examScrolled(false); };
    m_emo->beforeUpdateRecord = [this](RecordSet& level, ApplyRow& row) { return beforeUpdate(level, row); };
    auto log = [this](const QString& tabela, const QJsonObject& packet) {
        // Changes are logged only when the session's lblEMO flag is set and a hook has been
        // installed, and only for applies of the exam list and the conducts.
        if (m_context.session.lblEMO && changeLogHook)
            changeLogHook(tabela, packet);
    };
    m_emo->afterUpdateRecord = log;
    m_condutas->afterUpdateRecord = log;
    for (RecordSet* set : {m_emo, m_condutas, m_exameFunc, m_examePer, m_exameDem})
        connect(set, &RecordSet::failed, this, &ExamRecord::failed);
}

RecordSet* ExamRecord::cdsQ(int n) const
{
    // The numbers 1 to 6 map to m_q[0] to m_q[5]; any other number gives null.
    return n >= 1 && n <= 6 ? m_q[n - 1] : nullptr;
}

Status ExamRecord::beforeUpdate(RecordSet& level, ApplyRow& row)
{
    // A nested row is written under its exam's real key, never a provisional one.
    if (&level != m_emo && row.state == RowState::Inserted) {
        // A missing or negative EMOID means the parent exam has not yet been written with its real
        // key.
        const QVariant emoId = row.value(kEmoId);
        if (emoId.isNull() || emoId.toLongLong() < 0)
            return makeError(kNoExam);
    }
    return {};
}

// ---------------------------------------------------------------------------------------
// Opening

Status ExamRecord::openJob(const QVariant& trabalhoId)
{
    // Pending changes of the previous job are dropped first. The job id is stored as an int, and a
    // null or invalid id becomes null.
    cancel();
    m_trabalhoId = trabalhoId.isNull() || !trabalhoId.isValid() ? QVariant() : QVariant(trabalhoId.toInt());
    return reopen();
}

void ExamRecord::followJob(const QVariant& trabalhoId)
{
    // The list is not reopened when it is already open for the same non-null job; a null job is
    // always reopened. Errors go out through failed, since this method returns nothing.
    if (m_emo->isActive() && sameKey(trabalhoId, m_trabalhoId) && !trabalhoId.isNull())
        return;
    if (const Status st = openJob(trabalhoId); !st)
        Q_EMIT failed(st.error());
}

Status ExamRecord::reopen(const QVariant& emoId)
{
    if (!m_context.database)
        return makeError(kNotConnected);
    m_askDismissed = false;
    // A job still being typed has no exams.
    const QVariant job = m_trabalhoId.isNull() || m_trabalhoId.toLongLong() < 0 ? QVariant() : m_trabalhoId;
    m_emo->setParam(kTrabalhoId, job);
    // m_opening holds back examScrolled during open, locate and last, so that one signal with
    // always=true follows at the end.
    m_opening = true;
    Status st = m_emo->open();
    // The requested exam stays current if it is found; otherwise the last row, the latest by date,
    // becomes current.
    if (st && !(emoId.isValid() && !emoId.isNull() && m_emo->locate(kEmoId, emoId)))
        m_emo->last();
    m_opening = false;
    if (st)
        st = openConducts();
    // This is emitted even when opening failed, so listeners still learn the current exam or its
    // absence.
    examScrolled(true);
    return st;
}

Status ExamRecord::openConducts()
{
    const QVariant job = m_trabalhoId.isNull() || m_trabalhoId.toLongLong() < 0 ? QVariant() : m_trabalhoId;
    m_condutas->setParam(kTrabalhoId, job);
    return m_condutas->open();
}

Status ExamRecord::openProgrammedExams(const QVariant& funcaoId)
{
    const QVariant function = funcaoId.isNull() || !funcaoId.isValid() ? QVariant() : QVariant(funcaoId.toInt());
    // The first failure is returned; any list after it keeps its previous parameter.
    for (RecordSet* list : {m_exameFunc, m_examePer, m_exameDem}) {
        list->setParam(kFuncaoId, function);
        if (Status st = list->open(); !st)
            return st;
    }
    return {};
}

void ExamRecord::examScrolled(bool always)
{
    // While reopen runs, examScrolled does nothing; reopen calls it itself afterwards.
    if (m_opening)
        return;
    const QVariant id = currentExamId();
    if (!always && sameKey(id, m_lastExamSignal))
        return;
    m_lastExamSignal = id;
    Q_EMIT currentExamChanged(id);
}

bool ExamRecord::hasExam() const
{
    // A recNo below zero means the open list has no current row.
    return m_emo->isActive() && m_emo->recNo() >= 0;
}

QVariant ExamRecord::currentExamId() const
{
    return hasExam() ? m_emo->value(kEmoId) : QVariant();
}

Result<int> ExamRecord::storedExamId()
{
    QVariant emoId = currentExamId();
    if (emoId.isNull())
        return makeError(kNoExam);
    // A provisional key is replaced by saving. If the key is still not real after that, no id is
    // returned.
    if (emoId.toLongLong() < 0) {
        if (Status st = save(); !st)
            return st.error();
        emoId = currentExamId();
        if (emoId.isNull() || emoId.toLongLong() < 0)
            return makeError(kNoExam);
    }
    return emoId.toInt();
}

bool ExamRecord::isLastExam() const
{
    // The last row is the latest exam in date order.
    return hasExam() && m_emo->recNo() == m_emo->count() - 1;
}

Result<bool> ExamRecord::hasExamToday() const
{
    // A job not yet written cannot have exams, so the answer is false without a query.
    if (m_trabalhoId.isNull() || m_trabalhoId.toLongLong() < 0)
        return false;
    if (!m_context.database)
        return makeError(kNotConnected);
    auto n = m_context.database->scalar(
        QStringLiteral("SELECT COUNT(*) FROM EMO WHERE TRABALHOID = ? AND DATA = ? AND ") + ExamProviders::kListed,
        {m_trabalhoId.toInt(), m_context.today()});
    if (!n)
        return n.error();
    return n.value().toInt() > 0;
}

// ---------------------------------------------------------------------------------------
// State

bool ExamRecord::isEditing() const
{
    if (m_emo->isEditing() || m_condutas->isEditing())
        return true;
    // Any nested set in edit counts as editing, not only the exam row.
    for (RecordSet* set : m_emo->nestedSets())
        if (set->isEditing())
            return true;
    return false;
}

bool ExamRecord::hasPendingChanges() const
{
    return isEditing() || (m_emo->isActive() && m_emo->hasChanges()) ||
           (m_condutas->isActive() && m_condutas->hasChanges());
}

// ---------------------------------------------------------------------------------------
// New exam

bool ExamRecord::workerLeftJob() const
{
    // The worker has left when the latest exam's evaluation reads kAptoDesligamento or, with the
    // form open, when the withdraw conduct is on.
    if (isLastExam() && m_avaliacao->isActive() && !m_avaliacao->isEmpty() &&
        m_avaliacao->text(kAvaliacao).trimmed() == ExamConclusion::kAptoDesligamento)
        return true;
    return m_formOpen && conduct(ExamConclusion::kWithdrawConduct);
}

Status ExamRecord::newExam()
{
    if (m_trabalhoId.isNull() || m_trabalhoId.toLongLong() < 0 || !m_emo->isActive())
        return makeError(kNoJob);
    // Pending changes are saved first; if that fails, no exam is added.
    if (hasPendingChanges())
        if (Status st = save(); !st)
            return st;
    // Moving to the last exam makes workerLeftJob judge the latest exam, not the one being viewed.
    if (hasExam())
        m_emo->last();
    // This is read before the append, because afterwards the current row is the new exam.
    const bool left = workerLeftJob();
    if (Status st = m_emo->append(); !st)
        return st;
    // The flag tells the caller to ask which type the new exam should get; answerDismissed clears
    // it.
    m_askDismissed = left;
    // The worker goes on the day's appointment book, the job keeps him booked.
    if (bookWorker) {
        QString contato;
        // The contact is set only while the form is open, chosen by whether the current row's
        // PRESSAO is blank; otherwise an empty contact is passed.
        if (m_formOpen)
            contato =
                m_emo->text(QStringLiteral("PRESSAO")).trimmed().isEmpty() ? DayBook::kNursing : DayBook::kAudiometry;
        if (Status st = bookWorker(contato); !st)
            return st;
    }
    return setConduct(kKeepBookedConduct, true);
}

Status ExamRecord::answerDismissed(DismissedAnswer answer)
{
    // This only applies to a new exam that is still in edit. Same turns it into an admission and
    // leaves it unposted; Cancel drops it; Other saves it with the type it has.
    m_askDismissed = false;
    if (!m_emo->isEditing() || m_emo->rowState() != RowState::Inserted)
        return makeError(kNoExam);
    switch (answer) {
    case DismissedAnswer::Same:
        m_emo->setValue(kTipo, kAdm);
        return {};
    case DismissedAnswer::Cancel:
        cancel();
        return {};
    case DismissedAnswer::Other:
        break;
    }
    return save();
}

// ---------------------------------------------------------------------------------------
// Saving

Status ExamRecord::postDetails()
{
    // Each nested set in edit is posted; the first refusal stops the loop and is returned.
    for (RecordSet* set : m_emo->nestedSets())
        if (set->isEditing())
            if (Status st = set->post(); !st)
                return st;
    return {};
}

Status ExamRecord::prepareEvaluation(bool& created)
{
    if (m_avaliacao->isEditing()) {
        // created is true both for a row appended earlier and still being inserted, and for one
        // appended now. save() uses it to protect the worker once.
        created = m_avaliacao->rowState() == RowState::Inserted;
        return {};
    }
    created = m_avaliacao->isEmpty();
    return created ? m_avaliacao->append() : m_avaliacao->edit();
}

Status ExamRecord::prepareConducts()
{
    // The conducts are opened on demand; a job without a row gets one appended, otherwise its row
    // is edited.
    if (!m_condutas->isActive())
        if (Status st = openConducts(); !st)
            return st;
    if (m_condutas->isEditing())
        return {};
    return m_condutas->isEmpty() ? m_condutas->append() : m_condutas->edit();
}

void ExamRecord::applyConclusion()
{
    // ExamConclusion fills in the conclusion and the return period from the exam's type. It may
    // also tick the withdraw conduct and untick the conducts cleared on dismissal.
    const ExamConclusion::Outcome out =
        ExamConclusion::complete(m_emo->text(kTipo), m_avaliacao->text(kAvaliacao), m_avaliacao->text(kRetorno));
    m_avaliacao->setValue(kAvaliacao, out.conclusion);
    m_avaliacao->setValue(kRetorno, out.period);
    if (out.withdraw)
        m_condutas->setValue(conductField(ExamConclusion::kWithdrawConduct), kYes);
    if (out.clearConducts)
        for (int n : ExamConclusion::kClearedOnDismissal)
            m_condutas->setValue(conductField(n), kNo);
    const QDate next = nextExamDate();
    // A missing next date is stored as a typed null date rather than an invalid variant.
    m_avaliacao->setValue(kDataRetorno, next.isValid() ? QVariant(next) : QVariant(QMetaType(QMetaType::QDate)));
}

QDate ExamRecord::nextExamDate() const
{
    // With no exam or no evaluation row, the date is invalid.
    if (!hasExam() || !m_avaliacao->isActive() || m_avaliacao->isEmpty())
        return {};
    return NextExamDate::compute(m_avaliacao->text(kRetorno), m_emo->value(kData).toDate(),
                                 m_avaliacao->value(kDataRetorno).toDate());
}

BodyMassIndex::Reading ExamRecord::bodyMassIndex() const
{
    if (!hasExam())
        return BodyMassIndex::compute({}, {});
    return BodyMassIndex::compute(m_emo->text(QStringLiteral("PESO")), m_emo->text(QStringLiteral("ALTURA")));
}

QString ExamRecord::returnPreview() const
{
    if (!hasExam() || !m_avaliacao->isActive() || m_avaliacao->isEmpty())
        return {};
    return NextExamDate::preview(m_avaliacao->value(kDataRetorno).toDate());
}

void ExamRecord::keepReturnLine()
{
    // Only an "other" return period with a valid date writes a line into the text. If the text row
    // cannot be appended or edited, the text is left as it is and no error is raised.
    if (m_avaliacao->text(kRetorno).trimmed() != NextExamDate::kOutro)
        return;
    const QDate date = m_avaliacao->value(kDataRetorno).toDate();
    if (!date.isValid())
        return;
    const bool created = m_avaliaTxt->isEmpty();
    if (!m_avaliaTxt->isEditing() && !(created ? m_avaliaTxt->append() : m_avaliaTxt->edit()))
        return;
    const QString text = m_avaliaTxt->text(kTexto);
    // A text kept in the old rich-text form is left as it is: a plain line would break it.
    if (!isRtf(text))
        m_avaliaTxt->setValue(kTexto, withReturnLine(text, date));
}

Status ExamRecord::save()
{
    if (!hasExam())
        return makeError(kNoExam);
    // The nested rows are posted before the exam row, and the evaluation and conducts are prepared
    // only after both succeed.
    Status st = postDetails();
    if (st && m_emo->isEditing())
        st = m_emo->post();
    bool created = false;
    if (st)
        st = prepareEvaluation(created);
    if (st)
        st = prepareConducts();
    if (!st) {
        // Nothing half-done stays behind: the exam shows what the database holds.
        cancel();
        return st;
    }
    // This runs only after both rows are in edit, because applyConclusion writes into both.
    applyConclusion();
    st = m_avaliacao->post();
    // The conducts row is written on its own (apply or discard): its refusal is reported,
    // and the exam is written all the same.
    Status conducts = m_condutas->post();
    if (st) {
        // This reads the posted evaluation's return period and date.
        keepReturnLine();
        if (m_avaliaTxt->isEditing())
            st = m_avaliaTxt->post();
    }
    if (!st) {
        cancel();
        return st;
    }
    // The rows written are what the set shows, new keys included; the list is read again only
    // when the exam's date moved it out of its place among the others.
    if (Status applied = applyExam(); !applied)
        return applied;
    // For example, if the current exam at index 1 now has a later date than the one at index 2,
    // the list is read again and the cursor stays on this exam.
    if (!examInPlace())
        if (Status reread = reopen(currentExamId()); !reread)
            return reread;
    // The admission update runs after the reopen, so that count() reflects the list as saved.
    if (Status moved = moveAdmission(); !moved)
        return moved;
    if (created)
        if (Status protectedNow = protectWorker(); !protectedNow)
            return protectedNow;
    // When everything else succeeded, a refused conducts row is still reported to the caller.
    return conducts;
}

bool ExamRecord::examInPlace() const
{
    const int row = m_emo->recNo();
    const int dateColumn = m_emo->fieldIndex(kData);
    const int keyColumn = m_emo->fieldIndex(kEmoId);
    // Rows by date then key, as the list is read; a row without a date comes first.
    const auto before = [&](int a, int b) {
        const QDate da = m_emo->valueAt(a, dateColumn).toDate();
        const QDate db = m_emo->valueAt(b, dateColumn).toDate();
        if (da != db)
            return da < db;
        return m_emo->valueAt(a, keyColumn).toLongLong() < m_emo->valueAt(b, keyColumn).toLongLong();
    };
    // A row is in place when its predecessor sorts before it and its successor after it. The first
    // and last rows check only one side, and no current row (-1) counts as in place.
    return (row <= 0 || before(row - 1, row)) && (row < 0 || row >= m_emo->count() - 1 || before(row, row + 1));
}

Status ExamRecord::applyExam()
{
    if (!m_emo->isActive())
        return makeError(kNoExam);
    // The pending rows of the exam list are written, or discarded if refused.
    return m_emo->applyOrDiscard();
}

void ExamRecord::cancel()
{
    // Only the exam list and the conducts are rolled back; the programmed lists keep their
    // changes.
    m_askDismissed = false;
    if (m_emo->isActive())
        m_emo->cancelUpdates();
    if (m_condutas->isActive())
        m_condutas->cancelUpdates();
}

Status ExamRecord::deleteCurrentExam()
{
    if (!hasExam())
        return makeError(kNoExam);
    if (!m_context.database)
        return makeError(kNotConnected);
    const QVariant id = currentExamId();
    // An exam never written only needs its pending rows dropped. A stored exam is deleted through
    // ExamDeletion, and the list is reopened on its last exam.
    if (id.toLongLong() < 0 || m_emo->rowState() == RowState::Inserted) {
        cancel();
        return {};
    }
    cancel();
    if (Status st = ExamDeletion::deleteExam(*m_context.database, id.toInt(), m_trabalhoId.toInt()); !st)
        return st;
    return reopen();
}

Status ExamRecord::moveAdmission()
{
    // Only a job with exactly one exam has its admission date set to that exam's date. No write is
    // made when the exam has no date or the dates already match.
    if (!hasExam() || m_emo->count() != 1)
        return {};
    const QDate examDate = m_emo->value(kData).toDate();
    if (!examDate.isValid())
        return {};
    Database* db = m_context.database;
    auto admission =
        db->scalar(QStringLiteral("SELECT ADMISSAO FROM TRABALHO WHERE TRABALHOID = ?"), {m_trabalhoId.toInt()});
    if (!admission)
        return admission.error();
    if (admission.value().toDate() == examDate)
        return {};
    if (Status st = db->executeWrite(QStringLiteral("UPDATE TRABALHO SET ADMISSAO = ? WHERE TRABALHOID = ?"),
                                     {examDate, m_trabalhoId.toInt()});
        !st)
        return st;
    // The signal goes out only after the update succeeds.
    Q_EMIT admissionMoved(m_trabalhoId);
    return {};
}

Status ExamRecord::protectWorker()
{
    // The worker is found through the job's NOMEID, and their record gets PROTEGECADASTRO = 'Y'.
    if (Status st =
            m_context.database->executeWrite(QStringLiteral("UPDATE CADASTRO2 SET PROTEGECADASTRO = 'Y' WHERE NOMEID = "
                                                            "(SELECT NOMEID FROM TRABALHO WHERE TRABALHOID = ?)"),
                                             {m_trabalhoId.toInt()});
        !st)
        return st;
    Q_EMIT workerProtected(m_trabalhoId);
    return {};
}

// ---------------------------------------------------------------------------------------
// Result rows

int ExamRecord::resultRowOf(const QVariant& tipoExId) const
{
    // A linear scan returns the first row with this exam type; a null type, an inactive set or a
    // missing column gives -1.
    if (tipoExId.isNull() || !m_exLab->isActive())
        return -1;
    const int column = m_exLab->fieldIndex(kTipoExId);
    for (int r = 0; column >= 0 && r < m_exLab->count(); ++r)
        if (sameKey(m_exLab->valueAt(r, column), tipoExId))
            return r;
    return -1;
}

Status ExamRecord::editResultRow(const QVariant& tipoExId, const QDate& date)
{
    if (!hasExam())
        return makeError(kNoExam);
    // Results are written only on the latest exam. Any result already in edit is posted first, so
    // at most one row is in edit.
    if (!isLastExam())
        return makeError(kOlderExam);
    if (tipoExId.isNull())
        return makeError(kExamUnknown);
    if (m_exLab->isEditing())
        if (Status st = postResultRow(); !st)
            return st;
    const int row = resultRowOf(tipoExId);
    // An existing row of this type is edited again rather than duplicated. Otherwise the
    // catalogue's name and button are copied into a new row, and an id missing from the catalogue
    // is refused.
    if (row >= 0) {
        m_exLab->moveTo(row);
        if (Status st = m_exLab->edit(); !st)
            return st;
    } else {
        auto entry = m_context.database->exec(QStringLiteral("SELECT EXAME, BOTAO FROM EXAME WHERE EXAMEID = ?"),
                                              {tipoExId.toInt()});
        if (!entry)
            return entry.error();
        QSqlQuery& q = entry.value();
        if (!q.next())
            return makeError(kExamUnknown);
        const QVariant name = q.value(0);
        const QVariant button = q.value(1);
        if (Status st = m_exLab->append(); !st)
            return st;
        m_exLab->setValue(kTipoExId, tipoExId.toInt());
        m_exLab->setValue(kExame, name);
        m_exLab->setValue(kBotao, button);
    }
    // An invalid date clears the field. The row is left in edit, for postResultRow to write.
    m_exLab->setValue(kData, date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDate)));
    return {};
}

Status ExamRecord::postResultRow()
{
    if (!m_exLab->isEditing())
        return {};
    // A refused row is cancelled so that the set does not stay in edit.
    const Status st = m_exLab->post();
    if (!st)
        m_exLab->cancel();
    return st;
}

Status ExamRecord::removeResultRow()
{
    // A missing or empty result list is not an error. A removal is applied at once, not at the
    // next save.
    if (!m_exLab->isActive() || m_exLab->isEmpty())
        return {};
    if (!isLastExam())
        return makeError(kOlderExam);
    if (Status st = m_exLab->remove(); !st)
        return st;
    return applyExam();
}

// ---------------------------------------------------------------------------------------
// Conducts

Status ExamRecord::setConduct(int number, bool on)
{
    // Numbers outside 1 to kConducts are refused, and so is a job not yet written. Each change is
    // posted at once.
    if (number < 1 || number > ExamProviders::kConducts)
        return makeError(QStringLiteral("Conduta inexistente: %1.").arg(number));
    if (m_trabalhoId.isNull() || m_trabalhoId.toLongLong() < 0)
        return makeError(kNoJob);
    if (Status st = prepareConducts(); !st)
        return st;
    m_condutas->setValue(conductField(number), on ? kYes : kNo);
    return m_condutas->post();
}

bool ExamRecord::conduct(int number) const
{
    // Without a conducts row, every conduct reads as off; only "Y", after trimming, counts as on.
    if (!m_condutas->isActive() || m_condutas->isEmpty())
        return false;
    return m_condutas->text(conductField(number)).trimmed() == kYes;
}

} // namespace quelvo
