#include "exam/AudiometryResult.h"

#include "core/AppContext.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "exam/ExamRecord.h"

#include <QSqlQuery>

namespace quelvo {

namespace {

const QString kNormal = QStringLiteral("Normal");
const QString kAltered = QStringLiteral("Alterado");

} // namespace

AudiometryResult::Reading AudiometryResult::forCode(const QString& code)
{
    static const QString kTexts[] = {QStringLiteral("Normal"),
                                     QStringLiteral("Anormal não ocupacional"),
                                     QStringLiteral("Mista com lesão ocupacional"),
                                     QStringLiteral("Mista sem lesão ocupacional"),
                                     QStringLiteral("PAINPSE leve"),
                                     QStringLiteral("PAINPSE moderada"),
                                     QStringLiteral("PAINPSE severa"),
                                     QStringLiteral("PAINPSE profunda"),
                                     QStringLiteral("Anacusia")};
    const QString c = code.trimmed();
    if (c.size() == 1 && c.at(0) >= QLatin1Char('A') && c.at(0) <= QLatin1Char('I')) {
        const int index = c.at(0).unicode() - 'A';
        return {kTexts[index], index == 0 ? kNormal : kAltered, {}};
    }
    return {kNormal, kAltered, {}};
}

Result<std::optional<AudiometryResult::Reading>> AudiometryResult::read(Database* db, const QVariant& emoId)
{
    if (!db)
        return makeError(QStringLiteral("Não há conexão com o banco de dados."));
    if (emoId.isNull() || emoId.toLongLong() < 0)
        return std::optional<Reading>();
    auto q = db->exec(QStringLiteral("SELECT FIRST 1 A.DATA, L.LAUDO FROM AUDIO A "
                                     "LEFT JOIN AUDIOLAUDO L ON L.AUDIOID = A.AUDIOID "
                                     "WHERE A.EMOID = ? ORDER BY A.AUDIOID"),
                      {emoId.toInt()});
    if (!q)
        return q.error();
    QSqlQuery& rows = q.value();
    if (!rows.next())
        return std::optional<Reading>();
    Reading reading = forCode(rows.value(1).toString());
    reading.date = rows.value(0).toDate();
    return std::optional<Reading>(reading);
}

Status AudiometryResult::fillRow(ExamRecord& record)
{
    RecordSet* rows = record.cdsExLab();
    if (!rows->isEditing() || rows->value(QStringLiteral("TIPOEXID")).toInt() != kAudiometryExam)
        return {};
    auto audiometry = read(record.context().database, record.currentExamId());
    if (!audiometry)
        return audiometry.error();
    if (!audiometry.value())
        return {};
    const Reading& reading = *audiometry.value();
    rows->setValue(QStringLiteral("RESULTADO"), reading.result);
    rows->setValue(QStringLiteral("AVALIACAO"), reading.evaluation);
    if (reading.date.isValid())
        rows->setValue(QStringLiteral("DATA"), reading.date);
    return {};
}

} // namespace quelvo
