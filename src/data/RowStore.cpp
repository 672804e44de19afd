/*
 * Walks a row store and, recursively, every detail store under its rows. It can test for pending
 * changes, take a deep copy, mark everything as written, or roll the rows back to their originals.
 * At every level a null detail slot is skipped.
 */
#include "data/RowStore.h"

namespace quelvo {

bool RowStore::hasChanges(const RowStore& store)
{
    // A pending delete counts as a change even when every kept row is unchanged.
    if (!store.deleted.empty())
        return true;
    for (const Row& r : store.rows) {
        if (r.state != RowState::Unchanged)
            return true;
        for (const auto& d : r.details)
            if (d && hasChanges(*d))
                return true;
    }
    return false;
}

std::shared_ptr<RowStore> RowStore::clone(const RowStore& store)
{
    auto copy = std::make_shared<RowStore>();
    copy->loaded = store.loaded;
    auto cloneRow = [](const Row& r) {
        Row c;
        c.values = r.values;
        c.original = r.original;
        c.state = r.state;
        // Keeps one slot per nested set, so a null slot stays null and the detail indices still
        // line up with the original.
        c.details.resize(r.details.size());
        for (qsizetype i = 0; i < r.details.size(); ++i)
            if (r.details[i])
                c.details[i] = clone(*r.details[i]);
        return c;
    };
    copy->rows.reserve(store.rows.size());
    for (const Row& r : store.rows)
        copy->rows.push_back(cloneRow(r));
    for (const Row& r : store.deleted)
        copy->deleted.push_back(cloneRow(r));
    return copy;
}

void RowStore::accept(RowStore& store)
{
    store.deleted.clear();
    for (Row& r : store.rows) {
        r.state = RowState::Unchanged;
        r.original = r.values;
        for (auto& d : r.details)
            if (d)
                accept(*d);
    }
}

void RowStore::revert(RowStore& store)
{
    // Rebuilds the list with the removed rows first and then the kept rows in their order. Rows in
    // the Inserted state are dropped.
    std::vector<Row> back;
    for (Row& r : store.deleted)
        back.push_back(std::move(r));
    for (Row& r : store.rows)
        if (r.state != RowState::Inserted)
            back.push_back(std::move(r));
    store.deleted.clear();
    store.rows = std::move(back);
    for (Row& r : store.rows) {
        r.values = r.original;
        r.state = RowState::Unchanged;
        for (auto& d : r.details)
            if (d)
                revert(*d);
    }
}

} // namespace quelvo
