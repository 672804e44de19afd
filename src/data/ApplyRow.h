#pragma once

#include "data/FieldDef.h"
#include "data/RowStore.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

namespace quelvo {

// A row on its way to the database, handed to the before-update hook, which may change
// its values (for example to substitute a key) or refuse it.
struct ApplyRow
{
    QString table;
    RowState state;
    const QList<FieldDef>* fields;
    QVector<QVariant>* values;

    QVariant value(const QString& field) const;
    void setValue(const QString& field, const QVariant& v);
};

} // namespace quelvo
