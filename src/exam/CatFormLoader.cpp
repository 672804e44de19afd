/*
 * Gathers what one exam's work-accident form prints by running five parameter-bound queries in
 * order on the context's database. The exam row supplies the job, worker and company ids that key
 * the company's other data, the worker, the job's latest function and the exam's accident row. Any
 * failing query returns its error at once, so no partly filled data leaves. An empty company,
 * worker, function or accident row leaves those fields at their defaults; only a missing or
 * non-accident exam is an error.
 */
#include "exam/CatFormLoader.h"

#include "core/AppContext.h"
#include "data/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace quelvo {

namespace {

// The exam's TIPO must equal this after trimming; any other type, an empty one included, stops
// loading with kNotAnAccident.
const QString kAccidentType = QStringLiteral("Aci");

QString text(const QSqlRecord& r, int i)
{
    // A null or missing value becomes an empty string, and trimming makes every field and the type
    // comparison ignore surrounding blanks.
    return r.value(i).toString().trimmed();
}

// A code looked up by key, or the stored key itself when the lookup found nothing.
QString code(const QSqlRecord& r, int looked, int stored)
{
    // For example, a stored CNAE key with no matching CENAE row prints the key itself; when both
    // are empty the result is empty.
    const QString found = text(r, looked);
    return found.isEmpty() ? text(r, stored) : found;
}

} // namespace

Result<CatFormData> CatFormLoader::load(AppContext& context, const QVariant& emoId)
{
    // Without a connection no query runs and the caller gets this message instead of data.
    if (!context.database)
        return makeError(QStringLiteral("Sem conexão com o banco de dados."));
    Database& db = *context.database;
    CatFormData data;
    data.today = context.today();

    auto exam = db.firstRow(QStringLiteral("SELECT E.TIPO, T.TRABALHOID, T.NOMEID, T.FIRMAID, F.FIRMA FROM EMO E "
                                           "JOIN TRABALHO T ON T.TRABALHOID = E.TRABALHOID "
                                           "LEFT JOIN FIRMA F ON F.FIRMAID = T.FIRMAID "
                                           "WHERE E.EMOID = ? AND E.EMO_APAGADO IS DISTINCT FROM 'S'"),
                            {emoId});
    // A failed query is an error, while a query that matched nothing gives an empty record, which
    // is checked next.
    if (!exam)
        return exam.error();
    const QSqlRecord& e = exam.value();
    // The deleted flag filter makes an exam marked 'S' read as not found, while a NULL flag still
    // matches.
    if (e.isEmpty())
        return makeError(kNoExam.arg(emoId.toString()));
    if (text(e, 0) != kAccidentType)
        return makeError(kNotAnAccident);
    // The ids are bound as read; a job without a company row gets an empty name from the LEFT
    // JOIN, and the later company query simply finds nothing.
    const QVariant jobId = e.value(1);
    const QVariant workerId = e.value(2);
    const QVariant companyId = e.value(3);
    data.company.name = text(e, 4);

    auto other =
        db.firstRow(QStringLiteral("SELECT D.TIPONUMERO, D.ENDERECO, D.BAIRRO, D.CEP, D.MUNICIPIO, D.UF, D.FONE, "
                                   "A.CENAE, D.CNAE, O.CBO, D.CBO FROM EMPRESA_DOIS D "
                                   "LEFT JOIN CENAE A ON A.CENAEID = D.CNAE "
                                   "LEFT JOIN QVXCBO O ON O.CBOID = D.CBO WHERE D.FIRMAID = ?"),
                    {companyId});
    if (!other)
        return other.error();
    if (const QSqlRecord& c = other.value(); !c.isEmpty()) {
        data.company.taxNumber = text(c, 0);
        data.company.address = text(c, 1);
        data.company.district = text(c, 2);
        data.company.postalCode = text(c, 3);
        data.company.town = text(c, 4);
        data.company.state = text(c, 5);
        data.company.phone = text(c, 6);
        data.company.activityCode = code(c, 7, 8);
        data.company.occupationCode = code(c, 9, 10);
    }

    auto worker =
        db.firstRow(QStringLiteral("SELECT C.NOME, C.DNASCIMENTO, C.SEXO, C.ESTCIVIL, C.CP, ECP.EMISSOR, C.CI, "
                                   "ECI.EMISSOR, C2.NIT, C.ENDERECO, C.BAIRRO, C.CEP, C.CIDADE, C.ESTADO, "
                                   "C.FONE FROM CADASTRO C "
                                   "LEFT JOIN EMISSOR ECP ON ECP.EMISSORID = C.EMISSORCP "
                                   "LEFT JOIN EMISSOR ECI ON ECI.EMISSORID = C.EMISSORCI "
                                   "LEFT JOIN CADASTRO2 C2 ON C2.NOMEID = C.NOMEID WHERE C.NOMEID = ?"),
                    {workerId});
    if (!worker)
        return worker.error();
    if (const QSqlRecord& w = worker.value(); !w.isEmpty()) {
        CatFormData::Worker& d = data.worker;
        d.name = text(w, 0);
        // A null or unreadable birth date becomes an invalid QDate rather than an error.
        d.birthDate = w.value(1).toDate();
        d.sex = text(w, 2);
        d.maritalStatus = text(w, 3);
        d.workCard = text(w, 4);
        d.workCardIssuer = text(w, 5);
        d.identityCard = text(w, 6);
        d.identityIssuer = text(w, 7);
        d.nit = text(w, 8);
        d.address = text(w, 9);
        d.district = text(w, 10);
        d.postalCode = text(w, 11);
        d.town = text(w, 12);
        d.state = text(w, 13);
        d.phone = text(w, 14);
    }

    // The current function: the job's most recent history row.
    auto function = db.firstRow(QStringLiteral("SELECT FIRST 1 F.FUNCAO FROM FUNCAOANT FA "
                                               "LEFT JOIN FUNCAO F ON F.FUNCAOID = FA.FUNCAOID WHERE FA.TRABALHOID = ? "
                                               "ORDER BY FA.DINICIO DESC NULLS LAST, FA.FUNCAOANTID DESC"),
                                {jobId});
    if (!function)
        return function.error();
    if (!function.value().isEmpty())
        data.worker.function = text(function.value(), 0);

    auto accident =
        db.firstRow(QStringLiteral("SELECT A.HOSPITAL, A.DATAAC, A.HORAAC, A.REGIME, A.DURACAO, A.AFASTAMENTO, "
                                   "A.LESAO, A.DIAGNOSTICO, D.CID, A.OBS, A.DATA FROM CAT A "
                                   "LEFT JOIN CID10 D ON D.CIDID = A.CIDID WHERE A.EMOID = ?"),
                    {emoId});
    if (!accident)
        return accident.error();
    if (const QSqlRecord& a = accident.value(); !a.isEmpty()) {
        CatFormData::Accident& d = data.accident;
        // Set only when the accident row exists; without it every accident field keeps its
        // default.
        d.recorded = true;
        d.placeOfCare = text(a, 0);
        d.date = a.value(1).toDate();
        d.time = a.value(2).toTime();
        d.internment = text(a, 3);
        d.duration = text(a, 4);
        d.leave = text(a, 5);
        d.injury = text(a, 6);
        d.diagnosis = text(a, 7);
        d.cidCode = text(a, 8);
        d.remarks = text(a, 9);
        d.catDate = a.value(10).toDate();
    }
    return data;
}

} // namespace quelvo
