#pragma once

#include "data/FieldDef.h"
#include "data/RowStore.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace quelvo {

// The change packet of one level of a record set, as the change log records it: the table
// (TABELA, when the provider publishes it), the field definitions and every pending row with
// its state, original and new values.
class ChangePacket
{
public:
    // `table` is empty when the provider does not publish its table.
    static QJsonObject build(const QString& table, const QList<FieldDef>& fields, const RowStore& store);
};

// Writes a value as text for change packets and local files (dates ISO, bytes base64).
QJsonValue variantToJson(const QVariant& value);

} // namespace quelvo
