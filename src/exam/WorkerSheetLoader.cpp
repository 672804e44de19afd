/*
 * Assembles WorkerSheetData from today's date, the worker read by SheetReader and one job. When
 * the job key is null or invalid, the worker's job with the latest admission is looked up. That
 * lookup skips rows marked 'S' as deleted, puts jobs without an admission last, and breaks ties by
 * the highest key. The first failing read returns its error, and no partial data comes back.
 */
#include "exam/WorkerSheetLoader.h"

#include "core/AppContext.h"
#include "data/Database.h"
#include "exam/SheetReader.h"

#include <QSqlQuery>

namespace quelvo {

Result<WorkerSheetData> WorkerSheetLoader::load(AppContext& context, const ScreenTexts* screens, const QVariant& nomeId,
                                                const QVariant& trabalhoId)
{
    if (!context.database)
        return makeError(QStringLiteral("Sem conexão com o banco de dados."));
    const Database& db = *context.database;
    WorkerSheetData data;
    data.today = context.today();
    auto worker = SheetReader::worker(db, nomeId, screens, context.now());
    if (!worker)
        return worker.error();
    data.worker = std::move(worker).value();

    QVariant jobId = trabalhoId;
    if (jobId.isNull() || !jobId.isValid()) {
        // Worker and company values are bound as parameters, never spliced into the SQL text.
        auto latest = db.scalar(QStringLiteral("SELECT FIRST 1 TRABALHOID FROM TRABALHO WHERE NOMEID = ? "
                                               "AND COALESCE(TRABALHO_APAGADO, 'N') <> 'S' "
                                               "ORDER BY ADMISSAO DESC NULLS LAST, TRABALHOID DESC"),
                                {nomeId});
        if (!latest)
            return latest.error();
        jobId = latest.value();
    }
    auto job = SheetReader::job(db, jobId);
    if (!job)
        return job.error();
    data.job = std::move(job).value();
    return data;
}

} // namespace quelvo
