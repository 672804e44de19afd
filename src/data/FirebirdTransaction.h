#pragma once

#include "core/Result.h"

#include <QtGlobal>

namespace quelvo {

// A transaction started through the Firebird client library on a connection's attachment,
// whose handle this object keeps for as long as the transaction lives: a commit the database
// refuses is rolled back here, so the transaction and its row locks never stay open on the
// server. Statements run in it through FirebirdStatement.
class FirebirdTransaction
{
public:
    enum class Mode {
        Read,  // read only, read committed (record versions), never waits
        Write, // read committed (record versions), waits for a row lock at most the lock timeout
    };

    FirebirdTransaction() = default;
    ~FirebirdTransaction();
    FirebirdTransaction(const FirebirdTransaction&) = delete;
    FirebirdTransaction& operator=(const FirebirdTransaction&) = delete;

    // `attachment` is the connection's isc_db_handle; `lockTimeoutSeconds` counts for Write.
    Status start(quint32 attachment, Mode mode, int lockTimeoutSeconds = 0);
    // Commits; when the commit fails, rolls back and returns the commit's error.
    Status commit();
    void rollback();
    // Lets the transaction go without a word to the server: after the connection was lost a
    // rollback may never be answered, and the server ends the transaction with the attachment.
    void abandon() { m_handle = 0; }
    // Rolls back, or abandons when `cause` says the connection was lost.
    void rollbackAfter(const Error& cause);

    bool isActive() const { return m_handle != 0; }
    quint32 handle() const { return m_handle; }
    quint32 attachment() const { return m_attachment; }
    // The address of the handle, as the client library's calls take it.
    quint32* handlePointer() { return &m_handle; }
    quint32* attachmentPointer() { return &m_attachment; }

private:
    quint32 m_attachment = 0;
    quint32 m_handle = 0;
};

} // namespace quelvo
