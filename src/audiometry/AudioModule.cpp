/*
 * Manages the audiometry of one stored exam. The data is a master record set whose row is keyed by
 * the exam id, with nested detail sets such as the report, report text, masking, SRT and logo.
 * Beside it sit the job's reference sets and lookup lists of audiometers and examiners. open()
 * must come first: it takes the exam id and job from the exam record, sets the parameters and
 * opens every set. Edits go through insertOrEdit and editDetail. save() checks required fields,
 * posts the nested sets and then the master, applies the changes, and writes the audiometry result
 * row of the exam, either through the exam record or directly in a transaction. Device readings,
 * the copy/paste transfer list, the reference copy and deletion all work on the same shared
 * m_emoId, m_trabalhoId and m_newDate.
 */
#include "audiometry/AudioModule.h"

#include "audiometry/AudioProviders.h"
#include "core/AppContext.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "data/WriteTransaction.h"
#include "exam/AudiometryResult.h"
#include "exam/ExamProviders.h"
#include "exam/ExamRecord.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace quelvo {

namespace {

// Column names shared by the hooks, the checks, the transfer list and the SQL writes.
const QString kAudioId = QStringLiteral("AUDIOID");
const QString kEmoId = QStringLiteral("EMOID");
const QString kTrabalhoId = QStringLiteral("TRABALHOID");
const QString kData = QStringLiteral("DATA");
const QString kRepouso = QStringLiteral("REPOUSO");
const QString kAvaliacao = QStringLiteral("AVALIACAO");
const QString kExaminadorId = QStringLiteral("EXAMINADORID");
const QString kCanal = QStringLiteral("OSSEA025D");
const QString kLaudo = QStringLiteral("LAUDO");
const QString kOrigem = QStringLiteral("ORIGEMD");
const QString kAgravo = QStringLiteral("AGRAVOD");
const QString kAudiometroId = QStringLiteral("AUDIOMETROID");
const QString kTipoExId = QStringLiteral("TIPOEXID");
// Compared with MAX(TIPO) of the job's exams to decide whether a reference is offered after save.
const QString kDem = QStringLiteral("Dem");
const QString kNotConnected = QStringLiteral("Sem conexão com o banco de dados.");

// The air thresholds a save needs: 500 Hz to 8 kHz of both ears (not 250 Hz).
bool checkedAir(const QString& column)
{
    // Any column whose name starts with AEREA025 is skipped, for example AEREA025D; every other
    // air column must be filled.
    return !column.startsWith(QLatin1String("AEREA025"));
}

bool blank(const QVariant& value)
{
    // Null, empty and whitespace-only values all count as blank; "0" does not.
    return value.isNull() || value.toString().trimmed().isEmpty();
}

bool sameKey(const QVariant& a, const QVariant& b)
{
    // Two nulls match, and a null never matches a value; otherwise both sides are compared as
    // 64-bit integers, so the text "12" matches the int 12.
    return a.isNull() == b.isNull() && (a.isNull() || a.toLongLong() == b.toLongLong());
}

QVariant nullText()
{
    // A null typed as a string, so the field receives a typed null rather than an invalid variant.
    return QVariant(QMetaType(QMetaType::QString));
}

QVariant textOrNull(const QString& text)
{
    return text.trimmed().isEmpty() ? nullText() : QVariant(text);
}

// A whole number written in the transfer list, or null.
QVariant wholeOrNull(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // Trimmed before parsing: " 7 " gives 7, while "7h" or an empty line gives a null int.
    return ok ? QVariant(n) : QVariant(QMetaType(QMetaType::Int));
}

} // namespace

AudioModule::AudioModule(AppContext& context, ExamRecord& exams, QObject* parent)
    : QObject(parent), m_context(context), m_exams(exams), m_newDate(context.today())
{
    setObjectName(QStringLiteral("dmAudio"));
    buildSets();
}

AudioModule::~AudioModule() = default;

// ---------------------------------------------------------------------------------------
// Sets

void AudioModule::buildSets()
{
    Database* db = m_context.database;

    m_audio = new RecordSet(db, AudioProviders::audiometry(), this);
    m_audio->setObjectName(QStringLiteral("cdsAudio"));
    // A null exam parameter until open() supplies the stored exam id.
    m_audio->setParam(kEmoId, QVariant());
    // Each detail is nested under AUDIOID, and the lookups below find them by the set names that
    // details() gave.
    for (const AudioProviders::Detail& detail : AudioProviders::details())
        m_audio->addNested(detail.setName, AudioProviders::detail(detail), {kAudioId});
    m_laudo = m_audio->nested(QStringLiteral("cdsLaudo"));
    m_laudoTxt = m_audio->nested(QStringLiteral("cdsLaudoTxt"));
    m_masc = m_audio->nested(QStringLiteral("cdsMasc"));
    m_srt = m_audio->nested(QStringLiteral("cdsSRT"));
    m_logo = m_audio->nested(QStringLiteral("cdsLogo"));

    m_audioRef = new RecordSet(db, AudioProviders::jobReference(), this);
    m_audioRef->setObjectName(QStringLiteral("cdsAudioRef"));
    m_audioRef->setParam(kTrabalhoId, QVariant());
    m_refPessoal = new RecordSet(db, AudioProviders::personalReference(), this);
    m_refPessoal->setObjectName(QStringLiteral("cdsRefPessoal"));
    m_refPessoal->setParam(kTrabalhoId, QVariant());
    m_audiometro = new RecordSet(db, AudioProviders::audiometers(), this);
    m_audiometro->setObjectName(QStringLiteral("cdsAudiometro"));
    m_examinador = new RecordSet(db, AudioProviders::examiners(), this);
    m_examinador->setObjectName(QStringLiteral("cdsExaminador"));

    // --- new rows and posts ---------------------------------------------------------------
    m_audio->onNewRecord = [this](RecordSet& set) {
        // AUDIOID takes the exam's own id, so an exam has at most one audiometry row.
        set.setValue(kAudioId, m_emoId);
        set.setValue(kEmoId, m_emoId);
        // A new row takes the reading date when it is valid, and today otherwise.
        set.setValue(kData, m_newDate.isValid() ? QVariant(m_newDate) : QVariant(m_context.today()));
        // New rows start with rest set to kLongRest, and the two AEREA025 columns that saveChecks
        // skips start at "25".
        set.setValue(kRepouso, kLongRest);
        set.setValue(QStringLiteral("AEREA025D"), QStringLiteral("25"));
        set.setValue(QStringLiteral("AEREA025E"), QStringLiteral("25"));
    };
    // Before each post, a blank OSSEA025D is filled with kDefaultCanal and a null rest with
    // kLongRest; this hook never refuses a post.
    m_audio->beforePost = [](RecordSet& set) -> Status {
        if (blank(set.value(kCanal)))
            set.setValue(kCanal, kDefaultCanal);
        if (set.isNull(kRepouso))
            set.setValue(kRepouso, kLongRest);
        return {};
    };
    // Hours of rest: 0 ... 14, or 15 for more than 14.
    m_audio->setFieldValidator(kRepouso, [](RecordSet&, const QVariant& v) {
        bool ok = false;
        const int hours = v.toInt(&ok);
        // Null passes; otherwise the value must be a whole number from 0 to kLongRest, so "-1",
        // "16" and "abc" are refused.
        return v.isNull() || (ok && hours >= 0 && hours <= kLongRest);
    });
    // The audiometer's key, written as a whole number.
    m_audio->setFieldValidator(kAvaliacao, [](RecordSet&, const QVariant& v) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
        // The value is trimmed and must then be 1 to 10 digits: " 42 " passes, while "4a" and an
        // empty non-null string fail.
        return v.isNull() || digits.match(v.toString().trimmed()).hasMatch();
    });
    // Report text longer than kReportLines lines is cut; the value is set only when it differs, so
    // a re-entered call finds nothing to change.
    m_laudoTxt->setFieldChanged(kLaudo, [](RecordSet& set) {
        const QString text = set.text(kLaudo);
        const QString kept = limitReport(text);
        if (kept != text)
            set.setValue(kLaudo, kept);
    });

    // --- the audiometer looked up -----------------------------------------------------------
    m_audio->addCalculatedField(FieldDef(QStringLiteral("MARCA"), QMetaType::QString, 25),
                                [this](const RecordSet&) { return audiometerValue(QStringLiteral("MARCA")); });
    m_audio->addCalculatedField(FieldDef(QStringLiteral("AUDIOMETRO_CALIBRACAO"), QMetaType::QDate),
                                [this](const RecordSet&) { return audiometerValue(QStringLiteral("CALIBRACAO")); });
    m_audio->addCalculatedField(FieldDef(QStringLiteral("AUDIOMETRO_CBIOLOGICA"), QMetaType::QDate),
                                [this](const RecordSet&) { return audiometerValue(QStringLiteral("CBIOLOGICA")); });

    // The failures of these five sets are re-emitted as the module's own failed signal.
    for (RecordSet* set : {m_audio, m_audioRef, m_refPessoal, m_audiometro, m_examinador})
        connect(set, &RecordSet::failed, this, &AudioModule::failed);
}

int AudioModule::audiometerRow(const QVariant& audiometroId) const
{
    // A null id or a closed list gives -1 without a scan.
    if (audiometroId.isNull() || !m_audiometro->isActive())
        return -1;
    const int column = m_audiometro->fieldIndex(kAudiometroId);
    // A missing key column makes column negative and ends the loop at once; otherwise the first
    // matching row is returned.
    for (int r = 0; column >= 0 && r < m_audiometro->count(); ++r)
        if (sameKey(m_audiometro->valueAt(r, column), audiometroId))
            return r;
    return -1;
}

QVariant AudioModule::audiometerValue(const QString& field) const
{
    const int row = audiometerRow(audiometerId());
    const int column = m_audiometro->fieldIndex(field);
    return row >= 0 && column >= 0 ? m_audiometro->valueAt(row, column) : QVariant();
}

// ---------------------------------------------------------------------------------------
// Opening

Status AudioModule::open()
{
    // Without a database connection nothing is opened.
    if (!m_context.database)
        return makeError(kNotConnected);
    // The exam must already be stored; the exam record's error is passed on as it is.
    const Result<int> emoId = m_exams.storedExamId();
    if (!emoId)
        return emoId.error();
    m_emoId = emoId.value();
    m_trabalhoId = m_exams.jobId();
    // Every open() resets the date for new rows to today.
    m_newDate = m_context.today();

    m_audio->setParam(kEmoId, m_emoId);
    m_audioRef->setParam(kTrabalhoId, m_trabalhoId);
    m_refPessoal->setParam(kTrabalhoId, m_trabalhoId);
    // The lookup lists open before the audiometry, so its calculated audiometer fields can resolve
    // as soon as its rows load; the first failure stops the loop and leaves the sets opened so far
    // open.
    for (RecordSet* set : {m_audiometro, m_examinador, m_audio, m_audioRef, m_refPessoal})
        if (Status st = set->open(); !st)
            return st;
    return {};
}

void AudioModule::close()
{
    for (RecordSet* set : {m_audio, m_audioRef, m_refPessoal, m_audiometro, m_examinador})
        set->close();
}

bool AudioModule::hasAudiometry() const
{
    return m_audio->isActive() && !m_audio->isEmpty();
}

bool AudioModule::isEditing() const
{
    if (!m_audio->isActive())
        return false;
    // Changes that were posted but not yet applied count as editing too.
    if (m_audio->isEditing() || m_audio->hasChanges())
        return true;
    for (RecordSet* set : m_audio->nestedSets())
        if (set->isEditing())
            return true;
    return false;
}

bool AudioModule::hasReference() const
{
    return m_audioRef->isActive() && !m_audioRef->isEmpty();
}

Result<bool> AudioModule::jobHasSingleExam() const
{
    if (!m_context.database)
        return makeError(kNotConnected);
    // With no job, the answer is false without a query.
    if (m_trabalhoId.isNull())
        return false;
    auto n = m_context.database->scalar(QStringLiteral("SELECT COUNT(*) FROM EMO WHERE TRABALHOID = ? AND ") +
                                            ExamProviders::kListed,
                                        {m_trabalhoId.toInt()});
    if (!n)
        return n.error();
    // True only when exactly one listed exam belongs to the job.
    return n.value().toInt() == 1;
}

// ---------------------------------------------------------------------------------------
// Editing

Status AudioModule::insertOrEdit()
{
    if (!m_audio->isActive())
        return makeError(ExamRecord::kNoExam);
    if (m_audio->isEditing())
        return {};
    // An empty set gets a new row through append, which runs the new-row defaults; otherwise the
    // single row is edited.
    return m_audio->isEmpty() ? m_audio->append() : m_audio->edit();
}

Status AudioModule::editDetail(RecordSet* detail)
{
    // Only detail sets nested under the audiometry are accepted.
    if (!detail || detail->master() != m_audio)
        return makeError(QStringLiteral("Conjunto de dados desconhecido."));
    if (!hasAudiometry())
        return makeError(kNoAudiometry);
    // The master is put in edit before the detail, so the detail's changes are carried with the
    // master's.
    if (Status st = insertOrEdit(); !st)
        return st;
    if (detail->isEditing())
        return {};
    return detail->isEmpty() ? detail->append() : detail->edit();
}

void AudioModule::cancel()
{
    // Discards every change not yet applied, on the master and its details alike.
    if (m_audio->isActive())
        m_audio->cancelUpdates();
}

QVariant AudioModule::audiometerId() const
{
    if (!hasAudiometry())
        return {};
    bool ok = false;
    // AVALIACAO is stored as text: "12" gives 12, and a blank or non-numeric value gives null.
    const int id = m_audio->text(kAvaliacao).trimmed().toInt(&ok);
    return ok ? QVariant(id) : QVariant();
}

Status AudioModule::setAudiometer(const QVariant& audiometroId)
{
    // The audiometry row must already be in edit mode.
    if (!m_audio->isEditing())
        return makeError(kNoAudiometry);
    // The id is written as decimal text, or as a typed null; a value the AVALIACAO validator
    // refuses is reported as an invalid audiometer.
    const QVariant text = audiometroId.isNull() ? nullText() : QVariant(QString::number(audiometroId.toInt()));
    if (!m_audio->setValue(kAvaliacao, text))
        return makeError(QStringLiteral("Audiômetro inválido."));
    return {};
}

QString AudioModule::limitReport(const QString& text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    // Splits on any line ending and keeps the first kReportLines lines; with a limit of 3,
    // "a\nb\nc\nd" becomes "a\nb\nc".
    QStringList lines = text.split(lineEnd);
    if (lines.size() <= kReportLines)
        return text;
    // The lines are rejoined with "\r\n" when the text had any "\r\n", and with "\n" otherwise.
    const QString separator = text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    lines.resize(kReportLines);
    return lines.join(separator);
}

// ---------------------------------------------------------------------------------------
// Saving

QList<AudioModule::Check> AudioModule::saveChecks() const
{
    // Each check pairs a message with the page to show; a missing audiometry is returned alone,
    // since nothing else can be checked.
    QList<Check> failed;
    if (!hasAudiometry()) {
        failed << Check{kNoAudiometry, kThresholdPage, true};
        return failed;
    }
    // Any number of blank required thresholds produces a single entry.
    for (const QString& column : AudioProviders::airColumns())
        if (checkedAir(column) && blank(m_audio->value(column))) {
            failed << Check{kMissingThresholds, kThresholdPage, false};
            break;
        }
    // Without a report row, the conclusion, situation and origin checks all fail.
    const bool report = m_laudo->isActive() && !m_laudo->isEmpty();
    if (!report || blank(m_laudo->value(kLaudo)))
        failed << Check{kMissingConclusion, kConclusionPage, false};
    if (blank(m_audio->value(kAvaliacao)))
        failed << Check{kMissingAudiometer, kAudiometerPage, false};
    // A missing examiner ends the checks early, so the situation and origin checks are not
    // reported.
    if (m_audio->isNull(kExaminadorId)) {
        failed << Check{kMissingExaminer, kAudiometerPage, true};
        return failed;
    }
    if (!report || blank(m_laudo->value(kAgravo)))
        failed << Check{kMissingSituation, kEvaluationPage, false};
    if (!report || blank(m_laudo->value(kOrigem)))
        failed << Check{kMissingOrigin, kEvaluationPage, false};
    return failed;
}

Status AudioModule::postEditing()
{
    // Nested sets in edit are posted before the master, and the first refusal stops the rest.
    for (RecordSet* set : m_audio->nestedSets())
        if (set->isEditing())
            if (Status st = set->post(); !st)
                return st;
    return m_audio->post();
}

AudioModule::SaveResult AudioModule::save()
{
    SaveResult result;
    // Any failed check returns with written still false and nothing posted.
    result.failed = saveChecks();
    if (!result.failed.isEmpty())
        return result;
    // A post refused (text the database cannot hold) leaves the typing as it is, to be mended.
    if (Status st = postEditing(); !st) {
        result.status = st;
        return result;
    }
    if (Status st = m_audio->applyOrDiscard(); !st) {
        result.status = st;
        return result;
    }
    // written marks that the audiometry was applied; a later failure in the exam result only
    // changes status.
    result.written = true;
    result.status = writeExamResult();

    // A reference is offered only when the job has none, exactly one listed exam, and a MAX(TIPO)
    // other than "Dem". A query error replaces status only if status was still fine, so the first
    // error is the one kept.
    if (!hasReference()) {
        auto exams = m_context.database->exec(
            QStringLiteral("SELECT COUNT(*), MAX(TIPO) FROM EMO WHERE TRABALHOID = ? AND ") + ExamProviders::kListed,
            {m_trabalhoId.toInt()});
        if (!exams) {
            if (result.status)
                result.status = exams.error();
        } else if (exams.value().next()) {
            result.offerReference =
                exams.value().value(0).toInt() == 1 && exams.value().value(1).toString().trimmed() != kDem;
        }
    }
    return result;
}

Status AudioModule::writeExamResult()
{
    // The result code is the report's LAUDO, or null when there is no report row.
    const QVariant code = m_laudo->isEmpty() ? QVariant() : m_laudo->value(kLaudo);
    const QDate date = m_audio->value(kData).toDate();
    // If the exam record still shows this exam, the result goes through the record; otherwise it
    // is written directly.
    Status st =
        sameKey(m_exams.currentExamId(), m_emoId) ? writeResultInRecord(code, date) : writeResultDirect(code, date);
    // examResultWritten is emitted only when the write succeeded.
    if (st)
        Q_EMIT examResultWritten(m_emoId);
    return st;
}

// The exam shown in the exam record: its result rows are written through it, so that what the
// exam window shows is what the database holds. Changes of the exam not saved yet are saved
// first, by the exam's own rules, since the result row is written with the exam.
Status AudioModule::writeResultInRecord(const QVariant& code, const QDate& date)
{
    if (m_exams.hasPendingChanges())
        if (Status st = m_exams.save(); !st)
            return st;
    RecordSet* results = m_exams.cdsExLab();
    // An existing audiometry result row is edited; otherwise a new row is appended.
    const int row = m_exams.resultRowOf(AudiometryResult::kAudiometryExam);
    if (row >= 0) {
        results->moveTo(row);
        if (Status st = results->edit(); !st)
            return st;
    } else {
        auto entry = m_context.database->exec(QStringLiteral("SELECT EXAME, BOTAO FROM EXAME WHERE EXAMEID = ?"),
                                              {AudiometryResult::kAudiometryExam});
        if (!entry)
            return entry.error();
        QSqlQuery& q = entry.value();
        // The catalogue is queried before the append; when EXAME has no row for the exam type,
        // EXAME and BOTAO stay unset.
        const bool listed = q.next();
        if (Status st = results->append(); !st)
            return st;
        results->setValue(kTipoExId, AudiometryResult::kAudiometryExam);
        if (listed) {
            results->setValue(QStringLiteral("EXAME"), q.value(0));
            results->setValue(QStringLiteral("BOTAO"), q.value(1));
        }
    }
    const AudiometryResult::Reading reading = AudiometryResult::forCode(code.toString());
    // A blank code leaves RESULTADO as it was; AVALIACAO and DATA are always written.
    if (!blank(code))
        results->setValue(QStringLiteral("RESULTADO"), reading.result);
    results->setValue(kAvaliacao, reading.evaluation);
    results->setValue(kData, date.isValid() ? date : m_context.today());
    // A refused post is cancelled, so the results set is not left in edit mode.
    if (Status st = results->post(); !st) {
        results->cancel();
        return st;
    }
    return m_exams.applyExam();
}

// An exam the exam record no longer shows (it moved to another exam or job): the result row
// is written by itself, and the record reads its exams again when it holds nothing unsaved.
Status AudioModule::writeResultDirect(const QVariant& code, const QDate& date)
{
    const AudiometryResult::Reading reading = AudiometryResult::forCode(code.toString());
    // A blank code becomes a typed null, so the COALESCE in the UPDATE keeps the stored RESULTADO.
    const QVariant result = blank(code) ? nullText() : QVariant(reading.result);
    const QDate day = date.isValid() ? date : m_context.today();
    const int emoId = m_emoId.toInt();
    const Status st = WriteTransaction::run(*m_context.database, [&](WriteTransaction& t) -> Status {
        // Counting inside the transaction decides between updating the existing row and inserting
        // a new one.
        auto rows = t.count(QStringLiteral("SELECT COUNT(*) FROM LAB2 WHERE EMOID = ? AND TIPOEXID = ?"),
                            {emoId, AudiometryResult::kAudiometryExam});
        if (!rows)
            return rows.error();
        if (rows.value() > 0)
            return t.exec(QStringLiteral("UPDATE LAB2 SET RESULTADO = COALESCE(?, RESULTADO), AVALIACAO = ?, DATA = ? "
                                         "WHERE EMOID = ? AND TIPOEXID = ?"),
                          {result, reading.evaluation, day, emoId, AudiometryResult::kAudiometryExam});
        // The new row's key comes from SEQ_EXLAB, and GRAVIDADE is set to 'S'.
        return t.exec(QStringLiteral("INSERT INTO LAB2 (EXAMEID, EMOID, TIPOEXID, RESULTADO, AVALIACAO, DATA, "
                                     "GRAVIDADE) VALUES (GEN_ID(SEQ_EXLAB, 1), ?, ?, ?, ?, ?, 'S')"),
                      {emoId, AudiometryResult::kAudiometryExam, result, reading.evaluation, day});
    });
    if (!st)
        return st;
    // The exam record rereads only while it is on the same job and holds no unsaved changes, so
    // typing in progress is not overwritten.
    if (sameKey(m_exams.jobId(), m_trabalhoId) && !m_exams.hasPendingChanges())
        return m_exams.reopen(m_exams.currentExamId());
    return {};
}

// ---------------------------------------------------------------------------------------
// Reference

Status AudioModule::makeReference()
{
    if (!hasAudiometry())
        return makeError(kNoAudiometry);
    // A reference is refused while anything is unposted or unapplied.
    if (isEditing())
        return makeError(kSaveBeforeReference);
    if (!m_audioRef->isActive())
        return makeError(QStringLiteral("Selecione um trabalho antes."));
    // There is one reference row per job: it is appended and stamped with the job when missing,
    // and edited otherwise.
    if (m_audioRef->isEmpty()) {
        if (Status st = m_audioRef->append(); !st)
            return st;
        m_audioRef->setValue(kTrabalhoId, m_trabalhoId);
    } else if (Status st = m_audioRef->edit(); !st) {
        return st;
    }
    // Copies the conclusion, the air and reference bone thresholds and the date, then applies them
    // at once.
    m_audioRef->setValue(kLaudo, m_laudo->isEmpty() ? nullText() : m_laudo->value(kLaudo));
    for (const QString& column : AudioProviders::airColumns() + AudioProviders::referenceBoneColumns())
        m_audioRef->setValue(column, m_audio->value(column));
    m_audioRef->setValue(kData, m_audio->value(kData));
    return m_audioRef->applyOrDiscard();
}

// ---------------------------------------------------------------------------------------
// Deletion

Status AudioModule::deleteAudiometry()
{
    if (!hasAudiometry())
        return makeError(kNoAudiometry);
    // The guard is the protection flag of the person who owns the job; "Y" refuses deletion.
    auto guard = m_context.database->scalar(QStringLiteral("SELECT C.PROTEGEEMO FROM CADASTRO2 C "
                                                           "JOIN TRABALHO T ON T.NOMEID = C.NOMEID "
                                                           "WHERE T.TRABALHOID = ?"),
                                            {m_trabalhoId.toInt()});
    if (!guard)
        return guard.error();
    if (guard.value().toString().trimmed() == QLatin1String("Y"))
        return makeError(kNotAllowed);
    // Unapplied changes are dropped first; a row that was only appended disappears here, leaving
    // nothing to delete.
    cancel();
    if (!hasAudiometry())
        return {}; // it was never written
    // The details go first, then the audiometry, all in the apply's one transaction.
    if (Status st = m_audio->remove(); !st)
        return st;
    return m_audio->applyOrDiscard();
}

// ---------------------------------------------------------------------------------------
// Transfer list

QStringList AudioModule::copyLines() const
{
    QStringList lines;
    if (!hasAudiometry())
        return lines;
    // The list holds the air then bone thresholds, then rest, audiometer, examiner, then LAUDO,
    // ORIGEMD and AGRAVOD (empty without a report row), then the report text lines.
    for (const QString& column : AudioProviders::airColumns() + AudioProviders::boneColumns())
        lines << m_audio->text(column);
    lines << m_audio->text(kRepouso) << m_audio->text(kAvaliacao) << m_audio->text(kExaminadorId);
    for (const QString& column : {kLaudo, kOrigem, kAgravo})
        lines << (m_laudo->isEmpty() ? QString() : m_laudo->text(column));
    if (!m_laudoTxt->isEmpty()) {
        static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
        // Blank report text lines are left out.
        for (const QString& line : m_laudoTxt->text(kLaudo).split(lineEnd))
            if (!line.trimmed().isEmpty())
                lines << line;
    }
    return lines;
}

AudioModule::SaveResult AudioModule::paste(const QStringList& lines)
{
    SaveResult result;
    // Fewer than kTransferHead lines are refused before anything is edited.
    if (lines.size() < kTransferHead) {
        result.status = makeError(kNoTransfer);
        return result;
    }
    if (Status st = insertOrEdit(); !st) {
        result.status = st;
        return result;
    }
    const QStringList thresholds = AudioProviders::airColumns() + AudioProviders::boneColumns();
    // Thresholds are taken by position, in the same order copyLines writes them.
    for (int i = 0; i < thresholds.size(); ++i)
        m_audio->setValue(thresholds.at(i), textOrNull(lines.at(i)));
    int line = static_cast<int>(thresholds.size());
    m_audio->setValue(kRepouso, wholeOrNull(lines.at(line++)));
    m_audio->setValue(kAvaliacao, textOrNull(lines.at(line++).trimmed()));
    m_audio->setValue(kExaminadorId, wholeOrNull(lines.at(line++)));
    // st carries the first failure, and every later step is skipped once it fails.
    Status st = editDetail(m_laudo);
    for (const QString& column : {kLaudo, kOrigem, kAgravo})
        if (st)
            m_laudo->setValue(column, textOrNull(lines.at(line++).trimmed()));
    if (st)
        st = m_laudo->post();
    // Report text is written only when the first transferred line is not blank; every line from
    // kTransferHead on is joined with "\n".
    if (st && !lines.at(0).trimmed().isEmpty()) {
        st = editDetail(m_laudoTxt);
        if (st)
            m_laudoTxt->setValue(kLaudo, textOrNull(lines.mid(kTransferHead).join(QLatin1Char('\n'))));
        if (st)
            st = m_laudoTxt->post();
    }
    if (!st) {
        result.status = st;
        return result;
    }
    // The paste ends in a full save, so the save checks run on the pasted values.
    return save();
}

// ---------------------------------------------------------------------------------------
// Audiometer

Status AudioModule::checkBoneRead() const
{
    // A bone-only reading needs an existing audiometry.
    return hasAudiometry() ? Status() : Status(makeError(kNoAudiometry));
}

Status AudioModule::storeReading(const AudiometerReading& reading, bool boneOnly)
{
    if (boneOnly) {
        if (Status st = checkBoneRead(); !st)
            return st;
    } else {
        // A full reading resets the date for new rows to today.
        m_newDate = m_context.today();
    }
    if (Status st = insertOrEdit(); !st)
        return st;
    // A value the device sent blank is a threshold not measured.
    auto put = [this](const QString& column, const QString& value) { m_audio->setValue(column, textOrNull(value)); };
    const QStringList& air = AudioProviders::airColumns();
    const QStringList& bone = AudioProviders::boneColumns();
    if (!boneOnly) {
        m_audio->setValue(kData, m_newDate);
        // With n right-ear values, airRight[i] goes to air column i and airLeft[i] to column i +
        // n.
        for (std::size_t i = 0; i < reading.airRight.size(); ++i) {
            put(air.at(qsizetype(i)), reading.airRight[i]);
            put(air.at(qsizetype(i + reading.airRight.size())), reading.airLeft[i]);
        }
    }
    // Bone columns follow the same layout: right ear in the first half, left ear in the second.
    for (std::size_t i = 0; i < reading.boneRight.size(); ++i) {
        put(bone.at(qsizetype(i)), reading.boneRight[i]);
        put(bone.at(qsizetype(i + reading.boneRight.size())), reading.boneLeft[i]);
    }
    // Nothing is posted here; the values stay in edit until a save.
    return {};
}

} // namespace quelvo
