#pragma once

#include "core/Result.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace quelvo {

class Database;
class ExamRecord;

// The result row of the audiometry (catalogue exam 87) taken from the exam's audiometry: the
// conclusion code of its report (AUDIOLAUDO.LAUDO) gives the result text and the evaluation,
// and the audiometry's date the row's date. Without an audiometry the row keeps what it has.
class AudiometryResult
{
public:
    static constexpr int kAudiometryExam = 87;

    struct Reading
    {
        QString result;     // RESULTADO
        QString evaluation; // AVALIACAO
        QDate date;         // the audiometry's date (invalid when it has none)
    };

    // The result and evaluation of a conclusion code ("A" ... "I"; any other code, or none, is
    // a normal result evaluated as altered).
    static Reading forCode(const QString& code);

    // The audiometry of that exam; nothing when it has none.
    static Result<std::optional<Reading>> read(Database* db, const QVariant& emoId);

    // Fills the result row being edited in the exam record when it is the audiometry's row
    // and the exam has an audiometry; any other row is left as it is.
    static Status fillRow(ExamRecord& record);
};

} // namespace quelvo
