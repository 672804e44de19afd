/*
 * Gathers everything the printed audiometry report needs into one AudioReportData, either from
 * stored rows alone or from the audiometry window's module plus stored rows. Both load paths start
 * with readExam, which reads the exam, worker, job, the job's conducts and the first
 * questionnaire; the stored path then adds readAudiometry, and both finish with readExaminer. The
 * helpers build column lists in fixed orders, so each array slot in the data lines up with one
 * column and with the SELECT position used to read it. Every query takes its values as bound
 * parameters; a read error is passed up unchanged.
 */
#include "audiometry/AudioReportLoader.h"

#include "audiometry/AudioModule.h"
#include "core/AppContext.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "exam/SheetReader.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace quelvo {

namespace {

// Runs the query and keeps only its first row. A failed query gives the error, no row gives an
// empty optional, so callers can tell "missing" apart from "failed".
Result<std::optional<QSqlRecord>> firstRow(const Database& db, const QString& sql, const QVariantList& values)
{
    auto q = db.exec(sql, values);
    if (!q)
        return q.error();
    if (!q.value().next())
        return std::optional<QSqlRecord>();
    return std::optional<QSqlRecord>(q.value().record());
}

// Builds a comma-separated column list from a prefix and a number range, zero-padded to `width`
// digits. For example, ("Q", 1, 18, 2) gives "Q01,Q02,…,Q18", while ("CB", 1, 15) with width 0
// gives "CB1,…,CB15" without padding.
QString numbered(const QString& prefix, int first, int last, int width = 0)
{
    QStringList names;
    for (int i = first; i <= last; ++i)
        names.append(prefix + QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0')));
    return names.join(u',');
}

QString trimmed(const QSqlRecord& r, int i)
{
    return r.value(i).toString().trimmed();
}

// The twelve speech columns, in the same order as AudioReportData::speech. The read loops fill
// slot i from the i-th selected column.
const QStringList kSpeechColumns = {QStringLiteral("MONODPERC"), QStringLiteral("MONODDB"), QStringLiteral("MONODMASC"),
                                    QStringLiteral("MONOEPERC"), QStringLiteral("MONOEDB"), QStringLiteral("MONOEMASC"),
                                    QStringLiteral("DISDPERC"),  QStringLiteral("DISDDB"),  QStringLiteral("DISDMASC"),
                                    QStringLiteral("DISEPERC"),  QStringLiteral("DISEDB"),  QStringLiteral("DISEMASC")};

// The sixteen air columns: right ear first, then left, each in rising frequency order. Index 5 is
// therefore AEREA4D, the value both load paths refuse when it is empty.
const QStringList& airColumns()
{
    static const QStringList columns = [] {
        QStringList list;
        for (const QString& ear : {QStringLiteral("D"), QStringLiteral("E")})
            for (const QString& f :
                 {QStringLiteral("025"), QStringLiteral("050"), QStringLiteral("1"), QStringLiteral("2"),
                  QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("8")})
                list.append(QStringLiteral("AEREA") + f + ear);
        return list;
    }();
    return columns;
}

// The ten bone columns, five per ear, right ear first, in rising frequency order from 500 Hz to 4
// kHz.
const QStringList& boneColumns()
{
    static const QStringList columns = [] {
        QStringList list;
        for (const QString& ear : {QStringLiteral("D"), QStringLiteral("E")})
            for (const QString& f : {QStringLiteral("050"), QStringLiteral("1"), QStringLiteral("2"),
                                     QStringLiteral("3"), QStringLiteral("4")})
                list.append(QStringLiteral("OSSEA") + f + ear);
        return list;
    }();
    return columns;
}

} // namespace

// Reads the audiometry of the exam and fills `data`. It returns false when the exam has no AUDIO
// row. When there are several rows, ORDER BY makes the one with the lowest AUDIOID win.
Result<bool> AudioReportLoader::readAudiometry(const Database& db, const QVariant& emoId, AudioReportData& data)
{
    QStringList air;
    for (const QString& column : airColumns())
        air.append(QStringLiteral("A.") + column);
    QStringList bone;
    for (const QString& column : boneColumns())
        bone.append(QStringLiteral("A.") + column);
    // The SELECT positions are fixed: 0 AUDIOID, 1 DATA, 2 AVALIACAO, 3 EXAMINADORID, 4 REPOUSO, 5
    // OSSEA025D, 6 to 8 the report codes, 9 the report text, 10 to 25 the air values and 26 to 35
    // the bone values. The index reads below depend on this order. The LEFT JOINs keep the row
    // even when there is no report or report text yet.
    auto audio = firstRow(db,
                          QStringLiteral("SELECT A.AUDIOID, A.DATA, A.AVALIACAO, A.EXAMINADORID, A.REPOUSO, "
                                         "A.OSSEA025D, L.LAUDO, L.AGRAVOD, L.ORIGEMD, T.LAUDO, %1, %2 FROM AUDIO A "
                                         "LEFT JOIN AUDIOLAUDO L ON L.AUDIOID = A.AUDIOID "
                                         "LEFT JOIN AUDIOLAUDO2 T ON T.AUDIOID = A.AUDIOID "
                                         "WHERE A.EMOID = ? ORDER BY A.AUDIOID")
                              .arg(air.join(u','), bone.join(u',')),
                          {emoId});
    if (!audio)
        return audio.error();
    if (!audio.value())
        return false;
    const QSqlRecord& a = *audio.value();
    const QVariant audioId = a.value(0);
    data.testDate = a.value(1).toDate();
    // A null REPOUSO leaves restHours empty, which the report prints as more than 14 hours.
    if (!a.value(4).isNull())
        data.restHours = a.value(4).toInt();
    data.earCanal = trimmed(a, 5);
    data.conclusion = trimmed(a, 6);
    data.situation = trimmed(a, 7);
    data.origin = trimmed(a, 8);
    // The free report text is kept untrimmed, unlike the other values.
    data.reportText = a.value(9).toString();
    for (int i = 0; i < 16; ++i)
        data.air[i] = trimmed(a, 10 + i);
    for (int i = 0; i < 10; ++i)
        data.bone[i] = trimmed(a, 26 + i);

    // AVALIACAO is read as the audiometer's id. Text that is not a number skips the lookup, which
    // leaves the audiometer name empty and the calibration date invalid.
    bool numeric = false;
    const int audiometerId = trimmed(a, 2).toInt(&numeric);
    if (numeric) {
        auto audiometer = firstRow(
            db, QStringLiteral("SELECT MARCA, CALIBRACAO FROM AUDIOMETRO WHERE AUDIOMETROID = ?"), {audiometerId});
        if (!audiometer)
            return audiometer.error();
        if (audiometer.value()) {
            data.audiometer = trimmed(*audiometer.value(), 0);
            data.calibration = audiometer.value()->value(1).toDate();
        }
    }
    if (Status st = readExaminer(db, a.value(3), data); !st)
        return st.error();
    // The speech results are keyed by the audiometry's own id rather than by the exam. Without an
    // AUDIOLOGO row, all twelve slots stay empty.
    auto speech = firstRow(
        db, QStringLiteral("SELECT %1 FROM AUDIOLOGO WHERE AUDIOID = ?").arg(kSpeechColumns.join(u',')), {audioId});
    if (!speech)
        return speech.error();
    if (speech.value())
        for (int i = 0; i < 12; ++i)
            data.speech[i] = trimmed(*speech.value(), i);

    return true;
}

// A null id, or an id with no EXAMINADOR row, leaves hasExaminer false and the names empty without
// failing.
Status AudioReportLoader::readExaminer(const Database& db, const QVariant& examinerId, AudioReportData& data)
{
    if (examinerId.isNull())
        return {};
    auto examiner =
        firstRow(db, QStringLiteral("SELECT EXAMINADOR, CRM FROM EXAMINADOR WHERE EXAMINADORID = ?"), {examinerId});
    if (!examiner)
        return examiner.error();
    if (examiner.value()) {
        data.hasExaminer = true;
        data.examiner = trimmed(*examiner.value(), 0);
        data.examinerCrm = trimmed(*examiner.value(), 1);
    }
    return {};
}

// Maps each question number to its caption row. Q01 and Q02 swap rows 2 and 1, and Q17 and Q18
// swap rows 18 and 17. The result always has kQuestions entries. For example, with only 16 rows,
// Q17 (row 18) and Q18 (row 17) get empty captions.
QStringList AudioReportLoader::questionCaptions(const QStringList& rows)
{
    QStringList captions;
    for (int q = 1; q <= kQuestions; ++q) {
        int row = q;
        if (q == 1 || q == 2)
            row = 3 - q;
        else if (q == 17 || q == 18)
            row = 35 - q;
        captions.append(row <= rows.size() ? rows.at(row - 1).trimmed() : QString());
    }
    return captions;
}

// The stored path. A failure in readExam wins over a missing audiometry, and a missing audiometry
// wins over an empty right 4 kHz value.
Result<AudioReportData> AudioReportLoader::load(AppContext& context, const ScreenTexts* screens, const QVariant& emoId)
{
    auto data = readExam(context, screens, emoId);
    if (!data)
        return data;
    const Database& db = *context.database;
    auto audio = readAudiometry(db, emoId, data.value());
    if (!audio)
        return audio.error();
    if (!audio.value())
        return makeError(kNoAudiometry);
    if (data.value().air[5].isEmpty())
        return makeError(kMissingData);
    return data;
}

// The audiometry is checked first, so an exam without one fails before any exam query runs. Values
// come from the module's record sets as they stand, while the examiner's name is still looked up
// in the database from the row's current EXAMINADORID.
Result<AudioReportData> AudioReportLoader::load(AppContext& context, const ScreenTexts* screens,
                                                const AudioModule& module)
{
    if (!module.hasAudiometry())
        return makeError(kNoAudiometry);
    auto loaded = readExam(context, screens, module.examId());
    if (!loaded)
        return loaded;
    AudioReportData& data = loaded.value();
    const RecordSet& audio = *module.cdsAudio();
    // Gives an empty string for a missing, inactive or empty set, so a detail without a row leaves
    // its fields blank.
    const auto text = [](const RecordSet* set, const QString& column) {
        return set && set->isActive() && !set->isEmpty() ? set->text(column).trimmed() : QString();
    };
    for (int i = 0; i < 16; ++i)
        data.air[i] = text(&audio, airColumns().at(i));
    for (int i = 0; i < 10; ++i)
        data.bone[i] = text(&audio, boneColumns().at(i));
    // The same right 4 kHz rule as the stored path, checked here before the remaining audiometry
    // values are read.
    if (data.air[5].isEmpty())
        return makeError(kMissingData);
    data.testDate = audio.value(QStringLiteral("DATA")).toDate();
    const QVariant rest = audio.value(QStringLiteral("REPOUSO"));
    if (!rest.isNull())
        data.restHours = rest.toInt();
    data.earCanal = text(&audio, QStringLiteral("OSSEA025D"));
    data.audiometer = text(&audio, QStringLiteral("MARCA"));
    data.calibration = audio.value(QStringLiteral("CALIBRACAO")).toDate();
    data.conclusion = text(module.cdsLaudo(), QStringLiteral("LAUDO"));
    data.situation = text(module.cdsLaudo(), QStringLiteral("AGRAVOD"));
    data.origin = text(module.cdsLaudo(), QStringLiteral("ORIGEMD"));
    const RecordSet* reportText = module.cdsLaudoTxt();
    if (reportText && reportText->isActive() && !reportText->isEmpty())
        data.reportText = reportText->text(QStringLiteral("LAUDO"));
    for (int i = 0; i < 12; ++i)
        data.speech[i] = text(module.cdsLogo(), kSpeechColumns.at(i));
    if (Status st = readExaminer(*context.database, audio.value(QStringLiteral("EXAMINADORID")), data); !st)
        return st.error();
    return loaded;
}

// Runs first on both load paths. The JOIN drops an exam whose job row is missing, and IS DISTINCT
// FROM still keeps exams whose deletion flag is null, so only a flag of 'S' hides an exam. Either
// case ends in kNoExam.
Result<AudioReportData> AudioReportLoader::readExam(AppContext& context, const ScreenTexts* screens,
                                                    const QVariant& emoId)
{
    if (!context.database)
        return makeError(QStringLiteral("Sem conexão com o banco de dados."));
    const Database& db = *context.database;
    AudioReportData data;

    auto exam = firstRow(db,
                         QStringLiteral("SELECT E.DATA, E.TIPO, E.TRABALHOID, T.NOMEID FROM EMO E "
                                        "JOIN TRABALHO T ON T.TRABALHOID = E.TRABALHOID "
                                        "WHERE E.EMOID = ? AND E.EMO_APAGADO IS DISTINCT FROM 'S'"),
                         {emoId});
    if (!exam)
        return exam.error();
    if (!exam.value())
        return makeError(kNoExam.arg(emoId.toString()));
    const QSqlRecord& e = *exam.value();
    data.examDate = e.value(0).toDate();
    data.examType = trimmed(e, 1);
    const QVariant jobId = e.value(2);
    const QVariant workerId = e.value(3);

    auto worker = SheetReader::worker(db, workerId, screens, context.now());
    if (!worker)
        return worker.error();
    data.worker = std::move(worker).value();
    auto job = SheetReader::job(db, jobId);
    if (!job)
        return job.error();
    data.job = std::move(job).value();

    auto conducts = firstRow(
        db, QStringLiteral("SELECT %1 FROM CONDUTAS WHERE TRABALHOID = ?").arg(numbered(QStringLiteral("CB"), 1, 15)),
        {jobId});
    if (!conducts)
        return conducts.error();
    // Slot 0 of conducts stays false, so index i matches CBi. Only an exact "Y" after trimming
    // counts as ticked, and a job with no CONDUCTAS row leaves every conduct false.
    if (conducts.value())
        for (int i = 1; i <= 15; ++i)
            data.conducts[i] = trimmed(*conducts.value(), i - 1) == QLatin1String("Y");

    // FIRST 18 ordered by QUESTID gives the captions in table order, which questionCaptions then
    // rearranges into question order.
    auto captionRows = db.exec(QStringLiteral("SELECT FIRST 18 QUESTTXT FROM QUESTOES ORDER BY QUESTID"));
    if (!captionRows)
        return captionRows.error();
    QStringList rows;
    while (captionRows.value().next())
        rows.append(captionRows.value().value(0).toString());
    const QStringList captions = questionCaptions(rows);
    auto answers = firstRow(
        db, QStringLiteral("SELECT %1 FROM QUESTIONARIO WHERE EMOID = ?").arg(numbered(QStringLiteral("Q"), 1, 18, 2)),
        {emoId});
    if (!answers)
        return answers.error();
    auto observations = firstRow(
        db, QStringLiteral("SELECT %1 FROM QUEST1 WHERE EMOID = ?").arg(numbered(QStringLiteral("QUEST"), 1, 18)),
        {emoId});
    if (!observations)
        return observations.error();
    // A question with no answer row is unticked, and one with no QUEST1 row has no observation.
    // captions.at(i) stays in range because questionCaptions always returns kQuestions entries.
    for (int i = 0; i < kQuestions; ++i) {
        AudioReportData::Question q;
        q.caption = captions.at(i);
        q.ticked = answers.value() && trimmed(*answers.value(), i) == QLatin1String("Y");
        if (observations.value())
            q.observation = trimmed(*observations.value(), i);
        data.questions.append(q);
    }
    return data;
}

} // namespace quelvo
