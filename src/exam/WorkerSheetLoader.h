#pragma once

#include "core/Result.h"
#include "exam/WorkerSheetData.h"

#include <QVariant>

namespace quelvo {

class AppContext;
class ScreenTexts;

// Reads what the worker sheet prints: the worker `nomeId` and the job `trabalhoId` (when null,
// the worker's most recent job that is not deleted), every value bound as a parameter.
class WorkerSheetLoader
{
public:
    static Result<WorkerSheetData> load(AppContext& context, const ScreenTexts* screens, const QVariant& nomeId,
                                        const QVariant& trabalhoId = {});
};

} // namespace quelvo
