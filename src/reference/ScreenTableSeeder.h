#pragma once

#include "core/Result.h"

#include <QString>

namespace quelvo {

class Database;

// Brings the database's screen table (QVX20SCR) up to the rows this version of the program
// uses, each with its default. It runs every time the table module is created and at the
// creation of a database, and changes nothing in a table that is already complete:
//
// 1. Row 66 whose text is not "LOGO" (after trimming, in upper case) gets the logo settings,
//    and the row after it (67) the title settings.
// 2. A table of fewer than 189 rows gets rows 189 ("ASO", with the envelope's adjustments)
//    to 203: the envelope's contents list.
// 3. A table of exactly 203 rows gets rows 204 to 211 (the exam's user-titled conducts).
// 4. A table of exactly 211 rows grows to 230 (the second page of existing pathologies),
// 5. one of exactly 230 rows to 238 (the per-worker conducts),
// 6. one of exactly 238 rows to 262 (the preliminary questions, with default questions).
//
// Each threshold is tested after the previous step, so a table of 188 rows becomes one of 262
// in one run. The thresholds take the ids as contiguous from 1 (row count = highest id); a
// table whose count matches none of them is left as it is. Finally the key generator of the
// table is moved up to the highest id, so rows added later never collide.
class ScreenTableSeeder
{
public:
    static constexpr int kLogoId = 66;
    static constexpr int kLastId = 262;
    static inline const QString kGenerator = QStringLiteral("SEQ_QVX20SCR_SCREENID");

    // Runs the seeding. Inside the caller's transaction when one is open, otherwise in a
    // transaction of its own: either every step is stored or none.
    static Status run(Database& db);

    // The default text of a row that step 6 appends: a preliminary question, or an empty text.
    static QString defaultQuestion(int screenId);
};

} // namespace quelvo
