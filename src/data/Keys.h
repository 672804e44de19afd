#pragma once

#include "core/Result.h"

#include <QString>
#include <QVariant>

namespace quelvo {

class Database;
class RecordSet;

// Key helpers shared by every module.
class Keys
{
public:
    // "SELECT GEN_ID(name, 1)" (next) or "GEN_ID(name, 0)" (current). The name must be one
    // of the program's own generator names.
    static Result<qlonglong> generatorValue(const Database& db, const QString& generator, bool next);

    // Only while `set` is inserting: sets `keyField` to the next key of `table`. The key
    // comes from `generator` (by default SEQ_<TABLE>_<FIELD>), which is moved past the
    // table's maximum when another program left it behind, so two workstations never
    // draw the same key. Returns the key set, or nothing when the set is not inserting.
    static Result<qlonglong> nextByMaximum(const Database& db, RecordSet& set, const QString& table,
                                           const QString& keyField, const QString& generator = {});

    // The decimal text of the table's largest key + addend, or "1" when the table is empty.
    static Result<QString> provisionalRecordNumber(const Database& db, const QString& table, const QString& keyField,
                                                   int addend);

    // Names of tables, columns and generators must be plain identifiers.
    static bool isIdentifier(const QString& name);
};

} // namespace quelvo
