/*
 * Holds the spirometry of one exam in record sets: the spirometry row with a nested device row
 * that carries the parameter text and the JPEG graph, the worker's reference spirometry, and the
 * examiner list. open takes the exam id and the job from the ExamRecord, looks up the worker, then
 * binds and opens the sets. Edits go through insertOrEdit or editDevice, and posting always does
 * the nested row before the parent. save applies the rows and then writes the outcome into the
 * exam's LAB2 result row, through the ExamRecord when it shows the same exam, or straight into the
 * database otherwise. Failures of the sets are forwarded through failed.
 */
#include "spirometry/SpirometryRecord.h"

#include "core/AppContext.h"
#include "core/RtfText.h"
#include "data/Database.h"
#include "data/Provider.h"
#include "data/RecordSet.h"
#include "data/WriteTransaction.h"
#include "exam/ExamProviders.h"
#include "exam/ExamRecord.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSqlQuery>

namespace quelvo {

namespace {

const QString kEmoId = QStringLiteral("EMOID");
const QString kNomeId = QStringLiteral("NOMEID");
const QString kData = QStringLiteral("DATA");
const QString kAvaliacao = QStringLiteral("AVALIACAO");
const QString kSituacao = QStringLiteral("SITUACAO");
const QString kEspiro = QStringLiteral("ESPIRO");
const QString kTexto = QStringLiteral("TEXTO");
const QString kGrafico = QStringLiteral("GRAFICO");
const QString kExaminadorId = QStringLiteral("EXAMINADORID");
const QString kTipoExId = QStringLiteral("TIPOEXID");
const QString kNotConnected = QStringLiteral("Sem conexão com o banco de dados.");
const QString kEvaluationNormal = QStringLiteral("Normal");
const QString kEvaluationChanged = QStringLiteral("Alterado");

// Columns a reference takes from the spirometry and its device row.
const QStringList kReferenceColumns = {QStringLiteral("APARELHO"), QStringLiteral("DIAGNOSTICO"), kAvaliacao, kSituacao,
                                       kEspiro};
// These are copied from the nested device row, or cleared when the spirometry has no device row.
const QStringList kReferenceDeviceColumns = {kGrafico, kTexto};

bool blank(const QVariant& value)
{
    // A null value and text of spaces alone both count as blank.
    return value.isNull() || value.toString().trimmed().isEmpty();
}

bool sameKey(const QVariant& a, const QVariant& b)
{
    // Two keys match when both are null, or when both are non-null with equal integer values; a
    // null never matches 0.
    return a.isNull() == b.isNull() && (a.isNull() || a.toLongLong() == b.toLongLong());
}

Provider spirometry()
{
    return Provider::keyed(QStringLiteral("ESPIROMETRIA"),
                           QStringLiteral("SELECT EMOID, APARELHO, DATA, DIAGNOSTICO, AVALIACAO, SITUACAO, ESPIRO, "
                                          "EXAMINADORID FROM ESPIROMETRIA WHERE EMOID = :EMOID"),
                           kEmoId);
}

Provider device()
{
    return Provider::keyed(
        QStringLiteral("ESPIROMETRIA23"),
        QStringLiteral("SELECT EMOID, TEXTO, GRAFICO, PROTEGE FROM ESPIROMETRIA23 WHERE EMOID = :EMOID"), kEmoId);
}

Provider reference()
{
    // The reference is looked up by worker rather than by exam, so it does not depend on which
    // exam is open.
    return Provider::keyed(QStringLiteral("ESPIROMETRIAREF"),
                           QStringLiteral("SELECT NOMEID, APARELHO, DATA, DIAGNOSTICO, AVALIACAO, SITUACAO, ESPIRO, "
                                          "TEXTO, GRAFICO, PROTEGE, EXAMINADORID FROM ESPIROMETRIAREF "
                                          "WHERE NOMEID = :NOMEID"),
                           kNomeId);
}

Provider examiners()
{
    // Examiners are sorted by name with the WIN_PTBR collation, then by id, so equal names keep a
    // fixed order.
    return Provider::keyed(QStringLiteral("EXAMINADOR"),
                           QStringLiteral("SELECT EXAMINADORID, EXAMINADOR FROM EXAMINADOR "
                                          "ORDER BY EXAMINADOR COLLATE WIN_PTBR, EXAMINADORID"),
                           QStringLiteral("EXAMINADORID"));
}

QImage decodeJpeg(const QVariant& bytes)
{
    QImage image;
    const QByteArray data = bytes.toByteArray();
    // Empty bytes give a null image without any decoding attempt; bytes that fail to decode as
    // JPEG also leave it null.
    if (!data.isEmpty())
        image.loadFromData(data, "JPEG");
    return image;
}

// A text field kept to its first lines: limits itself again only when it had to change.
void keepLines(RecordSet& set, const QString& field, int lines)
{
    const QString text = set.text(field);
    const QString kept = SpirometryRecord::limitLines(text, lines);
    // When the text is already within the limit nothing is written, so the row is not marked as
    // changed and the hook is not run again.
    if (kept != text)
        set.setValue(field, kept);
}

} // namespace

const QList<SpirometryRecord::Choice>& SpirometryRecord::interpretations()
{
    // The two-letter code is what AVALIACAO stores; the description is what goes into the exam's
    // result row.
    static const QList<Choice> list = {
        {QStringLiteral("NM"), QStringLiteral("Espirometria Normal")},
        {QStringLiteral("RL"), QStringLiteral("Restrinção Leve")},
        {QStringLiteral("RM"), QStringLiteral("Restrinção Moderada")},
        {QStringLiteral("RS"), QStringLiteral("Restrinção Severa")},
        {QStringLiteral("OL"), QStringLiteral("Obstrutivo Leve")},
        {QStringLiteral("OM"), QStringLiteral("Obstrutivo Moderado")},
        {QStringLiteral("OS"), QStringLiteral("Obstrutivo Severa")},
        {QStringLiteral("MX"), QStringLiteral("Distúrbio Misto")},
    };
    return list;
}

const QList<SpirometryRecord::Choice>& SpirometryRecord::situations()
{
    static const QList<Choice> list = {
        {QStringLiteral("AI"), QStringLiteral("Avaliação inicial")},
        {QStringLiteral("ES"), QStringLiteral("Estável")},
        {QStringLiteral("AG"), QStringLiteral("Agravamento")},
        {QStringLiteral("DS"), QStringLiteral("Desencadeamento")},
        {QStringLiteral("PJ"), QStringLiteral("Prejudicado")},
    };
    return list;
}

QString SpirometryRecord::interpretationText(const QString& code)
{
    // The code is trimmed before it is compared, so a padded stored code still matches; an unknown
    // or empty code gives an empty text.
    for (const Choice& c : interpretations())
        if (c.first == code.trimmed())
            return c.second;
    return {};
}

SpirometryRecord::SpirometryRecord(AppContext& context, ExamRecord& exams, QObject* parent)
    : QObject(parent), m_context(context), m_exams(exams)
{
    setObjectName(QStringLiteral("dmEspiro"));
    // The sets are built once here; open only rebinds their keys and opens them.
    buildSets();
}

SpirometryRecord::~SpirometryRecord() = default;

QStringList SpirometryRecord::openingSelects()
{
    // The same providers as buildSets, so these statements match what the sets run.
    return {examiners().selectSql, spirometry().selectSql, device().selectSql, reference().selectSql};
}

void SpirometryRecord::buildSets()
{
    Database* db = m_context.database;
    m_espiro = new RecordSet(db, spirometry(), this);
    m_espiro->setObjectName(QStringLiteral("CdsEspiro"));
    // The key starts null, so the set is bound to no exam until open sets it.
    m_espiro->setParam(kEmoId, QVariant());
    // The device row is a nested set joined to the spirometry by EMOID.
    m_espiro23 = m_espiro->addNested(QStringLiteral("cdsEspiro23"), device(), {kEmoId});
    m_espiroRef = new RecordSet(db, reference(), this);
    m_espiroRef->setObjectName(QStringLiteral("cdsEspiroRef"));
    m_espiroRef->setParam(kNomeId, QVariant());
    m_examinador = new RecordSet(db, examiners(), this);
    m_examinador->setObjectName(QStringLiteral("cdsExaminador"));

    // A new spirometry takes the exam id set by open, a normal evaluation, today's date, and the
    // situation chosen in insertOrEdit, or stable when none was chosen.
    m_espiro->onNewRecord = [this](RecordSet& set) {
        set.setValue(kEmoId, m_emoId);
        set.setValue(kAvaliacao, kNormal);
        set.setValue(kData, m_context.today());
        set.setValue(kSituacao, m_newSituation.isEmpty() ? kStable : m_newSituation);
    };
    // A save with nothing chosen: a normal, stable spirometry.
    m_espiro->beforePost = [](RecordSet& set) -> Status {
        if (blank(set.value(kAvaliacao)))
            set.setValue(kAvaliacao, kNormal);
        if (blank(set.value(kSituacao)))
            set.setValue(kSituacao, kStable);
        return {};
    };
    m_espiro23->onNewRecord = [this](RecordSet& set) { set.setValue(kEmoId, m_emoId); };
    // Each hook runs when its text changes and trims the evaluation to kEvaluationLines paragraphs
    // and the device text to kParameterLines.
    m_espiro->setFieldChanged(kEspiro, [](RecordSet& set) { keepLines(set, kEspiro, kEvaluationLines); });
    m_espiro23->setFieldChanged(kTexto, [](RecordSet& set) { keepLines(set, kTexto, kParameterLines); });

    for (RecordSet* set : {m_espiro, m_espiroRef, m_examinador})
        connect(set, &RecordSet::failed, this, &SpirometryRecord::failed);
}

QString SpirometryRecord::limitLines(const QString& text, int lines)
{
    // Empty text is returned as it is.
    if (text.isEmpty())
        return text;
    const QList<RtfParagraph> paragraphs = RtfText::read(text);
    // RTF already within the limit is kept untouched. Plain text, or RTF with too many paragraphs,
    // is rewritten as RTF from its first paragraphs: with a limit of 3, five paragraphs become
    // three.
    if (RtfText::isRtf(text) && paragraphs.size() <= lines)
        return text;
    return RtfText::write(paragraphs.mid(0, lines));
}

// ---------------------------------------------------------------------------------------
// Opening

Status SpirometryRecord::open()
{
    // Without a database, open fails before it asks the exam record for anything.
    if (!m_context.database)
        return makeError(kNotConnected);
    // The exam has to be stored and have an id; otherwise its error is returned and no set is
    // rebound.
    const Result<int> emoId = m_exams.storedExamId();
    if (!emoId)
        return emoId.error();
    m_emoId = emoId.value();
    m_trabalhoId = m_exams.jobId();
    // The worker is taken from the exam's job; a null job id is passed as 0 here.
    auto worker = m_context.database->scalar(QStringLiteral("SELECT NOMEID FROM TRABALHO WHERE TRABALHOID = ?"),
                                             {m_trabalhoId.toInt()});
    if (!worker)
        return worker.error();
    // A null worker stays null rather than becoming 0, so checkReference can refuse it and the
    // reference set binds no worker.
    m_nomeId = worker.value().isNull() ? QVariant() : QVariant(worker.value().toInt());

    m_espiro->setParam(kEmoId, m_emoId);
    m_espiroRef->setParam(kNomeId, m_nomeId);
    // Examiners open first, then the spirometry and the reference; the first failure is returned,
    // and the sets after it stay unopened.
    for (RecordSet* set : {m_examinador, m_espiro, m_espiroRef})
        if (Status st = set->open(); !st)
            return st;
    return {};
}

void SpirometryRecord::close()
{
    for (RecordSet* set : {m_espiro, m_espiroRef, m_examinador})
        set->close();
}

bool SpirometryRecord::hasSpirometry() const
{
    // An active but empty set means the exam has no spirometry, neither stored nor appended.
    return m_espiro->isActive() && !m_espiro->isEmpty();
}

bool SpirometryRecord::hasReference() const
{
    return m_espiroRef->isActive() && !m_espiroRef->isEmpty();
}

bool SpirometryRecord::isEditing() const
{
    // Editing covers a row being edited in either set, and posted spirometry changes not yet
    // applied.
    return m_espiro->isActive() && (m_espiro->isEditing() || m_espiro23->isEditing() || m_espiro->hasChanges());
}

// ---------------------------------------------------------------------------------------
// Editing

Status SpirometryRecord::insertOrEdit()
{
    if (!m_espiro->isActive())
        return makeError(ExamRecord::kNoExam);
    // When the spirometry is already being edited there is nothing more to do.
    if (m_espiro->isEditing())
        return {};
    if (!m_espiro->isEmpty())
        return m_espiro->edit();
    // Counts the job's listed exams to pick the situation: with one exam the spirometry is an
    // initial assessment, with three it is stable.
    auto exams = m_context.database->scalar(QStringLiteral("SELECT COUNT(*) FROM EMO WHERE TRABALHOID = ? AND ") +
                                                ExamProviders::kListed,
                                            {m_trabalhoId.toInt()});
    if (!exams)
        return exams.error();
    m_newSituation = exams.value().toInt() == 1 ? kInitial : kStable;
    // m_newSituation has to be set before append, because onNewRecord reads it.
    return m_espiro->append();
}

Status SpirometryRecord::editDevice()
{
    if (Status st = insertOrEdit(); !st)
        return st;
    if (m_espiro23->isEditing())
        return {};
    // The nested device row is created on first use and edited after that.
    return m_espiro23->isEmpty() ? m_espiro23->append() : m_espiro23->edit();
}

void SpirometryRecord::cancel()
{
    if (m_espiro->isActive())
        m_espiro->cancelUpdates();
}

Status SpirometryRecord::postEditing()
{
    // The nested row is posted first; if that fails, the spirometry row is not posted.
    if (m_espiro23->isEditing())
        if (Status st = m_espiro23->post(); !st)
            return st;
    if (m_espiro->isEditing())
        return m_espiro->post();
    return {};
}

Status SpirometryRecord::pasteText(const QString& text)
{
    if (Status st = editDevice(); !st)
        return st;
    m_espiro23->setValue(kTexto, RtfText::fromPlainText(text));
    // A failed post cancels every pending update, so a paste leaves no half-written rows.
    if (Status st = postEditing(); !st) {
        cancel();
        return st;
    }
    return m_espiro->applyOrDiscard();
}

Status SpirometryRecord::pasteGraph(const QImage& image)
{
    // A null image is refused before any row is put into edit.
    if (image.isNull())
        return makeError(kNoImage);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    // The image is encoded before editDevice, so a failed conversion leaves no row in edit.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        return makeError(QStringLiteral("Não foi possível converter a imagem: %1").arg(writer.errorString()));
    if (Status st = editDevice(); !st)
        return st;
    m_espiro23->setValue(kGrafico, bytes);
    if (Status st = postEditing(); !st) {
        cancel();
        return st;
    }
    return m_espiro->applyOrDiscard();
}

QString SpirometryRecord::parameterText() const
{
    // No spirometry, or one without a device row, gives an empty text.
    if (!hasSpirometry() || m_espiro23->isEmpty())
        return {};
    return RtfText::plainText(m_espiro23->text(kTexto));
}

QImage SpirometryRecord::graph() const
{
    if (!hasSpirometry() || m_espiro23->isEmpty())
        return {};
    // The stored bytes are decoded as JPEG; an empty or undecodable value gives a null image.
    return decodeJpeg(m_espiro23->value(kGrafico));
}

QString SpirometryRecord::referenceParameterText() const
{
    return hasReference() ? RtfText::plainText(m_espiroRef->text(kTexto)) : QString();
}

QImage SpirometryRecord::referenceGraph() const
{
    return hasReference() ? decodeJpeg(m_espiroRef->value(kGrafico)) : QImage();
}

// ---------------------------------------------------------------------------------------
// Saving

SpirometryRecord::SaveResult SpirometryRecord::save()
{
    SaveResult result;
    if (!hasSpirometry()) {
        result.status = makeError(kNoSpirometry);
        return result;
    }
    // A post refused (text the database cannot hold) leaves the typing as it is, to be mended.
    if (Status st = postEditing(); !st) {
        result.status = st;
        return result;
    }
    // The posted rows are applied, and a failure here is returned with written still false.
    if (Status st = m_espiro->applyOrDiscard(); !st) {
        result.status = st;
        return result;
    }
    // written is set once the rows are applied, even if writing the exam result fails afterwards,
    // so the caller can tell the two failures apart.
    result.written = true;
    result.status = writeExamResult();
    return result;
}

Status SpirometryRecord::writeExamResult()
{
    const QString code = m_espiro->text(kAvaliacao).trimmed();
    const QString result = interpretationText(code);
    // Only the code kNormal gives the evaluation Normal; every other code, or a blank one, gives
    // Alterado. The result text is the code's description, which is empty for an unknown code.
    const QString evaluation = code == kNormal ? kEvaluationNormal : kEvaluationChanged;
    QDate date = m_espiro->value(kData).toDate();
    // An invalid stored date, or the fixed date tested here, is replaced by today's date.
    if (!date.isValid() || date == QDate(1899, 12, 30))
        date = m_context.today();
    // When the exam record shows this very exam, the result goes through its sets so they stay in
    // step with the database; otherwise LAB2 is written directly.
    const Status st = sameKey(m_exams.currentExamId(), m_emoId) ? writeResultInRecord(result, evaluation, date)
                                                                : writeResultDirect(result, evaluation, date);
    // The signal is sent only after the result was written successfully.
    if (st)
        Q_EMIT examResultWritten(m_emoId);
    return st;
}

// The exam shown in the exam record: the result row is written through it, so that the exam
// window shows what the database holds.
Status SpirometryRecord::writeResultInRecord(const QString& result, const QString& evaluation, const QDate& date)
{
    // Pending exam changes are saved first; if that fails, the result row is not touched.
    if (m_exams.hasPendingChanges())
        if (Status st = m_exams.save(); !st)
            return st;
    RecordSet* results = m_exams.cdsExLab();
    const int row = m_exams.resultRowOf(kSpirometryExam);
    // An existing spirometry result row is moved to and edited in place; otherwise a new row is
    // appended.
    if (row >= 0) {
        results->moveTo(row);
        if (Status st = results->edit(); !st)
            return st;
    } else {
        auto entry = m_context.database->exec(QStringLiteral("SELECT EXAME, BOTAO FROM EXAME WHERE EXAMEID = ?"),
                                              {kSpirometryExam});
        if (!entry)
            return entry.error();
        QSqlQuery& q = entry.value();
        // When EXAME has no entry for the spirometry exam, the new row is still appended, only
        // without EXAME and BOTAO.
        const bool listed = q.next();
        if (Status st = results->append(); !st)
            return st;
        results->setValue(kEmoId, m_emoId);
        results->setValue(kTipoExId, kSpirometryExam);
        if (listed) {
            results->setValue(QStringLiteral("EXAME"), q.value(0));
            results->setValue(QStringLiteral("BOTAO"), q.value(1));
        }
    }
    results->setValue(QStringLiteral("RESULTADO"), result);
    results->setValue(kAvaliacao, evaluation);
    results->setValue(kData, date);
    // A failed post cancels the row edit, so the results set is not left in edit.
    if (Status st = results->post(); !st) {
        results->cancel();
        return st;
    }
    // The posted result row is stored through the exam record.
    return m_exams.applyExam();
}

// An exam the exam record no longer shows: the result row is written by itself.
Status SpirometryRecord::writeResultDirect(const QString& result, const QString& evaluation, const QDate& date)
{
    const int emoId = m_emoId.toInt();
    // Counting and then updating or inserting run in one transaction. An existing row for this
    // exam and exam type is updated; otherwise one is inserted with a new id from SEQ_EXLAB and
    // GRAVIDADE 'S'.
    const Status st = WriteTransaction::run(*m_context.database, [&](WriteTransaction& t) -> Status {
        auto rows = t.count(QStringLiteral("SELECT COUNT(*) FROM LAB2 WHERE EMOID = ? AND TIPOEXID = ?"),
                            {emoId, kSpirometryExam});
        if (!rows)
            return rows.error();
        if (rows.value() > 0)
            return t.exec(QStringLiteral("UPDATE LAB2 SET RESULTADO = ?, AVALIACAO = ?, DATA = ? "
                                         "WHERE EMOID = ? AND TIPOEXID = ?"),
                          {result, evaluation, date, emoId, kSpirometryExam});
        return t.exec(QStringLiteral("INSERT INTO LAB2 (EXAMEID, EMOID, TIPOEXID, RESULTADO, AVALIACAO, DATA, "
                                     "GRAVIDADE) VALUES (GEN_ID(SEQ_EXLAB, 1), ?, ?, ?, ?, ?, 'S')"),
                      {emoId, kSpirometryExam, result, evaluation, date});
    });
    if (!st)
        return st;
    // The exam record is reopened at its current exam only when it still shows the same job and
    // holds no unsaved changes; otherwise it is left as it is.
    if (sameKey(m_exams.jobId(), m_trabalhoId) && !m_exams.hasPendingChanges())
        return m_exams.reopen(m_exams.currentExamId());
    return {};
}

// ---------------------------------------------------------------------------------------
// Reference

Result<bool> SpirometryRecord::checkReference() const
{
    // A spirometry still in the Inserted state, appended but not stored, cannot become a
    // reference.
    if (!hasSpirometry() || m_espiro->rowState() == RowState::Inserted)
        return makeError(kNoSpirometry);
    // A spirometry whose situation is impaired is refused as a reference.
    if (m_espiro->text(kSituacao).trimmed() == kImpaired)
        return makeError(kImpairedReference);
    // Without a worker behind the job there is nothing to key a reference to.
    if (m_nomeId.isNull())
        return makeError(ExamRecord::kNoJob);
    // Success carries true when the worker already has a reference, which makeReference then
    // overwrites.
    return hasReference();
}

QDate SpirometryRecord::examDate() const
{
    RecordSet* emo = m_exams.cdsEMO();
    // When the exam record shows this exam, its loaded EMO row gives the date; otherwise it is
    // read from EMO, and a failed query gives an invalid date.
    if (sameKey(m_exams.currentExamId(), m_emoId))
        return emo->value(kData).toDate();
    auto date = m_context.database->scalar(QStringLiteral("SELECT DATA FROM EMO WHERE EMOID = ?"), {m_emoId.toInt()});
    return date ? date.value().toDate() : QDate();
}

Status SpirometryRecord::makeReference()
{
    auto check = checkReference();
    if (!check)
        return check.error();
    // With no reference row, one is appended for the worker; otherwise the current reference row
    // is edited and overwritten.
    if (m_espiroRef->isEmpty()) {
        if (Status st = m_espiroRef->append(); !st)
            return st;
        m_espiroRef->setValue(kNomeId, m_nomeId);
    } else if (Status st = m_espiroRef->edit(); !st) {
        return st;
    }
    for (const QString& column : kReferenceColumns)
        m_espiroRef->setValue(column, m_espiro->value(column));
    const bool device = !m_espiro23->isEmpty();
    for (const QString& column : kReferenceDeviceColumns)
        m_espiroRef->setValue(column, device ? m_espiro23->value(column) : QVariant());
    // Who ran the test goes with it, so a replaced reference never keeps the former examiner.
    m_espiroRef->setValue(kExaminadorId, m_espiro->value(kExaminadorId));
    const QDate date = examDate();
    // An invalid exam date is stored as a typed null date rather than as an untyped null.
    m_espiroRef->setValue(kData, date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDate)));
    // A failed post cancels the reference edit before the error is returned.
    if (Status st = m_espiroRef->post(); !st) {
        m_espiroRef->cancel();
        return st;
    }
    return m_espiroRef->applyOrDiscard();
}

// ---------------------------------------------------------------------------------------
// Deletion and printing

Status SpirometryRecord::deleteSpirometry()
{
    if (!hasSpirometry())
        return makeError(kNoSpirometry);
    // Cancelling drops unsaved edits before the check below, and with them a row that was only
    // appended.
    cancel();
    if (!hasSpirometry())
        return {}; // it was never written
    if (Status st = m_espiro->remove(); !st)
        return st;
    return m_espiro->applyOrDiscard();
}

Status SpirometryRecord::checkPrint() const
{
    if (!hasSpirometry())
        return makeError(kNoSpirometry);
    // Printing needs a device row with non-blank parameter text and a stored graph; otherwise
    // kNotEnoughData is returned.
    if (m_espiro23->isEmpty() || parameterText().trimmed().isEmpty() ||
        m_espiro23->value(kGrafico).toByteArray().isEmpty())
        return makeError(kNotEnoughData);
    return {};
}

} // namespace quelvo
