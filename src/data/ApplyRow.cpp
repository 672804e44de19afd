/*
 * Finds a field by case-insensitive name in *fields and uses the same index into *values. Both
 * pointers must be set, with values at least as long as fields.
 */
#include "data/ApplyRow.h"

namespace quelvo {

QVariant ApplyRow::value(const QString& field) const
{
    // The first match wins; an unknown field gives an invalid QVariant.
    for (qsizetype i = 0; i < fields->size(); ++i)
        if (fields->at(i).name.compare(field, Qt::CaseInsensitive) == 0)
            return values->at(i);
    return {};
}

void ApplyRow::setValue(const QString& field, const QVariant& v)
{
    // Writes every matching index; an unknown field changes nothing.
    for (qsizetype i = 0; i < fields->size(); ++i)
        if (fields->at(i).name.compare(field, Qt::CaseInsensitive) == 0)
            (*values)[i] = v;
}

} // namespace quelvo
