/*
 * Turns one level of pending edits into a JSON object: an optional TABELA entry, the definitions
 * of the fields that are not calculated (name and metatype name), and a rows array. Deleted rows
 * come first with their original values, then the rows of the store that are inserted (new values)
 * or modified (original and new values); rows in any other state are left out. Every value goes
 * through variantToJson, so numbers and booleans stay JSON numbers and booleans, dates and times
 * become ISO-style text and bytes become base64.
 */
#include "data/ChangePacket.h"

#include <QDateTime>
#include <QJsonArray>

namespace quelvo {

QJsonValue variantToJson(const QVariant& v)
{
    // Null and invalid variants both become JSON null before the type switch is reached.
    if (v.isNull() || !v.isValid())
        return QJsonValue::Null;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
        // Short, UInt and Int are all widened to a 64-bit integer before becoming a JSON number.
        return QJsonValue(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QJsonValue(v.toDouble());
    case QMetaType::Bool:
        return QJsonValue(v.toBool());
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        // Times keep their milliseconds, for example 13:05:07.250.
        return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray().toBase64());
    // Strings and every type not listed above are written through QVariant's own text conversion.
    default:
        return v.toString();
    }
}

QJsonObject ChangePacket::build(const QString& table, const QList<FieldDef>& fields, const RowStore& store)
{
    QJsonObject packet;
    if (!table.isEmpty())
        packet.insert(QStringLiteral("TABELA"), table);
    QJsonArray defs;
    for (const FieldDef& f : fields)
        if (!f.calculated)
            defs << QJsonObject{{QStringLiteral("name"), f.name},
                                {QStringLiteral("type"), QString::fromLatin1(QMetaType(f.type).name())}};
    packet.insert(QStringLiteral("fields"), defs);
    // Values pair with fields by position and stop at the shorter list; calculated fields are
    // dropped here as in the definitions, so each row's keys are the names in the "fields" array.
    auto toObject = [&fields](const QVector<QVariant>& values) {
        QJsonObject o;
        for (qsizetype i = 0; i < fields.size() && i < values.size(); ++i)
            if (!fields[i].calculated)
                o.insert(fields[i].name, variantToJson(values[i]));
        return o;
    };
    QJsonArray rowsOut;
    // Deleted rows sit in their own list and have only original values, since they no longer have
    // current ones.
    for (const Row& r : store.deleted)
        rowsOut << QJsonObject{{QStringLiteral("state"), QStringLiteral("deleted")},
                               {QStringLiteral("original"), toObject(r.original)}};
    for (const Row& r : store.rows) {
        if (r.state == RowState::Inserted)
            rowsOut << QJsonObject{{QStringLiteral("state"), QStringLiteral("inserted")},
                                   {QStringLiteral("values"), toObject(r.values)}};
        else if (r.state == RowState::Modified)
            rowsOut << QJsonObject{{QStringLiteral("state"), QStringLiteral("modified")},
                                   {QStringLiteral("original"), toObject(r.original)},
                                   {QStringLiteral("values"), toObject(r.values)}};
    }
    packet.insert(QStringLiteral("rows"), rowsOut);
    return packet;
}

} // namespace quelvo
