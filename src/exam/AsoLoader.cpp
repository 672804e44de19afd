/*
 * Builds the AsoData for one exam by running a fixed sequence of queries through the Database
 * wrapper, returning the query's error as soon as one fails. The exam row supplies the job, worker
 * and company keys that the later queries use. Those queries then read the function, evaluation,
 * tax number, worker, photo, risks, procedures, evaluation text, conduct flags and coordinator, in
 * that order. A missing company name, sector, function, evaluation row or conclusion stops loading
 * with the missing-data message. Last, an empty next-exam date is computed and written back before
 * the data are returned.
 */
#include "exam/AsoLoader.h"

#include "core/AppContext.h"
#include "data/Database.h"
#include "exam/ExamRecord.h"
#include "exam/NextExamDate.h"
#include "printing/ScreenTexts.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace quelvo {

namespace {

// Reads column i as text; used for the worker query, which is walked as a cursor rather than read
// as records.
QString text(const QSqlQuery& q, int i)
{
    return q.value(i).toString();
}

// Joins the message and its hint with a newline into one error, so both reach the user together.
Error missingData()
{
    return makeError(AsoLoader::kMissingData + QStringLiteral("\n") + AsoLoader::kMissingDataHint);
}

} // namespace

// The type is trimmed before the case-sensitive lookup, so a value padded by its column still
// matches, e.g. "Adm " matches "Adm".
bool AsoLoader::issuesAso(const QString& examType)
{
    static const QStringList types = {ExamRecord::kAdm,      ExamRecord::kPer,      ExamRecord::kDem,
                                      QStringLiteral("Ret"), QStringLiteral("Mud"), QStringLiteral("Aud")};
    return types.contains(examType.trimmed());
}

// Returns an invalid date when the evaluation already has a return date, so load writes nothing.
// Otherwise it returns what NextExamDate::compute gives for the period and exam date; if that is
// invalid too, nothing is saved.
QDate AsoLoader::returnDateToSave(const AsoData& data)
{
    if (data.returnDate.isValid())
        return {};
    return NextExamDate::compute(data.period, data.examDate, QDate());
}

Result<AsoData> AsoLoader::load(AppContext& context, const ScreenTexts* screens, const QVariant& emoId,
                                const QVariant& funcaoAntId)
{
    // Without a database, the error comes before any query is run.
    if (!context.database)
        return makeError(QStringLiteral("Sem conexão com o banco de dados."));
    Database& db = *context.database;
    AsoData data;

    // Exams flagged 'S' as deleted are skipped, while IS DISTINCT FROM still keeps rows whose flag
    // is NULL. The company is a LEFT JOIN, so a missing company gives an empty name, which the
    // check after the evaluation query rejects.
    auto exam = db.rows(QStringLiteral("SELECT E.DATA, E.TIPO, T.TRABALHOID, T.NOMEID, T.FIRMAID, F.FIRMA FROM EMO E "
                                       "JOIN TRABALHO T ON T.TRABALHOID = E.TRABALHOID "
                                       "LEFT JOIN FIRMA F ON F.FIRMAID = T.FIRMAID "
                                       "WHERE E.EMOID = ? AND E.EMO_APAGADO IS DISTINCT FROM 'S'"),
                        {emoId});
    if (!exam)
        return exam.error();
    // An unknown or deleted exam gives kNoExam with the id, while a known exam of a type without a
    // certificate gives kNoAso below.
    if (exam.value().isEmpty())
        return makeError(kNoExam.arg(emoId.toString()));
    const QSqlRecord& e = exam.value().first();
    data.examDate = e.value(0).toDate();
    data.examType = e.value(1).toString().trimmed();
    const QVariant jobId = e.value(2);
    const QVariant workerId = e.value(3);
    const QVariant companyId = e.value(4);
    data.companyKey = companyId.toString();
    data.companyName = e.value(5).toString().trimmed();
    data.recordNumber = workerId.toString();
    if (!issuesAso(data.examType))
        return makeError(kNoAso);

    // The history row chosen in the exam window, or the job's most recent one.
    const bool chosen = funcaoAntId.isValid() && !funcaoAntId.isNull();
    auto function = db.rows(QStringLiteral("SELECT FIRST 1 S.SETOR, F.FUNCAO FROM FUNCAOANT FA "
                                           "LEFT JOIN SETOR S ON S.SETORID = FA.SETORID "
                                           "LEFT JOIN FUNCAO F ON F.FUNCAOID = FA.FUNCAOID WHERE FA.TRABALHOID = ? ") +
                                (chosen ? QStringLiteral("AND FA.FUNCAOANTID = ?")
                                        : QStringLiteral("ORDER BY FA.DINICIO DESC NULLS LAST, FA.FUNCAOANTID DESC")),
                            chosen ? QVariantList{jobId, funcaoAntId} : QVariantList{jobId});
    if (!function)
        return function.error();
    // With no history row, sector and function stay empty and the next check turns that into
    // missing data.
    if (!function.value().isEmpty()) {
        data.sector = function.value().first().value(0).toString().trimmed();
        data.function = function.value().first().value(1).toString().trimmed();
    }

    auto evaluation =
        db.rows(QStringLiteral("SELECT AVALIACAO, RETORNO, DATARETORNO FROM AVALIACAO WHERE EMOID = ?"), {emoId});
    if (!evaluation)
        return evaluation.error();
    // The evaluation row, company name, sector and function must all be present before the
    // conclusion is even read.
    if (evaluation.value().isEmpty() || data.companyName.isEmpty() || data.sector.isEmpty() || data.function.isEmpty())
        return missingData();
    data.conclusion = evaluation.value().first().value(0).toString().trimmed();
    data.period = evaluation.value().first().value(1).toString().trimmed();
    data.returnDate = evaluation.value().first().value(2).toDate();
    if (data.conclusion.isEmpty())
        return missingData();

    auto nit = db.scalar(QStringLiteral("SELECT NIT FROM EMPRESA_DOIS WHERE FIRMAID = ?"), {companyId});
    if (!nit)
        return nit.error();
    // The tax number is the trimmed text of whatever value the scalar query returns.
    data.taxNumber = nit.value().toString().trimmed();

    auto worker = db.exec(QStringLiteral("SELECT C.NOME, C.CP, ECP.EMISSOR, C.CI, ECI.EMISSOR, C.DNASCIMENTO, "
                                         "C.ENDERECO, C.BAIRRO, C.CEP, C.CIDADE, C.ESTADO, C.SANGUE FROM CADASTRO C "
                                         "LEFT JOIN EMISSOR ECP ON ECP.EMISSORID = C.EMISSORCP "
                                         "LEFT JOIN EMISSOR ECI ON ECI.EMISSORID = C.EMISSORCI WHERE C.NOMEID = ?"),
                          {workerId});
    if (!worker)
        return worker.error();
    // Only the first worker row is read. With none, the worker fields stay empty and the birth
    // date stays invalid, so no age is written.
    if (worker.value().next()) {
        const QSqlQuery& q = worker.value();
        data.name = text(q, 0).trimmed();
        data.workCard = text(q, 1).trimmed();
        data.workCardIssuer = text(q, 2).trimmed();
        data.identityCard = text(q, 3).trimmed();
        data.identityIssuer = text(q, 4).trimmed();
        data.birthDate = q.value(5).toDate();
        data.address = text(q, 6).trimmed();
        data.district = text(q, 7).trimmed();
        data.postalCode = text(q, 8).trimmed();
        data.town = text(q, 9).trimmed();
        data.state = text(q, 10).trimmed();
        data.bloodType = text(q, 11).trimmed();
    }
    if (data.birthDate.isValid()) {
        // Whole years of 365.25 days up to now, as the worker window counts them.
        const QDateTime now = context.now();
        // The day count includes the fraction of today that has passed. For example, 10000 days
        // and 12 hours gives 10000.5 / 365.25 = 27.38, which truncates to "27". abs keeps a birth
        // date in the future from giving a negative age.
        const double days =
            std::abs(data.birthDate.daysTo(now.date()) + now.time().msecsSinceStartOfDay() / 86400000.0);
        data.ageText = QString::number(static_cast<int>(std::trunc(days / 365.25)));
    }

    auto photo = db.scalar(QStringLiteral("SELECT IMG FROM IMG WHERE NOMEID = ?"), {workerId});
    if (!photo)
        return photo.error();
    // A null column leaves the photo empty; bytes that do not decode give a null QImage.
    if (!photo.value().isNull())
        data.photo = QImage::fromData(photo.value().toByteArray());

    auto risks = db.rows(QStringLiteral("SELECT R.RISCO, A.AGENTE FROM FUNCRISCO FR "
                                        "LEFT JOIN RISCO R ON R.RISCOID = FR.RISCOID "
                                        "LEFT JOIN AGENTE A ON A.AGENTEID = FR.AGENTEID "
                                        "WHERE FR.TRABALHOID = ? ORDER BY FR.FUNCRISCOID"),
                         {jobId});
    if (!risks)
        return risks.error();
    // Risks keep their FUNCRISCOID order, and unmatched risk or agent ids become empty strings
    // through the LEFT JOINs.
    for (const QSqlRecord& r : risks.value())
        data.risks.append({r.value(0).toString().trimmed(), r.value(1).toString().trimmed()});

    auto procedures =
        db.rows(QStringLiteral("SELECT X.EXAME, L.DATA FROM LAB2 L LEFT JOIN EXAME X ON X.EXAMEID = L.TIPOEXID "
                               "WHERE L.EMOID = ? AND L.GRAVIDADE IS DISTINCT FROM 'N' ORDER BY L.EXAMEID"),
                {emoId});
    if (!procedures)
        return procedures.error();
    // Procedures marked 'N' are left out by the query. Their names are kept untrimmed, unlike the
    // other text fields.
    for (const QSqlRecord& r : procedures.value())
        data.procedures.append({r.value(0).toString(), r.value(1).toDate()});

    auto evaluationText = db.scalar(QStringLiteral("SELECT TEXTO FROM AVALIATEXTO WHERE EMOID = ?"), {emoId});
    if (!evaluationText)
        return evaluationText.error();
    data.evaluationText = evaluationText.value().toString();

    // Column CBi maps to jobConducts[i] for i from 1 to 15, read from row value i − 1. Here "Y"
    // marks a set flag, whereas the exam and worker tables use "S".
    QStringList jobColumns;
    for (int i = 1; i <= 15; ++i)
        jobColumns.append(QStringLiteral("CB%1").arg(i));
    auto job =
        db.rows(QStringLiteral("SELECT %1 FROM CONDUTAS WHERE TRABALHOID = ?").arg(jobColumns.join(u',')), {jobId});
    if (!job)
        return job.error();
    if (!job.value().isEmpty())
        for (int i = 1; i <= 15; ++i)
            data.jobConducts[i] = job.value().first().value(i - 1).toString().trimmed() == QLatin1String("Y");

    auto examConducts =
        db.rows(QStringLiteral("SELECT CB35, CB36, CB37, CB38, CB39, CB40, CB41, CB42 FROM CONDUTAS24 WHERE EMOID = ?"),
                {emoId});
    if (!examConducts)
        return examConducts.error();
    // CB35 to CB42 map to indices 0 to 7. Without a row, the flags keep their defaults.
    if (!examConducts.value().isEmpty())
        for (int i = 0; i < 8; ++i)
            data.examConducts[i] = examConducts.value().first().value(i).toString().trimmed() == QLatin1String("S");

    auto workerConducts = db.rows(
        QStringLiteral("SELECT NR1, NR2, NR3, NR4, NR5, NR6, NR7, NR8 FROM CONDUTAS25 WHERE NOMEID = ?"), {workerId});
    if (!workerConducts)
        return workerConducts.error();
    if (!workerConducts.value().isEmpty())
        for (int i = 0; i < 8; ++i)
            data.workerConducts[i] = workerConducts.value().first().value(i).toString().trimmed() == QLatin1String("S");

    // Captions come from screen texts 33–40, 204–211 and 231–238. Without screens, each list still
    // gets eight empty entries, so its indices stay aligned with the flags.
    for (int i = 0; i < 8; ++i) {
        data.jobCaptions.append(screens ? screens->text(33 + i) : QString());
        data.examCaptions.append(screens ? screens->text(204 + i) : QString());
        data.workerCaptions.append(screens ? screens->text(231 + i) : QString());
    }

    auto coordinator =
        db.rows(QStringLiteral("SELECT FIRST 1 NOME, CRM, CRM2, FONE1, FONE2, EMAIL, IMPRIME FROM FCOORDENADOR "
                               "WHERE FIRMAID = ? ORDER BY FCOORDENADORID"),
                {companyId});
    if (!coordinator)
        return coordinator.error();
    if (!coordinator.value().isEmpty()) {
        const QSqlRecord& c = coordinator.value().first();
        // The print flag IMPRIME comes first (only "S" counts as set), followed by name, CRM,
        // CRM2, both phones and email.
        data.coordinator = {c.value(6).toString().trimmed() == QLatin1String("S"),
                            c.value(0).toString(),
                            c.value(1).toString(),
                            c.value(2).toString(),
                            c.value(3).toString(),
                            c.value(4).toString(),
                            c.value(5).toString()};
    }

    // An empty next-exam date is completed once, here, and never while drawing.
    if (const QDate date = returnDateToSave(data); date.isValid()) {
        // The IS NULL guard means the update never overwrites a date saved in the meantime. A
        // failed write returns its error instead of the data, and on success the saved date is
        // copied into data so the drawing uses it.
        if (Status st = db.executeWrite(
                QStringLiteral("UPDATE AVALIACAO SET DATARETORNO = ? WHERE EMOID = ? AND DATARETORNO IS NULL"),
                {date, emoId});
            !st)
            return st.error();
        data.returnDate = date;
    }
    return data;
}

} // namespace quelvo
