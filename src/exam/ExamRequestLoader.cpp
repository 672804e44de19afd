/*
 * Loads one exam's request data with three queries run in order, every value bound as a parameter:
 * the worker and company of the exam's job, the exam's complementary exams, then the whole exam
 * catalogue. The first query that fails returns its error at once, so the caller gets either every
 * part or an error, never a partly filled ExamRequestData.
 */
#include "exam/ExamRequestLoader.h"

#include "core/AppContext.h"
#include "data/Database.h"

#include <QSqlQuery>

namespace quelvo {

Result<ExamRequestData> ExamRequestLoader::load(AppContext& context, const QVariant& emoId)
{
    if (!context.database)
        return makeError(QStringLiteral("Sem conexão com o banco de dados."));
    Database& db = *context.database;
    ExamRequestData data;
    data.today = context.today();

    auto exam = db.exec(QStringLiteral("SELECT C.NOME, C.PRONTUARIO, F.FIRMA FROM EMO E "
                                       "JOIN TRABALHO T ON T.TRABALHOID = E.TRABALHOID "
                                       "LEFT JOIN CADASTRO C ON C.NOMEID = T.NOMEID "
                                       "LEFT JOIN FIRMA F ON F.FIRMAID = T.FIRMAID "
                                       "WHERE E.EMOID = ? AND E.EMO_APAGADO IS DISTINCT FROM 'S'"),
                        {emoId});
    if (!exam)
        return exam.error();
    // An exam flagged as deleted ('S') matches no row and reads as not found; a NULL flag counts
    // as not deleted because IS DISTINCT FROM treats NULL as a value.
    if (!exam.value().next())
        return makeError(QStringLiteral("Exame não encontrado: %1.").arg(emoId.toString()));
    data.name = exam.value().value(0).toString().trimmed();
    data.recordNumber = exam.value().value(1).toString().trimmed();
    data.company = exam.value().value(2).toString().trimmed();

    auto rows =
        db.exec(QStringLiteral("SELECT L.TIPOEXID, X.EXAME, X.BOTAO FROM LAB2 L "
                               "LEFT JOIN EXAME X ON X.EXAMEID = L.TIPOEXID WHERE L.EMOID = ? ORDER BY L.EXAMEID"),
                {emoId});
    if (!rows)
        return rows.error();
    while (rows.value().next()) {
        const QSqlQuery& q = rows.value();
        // A NULL button, as from an exam missing in the catalogue on the left join, is stored as 0
        // so the row is still kept.
        data.rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).isNull() ? 0 : q.value(2).toInt()});
    }

    auto catalogue = db.exec(QStringLiteral("SELECT EXAMEID, EXAME FROM EXAME ORDER BY EXAMEID"));
    if (!catalogue)
        return catalogue.error();
    while (catalogue.value().next())
        data.catalogue.append({catalogue.value().value(0).toInt(), catalogue.value().value(1).toString()});
    return data;
}

} // namespace quelvo
