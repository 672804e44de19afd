/*
 * Runs one writing transaction on the database's attachment. run() drives start, the caller's
 * body, and then commit or rollback. The statement helpers execute prepared statements inside the
 * transaction and close any cursor they open.
 */
#include "data/WriteTransaction.h"

#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/FirebirdStatement.h"

namespace quelvo {

WriteTransaction::WriteTransaction(Database& db) : m_db(db) {}

WriteTransaction::~WriteTransaction() = default; // the transaction's own destructor rolls back

Status WriteTransaction::run(Database& db, const std::function<Status(WriteTransaction&)>& body)
{
    WriteTransaction t(db);
    Status st = t.start();
    // A failed start skips both the body and the commit, and rollbackAfter then finds no active
    // transaction.
    if (st)
        st = body(t);
    if (st)
        st = t.commit();
    else
        t.rollbackAfter(st.error());
    // The error of whichever step failed passes through noteError, and its result is returned.
    if (!st)
        return db.noteError(st.error());
    return {};
}

Status WriteTransaction::start()
{
    // A handle of 0 means no attachment, reported as not connected before the client library is
    // called.
    if (m_db.attachmentHandle() == 0)
        return m_db.noteError(DatabaseError::notConnected());
    return m_transaction.start(m_db.attachmentHandle(), FirebirdTransaction::Mode::Write, m_db.lockTimeout());
}

Status WriteTransaction::exec(const QString& sql, const QVariantList& values)
{
    auto statement = m_db.prepared(sql, m_transaction);
    if (!statement)
        return statement.error();
    FirebirdStatement& s = *statement.value();
    Status st = s.execute(m_transaction, values);
    // exec reads no rows, so a cursor opened by a selecting statement is closed straight away.
    if (st && s.hasCursor())
        s.closeCursor();
    return st;
}

Result<QVariant> WriteTransaction::scalar(const QString& sql, const QVariantList& values)
{
    auto statement = m_db.prepared(sql, m_transaction);
    if (!statement)
        return statement.error();
    FirebirdStatement& s = *statement.value();
    if (Status st = s.execute(m_transaction, values); !st)
        return st.error();
    auto fetched = s.fetch();
    // The cursor is closed on a failed fetch as well as on success.
    if (!fetched) {
        s.closeCursor();
        return fetched.error();
    }
    // A query without rows gives a null QVariant, which count() turns into 0.
    auto value = fetched.value() ? s.value(0) : Result<QVariant>(QVariant());
    s.closeCursor();
    return value;
}

Result<int> WriteTransaction::count(const QString& sql, const QVariantList& values)
{
    auto value = scalar(sql, values);
    if (!value)
        return value.error();
    return value.value().toInt();
}

Status WriteTransaction::commit()
{
    return m_transaction.commit();
}

void WriteTransaction::rollbackAfter(const Error& cause)
{
    // After a commit or a failed start there is nothing active, so nothing is sent.
    if (m_transaction.isActive())
        m_transaction.rollbackAfter(cause);
}

} // namespace quelvo
