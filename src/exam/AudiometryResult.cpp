/*
 * Fills the audiometry's result row of an exam record from that exam's audiometry. read() fetches
 * the exam's first audiometry and the conclusion code of its report. forCode() turns that code
 * into result and evaluation texts. fillRow() writes them, and the date, into the row being
 * edited.
 */
#include "exam/AudiometryResult.h"

#include "exam/AudioClassifier.h"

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
    const QString c = code.trimmed();
    // Only one-letter codes are looked up. Text such as "AB", empty text or an unknown letter
    // falls to the normal/altered pair below.
    const QString text = c.size() == 1 ? AudioClassifier::conclusionText(c.at(0)) : QString();
    if (!text.isEmpty())
        return {text, c.at(0).toUpper() == QLatin1Char('A') ? kNormal : kAltered, {}};
    return {kNormal, kAltered, {}};
}

Result<std::optional<AudiometryResult::Reading>> AudiometryResult::read(Database* db, const QVariant& emoId)
{
    if (!db)
        return makeError(QStringLiteral("Não há conexão com o banco de dados."));
    // A null or negative id means there is no exam to look in; that is no audiometry, not an
    // error.
    if (emoId.isNull() || emoId.toLongLong() < 0)
        return std::optional<Reading>();
    // LEFT JOIN keeps an audiometry without a report; its null LAUDO reads as an empty code. FIRST
    // 1 with ORDER BY AUDIOID takes the lowest id.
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
    // A row not being edited, or any exam other than 87, is left untouched and reported as
    // success.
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
    // An audiometry without a date keeps the row's own date.
    if (reading.date.isValid())
        rows->setValue(QStringLiteral("DATA"), reading.date);
    return {};
}

} // namespace quelvo
