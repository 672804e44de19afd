/*
 * Keeps one Firebird transaction handle per object: start builds a parameter buffer and opens the
 * transaction on the stored attachment, and commit and rollback end it and zero the handle. A zero
 * handle means no transaction, so commit and rollback on an idle object do nothing, and the
 * destructor rolls back whatever was never committed.
 */
#include "data/FirebirdTransaction.h"

#include "data/DatabaseError.h"
#include "data/FirebirdClient.h"
#include "data/FirebirdStatus.h"

#include <QByteArray>

namespace quelvo {

// The header keeps both handles as quint32 and hands out their addresses to the client library,
// which only works if the sizes match.
static_assert(sizeof(isc_db_handle) == sizeof(quint32) && sizeof(isc_tr_handle) == sizeof(quint32),
              "handles of the Firebird client library are 32-bit numbers");

FirebirdTransaction::~FirebirdTransaction()
{
    rollback();
}

Status FirebirdTransaction::start(quint32 attachment, Mode mode, int lockTimeoutSeconds)
{
    // Ends any transaction still held, so a second start never loses a live handle.
    rollback();
    m_attachment = attachment;
    QByteArray tpb;
    tpb += static_cast<char>(isc_tpb_version3);
    if (mode == Mode::Read) {
        tpb += static_cast<char>(isc_tpb_read);
        tpb += static_cast<char>(isc_tpb_read_committed);
        tpb += static_cast<char>(isc_tpb_rec_version);
        tpb += static_cast<char>(isc_tpb_nowait);
    } else {
        tpb += static_cast<char>(isc_tpb_write);
        tpb += static_cast<char>(isc_tpb_read_committed);
        tpb += static_cast<char>(isc_tpb_rec_version);
        tpb += static_cast<char>(isc_tpb_wait);
        if (lockTimeoutSeconds > 0) {
            // The timeout: its length in bytes, then the value, least significant byte first.
            const quint32 seconds = static_cast<quint32>(lockTimeoutSeconds);
            tpb += static_cast<char>(isc_tpb_lock_timeout);
            tpb += static_cast<char>(4);
            for (int i = 0; i < 4; ++i)
                tpb += static_cast<char>((seconds >> (8 * i)) & 0xFF);
        }
    }
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = m_attachment;
    isc_tr_handle tr = 0;
    FirebirdClient::api().startTransaction(status, &tr, 1, &db, static_cast<unsigned short>(tpb.size()),
                                           tpb.constData());
    if (FirebirdStatus::failed(status))
        return FirebirdStatus::toError(status);
    // The handle is kept only on success; after a failed start the object stays inactive.
    m_handle = tr;
    return {};
}

Status FirebirdTransaction::commit()
{
    if (m_handle == 0)
        return {};
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = m_handle;
    FirebirdClient::api().commitTransaction(status, &tr);
    if (!FirebirdStatus::failed(status)) {
        m_handle = 0;
        return {};
    }
    // The error is taken before rolling back, and the rollback's own status is discarded, so the
    // caller sees why the commit failed.
    const Error error = FirebirdStatus::toError(status);
    rollbackAfter(error);
    return error;
}

void FirebirdTransaction::rollback()
{
    if (m_handle == 0)
        return;
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = m_handle;
    FirebirdClient::api().rollbackTransaction(status, &tr);
    // Whatever the outcome the handle is given up: when the connection is gone the server
    // ends the transaction with the attachment.
    m_handle = 0;
}

void FirebirdTransaction::rollbackAfter(const Error& cause)
{
    if (DatabaseError::isConnectionLost(cause))
        abandon();
    else
        rollback();
}

} // namespace quelvo
