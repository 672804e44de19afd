#pragma once

#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

namespace quelvo {

enum class RowState : quint8 { Unchanged, Inserted, Modified, Deleted };

struct RowStore;

// One row of a record set: its values, the values as last read from or written to the
// database, its change state and the rows of its nested detail sets.
struct Row
{
    QVector<QVariant> values;
    QVector<QVariant> original; // values as last read from or written to the database
    RowState state = RowState::Unchanged;
    QVector<std::shared_ptr<RowStore>> details; // one per nested set, created when first needed
};

// The rows of a set (or of one nested set under one master row) with the removed rows whose
// deletion is still to be applied.
struct RowStore
{
    std::vector<Row> rows;
    std::vector<Row> deleted; // rows removed in memory whose deletion is not applied yet
    bool loaded = false;      // the rows were read (a detail store is read when first shown)

    // Pending changes here or in any detail store below.
    static bool hasChanges(const RowStore& store);
    // A deep copy: the snapshot an apply goes back to when the database refuses it.
    static std::shared_ptr<RowStore> clone(const RowStore& store);
    // After a successful apply: every row as written, nothing pending, at every level.
    static void accept(RowStore& store);
    // Back to the rows as last read or written: inserted rows go, removed rows come back,
    // values return to their originals, at every level.
    static void revert(RowStore& store);
};

} // namespace quelvo
