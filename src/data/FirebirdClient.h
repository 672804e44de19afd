#pragma once

#include <QString>

#include <ibase.h>

namespace quelvo {

// The Firebird client library, loaded when the program first needs it instead of being
// linked, so that a workstation without Firebird gets the program's own message ("Instale o
// Firebird antes.") rather than a failure of the system's loader. The library is
// "libfbclient.so.2"; the environment variable QUELVO_FBCLIENT names another file to load.
//
// Holds the few calls of the client's C API the program makes itself (creating a database,
// switching its synchronous writes); every query goes through Qt's driver, which loads the
// same library.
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
    // The file that load() opens.
    static QString libraryName();

    decltype(&::isc_attach_database) attachDatabase = nullptr;
    decltype(&::isc_detach_database) detachDatabase = nullptr;
    decltype(&::isc_dsql_execute_immediate) executeImmediate = nullptr;
    decltype(&::fb_interpret) interpret = nullptr;
    decltype(&::fb_shutdown_callback) shutdownCallback = nullptr;
};

} // namespace quelvo
