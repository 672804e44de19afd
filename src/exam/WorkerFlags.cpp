/*
 * Reads and writes single flag fields in a worker's nested row sets through a PatientRecord. A
 * read gives an empty string when the nested set is missing, closed or empty. A write edits the
 * row, or appends one when the set has none. It then posts the row, cancels it if the post fails,
 * and saves the whole record, so each change is stored at once.
 */
#include "exam/WorkerFlags.h"

#include "data/RecordSet.h"
#include "registry/PatientRecord.h"

namespace quelvo {

namespace {

const QString kNoWorker = QStringLiteral("Selecione um funcionário antes.");

// A row already in edit is left as it is and counts as success; otherwise the set gets its first
// row appended when empty, or its current row put in edit.
Status begin(RecordSet* set)
{
    if (set->isEditing())
        return {};
    return set->isEmpty() ? set->append() : set->edit();
}

} // namespace

QString WorkerFlags::value(const PatientRecord& record, const QString& table, const QString& field)
{
    const RecordSet* set = record.nested(table);
    if (!set || !set->isActive() || set->isEmpty())
        return {};
    return set->text(field).trimmed();
}

bool WorkerFlags::isOn(const PatientRecord& record, const QString& table, const QString& field, const QString& onValue)
{
    return value(record, table, field) == onValue;
}

Status WorkerFlags::set(PatientRecord& record, const QString& table, const QString& field, const QVariant& value)
{
    RecordSet* set = record.nested(table);
    if (!record.hasWorker() || !set || !set->isActive())
        return makeError(kNoWorker);
    if (Status st = begin(set); !st)
        return st;
    set->setValue(field, value);
    if (Status st = set->post(); !st) {
        set->cancel();
        return st;
    }
    return record.save();
}

Status WorkerFlags::ensureRow(PatientRecord& record, const QString& table)
{
    RecordSet* set = record.nested(table);
    if (!record.hasWorker() || !set || !set->isActive())
        return makeError(kNoWorker);
    if (!set->isEmpty() || set->isEditing())
        return {};
    if (Status st = set->append(); !st)
        return st;
    if (Status st = set->post(); !st) {
        set->cancel();
        return st;
    }
    return record.save();
}

} // namespace quelvo
