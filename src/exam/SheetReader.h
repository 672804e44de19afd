#pragma once

#include "core/Result.h"
#include "exam/SheetData.h"

#include <QDateTime>
#include <QVariant>

namespace quelvo {

class Database;
class ScreenTexts;

// Reads the worker and the job the exam sheets print, every value bound as a parameter.
class SheetReader
{
public:
    static inline const QString kNoWorker = QStringLiteral("Funcionário não encontrado: %1.");

    // The worker `nomeId`; `now` counts his age. `screens` gives the renamed captions.
    static Result<SheetWorker> worker(const Database& db, const QVariant& nomeId, const ScreenTexts* screens,
                                      const QDateTime& now);

    // The job `trabalhoId`; an empty job when it is null.
    static Result<SheetJob> job(const Database& db, const QVariant& trabalhoId);

    // Whole years of 365.25 days from `birth` to `now`, as the patient window counts them.
    static QString age(const QDate& birth, const QDateTime& now);
};

} // namespace quelvo
