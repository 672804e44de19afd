#pragma once

#include "core/Result.h"

#include <functional>

namespace quelvo {

class Database;

// Every job gets its conducts row (CONDUTAS, the fifteen flags 'N') when it has none: the
// reports join jobs and conducts, and a job without the row would drop out of them. Run
// before the report centre opens, with the wait window's progress.
//
// Every job without a row is found by an anti-join (not by comparing the last keys, which
// misses a job without a row in the middle), run over the jobs' keys a range at a time so
// that the progress moves, all in one transaction: all or nothing.
class ConductsCompletion
{
public:
    // Called after each range of job keys: ranges done and ranges in all.
    using Progress = std::function<void(int done, int total)>;
    static constexpr int kRanges = 20;

    explicit ConductsCompletion(Database& db) : m_db(db) {}

    // The number of rows added (0 when every job had one).
    Result<int> run(const Progress& progress = {});

private:
    Database& m_db;
};

} // namespace quelvo
