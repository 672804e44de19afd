#pragma once

#include "core/Result.h"
#include "data/FirebirdTransaction.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace quelvo {

class Database;

// One writing transaction of the client library on the database's attachment, for a module's
// operation of several statements that stand or fall together (a deletion with its checks).
// Read committed, waiting for a row another workstation holds at most the database's lock
// timeout. What is not committed is rolled back when the object goes; after a lost connection
// the transaction is let go without a word to the server.
class WriteTransaction
{
public:
    explicit WriteTransaction(Database& db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    // Runs `body` in one transaction: committed when it returns success, rolled back
    // otherwise. Errors are noted on the database (a lost connection) and returned.
    static Status run(Database& db, const std::function<Status(WriteTransaction&)>& body);

    Status start();
    Status exec(const QString& sql, const QVariantList& values = {});
    // First column of the first row (null when there is none).
    Result<QVariant> scalar(const QString& sql, const QVariantList& values = {});
    // scalar() as a whole number (0 when there is no row).
    Result<int> count(const QString& sql, const QVariantList& values = {});
    // Commits; a commit the database refuses is rolled back.
    Status commit();
    void rollbackAfter(const Error& cause);

    Database& database() const { return m_db; }
    FirebirdTransaction& transaction() { return m_transaction; }

private:
    Database& m_db;
    FirebirdTransaction m_transaction;
};

} // namespace quelvo
