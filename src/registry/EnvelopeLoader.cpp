/*
 * Builds an EnvelopeData for one worker through a sequence of queries, and any failing query
 * returns its error at once. The queries read the undeleted CADASTRO row (required), the picture
 * in IMG, the company of the most recent job and the coordinator's address. Title, date and e-mail
 * come from the context and session, and the exam fields keep their defaults.
 */
#include "registry/EnvelopeLoader.h"

#include "core/AppContext.h"
#include "data/Database.h"
#include "printing/PrintTexts.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace quelvo {

namespace {

// Null and absent values read as an empty string, and every value is trimmed.
QString text(const QSqlRecord& r, int i)
{
    return r.value(i).toString().trimmed();
}

} // namespace

Result<EnvelopeData> EnvelopeLoader::load(AppContext& context, const QVariant& nomeId)
{
    if (!context.database)
        return makeError(QStringLiteral("Sem conexão com o banco de dados."));
    Database& db = *context.database;
    EnvelopeData data;
    data.title = PrintTexts::practiceName(context.session);
    data.date = context.today();
    data.sender.email = context.session.l_CoordenadorEmail.trimmed();

    auto worker = db.firstRow(QStringLiteral("SELECT NOMEID, NOME FROM CADASTRO WHERE NOMEID = ? "
                                             "AND CADASTRO_APAGADO IS DISTINCT FROM 'S'"),
                              {nomeId});
    if (!worker)
        return worker.error();
    // A missing or deleted worker is an error that names the id given.
    if (worker.value().isEmpty())
        return makeError(kNoWorker.arg(nomeId.toString()));
    data.recordNumber = text(worker.value(), 0);
    data.workerName = text(worker.value(), 1);

    auto photo = db.scalar(QStringLiteral("SELECT IMG FROM IMG WHERE NOMEID = ?"), {nomeId});
    if (!photo)
        return photo.error();
    // A null IMG leaves the photo null. Bytes that QImage cannot read also give a null image,
    // which drawWorker then skips.
    if (!photo.value().isNull())
        data.photo = QImage::fromData(photo.value().toByteArray());

    // The job the job list shows first for the worker: his most recent.
    auto job =
        db.firstRow(QStringLiteral("SELECT FIRST 1 F.FIRMA FROM TRABALHO T LEFT JOIN FIRMA F ON F.FIRMAID = T.FIRMAID "
                                   "WHERE T.NOMEID = ? AND COALESCE(T.TRABALHO_APAGADO, 'N') <> 'S' "
                                   "ORDER BY T.ADMISSAO DESC NULLS LAST, T.TRABALHOID DESC"),
                    {nomeId});
    // No job, or a job whose FIRMAID matches no firm, leaves the company empty. Undated admissions
    // sort last, and ties go to the highest TRABALHOID.
    if (!job)
        return job.error();
    if (!job.value().isEmpty())
        data.companyName = text(job.value(), 0);

    // The session's coordinator, not whichever record a physicians' window shows.
    bool numeric = false;
    // A blank or non-numeric coordinator id skips the query, and a coordinator with no row leaves
    // the address fields empty. The e-mail is set either way.
    const int coordinatorId = context.session.L_CoordenadorID.trimmed().toInt(&numeric);
    if (numeric) {
        auto sender = db.firstRow(QStringLiteral("SELECT ENDERECO, BAIRRO, CEP, CIDADE, ESTADO, FONE, FONE1 "
                                                 "FROM COORDENADOR WHERE COORDENADORID = ?"),
                                  {coordinatorId});
        if (!sender)
            return sender.error();
        if (const QSqlRecord& s = sender.value(); !s.isEmpty()) {
            data.sender.address = text(s, 0);
            data.sender.district = text(s, 1);
            data.sender.postalCode = text(s, 2);
            data.sender.city = text(s, 3);
            data.sender.state = text(s, 4);
            data.sender.phone = text(s, 5);
            data.sender.phone2 = text(s, 6);
        }
    }
    return data;
}

} // namespace quelvo
