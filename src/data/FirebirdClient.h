#pragma once

#include <QString>

#include <ibase.h>

namespace quelvo {

// The Firebird client library, loaded when the program first needs it instead of being
// linked, so that a workstation without Firebird gets the program's own message ("Instale o
// Firebird antes.") rather than a failure of the system's loader. The library is
// "libfbclient.so.2"; the environment variable QUELVO_FBCLIENT names another file to load.
//
// Holds the calls of the client's C API the program makes itself: creating a database,
// switching its synchronous writes, and the statements, transactions and blobs of the record
// sets' reads and saves (on the attachment Qt's driver opened, from the same library).
class FirebirdClient
{
public:
    static inline const char* const kLibrary = "libfbclient.so.2";
    static inline const char* const kOverrideVariable = "QUELVO_FBCLIENT";

    // The loaded library, or null when it cannot be loaded.
    static const FirebirdClient* load();
    // On SIGINT and SIGTERM the library itself closes every connection, from a thread of its
    // own, while the program may still be using them (and while it ends). A program that ends
    // cleanly on those signals by itself calls this, and the library leaves them to it.
    static void leaveSignalsToTheProgram();
    // The loaded library where a connection is already open (and so the library loaded).
    static const FirebirdClient& api();
    // The file that load() opens.
    static QString libraryName();

    decltype(&::isc_attach_database) attachDatabase = nullptr;
    decltype(&::isc_detach_database) detachDatabase = nullptr;
    decltype(&::isc_dsql_execute_immediate) executeImmediate = nullptr;
    decltype(&::fb_interpret) interpret = nullptr;
    decltype(&::fb_shutdown_callback) shutdownCallback = nullptr;
    decltype(&::isc_dsql_allocate_statement) allocateStatement = nullptr;
    decltype(&::isc_cancel_blob) cancelBlob = nullptr;
    decltype(&::isc_close_blob) closeBlob = nullptr;
    decltype(&::isc_commit_transaction) commitTransaction = nullptr;
    decltype(&::isc_create_blob2) createBlob = nullptr;
    decltype(&::isc_dsql_describe) describe = nullptr;
    decltype(&::isc_dsql_describe_bind) describeBind = nullptr;
    decltype(&::isc_dsql_execute) execute = nullptr;
    decltype(&::isc_dsql_execute2) execute2 = nullptr;
    decltype(&::isc_dsql_fetch) fetch = nullptr;
    decltype(&::isc_dsql_free_statement) freeStatement = nullptr;
    decltype(&::isc_get_segment) getSegment = nullptr;
    decltype(&::isc_open_blob2) openBlob = nullptr;
    decltype(&::isc_dsql_prepare) prepare = nullptr;
    decltype(&::isc_put_segment) putSegment = nullptr;
    decltype(&::isc_rollback_transaction) rollbackTransaction = nullptr;
    decltype(&::isc_dsql_sql_info) sqlInfo = nullptr;
    decltype(&::isc_start_transaction) startTransaction = nullptr;
    decltype(&::isc_vax_integer) vaxInteger = nullptr;
};

} // namespace quelvo
