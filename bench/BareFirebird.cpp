/*
 * Talks to the Firebird client library directly, as the bare side the benches measure against.
 * attach opens the one connection held in m_db, which detach closes and which the destructor and
 * each new attach also close. select and write each run in a transaction of their own on that
 * connection. Every failing client call passes through check, which leaves the library's messages
 * in m_error.
 */
#include "BareFirebird.h"

#include <QList>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace quelvo::bench {

namespace {

// Appends one parameter-buffer entry: the tag, one byte holding the value's length, then the
// value's bytes.
void addClumplet(QByteArray& buffer, char tag, const QByteArray& value)
{
    buffer += tag;
    buffer += static_cast<char>(value.size());
    buffer += value;
}

} // namespace

BareFirebird::~BareFirebird()
{
    detach();
}

// Returns true when the vector holds no error, which the library marks as 1 followed by a nonzero
// code; otherwise m_error is replaced by every message fb_interpret yields while it walks the
// vector, one per line.
bool BareFirebird::check(const ISC_STATUS* status)
{
    if (!(status[0] == 1 && status[1] != 0))
        return true;
    m_error.clear();
    const ISC_STATUS* vector = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0)
        m_error += QString::fromLocal8Bit(buffer) + QLatin1Char('\n');
    return false;
}

bool BareFirebird::attach(const QString& path, const QString& user, const QString& password)
{
    // Closes any earlier connection first, then asks for the given user and password with UTF8 as
    // the connection's character set.
    detach();
    QByteArray dpb;
    dpb += static_cast<char>(isc_dpb_version1);
    addClumplet(dpb, isc_dpb_user_name, user.toUtf8());
    addClumplet(dpb, isc_dpb_password, password.toUtf8());
    addClumplet(dpb, isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
    const QByteArray name = path.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_attach_database(status, 0, name.constData(), &m_db, static_cast<short>(dpb.size()), dpb.constData());
    if (!check(status)) {
        // A failed attach leaves m_db at 0, so detach and the destructor then do nothing with it.
        m_db = 0;
        return false;
    }
    return true;
}

void BareFirebird::detach()
{
    // Does nothing without a connection; the detach status is not read, and m_db is zeroed either
    // way.
    if (m_db == 0)
        return;
    ISC_STATUS_ARRAY status{};
    isc_detach_database(status, &m_db);
    m_db = 0;
}

// Returns the rows fetched, or -1 when starting, preparing, executing or fetching fails; once the
// statement is allocated, every path drops it and commits the read-only, no-wait transaction.
qint64 BareFirebird::select(const QByteArray& sql)
{
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = 0;
    static char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
    isc_start_transaction(status, &tr, 1, &m_db, static_cast<unsigned short>(sizeof tpb), tpb);
    if (!check(status))
        return -1;
    isc_stmt_handle stmt = 0;
    isc_dsql_allocate_statement(status, &m_db, &stmt);
    if (!check(status)) {
        isc_rollback_transaction(status, &tr);
        return -1;
    }
    std::vector<char> daMemory(XSQLDA_LENGTH(1));
    auto* da = reinterpret_cast<XSQLDA*>(daMemory.data());
    da->version = SQLDA_VERSION1;
    da->sqln = 1;
    qint64 rows = -1;
    isc_dsql_prepare(status, &tr, &stmt, 0, sql.constData(), SQL_DIALECT_V6, da);
    if (check(status)) {
        // The first prepare describes at most one column, so a query with more, e.g. sqld 5, gets
        // a descriptor rebuilt as XSQLDA_LENGTH(5) and described again.
        if (da->sqld > da->sqln) {
            const int n = da->sqld;
            daMemory.assign(XSQLDA_LENGTH(n), 0);
            da = reinterpret_cast<XSQLDA*>(daMemory.data());
            da->version = SQLDA_VERSION1;
            da->sqln = static_cast<ISC_SHORT>(n);
            isc_dsql_describe(status, &stmt, SQL_DIALECT_V6, da);
        }
        std::vector<std::unique_ptr<char[]>> buffers;
        std::vector<short> indicators(static_cast<std::size_t>(std::max<int>(1, da->sqld)));
        for (int i = 0; i < da->sqld; ++i) {
            XSQLVAR& v = da->sqlvar[i];
            const int type = v.sqltype & ~1;
            // A VARYING column needs two extra bytes for its length prefix, and every buffer gets
            // at least 8 bytes.
            const int size = type == SQL_VARYING ? v.sqllen + 2 : v.sqllen;
            buffers.push_back(std::make_unique<char[]>(static_cast<std::size_t>(std::max(size, 8))));
            v.sqldata = buffers.back().get();
            v.sqlind = &indicators[static_cast<std::size_t>(i)];
        }
        isc_dsql_execute(status, &tr, &stmt, SQL_DIALECT_V6, nullptr);
        if (check(status)) {
            rows = 0;
            char segment[8192];
            ISC_STATUS fetched = 0;
            while ((fetched = isc_dsql_fetch(status, &stmt, SQL_DIALECT_V6, da)) == 0) {
                ++rows;
                for (int i = 0; i < da->sqld; ++i) {
                    XSQLVAR& v = da->sqlvar[i];
                    // Each non-null blob in the row is opened and read segment by segment, so its
                    // content is fetched and not only its id; isc_segment means a partial segment,
                    // and reading goes on.
                    if ((v.sqltype & ~1) != SQL_BLOB || (v.sqlind && *v.sqlind < 0))
                        continue;
                    isc_blob_handle blob = 0;
                    ISC_STATUS_ARRAY blobStatus{};
                    isc_open_blob2(blobStatus, &m_db, &tr, &blob, reinterpret_cast<ISC_QUAD*>(v.sqldata), 0, nullptr);
                    unsigned short got = 0;
                    ISC_STATUS r = 0;
                    do {
                        r = isc_get_segment(blobStatus, &blob, &got, sizeof segment, segment);
                    } while (r == 0 || r == isc_segment);
                    isc_close_blob(blobStatus, &blob);
                }
            }
            // The loop ends on 100 without an error; any other nonzero fetch result is checked and
            // turns the count into -1.
            if (fetched != 100 && !check(status))
                rows = -1;
        }
    }
    ISC_STATUS_ARRAY freeStatus{};
    isc_dsql_free_statement(freeStatus, &stmt, DSQL_drop);
    isc_commit_transaction(freeStatus, &tr);
    return rows;
}

// One read-committed write transaction that waits on locks holds every statement; the first
// failure rolls it back and returns false with m_error set, and the commit's own status gives the
// result.
bool BareFirebird::write(const QList<QByteArray>& statements, const QList<QByteArray>& blobs)
{
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = 0;
    static char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
    isc_start_transaction(status, &tr, 1, &m_db, static_cast<unsigned short>(sizeof tpb), tpb);
    if (!check(status))
        return false;
    auto fail = [&] {
        ISC_STATUS_ARRAY rollbackStatus{};
        isc_rollback_transaction(rollbackStatus, &tr);
        return false;
    };
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const QByteArray& sql = statements.at(i);
        if (!sql.contains('?')) {
            isc_dsql_execute_immediate(status, &m_db, &tr, 0, sql.constData(), SQL_DIALECT_V6, nullptr);
            if (!check(status))
                return fail();
            continue;
        }
        // The blob is written first, then its id is the statement's parameter.
        const QByteArray bytes = blobs.value(i);
        // A statement with '?' takes its blob from the same index in blobs; a missing entry gives
        // an empty array and so an empty blob.
        ISC_QUAD id{};
        isc_blob_handle blob = 0;
        isc_create_blob2(status, &m_db, &tr, &blob, &id, 0, nullptr);
        if (!check(status))
            return fail();
        // Written in pieces of at most 32768 bytes, which fit the unsigned short length; e.g.
        // 70000 bytes go as 32768, 32768 and 4464.
        for (qsizetype at = 0; at < bytes.size(); at += 32768) {
            const auto n = static_cast<unsigned short>(std::min<qsizetype>(32768, bytes.size() - at));
            isc_put_segment(status, &blob, n, bytes.constData() + at);
            if (!check(status))
                return fail();
        }
        isc_close_blob(status, &blob);
        if (!check(status))
            return fail();
        // The new blob's id is the statement's only input; the added 1 in the type marks the
        // parameter nullable, and the indicator 0 says it is not null.
        std::vector<char> daMemory(XSQLDA_LENGTH(1), 0);
        auto* da = reinterpret_cast<XSQLDA*>(daMemory.data());
        da->version = SQLDA_VERSION1;
        da->sqln = 1;
        da->sqld = 1;
        XSQLVAR& v = da->sqlvar[0];
        v.sqltype = SQL_BLOB + 1;
        v.sqllen = sizeof(ISC_QUAD);
        v.sqldata = reinterpret_cast<char*>(&id);
        short notNull = 0;
        v.sqlind = &notNull;
        isc_dsql_execute_immediate(status, &m_db, &tr, 0, sql.constData(), SQL_DIALECT_V6, da);
        if (!check(status))
            return fail();
    }
    isc_commit_transaction(status, &tr);
    return check(status);
}

// Runs every query even after one fails and returns false if any did; m_error then holds the
// messages of the last one that failed.
bool BareFirebird::selectAll(const QList<QByteArray>& selects)
{
    bool ok = true;
    for (const QByteArray& s : selects)
        if (select(s) < 0)
            ok = false;
    return ok;
}

} // namespace quelvo::bench
