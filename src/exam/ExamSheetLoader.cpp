/*
 * Gathers everything the exam sheet prints for one exam into an ExamSheetData, through a chain of
 * queries keyed by the exam's id and by the job and worker ids that the first query returns. Each
 * query that fails returns its error at once, so the result is either complete or absent. An
 * optional row that is missing leaves that part at its defaults, while captions are still filled.
 * Captions come from the screen texts; the history and findings captions fall back to built-in
 * names when a screen text is empty.
 */
#include "exam/ExamSheetLoader.h"

#include "core/AppContext.h"
#include "data/Database.h"
#include "exam/SheetReader.h"
#include "printing/ScreenTexts.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace quelvo {

namespace {

// The patient window's clinical-history captions (screen rows 1 to 6) as delivered.
const QStringList kHistoryCaptions = {QStringLiteral("HPP"),       QStringLiteral("HF"),
                                      QStringLiteral("Alergias"),  QStringLiteral("Doenças"),
                                      QStringLiteral("Medicação"), QStringLiteral("Observações")};
// The exam window's findings panels as delivered, in the order of ANATXT1 … ANATXT12.
const QStringList kFindingCaptions = {QStringLiteral("Pele e anexos"),
                                      QStringLiteral("Dentes"),
                                      QStringLiteral("Olhos"),
                                      QStringLiteral("Ouvidos, nariz e garganta"),
                                      QStringLiteral("Pescoço"),
                                      QStringLiteral("Tórax"),
                                      QStringLiteral("Aparelho circulatório"),
                                      QStringLiteral("Abdome"),
                                      QStringLiteral("Aparelho gênito-urinário"),
                                      QStringLiteral("Aparelho locomotor"),
                                      QStringLiteral("Exame psíquico"),
                                      QStringLiteral("Estado geral")};
// Screen rows where each run of captions begins. The findings captions follow the six history
// captions (rows 1 to 6), so the 24 findings captions take rows 7 to 30.
constexpr int kFirstFindingCaption = 7;
constexpr int kFirstQuestion = 239;
constexpr int kFirstExistingPage1 = 80;
constexpr int kFirstExistingPage2 = 212;
constexpr int kFirstAcquired = 130;
constexpr int kFirstJobConduct = 33;
constexpr int kFirstExamConduct = 204;
constexpr int kFirstWorkerConduct = 231;

// The first row of a statement, every column as it came; none when it has no row.
Result<std::optional<QSqlRecord>> firstRow(const Database& db, const QString& sql, const QVariantList& values)
{
    // Only the first row is read; any later rows the statement yields are ignored.
    auto q = db.exec(sql, values);
    if (!q)
        return q.error();
    if (!q.value().next())
        return std::optional<QSqlRecord>();
    return std::optional<QSqlRecord>(q.value().record());
}

// Builds a comma-separated column list, e.g. ("CB", 1, 3) gives "CB1,CB2,CB3"; it is empty when
// last is below first.
QString columns(const QString& prefix, int first, int last)
{
    QStringList names;
    for (int i = first; i <= last; ++i)
        names.append(prefix + QString::number(i));
    return names.join(u',');
}

QString screenText(const ScreenTexts* screens, int id)
{
    // Without screen texts every caption is empty, which for history and findings selects the
    // fallback names.
    return screens ? screens->text(id).trimmed() : QString();
}

bool flag(const QVariant& value, QLatin1Char set)
{
    // Ticked only when the trimmed text is exactly the one marker character, e.g. " S " with 'S'
    // is ticked, while "s", "N" or a null value are not.
    return value.toString().trimmed() == QString(set);
}

// The check boxes of one page: the flags of `row` from column `firstColumn`, the captions
// from screen row `firstCaption` on.
QList<ExamSheetData::Check> checks(const std::optional<QSqlRecord>& row, int count, int firstColumn,
                                   const ScreenTexts* screens, int firstCaption, QLatin1Char set)
{
    // The list always has `count` entries: when the row is absent every entry keeps its caption
    // and is unticked.
    QList<ExamSheetData::Check> list;
    for (int i = 0; i < count; ++i)
        list.append({screenText(screens, firstCaption + i), row && flag(row->value(firstColumn + i), set)});
    return list;
}

} // namespace

Result<ExamSheetData> ExamSheetLoader::load(AppContext& context, const ScreenTexts* screens, const QVariant& emoId)
{
    // Without a database no query is tried.
    if (!context.database)
        return makeError(QStringLiteral("Sem conexão com o banco de dados."));
    const Database& db = *context.database;
    ExamSheetData data;
    // Two tick markers are used: 'Y' for the pathologies and the job conducts, 'S' for the
    // questionnaire and the exam and worker conducts.
    const QLatin1Char yes('Y');
    const QLatin1Char sim('S');

    // Rows flagged 'S' in EMO_APAGADO are skipped; IS DISTINCT FROM keeps rows whose flag is null.
    // Values 0 to 7 are the fixed columns, and ANATXT1 … ANATXT12 follow at 8 to 19.
    auto exam = firstRow(db,
                         QStringLiteral("SELECT E.DATA, E.TIPO, E.TRABALHOID, T.NOMEID, E.ALTURA, E.PESO, E.PRESSAO, "
                                        "E.PULSO, %1 FROM EMO E JOIN TRABALHO T ON T.TRABALHOID = E.TRABALHOID "
                                        "WHERE E.EMOID = ? AND E.EMO_APAGADO IS DISTINCT FROM 'S'")
                             .arg(columns(QStringLiteral("E.ANATXT"), 1, 12)),
                         {emoId});
    if (!exam)
        return exam.error();
    // No matching exam is the only case where a missing row is an error.
    if (!exam.value())
        return makeError(kNoExam.arg(emoId.toString()));
    const QSqlRecord& e = *exam.value();
    data.examDate = e.value(0).toDate();
    data.examType = e.value(1).toString().trimmed();
    // The job and worker ids are kept as read, to bind the later job, worker, history,
    // questionnaire and conduct queries.
    const QVariant jobId = e.value(2);
    const QVariant workerId = e.value(3);
    data.height = e.value(4).toString().trimmed();
    data.weight = e.value(5).toString().trimmed();
    data.pressure = e.value(6).toString().trimmed();
    data.pulse = e.value(7).toString().trimmed();
    for (int i = 0; i < 12; ++i)
        data.findings[i] = e.value(8 + i).toString().trimmed();

    // The worker is read with the context's current time.
    auto worker = SheetReader::worker(db, workerId, screens, context.now());
    if (!worker)
        return worker.error();
    data.worker = std::move(worker).value();
    auto job = SheetReader::job(db, jobId);
    if (!job)
        return job.error();
    data.job = std::move(job).value();

    auto history = firstRow(
        db, QStringLiteral("SELECT HPP, HF, ALERGIAS, DATUAIS, MEDICACAO, OBS FROM HPP WHERE NOMEID = ?"), {workerId});
    if (!history)
        return history.error();
    // Without a history row the six history texts stay at their defaults, but all six captions are
    // still appended.
    for (int i = 0; i < 6; ++i) {
        if (history.value())
            data.history[i] = history.value()->value(i).toString().trimmed();
        const QString caption = screenText(screens, i + 1);
        data.historyCaptions.append(caption.isEmpty() ? kHistoryCaptions.at(i) : caption);
    }
    // The fallback cycles through the twelve names with i % 12, so rows 19 to 30 fall back to the
    // same names as rows 7 to 18; e.g. i = 13 (row 20) falls back to "Dentes".
    for (int i = 0; i < 24; ++i) {
        const QString caption = screenText(screens, kFirstFindingCaption + i);
        data.findingCaptions.append(caption.isEmpty() ? kFindingCaptions.at(i % 12) : caption);
    }

    // Vaccinations come in date order, and by id for the same date.
    auto vaccinations = db.exec(
        QStringLiteral("SELECT VACINA, DATA FROM VACINAS WHERE NOMEID = ? ORDER BY DATA, VACINAID"), {workerId});
    if (!vaccinations)
        return vaccinations.error();
    while (vaccinations.value().next())
        data.vaccinations.append(
            {vaccinations.value().value(0).toString().trimmed(), vaccinations.value().value(1).toDate()});

    // The LEFT JOIN keeps a test whose type has no EXAME row; its name is then empty. The name,
    // unlike the result, is not trimmed.
    auto tests = db.exec(QStringLiteral("SELECT X.EXAME, L.RESULTADO, L.DATA FROM LAB2 L "
                                        "LEFT JOIN EXAME X ON X.EXAMEID = L.TIPOEXID WHERE L.EMOID = ? "
                                        "ORDER BY L.DATA, L.EXAMEID"),
                         {emoId});
    if (!tests)
        return tests.error();
    while (tests.value().next()) {
        const QSqlQuery& q = tests.value();
        data.tests.append({q.value(0).toString(), q.value(1).toString().trimmed(), q.value(2).toDate()});
    }

    // The audiometry, when the exam has one.
    QStringList air;
    // Sixteen air columns, eight frequencies for ear D and then eight for ear E, from A.AEREA025D
    // to A.AEREA8E; the bone list below has five per ear, ten in all.
    for (const QString& ear : {QStringLiteral("D"), QStringLiteral("E")})
        for (const QString& f : {QStringLiteral("025"), QStringLiteral("050"), QStringLiteral("1"), QStringLiteral("2"),
                                 QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("8")})
            air.append(QStringLiteral("A.AEREA") + f + ear);
    QStringList bone;
    for (const QString& ear : {QStringLiteral("D"), QStringLiteral("E")})
        for (const QString& f : {QStringLiteral("050"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                 QStringLiteral("4")})
            bone.append(QStringLiteral("A.OSSEA") + f + ear);
    // Only the lowest AUDIOID of the exam is used. Values 0 to 9 are fixed columns, the air
    // thresholds sit at 10 to 25 and the bone thresholds at 26 to 35, matching the offsets read
    // below.
    auto audio = firstRow(db,
                          QStringLiteral("SELECT A.AUDIOID, A.DATA, A.AVALIACAO, A.EXAMINADORID, A.CALIBRACAO, "
                                         "A.REPOUSO, L.LAUDO, L.AGRAVOD, L.ORIGEMD, T.LAUDO, %1, %2 FROM AUDIO A "
                                         "LEFT JOIN AUDIOLAUDO L ON L.AUDIOID = A.AUDIOID "
                                         "LEFT JOIN AUDIOLAUDO2 T ON T.AUDIOID = A.AUDIOID "
                                         "WHERE A.EMOID = ? ORDER BY A.AUDIOID")
                              .arg(air.join(u','), bone.join(u',')),
                          {emoId});
    if (!audio)
        return audio.error();
    if (audio.value()) {
        const QSqlRecord& a = *audio.value();
        ExamSheetData::Audiometry audiometry;
        audiometry.date = a.value(1).toDate();
        // The audiometry row's calibration date stands unless the audiometer's own calibration is
        // non-null.
        audiometry.calibration = a.value(4).toDate();
        // The rest hours are set only when the column has a value.
        if (!a.value(5).isNull())
            audiometry.restHours = a.value(5).toInt();
        audiometry.report = a.value(6).toString().trimmed();
        audiometry.progression = a.value(7).toString().trimmed();
        audiometry.origin = a.value(8).toString().trimmed();
        audiometry.reportText = a.value(9).toString();
        for (int i = 0; i < 16; ++i)
            audiometry.air[i] = a.value(10 + i).toString().trimmed();
        for (int i = 0; i < 10; ++i)
            audiometry.bone[i] = a.value(26 + i).toString().trimmed();
        // The audiometer is kept as its key written in one character.
        bool numeric = false;
        // The audiometer key is read from AVALIACAO; when that text is not a number no audiometer
        // is looked up and its name stays empty.
        const int audiometerId = a.value(2).toString().trimmed().toInt(&numeric);
        if (numeric) {
            auto audiometer = firstRow(
                db, QStringLiteral("SELECT MARCA, CALIBRACAO FROM AUDIOMETRO WHERE AUDIOMETROID = ?"), {audiometerId});
            if (!audiometer)
                return audiometer.error();
            if (audiometer.value()) {
                audiometry.audiometer = audiometer.value()->value(0).toString().trimmed();
                if (!audiometer.value()->value(1).isNull())
                    audiometry.calibration = audiometer.value()->value(1).toDate();
            }
        }
        // hasExaminer becomes true only when an examiner row is found, not merely when an id is
        // set.
        if (!a.value(3).isNull()) {
            auto examiner = firstRow(
                db, QStringLiteral("SELECT EXAMINADOR, CRM FROM EXAMINADOR WHERE EXAMINADORID = ?"), {a.value(3)});
            if (!examiner)
                return examiner.error();
            if (examiner.value()) {
                audiometry.hasExaminer = true;
                audiometry.examiner = examiner.value()->value(0).toString().trimmed();
                audiometry.examinerCrm = examiner.value()->value(1).toString().trimmed();
            }
        }
        data.audiometry = audiometry;
    }

    auto questions = firstRow(
        db, QStringLiteral("SELECT %1 FROM QUESTPRE WHERE NOMEID = ?").arg(columns(QStringLiteral("QP"), 1, 24)),
        {workerId});
    if (!questions)
        return questions.error();
    // Twenty-four questions from QP1 … QP24, captions from screen row 239 on, ticked by 'S'.
    data.questionnaire = checks(questions.value(), 24, 0, screens, kFirstQuestion, sim);

    auto evaluation =
        firstRow(db,
                 QStringLiteral("SELECT AVALIACAO, CONDICAO, RETORNO, DATARETORNO, %1 FROM AVALIACAO WHERE EMOID = ?")
                     .arg(columns(QStringLiteral("CB"), 1, 19)),
                 {emoId});
    if (!evaluation)
        return evaluation.error();
    // Without an evaluation row the conclusion, condition, period and return date keep their
    // defaults.
    if (evaluation.value()) {
        const QSqlRecord& r = *evaluation.value();
        data.conclusion = r.value(0).toString().trimmed();
        data.condition = r.value(1).toString().trimmed();
        data.period = r.value(2).toString().trimmed();
        data.returnDate = r.value(3).toDate();
    }
    // CB1 … CB19 follow the four evaluation columns, hence the first column 4. The existing
    // pathologies are the 19 of this row (captions from row 80) followed by the 19 of EXISTENTE2
    // (captions from row 212), 38 entries in all.
    data.existingPathologies = checks(evaluation.value(), 19, 4, screens, kFirstExistingPage1, yes);
    auto existing = firstRow(
        db, QStringLiteral("SELECT %1 FROM EXISTENTE2 WHERE NOMEID = ?").arg(columns(QStringLiteral("CB"), 1, 19)),
        {workerId});
    if (!existing)
        return existing.error();
    data.existingPathologies += checks(existing.value(), 19, 0, screens, kFirstExistingPage2, yes);
    auto acquired = firstRow(
        db, QStringLiteral("SELECT %1 FROM ADQUIRIDAS WHERE EMOID = ?").arg(columns(QStringLiteral("CB"), 1, 19)),
        {emoId});
    if (!acquired)
        return acquired.error();
    data.acquiredPathologies = checks(acquired.value(), 19, 0, screens, kFirstAcquired, yes);

    auto text = db.scalar(QStringLiteral("SELECT TEXTO FROM AVALIATEXTO WHERE EMOID = ?"), {emoId});
    if (!text)
        return text.error();
    data.evaluationText = text.value().toString();

    auto certificate = firstRow(
        db, QStringLiteral("SELECT TAFASTAMENTO, DAFASTINICIO, DAFASTFIM FROM ATESTADO WHERE EMOID = ?"), {emoId});
    if (!certificate)
        return certificate.error();
    if (certificate.value()) {
        const QSqlRecord& c = *certificate.value();
        // A null number of days is stored as -1; the two dates are taken as read.
        data.certificate = ExamSheetData::Certificate{c.value(0).isNull() ? -1 : c.value(0).toInt(),
                                                      c.value(1).toDate(), c.value(2).toDate()};
    }

    auto jobConducts = firstRow(
        db, QStringLiteral("SELECT %1 FROM CONDUTAS WHERE TRABALHOID = ?").arg(columns(QStringLiteral("CB"), 1, 15)),
        {jobId});
    if (!jobConducts)
        return jobConducts.error();
    // Index i holds conduct CBi, so the flags run from 1 to 15 and index 0 is not written here.
    if (jobConducts.value())
        for (int i = 1; i <= 15; ++i)
            data.jobConducts[i] = flag(jobConducts.value()->value(i - 1), yes);
    auto examConducts = firstRow(
        db, QStringLiteral("SELECT %1 FROM CONDUTAS24 WHERE EMOID = ?").arg(columns(QStringLiteral("CB"), 35, 42)),
        {emoId});
    if (!examConducts)
        return examConducts.error();
    auto workerConducts = firstRow(
        db, QStringLiteral("SELECT %1 FROM CONDUTAS25 WHERE NOMEID = ?").arg(columns(QStringLiteral("NR"), 1, 8)),
        {workerId});
    if (!workerConducts)
        return workerConducts.error();
    // One pass fills the eight exam and eight worker flags, and eight captions for each of the
    // three conduct groups, from screen rows 33, 204 and 231.
    for (int i = 0; i < 8; ++i) {
        data.examConducts[i] = examConducts.value() && flag(examConducts.value()->value(i), sim);
        data.workerConducts[i] = workerConducts.value() && flag(workerConducts.value()->value(i), sim);
        data.jobCaptions.append(screenText(screens, kFirstJobConduct + i));
        data.examCaptions.append(screenText(screens, kFirstExamConduct + i));
        data.workerCaptions.append(screenText(screens, kFirstWorkerConduct + i));
    }
    return data;
}

} // namespace quelvo
