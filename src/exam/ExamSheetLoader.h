#pragma once

#include "core/Result.h"
#include "exam/ExamSheetData.h"

#include <QVariant>

namespace quelvo {

class AppContext;
class ScreenTexts;

// Reads what the exam sheet of one exam prints, every value bound as a parameter: the exam
// with its evaluation, conducts, complementary exams and audiometry, the job and the worker.
// `screens` gives the exam window's and the patient window's captions (none: the captions as
// delivered, and none for the user-titled check boxes).
class ExamSheetLoader
{
public:
    static inline const QString kNoExam = QStringLiteral("Exame não encontrado: %1.");

    static Result<ExamSheetData> load(AppContext& context, const ScreenTexts* screens, const QVariant& emoId);
};

} // namespace quelvo
