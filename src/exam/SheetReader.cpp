/*
 * Reads what the exam sheets print. `worker` loads one worker row joined with the second register
 * table and both issuers, trims each text, reformats the work card, counts the age and fetches the
 * photo. `job` reads the company, the latest function and the risks of a job. Any failed query
 * aborts the whole read with its error.
 */
#include "exam/SheetReader.h"

#include "data/Database.h"
#include "printing/ScreenTexts.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace quelvo {

namespace {

// Screen text ids whose renamed captions replace the defaults.
constexpr int kUserFieldCaption = 50;
constexpr int kContactCaption = 51;

QString text(const QSqlQuery& q, int i)
{
    return q.value(i).toString().trimmed();
}

// The work card as the patient window's mask shows it: "1234567 123-4".
QString workCardShown(const QString& stored)
{
    QString text = stored.trimmed();
    // The dash index 11 counts the space already inserted: "12345671234" becomes "1234567 1234"
    // and then "1234567 123-4"; 8 to 10 characters get only the space, and 7 or fewer are
    // unchanged.
    if (text.size() > 7)
        text.insert(7, u' ');
    if (text.size() > 11)
        text.insert(11, u'-');
    return text;
}

QString caption(const ScreenTexts* screens, int id, const QString& fallback)
{
    // With no screens or a blank caption the default caption is kept.
    const QString text = screens ? screens->text(id).trimmed() : QString();
    return text.isEmpty() ? fallback : text;
}

} // namespace

QString SheetReader::age(const QDate& birth, const QDateTime& now)
{
    if (!birth.isValid())
        return {};
    // Whole days to today plus the fraction of today already past; `abs` keeps a future birth date
    // from giving a negative age. A span of 3652.5 days gives 3652.5 / 365.25 = 10.0, so "10".
    const double days = std::abs(birth.daysTo(now.date()) + now.time().msecsSinceStartOfDay() / 86400000.0);
    return QString::number(static_cast<int>(std::trunc(days / 365.25)));
}

Result<SheetWorker> SheetReader::worker(const Database& db, const QVariant& nomeId, const ScreenTexts* screens,
                                        const QDateTime& now)
{
    auto q = db.exec(QStringLiteral("SELECT C.NOMEID, C.PRONTUARIO, C.NOME, C.CI, ECI.EMISSOR, C.CP, ECP.EMISSOR, "
                                    "C.SEXO, C.RACA, C.ESTCIVIL, C.SANGUE, C.DNASCIMENTO, C.FUMA, C.QUANTO, C.BEBE, "
                                    "C.NATURALIDADE, C2.USUARIO1, C2.NIT, C.ENDERECO, C.BAIRRO, C.CEP, C.CIDADE, "
                                    "C.ESTADO, C.FONE, C.FONE2, C.CONTATO FROM CADASTRO C "
                                    "LEFT JOIN CADASTRO2 C2 ON C2.NOMEID = C.NOMEID "
                                    "LEFT JOIN EMISSOR ECP ON ECP.EMISSORID = C.EMISSORCP "
                                    "LEFT JOIN EMISSOR ECI ON ECI.EMISSORID = C.EMISSORCI WHERE C.NOMEID = ?"),
                     {nomeId});
    if (!q)
        return q.error();
    QSqlQuery& r = q.value();
    // A worker id with no row is an error naming that id.
    if (!r.next())
        return makeError(kNoWorker.arg(nomeId.toString()));
    SheetWorker w;
    w.nomeId = text(r, 0);
    w.recordNumber = text(r, 1);
    w.name = text(r, 2);
    w.identityCard = text(r, 3);
    w.identityIssuer = text(r, 4);
    w.workCard = workCardShown(text(r, 5));
    w.workCardIssuer = text(r, 6);
    w.sex = text(r, 7);
    w.race = text(r, 8);
    w.maritalStatus = text(r, 9);
    w.bloodType = text(r, 10);
    // An invalid birth date leaves the age empty.
    w.birthDate = r.value(11).toDate();
    w.ageText = age(w.birthDate, now);
    w.smokes = text(r, 12);
    w.cigarettes = text(r, 13);
    w.drinks = text(r, 14);
    w.birthState = text(r, 15);
    w.userField = text(r, 16);
    w.nit = text(r, 17);
    w.street = text(r, 18);
    w.district = text(r, 19);
    w.postalCode = text(r, 20);
    w.town = text(r, 21);
    w.state = text(r, 22);
    w.phone1 = text(r, 23);
    w.phone2 = text(r, 24);
    w.contact = text(r, 25);
    w.userFieldCaption = caption(screens, kUserFieldCaption, w.userFieldCaption);
    w.contactCaption = caption(screens, kContactCaption, w.contactCaption);

    // A failed photo query fails the whole read; a null image leaves the photo empty, and data
    // that cannot be decoded gives a null image.
    auto photo = db.scalar(QStringLiteral("SELECT IMG FROM IMG WHERE NOMEID = ?"), {nomeId});
    if (!photo)
        return photo.error();
    if (!photo.value().isNull())
        w.photo = QImage::fromData(photo.value().toByteArray());
    return w;
}

Result<SheetJob> SheetReader::job(const Database& db, const QVariant& trabalhoId)
{
    SheetJob job;
    // A null or invalid job id returns an empty job without querying.
    if (trabalhoId.isNull() || !trabalhoId.isValid())
        return job;
    auto company = db.exec(QStringLiteral("SELECT T.FIRMAID, F.FIRMA FROM TRABALHO T "
                                          "LEFT JOIN FIRMA F ON F.FIRMAID = T.FIRMAID WHERE T.TRABALHOID = ?"),
                           {trabalhoId});
    if (!company)
        return company.error();
    // A job that is not found leaves company key and name empty, and the other queries still run.
    if (company.value().next()) {
        job.companyKey = text(company.value(), 0);
        job.companyName = text(company.value(), 1);
    }
    // Uses the same latest-history-row order as the function lookup in
    // `FunctionExamProgramming::openFor`.
    auto function = db.exec(QStringLiteral("SELECT FIRST 1 S.SETOR, F.FUNCAO FROM FUNCAOANT FA "
                                           "LEFT JOIN SETOR S ON S.SETORID = FA.SETORID "
                                           "LEFT JOIN FUNCAO F ON F.FUNCAOID = FA.FUNCAOID WHERE FA.TRABALHOID = ? "
                                           "ORDER BY FA.DINICIO DESC NULLS LAST, FA.FUNCAOANTID DESC"),
                            {trabalhoId});
    if (!function)
        return function.error();
    if (function.value().next()) {
        job.sector = text(function.value(), 0);
        job.function = text(function.value(), 1);
    }
    // Risks come in FUNCRISCOID order; the left joins give empty text for a missing risk or agent.
    auto risks = db.exec(QStringLiteral("SELECT R.RISCO, A.AGENTE FROM FUNCRISCO FR "
                                        "LEFT JOIN RISCO R ON R.RISCOID = FR.RISCOID "
                                        "LEFT JOIN AGENTE A ON A.AGENTEID = FR.AGENTEID "
                                        "WHERE FR.TRABALHOID = ? ORDER BY FR.FUNCRISCOID"),
                         {trabalhoId});
    if (!risks)
        return risks.error();
    while (risks.value().next())
        job.risks.append({text(risks.value(), 0), text(risks.value(), 1)});
    return job;
}

} // namespace quelvo
