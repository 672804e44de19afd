#pragma once

#include "core/Result.h"
#include "exam/ExamRequestData.h"

#include <QVariant>

namespace quelvo {

class AppContext;

// Reads the exam request of one exam: the worker, the job's company, the exam's
// complementary exams and the exam catalogue (every value bound as a parameter).
class ExamRequestLoader
{
public:
    static Result<ExamRequestData> load(AppContext& context, const QVariant& emoId);
};

} // namespace quelvo
