#pragma once

#include "exam/SheetData.h"

#include <QDate>

namespace quelvo {

// What the worker sheet prints, read before drawing (WorkerSheetLoader).
struct WorkerSheetData
{
    SheetWorker worker;
    SheetJob job; // empty when the worker has no job
    QDate today;
};

} // namespace quelvo
