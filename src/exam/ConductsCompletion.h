#pragma once

#include "core/Result.h"

#include <functional>

namespace quelvo {

class Database;

// Every job gets its conducts row (CONDUTAS, the fifteen flags 'N') when it has none: the
// reports join jobs and conducts, and a job without the row would drop out of them. Run
// before the report centre opens, with the wait window's progress.
//
// All jobs without a row are found by one anti-join (not by comparing the last keys, which
// misses a job without a row in the middle), and written in one transaction, a batch of keys
// at a time: all or nothing.
class ConductsCompletion
{
public:
    // Called after each batch: rows written so far and rows to write.
    using Progress = std::function<void(int done, int total)>;
    static constexpr int kBatch = 500;

    explicit ConductsCompletion(Database& db) : m_db(db) {}

    // The number of rows added (0 when every job had one).
    Result<int> run(const Progress& progress = {});

private:
    Database& m_db;
};

} // namespace quelvo
