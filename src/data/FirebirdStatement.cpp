/*
 * Wraps one DSQL statement of the Firebird C API. prepare compiles the SQL on a transaction's
 * attachment, describes its output columns and input parameters into XSQLDA structures, and lays
 * out fixed buffers for result values. execute binds QVariant values into per-parameter buffers
 * and runs the statement, opening a cursor for selects; fetch then fills the same output buffers
 * row by row, and value turns one column of the current row into a QVariant, reading blobs in the
 * transaction of the last execute. Named parameters (:NAME) are rewritten to '?' and mapped back
 * by executeNamed. A new prepare or the destructor frees the statement handle.
 */
#include "data/FirebirdStatement.h"

#include "data/FirebirdClient.h"
#include "data/FirebirdStatus.h"
#include "data/FirebirdTransaction.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace quelvo {

namespace {

// Every prepare, describe, execute and fetch uses SQL dialect 3 (SQL_DIALECT_V6).
constexpr unsigned short kDialect = SQL_DIALECT_V6;
// Longest text, in UTF-8 bytes, that bind sends; its length travels in a signed short prefix.
constexpr int kMaxVarchar = 32765;
// Bytes written or read per blob segment; it fits the unsigned short that segment calls take.
constexpr unsigned short kBlobChunk = 32768;
// Day 0 of ISC_DATE values; the next day, 1858-11-18, is day 1.
const QDate kBaseDate(1858, 11, 17);

// XSQLDA of a given capacity in memory that stays aligned for the structure.
struct Sqlda
{
    // Held as qint64 so the XSQLDA and its XSQLVAR array start at an 8-byte boundary.
    std::vector<qint64> memory;
    XSQLDA* da = nullptr;

    void allocate(int n)
    {
        // A capacity of at least one keeps da pointing at valid memory even for zero columns.
        n = std::max(n, 1);
        // XSQLDA_LENGTH(n) bytes rounded up to whole qint64s and zeroed; reallocating discards
        // everything described before.
        memory.assign((XSQLDA_LENGTH(n) + sizeof(qint64) - 1) / sizeof(qint64), 0);
        da = reinterpret_cast<XSQLDA*>(memory.data());
        da->version = SQLDA_VERSION1;
        // sqln is the capacity; describe calls put the real count in sqld, which may exceed it.
        da->sqln = static_cast<ISC_SHORT>(n);
    }
};

QMetaType::Type metaTypeOf(int sqlType, int scale)
{
    switch (sqlType) {
    case SQL_VARYING:
    case SQL_TEXT:
        return QMetaType::QString;
    case SQL_LONG:
    case SQL_SHORT:
        // Scaled integers (negative scale, such as a NUMERIC stored as SQL_LONG with scale -2) are
        // read as doubles.
        return scale < 0 ? QMetaType::Double : QMetaType::Int;
    case SQL_INT64:
        return scale < 0 ? QMetaType::Double : QMetaType::LongLong;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return QMetaType::Double;
    case SQL_TIMESTAMP:
        return QMetaType::QDateTime;
    case SQL_TYPE_TIME:
        return QMetaType::QTime;
    case SQL_TYPE_DATE:
        return QMetaType::QDate;
    case SQL_BLOB:
        return QMetaType::QByteArray;
    case SQL_BOOLEAN:
        return QMetaType::Bool;
    default:
        return QMetaType::UnknownType;
    }
}

// Bytes the value of a column needs in its buffer.
int bufferSize(const XSQLVAR& v)
{
    // The low bit of sqltype is the nullable flag and is masked off.
    switch (v.sqltype & ~1) {
    case SQL_VARYING:
        // A VARYING value is a two-byte length followed by up to sqllen bytes.
        return v.sqllen + 2;
    case SQL_BLOB:
    case SQL_ARRAY:
    case SQL_QUAD:
        // Blob-like columns hold only an ISC_QUAD id in the row; the content is read separately.
        return static_cast<int>(sizeof(ISC_QUAD));
    default:
        // At least eight bytes so every fixed-size type fits.
        return std::max<int>(v.sqllen, 8);
    }
}

// Null as Qt's driver sees it: no value, or a null text, date or time.
bool isNullValue(const QVariant& v)
{
    // Besides an empty variant, a null string or byte array, a null date and an invalid date-time
    // or time bind as SQL NULL; an empty but non-null string binds as ''.
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime*>(v.constData())->isValid();
    case QMetaType::QDate:
        return static_cast<const QDate*>(v.constData())->isNull();
    case QMetaType::QTime:
        return !static_cast<const QTime*>(v.constData())->isValid();
    default:
        return false;
    }
}

qint64 scaled(const QVariant& v, int scale)
{
    if (scale < 0)
        return static_cast<qint64>(std::floor(0.5 + v.toDouble() * std::pow(10.0, -scale)));
    return v.toLongLong();
}

// The statement with its named parameters (:NAME) turned into positional ones. Text in quotes
// and comments is left alone.
QString positional(const QString& sql, QStringList& names)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        // Quoted text is copied up to the matching quote; an unterminated quote copies the rest of
        // the statement, since mid stops at the end.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n && sql.at(j) != c)
                ++j;
            out += sql.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            j = j < 0 ? n : j;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n &&
                   (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))) {
            qsizetype j = i + 1;
            while (j < n &&
                   (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_') || sql.at(j) == QLatin1Char('$')))
                ++j;
            names << sql.mid(i + 1, j - i - 1).toUpper();
            out += QLatin1Char('?');
            i = j;
        } else {
            // A bare '?' records an empty name so names stays parallel to parameter positions.
            if (c == QLatin1Char('?'))
                names << QString();
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace

struct FirebirdStatement::Private
{
    // The attachment of the last prepare; bind creates blobs on it and readBlob opens them on it.
    isc_db_handle db = 0;
    isc_stmt_handle stmt = 0;
    isc_tr_handle tr = 0; // the transaction of the last execute (blobs are read in it)
    QString sql;
    QStringList names;
    // Set from sqlInfo in prepare; decides whether execute opens a cursor or uses execute2, and
    // which counts rowsAffected adds.
    int type = 0; // isc_info_sql_stmt_…
    Sqlda in;
    Sqlda out;
    std::vector<Column> columns;
    // Output values of all columns in one block, located by each XSQLVAR's sqldata.
    std::vector<qint64> outBlock;
    // One null indicator per column; a negative value after a fetch means NULL.
    std::vector<short> outNull;
    // Parameters as described; each execute sets the types it binds.
    struct Parameter
    {
        short sqlType = 0;
        short length = 0;
        short scale = 0;
        short subType = 0;
        // Room for any fixed-size value of the described type; bind points sqldata here for every
        // type except text.
        std::vector<qint64> buffer;
        // Holds a text value as length prefix plus UTF-8 bytes, kept alive until the execute that
        // uses it.
        std::vector<char> text;
        short null = 0;
    };
    std::vector<Parameter> parameters;
    bool cursorOpen = false;
    // Set when execute2 has already placed a procedure's single output row, so the next fetch
    // reports it once.
    bool rowReady = false;

    // DSQL_drop releases the handle entirely, unlike the DSQL_close of closeCursor; sql and names
    // survive until the next prepare.
    void drop()
    {
        if (stmt != 0) {
            ISC_STATUS_ARRAY status{};
            FirebirdClient::api().freeStatement(status, &stmt, DSQL_drop);
        }
        stmt = 0;
        cursorOpen = false;
        rowReady = false;
        columns.clear();
        parameters.clear();
    }

    Status bind(int i, const QVariant& v, FirebirdTransaction& transaction);
    Result<QByteArray> readBlob(ISC_QUAD* id) const;
};

FirebirdStatement::FirebirdStatement() : d(std::make_unique<Private>()) {}

FirebirdStatement::~FirebirdStatement()
{
    d->drop();
}

bool FirebirdStatement::isPrepared() const
{
    return d->stmt != 0;
}

QString FirebirdStatement::sql() const
{
    return d->sql;
}

int FirebirdStatement::parameterCount() const
{
    return static_cast<int>(d->parameters.size());
}

const QStringList& FirebirdStatement::parameterNames() const
{
    return d->names;
}

int FirebirdStatement::columnCount() const
{
    return static_cast<int>(d->columns.size());
}

const FirebirdStatement::Column& FirebirdStatement::column(int index) const
{
    return d->columns[static_cast<size_t>(index)];
}

bool FirebirdStatement::hasCursor() const
{
    return d->type == isc_info_sql_stmt_select || d->type == isc_info_sql_stmt_select_for_upd;
}

Status FirebirdStatement::prepare(FirebirdTransaction& transaction, const QString& sql)
{
    // Dropping first means a failing prepare leaves the object unprepared rather than holding the
    // previous statement.
    d->drop();
    d->names.clear();
    d->sql = sql;
    d->db = transaction.attachment();
    // Names are collected while the text is rewritten, before any API call.
    const QByteArray text = positional(sql, d->names).toUtf8();
    ISC_STATUS_ARRAY status{};
    FirebirdClient::api().allocateStatement(status, &d->db, &d->stmt);
    if (FirebirdStatus::failed(status)) {
        d->stmt = 0;
        return FirebirdStatus::toError(status);
    }
    // Takes the error out of the status before freeing the statement, so each failure below leaves
    // isPrepared false.
    auto fail = [this](const ISC_STATUS* s) -> Status {
        const Error e = FirebirdStatus::toError(s);
        d->drop();
        return e;
    };
    // Starts with room for 32 columns; a 40-column select makes prepare report sqld = 40, and
    // describe is repeated with exact capacity.
    d->out.allocate(32);
    // The API takes a pointer to the handle, so a local copy is passed rather than the
    // transaction's own member.
    isc_tr_handle tr = transaction.handle();
    FirebirdClient::api().prepare(status, &tr, &d->stmt, 0, text.constData(), kDialect, d->out.da);
    if (FirebirdStatus::failed(status))
        return fail(status);
    if (d->out.da->sqld > d->out.da->sqln) {
        d->out.allocate(d->out.da->sqld);
        FirebirdClient::api().describe(status, &d->stmt, kDialect, d->out.da);
        if (FirebirdStatus::failed(status))
            return fail(status);
    }
    // Input descriptors start at no fewer than 16 entries and grow the same way as the output
    // ones.
    d->in.allocate(std::max<int>(16, static_cast<int>(d->names.size())));
    FirebirdClient::api().describeBind(status, &d->stmt, kDialect, d->in.da);
    if (FirebirdStatus::failed(status))
        return fail(status);
    if (d->in.da->sqld > d->in.da->sqln) {
        d->in.allocate(d->in.da->sqld);
        FirebirdClient::api().describeBind(status, &d->stmt, kDialect, d->in.da);
        if (FirebirdStatus::failed(status))
            return fail(status);
    }
    char item = isc_info_sql_stmt_type;
    char info[16] = {};
    FirebirdClient::api().sqlInfo(status, &d->stmt, 1, &item, sizeof info, info);
    if (FirebirdStatus::failed(status))
        return fail(status);
    // The reply is the item byte, a two-byte length read by vaxInteger, then the value of that
    // length.
    if (info[0] == isc_info_sql_stmt_type) {
        const short length = static_cast<short>(FirebirdClient::api().vaxInteger(info + 1, 2));
        d->type = static_cast<int>(FirebirdClient::api().vaxInteger(info + 3, length));
    }

    // Output buffers in one block, every value at an 8-byte boundary.
    const int columns = d->out.da->sqld;
    std::vector<int> offsets(static_cast<size_t>(columns));
    int total = 0;
    for (int i = 0; i < columns; ++i) {
        offsets[static_cast<size_t>(i)] = total;
        // Offsets count qint64 slots: a VARCHAR(10) needs 12 bytes, 2 slots, and an INTEGER 8
        // bytes, 1 slot, so these two columns get offsets 0 and 2 and a total of 3.
        total += (bufferSize(d->out.da->sqlvar[i]) + 7) / 8;
    }
    // Kept at least one element so data() stays valid for a statement without columns.
    d->outBlock.assign(static_cast<size_t>(std::max(total, 1)), 0);
    d->outNull.assign(static_cast<size_t>(std::max(columns, 1)), 0);
    d->columns.resize(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i) {
        XSQLVAR& v = d->out.da->sqlvar[i];
        v.sqldata = reinterpret_cast<char*>(d->outBlock.data() + offsets[static_cast<size_t>(i)]);
        v.sqlind = &d->outNull[static_cast<size_t>(i)];
        Column& c = d->columns[static_cast<size_t>(i)];
        // Column names are the aliases, trimmed of padding and upper-cased.
        c.name = QString::fromUtf8(v.aliasname, v.aliasname_length).trimmed().toUpper();
        c.relation = QString::fromUtf8(v.relname, v.relname_length).trimmed();
        c.sqlType = v.sqltype & ~1;
        c.nullable = (v.sqltype & 1) != 0;
        // The subtype is kept for blobs only; for other types sqlsubtype is not used.
        c.subType = c.sqlType == SQL_BLOB ? v.sqlsubtype : 0;
        c.length = v.sqllen;
        c.scale = v.sqlscale;
        c.type = metaTypeOf(c.sqlType, c.sqlType == SQL_BLOB ? 0 : v.sqlscale);
        v.sqltype = static_cast<short>(v.sqltype | 1); // every value may come back null
    }
    const int parameters = d->in.da->sqld;
    d->parameters.resize(static_cast<size_t>(parameters));
    for (int i = 0; i < parameters; ++i) {
        const XSQLVAR& v = d->in.da->sqlvar[i];
        Private::Parameter& p = d->parameters[static_cast<size_t>(i)];
        p.sqlType = static_cast<short>(v.sqltype & ~1);
        p.length = v.sqllen;
        p.scale = v.sqlscale;
        p.subType = v.sqlsubtype;
        // Slots for max(sqllen, 8) bytes rounded up, plus one: a 4-byte INTEGER gets 2 slots (16
        // bytes).
        p.buffer.assign(static_cast<size_t>((std::max<int>(v.sqllen, 8) + 7) / 8 + 1), 0);
    }
    // A positional statement binds its parameters by position alone.
    if (d->names.size() != parameters)
        d->names = QStringList(parameters, QString());
    return {};
}

Status FirebirdStatement::Private::bind(int i, const QVariant& v, FirebirdTransaction& transaction)
{
    XSQLVAR& var = in.da->sqlvar[i];
    Parameter& p = parameters[static_cast<size_t>(i)];
    // Every bind first restores the described type, length, buffer and indicator, since a text
    // parameter retargets them to its own VARCHAR on the previous bind.
    var.sqltype = static_cast<short>(p.sqlType | 1);
    var.sqllen = p.length;
    var.sqlscale = p.scale;
    var.sqldata = reinterpret_cast<char*>(p.buffer.data());
    var.sqlind = &p.null;
    // A null sets the indicator to -1 and leaves the buffer as it is.
    if (isNullValue(v)) {
        p.null = -1;
        return {};
    }
    p.null = 0;
    char* data = var.sqldata;
    // Integer types go through scaled, so a double bound to a NUMERIC column arrives as its scaled
    // integer.
    switch (p.sqlType) {
    case SQL_INT64: {
        const qint64 n = scaled(v, p.scale);
        std::memcpy(data, &n, sizeof n);
        break;
    }
    case SQL_LONG: {
        const qint32 n = static_cast<qint32>(scaled(v, p.scale));
        std::memcpy(data, &n, sizeof n);
        break;
    }
    case SQL_SHORT: {
        const qint16 n = static_cast<qint16>(scaled(v, p.scale));
        std::memcpy(data, &n, sizeof n);
        break;
    }
    case SQL_FLOAT: {
        const float f = static_cast<float>(v.toDouble());
        std::memcpy(data, &f, sizeof f);
        break;
    }
    case SQL_DOUBLE: {
        const double f = v.toDouble();
        std::memcpy(data, &f, sizeof f);
        break;
    }
    case SQL_TIMESTAMP: {
        const QDateTime dt = v.toDateTime();
        ISC_TIMESTAMP ts;
        // Dates count days from kBaseDate; times count ten-thousandths of a second, so
        // milliseconds are multiplied by ten: 00:00:01.500 becomes 15000.
        ts.timestamp_date = static_cast<ISC_DATE>(kBaseDate.daysTo(dt.date()));
        ts.timestamp_time = static_cast<ISC_TIME>(QTime(0, 0).msecsTo(dt.time()) * 10);
        std::memcpy(data, &ts, sizeof ts);
        break;
    }
    case SQL_TYPE_TIME: {
        const ISC_TIME t = static_cast<ISC_TIME>(QTime(0, 0).msecsTo(v.toTime()) * 10);
        std::memcpy(data, &t, sizeof t);
        break;
    }
    case SQL_TYPE_DATE: {
        const ISC_DATE date = static_cast<ISC_DATE>(kBaseDate.daysTo(v.toDate()));
        std::memcpy(data, &date, sizeof date);
        break;
    }
    case SQL_BOOLEAN: {
        const FB_BOOLEAN b = v.toBool() ? FB_TRUE : FB_FALSE;
        std::memcpy(data, &b, sizeof b);
        break;
    }
    case SQL_TEXT:
    case SQL_VARYING: {
        // Sent as a VARCHAR of its own length: the database checks it against the column.
        const QByteArray bytes = v.toString().toUtf8();
        if (bytes.size() > kMaxVarchar)
            return makeError(QStringLiteral("Um texto é longo demais para o banco de dados."));
        // The short length is copied in native byte order ahead of the bytes: "Ação" is 6 UTF-8
        // bytes, so the buffer holds 8.
        const auto length = static_cast<short>(bytes.size());
        p.text.resize(static_cast<size_t>(length) + 2);
        std::memcpy(p.text.data(), &length, sizeof length);
        std::memcpy(p.text.data() + 2, bytes.constData(), static_cast<size_t>(length));
        // The variable is retargeted to the text buffer with its real length, whatever CHAR or
        // VARCHAR size the column described.
        var.sqltype = SQL_VARYING | 1;
        var.sqllen = length;
        var.sqldata = p.text.data();
        break;
    }
    case SQL_BLOB: {
        // Strings are stored as UTF-8, anything else as its byte array.
        const QByteArray bytes = v.typeId() == QMetaType::QString ? v.toString().toUtf8() : v.toByteArray();
        ISC_STATUS_ARRAY status{};
        isc_blob_handle blob = 0;
        ISC_QUAD id{};
        isc_tr_handle tr = transaction.handle();
        // The blob is created in the executing transaction, and its id reaches the parameter
        // buffer only after a successful close.
        FirebirdClient::api().createBlob(status, &db, &tr, &blob, &id, 0, nullptr);
        if (FirebirdStatus::failed(status))
            return FirebirdStatus::toError(status);
        // Segments of at most kBlobChunk: 70000 bytes go as 32768, 32768 and 4464. An empty value
        // makes a blob with no segments.
        for (qsizetype at = 0; at < bytes.size();) {
            const auto chunk = static_cast<unsigned short>(std::min<qsizetype>(bytes.size() - at, kBlobChunk));
            FirebirdClient::api().putSegment(status, &blob, chunk, bytes.constData() + at);
            if (FirebirdStatus::failed(status)) {
                const Error e = FirebirdStatus::toError(status);
                ISC_STATUS_ARRAY ignored{};
                // Cancelling discards the partly written blob; the status of that call is ignored
                // so the write error is the one returned.
                FirebirdClient::api().cancelBlob(ignored, &blob);
                return e;
            }
            at += chunk;
        }
        FirebirdClient::api().closeBlob(status, &blob);
        if (FirebirdStatus::failed(status))
            return FirebirdStatus::toError(status);
        std::memcpy(data, &id, sizeof id);
        break;
    }
    default:
        return makeError(
            QStringLiteral("Tipo de parâmetro que o programa não sabe enviar ao banco de dados (%1).").arg(p.sqlType));
    }
    return {};
}

Status FirebirdStatement::execute(FirebirdTransaction& transaction, const QVariantList& values)
{
    if (d->stmt == 0)
        return makeError(QStringLiteral("Comando do banco de dados não preparado."));
    // Any cursor of the previous execute is closed before the statement runs again.
    closeCursor();
    d->rowReady = false;
    const int count = static_cast<int>(d->parameters.size());
    // Fewer values than parameters is allowed: the missing ones bind an empty QVariant, which is
    // NULL.
    if (values.size() > count)
        return makeError(QStringLiteral("Valores demais para o comando do banco de dados."), d->sql);
    for (int i = 0; i < count; ++i)
        if (Status st = d->bind(i, i < values.size() ? values.at(i) : QVariant(), transaction); !st)
            return st;
    // The input descriptor's count is set to the parameters as described, whatever capacity was
    // allocated.
    d->in.da->sqld = static_cast<ISC_SHORT>(count);
    // Remembered so later blob reads in value use the same transaction.
    d->tr = transaction.handle();
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = transaction.handle();
    // An executable procedure with outputs returns its single row directly into the output
    // buffers, and no cursor is opened.
    if (d->type == isc_info_sql_stmt_exec_procedure && !d->columns.empty()) {
        FirebirdClient::api().execute2(status, &tr, &d->stmt, kDialect, d->in.da, d->out.da);
        if (FirebirdStatus::failed(status))
            return FirebirdStatus::toError(status);
        d->rowReady = true;
        return {};
    }
    FirebirdClient::api().execute(status, &tr, &d->stmt, kDialect, d->in.da);
    if (FirebirdStatus::failed(status))
        return FirebirdStatus::toError(status);
    // Only select statements get a cursor; for other statements fetch reports no rows.
    d->cursorOpen = hasCursor();
    return {};
}

Status FirebirdStatement::executeNamed(FirebirdTransaction& transaction, const QVariantMap& values)
{
    QVariantList positional;
    // Each name looks up its map entry; names are upper-case, so keys must match that form, and a
    // missing key binds NULL. A '?' position looks up the empty key.
    positional.reserve(d->names.size());
    for (const QString& name : std::as_const(d->names))
        positional << values.value(name);
    return execute(transaction, positional);
}

Result<bool> FirebirdStatement::fetch()
{
    if (d->cursorOpen) {
        ISC_STATUS_ARRAY status{};
        const ISC_STATUS r = FirebirdClient::api().fetch(status, &d->stmt, kDialect, d->out.da);
        // 100 is what the fetch returns when no rows are left; the cursor is closed then, and on
        // an error.
        if (r == 100) {
            closeCursor();
            return false;
        }
        if (FirebirdStatus::failed(status)) {
            const Error e = FirebirdStatus::toError(status);
            closeCursor();
            return e;
        }
        return true;
    }
    if (d->rowReady) {
        d->rowReady = false;
        return true;
    }
    // No cursor and no pending procedure row: an execute without results, or the rows are used up.
    return false;
}

Result<QByteArray> FirebirdStatement::Private::readBlob(ISC_QUAD* id) const
{
    ISC_STATUS_ARRAY status{};
    isc_blob_handle blob = 0;
    // Copies because the API takes pointers to handles and the method is const.
    isc_db_handle database = db;
    isc_tr_handle transaction = tr;
    FirebirdClient::api().openBlob(status, &database, &transaction, &blob, id, 0, nullptr);
    if (FirebirdStatus::failed(status))
        return FirebirdStatus::toError(status);
    QByteArray bytes;
    qsizetype read = 0;
    for (;;) {
        // The buffer grows by a chunk before each read and is cut to the bytes received at the
        // end.
        bytes.resize(read + kBlobChunk);
        unsigned short got = 0;
        const ISC_STATUS r = FirebirdClient::api().getSegment(status, &blob, &got, kBlobChunk, bytes.data() + read);
        read += got;
        // 0 means a whole segment was read and isc_segment a partial one; both continue, while end
        // of blob or an error stops.
        if (r == 0 || r == isc_segment)
            continue;
        break;
    }
    bytes.resize(read);
    // Reaching the end of the blob leaves isc_segstr_eof in the status, which is not treated as a
    // failure.
    const bool failed = status[1] != isc_segstr_eof && FirebirdStatus::failed(status);
    const Error error = failed ? FirebirdStatus::toError(status) : Error{};
    // The blob is closed in every case, with its own status so a failing close does not replace
    // the read's error.
    ISC_STATUS_ARRAY closing{};
    FirebirdClient::api().closeBlob(closing, &blob);
    if (failed)
        return error;
    return bytes;
}

Status FirebirdStatement::readValue(int column, Form form, QVariant& out) const
{
    const XSQLVAR& v = d->out.da->sqlvar[column];
    const Column& c = d->columns[static_cast<size_t>(column)];
    // A NULL becomes a null QVariant of the column's type rather than an invalid one.
    if (*v.sqlind < 0) {
        out = QVariant(QMetaType(c.type));
        return {};
    }
    const char* data = v.sqldata;
    switch (c.sqlType) {
    case SQL_VARYING: {
        short length = 0;
        std::memcpy(&length, data, sizeof length);
        out = QString::fromUtf8(data + 2, length);
        break;
    }
    case SQL_TEXT: {
        qsizetype length = v.sqllen;
        // CHAR values come padded to their full length; TrimmedChar removes trailing blanks only.
        if (form == Form::TrimmedChar)
            while (length > 0 && data[length - 1] == ' ')
                --length;
        out = QString::fromUtf8(data, length);
        break;
    }
    case SQL_INT64: {
        qint64 n = 0;
        std::memcpy(&n, data, sizeof n);
        // A scaled value is divided back: 12345 with scale -2 gives 123.45 as a double.
        out = c.scale < 0 ? QVariant(double(n) * std::pow(10.0, c.scale)) : QVariant(qlonglong(n));
        break;
    }
    case SQL_LONG: {
        qint32 n = 0;
        std::memcpy(&n, data, sizeof n);
        out = c.scale < 0 ? QVariant(double(n) * std::pow(10.0, c.scale)) : QVariant(int(n));
        break;
    }
    case SQL_SHORT: {
        qint16 n = 0;
        std::memcpy(&n, data, sizeof n);
        out = c.scale < 0 ? QVariant(double(n) * std::pow(10.0, c.scale)) : QVariant(int(n));
        break;
    }
    case SQL_FLOAT: {
        float f = 0;
        std::memcpy(&f, data, sizeof f);
        out = QVariant(double(f));
        break;
    }
    case SQL_DOUBLE: {
        double f = 0;
        std::memcpy(&f, data, sizeof f);
        out = QVariant(f);
        break;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, data, sizeof ts);
        // Ten-thousandths are divided by ten, so anything finer than a millisecond is dropped.
        out = QDateTime(kBaseDate.addDays(ts.timestamp_date), QTime(0, 0).addMSecs(int(ts.timestamp_time / 10)));
        break;
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t = 0;
        std::memcpy(&t, data, sizeof t);
        out = QTime(0, 0).addMSecs(int(t / 10));
        break;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE date = 0;
        std::memcpy(&date, data, sizeof date);
        out = kBaseDate.addDays(date);
        break;
    }
    case SQL_BOOLEAN: {
        FB_BOOLEAN b = 0;
        std::memcpy(&b, data, sizeof b);
        out = QVariant(b != FB_FALSE);
        break;
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, data, sizeof id);
        // The blob is read from the database on each call; reading the same column twice reads it
        // twice.
        auto bytes = d->readBlob(&id);
        if (!bytes)
            return bytes.error();
        if (form == Form::Text)
            out = QString::fromUtf8(bytes.value());
        else
            out = std::move(bytes).value();
        break;
    }
    default:
        // A type the program does not convert comes back as an invalid QVariant without an error.
        out = QVariant();
        break;
    }
    return {};
}

Result<QVariant> FirebirdStatement::value(int column, Form form) const
{
    QVariant v;
    if (Status st = readValue(column, form, v); !st)
        return st.error();
    return v;
}

Result<int> FirebirdStatement::rowsAffected() const
{
    // The reply holds the item, a two-byte length, then entries of a kind byte, a two-byte length
    // and a count; reading starts at info + 3, past that header.
    char item = isc_info_sql_records;
    char info[64] = {};
    ISC_STATUS_ARRAY status{};
    FirebirdClient::api().sqlInfo(status, &d->stmt, 1, &item, sizeof info, info);
    if (FirebirdStatus::failed(status))
        return FirebirdStatus::toError(status);
    if (info[0] != isc_info_sql_records)
        return 0;
    int total = 0;
    for (const char* p = info + 3; *p != isc_info_end && p < info + sizeof info;) {
        const char kind = *p++;
        const short length = static_cast<short>(FirebirdClient::api().vaxInteger(p, 2));
        p += 2;
        const int count = static_cast<int>(FirebirdClient::api().vaxInteger(p, length));
        p += length;
        // Only the count matching the statement's own type is added, so selected rows never count;
        // an executed procedure adds update, delete and insert counts together.
        const bool counts = (kind == isc_info_req_update_count && d->type == isc_info_sql_stmt_update) ||
                            (kind == isc_info_req_delete_count && d->type == isc_info_sql_stmt_delete) ||
                            (kind == isc_info_req_insert_count && d->type == isc_info_sql_stmt_insert) ||
                            (d->type == isc_info_sql_stmt_exec_procedure &&
                             (kind == isc_info_req_update_count || kind == isc_info_req_delete_count ||
                              kind == isc_info_req_insert_count));
        if (counts)
            total += count;
    }
    return total;
}

void FirebirdStatement::closeCursor()
{
    if (!d->cursorOpen)
        return;
    ISC_STATUS_ARRAY status{};
    // DSQL_close ends the cursor but keeps the prepared statement, so it can be executed again.
    FirebirdClient::api().freeStatement(status, &d->stmt, DSQL_close);
    d->cursorOpen = false;
}

} // namespace quelvo
