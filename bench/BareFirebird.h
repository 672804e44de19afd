#pragma once

#include <QByteArray>
#include <QString>

#include <ibase.h>

namespace quelvo::bench {

// The bare database for comparison: one attachment through the Firebird client library,
// statements prepared and executed with the C API, every column of every row fetched
// (blobs read to the end), nothing converted. It is what the same work costs without the
// program's own layers.
class BareFirebird
{
public:
    BareFirebird() = default;
    ~BareFirebird();
    BareFirebird(const BareFirebird&) = delete;
    BareFirebird& operator=(const BareFirebird&) = delete;

    bool attach(const QString& path, const QString& user = QStringLiteral("SYSDBA"), const QString& password = {});
    void detach();
    bool isAttached() const { return m_db != 0; }

    // Runs a SELECT in its own transaction and fetches every row; returns the number of rows
    // or -1 on error. The text must carry its values as literals (the benchmark's own).
    qint64 select(const QByteArray& sql);
    // Runs each SELECT as select() does; false when any failed.
    bool selectAll(const QList<QByteArray>& selects);
    // Runs statements in one read-write transaction and commits. A statement with one `?`
    // receives `blob` as a blob parameter (the statement's own value); the others run as
    // they are. False on error (the transaction is rolled back).
    bool write(const QList<QByteArray>& statements, const QList<QByteArray>& blobs);

    QString lastError() const { return m_error; }

private:
    bool check(const ISC_STATUS* status);

    isc_db_handle m_db = 0;
    QString m_error;
};

} // namespace quelvo::bench
