#pragma once

#include "core/Result.h"
#include "exam/CatFormData.h"

#include <QVariant>

namespace quelvo {

class AppContext;

// Reads what the work-accident communication form of one exam prints, every value bound as
// a parameter: the employer of the exam's job with its other data, the worker, the job's
// current function and the exam's accident row. An exam without an accident row still
// prints, with the physician's part empty.
class CatFormLoader
{
public:
    static inline const QString kNoExam = QStringLiteral("Exame não encontrado: %1.");
    static inline const QString kNotAnAccident = QStringLiteral("Este EMO não é de acidente de trabalho.");

    static Result<CatFormData> load(AppContext& context, const QVariant& emoId);
};

} // namespace quelvo
