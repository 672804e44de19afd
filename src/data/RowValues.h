#pragma once

#include "data/FieldDef.h"

#include <QList>
#include <QVariant>
#include <QVector>

namespace quelvo {

// The values of one row, as a filter sees them.
struct RowValues
{
    const QList<FieldDef>* fields;
    const QVector<QVariant>* values;

    QVariant value(const QString& field) const
    {
        for (qsizetype i = 0; i < fields->size(); ++i)
            if (fields->at(i).name.compare(field, Qt::CaseInsensitive) == 0)
                return values->value(i);
        return {};
    }
};

} // namespace quelvo
