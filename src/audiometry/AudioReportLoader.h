#pragma once

#include "audiometry/AudioReportData.h"
#include "core/Result.h"

#include <QVariant>

namespace quelvo {

class AppContext;
class AudioModule;
class Database;
class ScreenTexts;

// Reads what the audiometry report of one exam prints, every value bound as a parameter: the
// exam, its job's conducts, the worker, the audiometry with its report, audiometer, examiner
// and speech tests, and the worker's first questionnaire with the practice's captions.
class AudioReportLoader
{
public:
    static inline const QString kMissingData = QStringLiteral("Faltando dados na audiometria.");
    static inline const QString kNoExam = QStringLiteral("Exame não encontrado: %1.");
    static inline const QString kNoAudiometry = QStringLiteral("Este exame não tem audiometria.");
    static constexpr int kQuestions = 18;

    // The stored audiometry of exam `emoId`. Refuses (kMissingData) an audiometry whose right
    // 4 kHz air threshold is empty.
    static Result<AudioReportData> load(AppContext& context, const ScreenTexts* screens, const QVariant& emoId);
    // The audiometry as the audiometry window's module holds it now, changes not yet saved
    // included; the exam, the worker, the conducts and the questionnaire as stored.
    static Result<AudioReportData> load(AppContext& context, const ScreenTexts* screens, const AudioModule& module);

    // The practice's captions in the table's order label the first questionnaire's questions
    // as its window shows them: row 1 labels Q02, row 2 Q01, rows 3 to 16 Q03 … Q16, row 17
    // Q18 and row 18 Q17. Returns the captions of Q01 … Q18 (empty where there is no row).
    static QStringList questionCaptions(const QStringList& rows);

private:
    static Result<AudioReportData> readExam(AppContext& context, const ScreenTexts* screens, const QVariant& emoId);
    // False when the exam has no audiometry.
    static Result<bool> readAudiometry(const Database& db, const QVariant& emoId, AudioReportData& data);
    static Status readExaminer(const Database& db, const QVariant& examinerId, AudioReportData& data);
};

} // namespace quelvo
