/*
 * Reads a column type from the text of a column definition and compares it with a type held by the
 * catalogue. parse collapses spaces, upper-cases and tries fixed patterns in order, mapping each
 * built-in type to its field-type code; any other leading identifier is taken as a domain name
 * with type 0. typeOnly cuts the clauses that follow the type, and satisfies decides whether an
 * existing column can stay as it is.
 */
#include "data/ColumnType.h"

#include <QRegularExpression>

namespace quelvo {

namespace {

QRegularExpression pattern(const char* text)
{
    return QRegularExpression(QLatin1String(text), QRegularExpression::CaseInsensitiveOption);
}

} // namespace

std::optional<ColumnType> ColumnType::parse(const QString& definition)
{
    static const QRegularExpression varcharRe = pattern("^VARCHAR\\s*\\((\\d+)\\)");
    // CHARACTER is accepted as well as CHAR; the optional group is why the length is capture 2.
    static const QRegularExpression charRe = pattern("^CHAR(ACTER)?\\s*\\((\\d+)\\)");
    static const QRegularExpression numericRe = pattern("^(NUMERIC|DECIMAL)\\s*\\((\\d+)\\s*,\\s*(\\d+)\\)");
    static const QRegularExpression blobRe = pattern("^BLOB SUB_TYPE (\\w+)");
    static const QRegularExpression integerRe = pattern("^(INTEGER|INT)\\b");
    static const QRegularExpression smallintRe = pattern("^SMALLINT\\b");
    static const QRegularExpression bigintRe = pattern("^BIGINT\\b");
    static const QRegularExpression timestampRe = pattern("^TIMESTAMP\\b");
    static const QRegularExpression dateRe = pattern("^DATE\\b");
    static const QRegularExpression timeRe = pattern("^TIME\\b");
    // Matches any identifier, so it must stay the last test: every built-in type above would
    // otherwise be taken as a domain.
    static const QRegularExpression domainRe = pattern("^([A-Z][A-Z0-9_$]*)");

    const QString d = definition.simplified().toUpper();
    QRegularExpressionMatch m;
    ColumnType t;
    if ((m = varcharRe.match(d)).hasMatch()) {
        t.type = Varchar;
        t.length = m.captured(1).toInt();
    } else if ((m = charRe.match(d)).hasMatch()) {
        t.type = Char;
        t.length = m.captured(2).toInt();
    } else if ((m = numericRe.match(d)).hasMatch()) {
        const int precision = m.captured(2).toInt();
        // Precision picks the storage and the scale is kept negative: NUMERIC(4,2) gives Short,
        // NUMERIC(9,2) Long, NUMERIC(15,2) Int64 with scale -2.
        t.type = precision <= 4 ? Short : precision <= 9 ? Long : Int64;
        t.scale = -m.captured(3).toInt();
    } else if ((m = blobRe.match(d)).hasMatch()) {
        t.type = Blob;
        const QString sub = m.captured(1);
        // SUB_TYPE 1 or TEXT gives subtype 1; any other word or number gives 0.
        t.subType = (sub == QLatin1String("1") || sub == QLatin1String("TEXT")) ? 1 : 0;
    } else if (integerRe.match(d).hasMatch()) {
        t.type = Long;
    } else if (smallintRe.match(d).hasMatch()) {
        t.type = Short;
    } else if (bigintRe.match(d).hasMatch()) {
        t.type = Int64;
    } else if (timestampRe.match(d).hasMatch()) {
        t.type = Timestamp;
    } else if (dateRe.match(d).hasMatch()) {
        t.type = Date;
    } else if (timeRe.match(d).hasMatch()) {
        t.type = Time;
    } else if ((m = domainRe.match(d)).hasMatch()) {
        t.domain = m.captured(1);
    } else {
        return std::nullopt;
    }
    return t;
}

QString ColumnType::typeOnly(const QString& definition)
{
    // Removes from the first DEFAULT, NOT NULL, CHECK or COLLATE to the end: "VARCHAR(20) DEFAULT
    // 'x' NOT NULL" becomes "VARCHAR(20)".
    static const QRegularExpression tail = pattern("\\s+(DEFAULT|NOT\\s+NULL|CHECK|COLLATE)\\b.*$");
    QString d = definition.simplified();
    d.remove(tail);
    return d;
}

bool ColumnType::satisfies(const ColumnType& wanted, const QString& fieldSource) const
{
    // A wanted domain is met only by a column declared with exactly that domain, whatever its
    // type; parse stores the name upper-cased.
    if (!wanted.domain.isEmpty())
        return fieldSource == wanted.domain;
    if (type != wanted.type)
        return false;
    // VARCHAR(40) satisfies VARCHAR(20) but not the reverse; CHAR against VARCHAR has already
    // failed on the type test.
    if (wanted.isText())
        return length >= wanted.length;
    if (wanted.type == Blob)
        return subType == wanted.subType;
    // Integers of equal type differ only by scale; for dates, times and timestamps both scales are
    // 0, so equal types match.
    return scale == wanted.scale;
}

} // namespace quelvo
