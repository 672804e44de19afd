/*
 * Saves a record set's field definitions and rows as one CBOR document and reads them back,
 * converting each value by its field's declared type in both directions. write leaves calculated
 * fields out of the definitions and out of every row, so stored column i matches stored definition
 * i. read rebuilds the definitions first and then fills each row against them, with the originals
 * equal to the values and detailCount empty detail slots. Writing goes through QSaveFile, so the
 * target is replaced only when commit succeeds.
 */
#include "data/RecordSetFile.h"

#include "data/ChangePacket.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>

namespace quelvo {

namespace {

const QString kFormat = QStringLiteral("QuelvoRecordSet");

// Integer types are widened to 64 bits and Float is stored as double. Every type not listed, such
// as dates, times and text, is stored as the text variantToJson gives for it. Null and invalid
// values become CBOR null whatever the type.
QCborValue toCbor(const QVariant& v, QMetaType::Type type)
{
    if (v.isNull() || !v.isValid())
        return QCborValue(QCborValue::Null);
    switch (type) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
        return QCborValue(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QCborValue(v.toDouble());
    case QMetaType::Bool:
        return QCborValue(v.toBool());
    case QMetaType::QByteArray:
        return QCborValue(v.toByteArray());
    default:
        return QCborValue(variantToJson(v).toString());
    }
}

// The field's type, not the CBOR value's, picks the conversion. Null or undefined gives a null
// QVariant of that type, so isNull() holds and the column keeps its type. Integers are narrowed
// back with a plain cast.
QVariant fromCbor(const QCborValue& c, QMetaType::Type type)
{
    if (c.isNull() || c.isUndefined())
        return QVariant(QMetaType(type));
    switch (type) {
    case QMetaType::Int:
        return QVariant(static_cast<int>(c.toInteger()));
    case QMetaType::LongLong:
        return QVariant(static_cast<qlonglong>(c.toInteger()));
    case QMetaType::Short:
        return QVariant::fromValue(static_cast<short>(c.toInteger()));
    case QMetaType::UInt:
        return QVariant(static_cast<uint>(c.toInteger()));
    case QMetaType::Double:
    case QMetaType::Float:
        return QVariant(c.toDouble());
    case QMetaType::Bool:
        return QVariant(c.toBool());
    case QMetaType::QByteArray:
        return QVariant(c.toByteArray());
    case QMetaType::QDate:
        return QVariant(QDate::fromString(c.toString(), Qt::ISODate));
    case QMetaType::QTime:
        // A time must look like 13:05:09.250; text in another form gives an invalid QTime.
        return QVariant(QTime::fromString(c.toString(), QStringLiteral("HH:mm:ss.zzz")));
    case QMetaType::QDateTime:
        return QVariant(QDateTime::fromString(c.toString(), Qt::ISODateWithMs));
    default:
        return QVariant(c.toString());
    }
}

} // namespace

Status RecordSetFile::write(const QString& path, const QList<FieldDef>& fields, const std::vector<Row>& rows)
{
    QCborArray defs;
    for (const FieldDef& f : fields) {
        // Calculated fields are skipped here and in each row below, so the definitions and the row
        // arrays stay the same length.
        if (f.calculated)
            continue;
        QCborMap m;
        m.insert(QStringLiteral("name"), f.name);
        m.insert(QStringLiteral("type"), QString::fromLatin1(QMetaType(f.type).name()));
        m.insert(QStringLiteral("size"), f.size);
        m.insert(QStringLiteral("required"), f.required);
        m.insert(QStringLiteral("textBlob"), f.textBlob);
        defs.append(m);
    }
    QCborArray rowsOut;
    for (const Row& r : rows) {
        QCborArray a;
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (!fields[i].calculated)
                a.append(toCbor(r.values.value(i), fields[i].type));
        rowsOut.append(a);
    }
    QCborMap doc;
    doc.insert(QStringLiteral("format"), kFormat);
    doc.insert(QStringLiteral("version"), 1);
    doc.insert(QStringLiteral("fields"), defs);
    doc.insert(QStringLiteral("rows"), rowsOut);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return makeError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path), file.errorString());
    file.write(QCborValue(doc).toCbor());
    if (!file.commit())
        return makeError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path), file.errorString());
    return {};
}

Result<RecordSetFile::Contents> RecordSetFile::read(const QString& path, int detailCount)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(path), file.errorString());
    QCborParserError err;
    const QCborValue root = QCborValue::fromCbor(file.readAll(), &err);
    // A parse error and a missing or different format marker give the same error; the version
    // entry is not examined.
    if (err.error != QCborError::NoError || root[QStringLiteral("format")].toString() != kFormat)
        return makeError(QStringLiteral("O arquivo %1 não é uma tabela válida.").arg(path));
    Contents contents;
    for (const QCborValue& f : root[QStringLiteral("fields")].toArray()) {
        FieldDef d;
        d.name = f[QStringLiteral("name")].toString();
        d.type =
            static_cast<QMetaType::Type>(QMetaType::fromName(f[QStringLiteral("type")].toString().toLatin1()).id());
        // Type names QMetaType does not know fall back to QString, so their values are read as
        // text.
        if (d.type == QMetaType::UnknownType)
            d.type = QMetaType::QString;
        d.size = static_cast<int>(f[QStringLiteral("size")].toInteger());
        d.required = f[QStringLiteral("required")].toBool();
        d.textBlob = f[QStringLiteral("textBlob")].toBool();
        contents.fields << d;
    }
    contents.store = std::make_shared<RowStore>();
    contents.store->loaded = true;
    const QCborArray rowsIn = root[QStringLiteral("rows")].toArray();
    contents.store->rows.reserve(static_cast<size_t>(rowsIn.size()));
    const qsizetype columns = contents.fields.size();
    for (const QCborValue& rv : rowsIn) {
        const QCborArray a = rv.toArray();
        Row row;
        row.values.resize(columns);
        // QCborArray::at returns undefined past the end, so a stored row with fewer entries than
        // fields gets typed nulls in the missing columns.
        for (qsizetype i = 0; i < columns; ++i)
            row.values[i] = fromCbor(a.at(i), contents.fields[i].type);
        row.original = row.values;
        row.details.resize(detailCount);
        contents.store->rows.push_back(std::move(row));
    }
    return contents;
}

} // namespace quelvo
