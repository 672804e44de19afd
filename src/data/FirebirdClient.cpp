/*
 * Loads the Firebird client library with dlopen at run time and fills a FirebirdClient table of
 * function pointers from its exported symbols. One loaded copy is kept in function-local statics
 * behind a mutex, and load hands back that same table while the library name stays the same. api
 * is the form for callers that need the library, ending the program when it is absent. Right after
 * a load, a shutdown-confirmation callback is registered, which leaveSignalsToTheProgram later
 * switches through a shared atomic flag.
 */
#include "data/FirebirdClient.h"

#include <QFile>
#include <QMutex>

#include <atomic>
#include <dlfcn.h>

namespace quelvo {

namespace {

// What the last successful load produced: the file name it used, the dlopen handle and the
// resolved table.
struct Loaded
{
    QString name;
    void* handle = nullptr;
    FirebirdClient client;
};

// Atomic because confirmShutdown reads it from the library's own thread while the program may set
// it from another.
std::atomic<bool> g_signalsLeftToTheProgram{false};

// Asked before the library shuts itself down: a shutdown because of a signal is refused
// (non-zero) when the program handles the signals.
int confirmShutdown(const int reason, const int, void*)
{
    // The flag is read at each shutdown request, so leaveSignalsToTheProgram also takes effect
    // when called after load; shutdowns for any other reason are always confirmed.
    return reason == fb_shutrsn_signal && g_signalsLeftToTheProgram ? 1 : 0;
}

template <class F> bool resolve(void* handle, const char* symbol, F& target)
{
    // dlsym's void pointer is cast to the member's own function-pointer type; a missing symbol
    // leaves null and returns false.
    target = reinterpret_cast<F>(dlsym(handle, symbol));
    return target != nullptr;
}

} // namespace

void FirebirdClient::leaveSignalsToTheProgram()
{
    g_signalsLeftToTheProgram = true;
}

QString FirebirdClient::libraryName()
{
    const QString chosen = qEnvironmentVariable(kOverrideVariable);
    return chosen.isEmpty() ? QString::fromLatin1(kLibrary) : chosen;
}

const FirebirdClient* FirebirdClient::load()
{
    static QMutex mutex;
    static Loaded loaded;
    const QMutexLocker lock(&mutex);
    const QString name = libraryName();
    // A changed QUELVO_FBCLIENT value gives a different name, so the new file is loaded instead of
    // reusing the cached one.
    if (loaded.handle && loaded.name == name)
        return &loaded.client;

    // RTLD_NOW binds every symbol now, so a library with unresolved dependencies fails here;
    // RTLD_GLOBAL makes its symbols visible to libraries loaded later.
    void* handle = dlopen(QFile::encodeName(name).constData(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle)
        return nullptr;
    FirebirdClient client;
    // A library lacking any one of these symbols is closed again and treated as not loadable,
    // leaving the earlier table, if any, unchanged.
    if (!resolve(handle, "isc_attach_database", client.attachDatabase) ||
        !resolve(handle, "isc_detach_database", client.detachDatabase) ||
        !resolve(handle, "isc_dsql_execute_immediate", client.executeImmediate) ||
        !resolve(handle, "fb_interpret", client.interpret) ||
        !resolve(handle, "fb_shutdown_callback", client.shutdownCallback) ||
        !resolve(handle, "isc_dsql_allocate_statement", client.allocateStatement) ||
        !resolve(handle, "isc_cancel_blob", client.cancelBlob) ||
        !resolve(handle, "isc_close_blob", client.closeBlob) ||
        !resolve(handle, "isc_commit_transaction", client.commitTransaction) ||
        !resolve(handle, "isc_create_blob2", client.createBlob) ||
        !resolve(handle, "isc_dsql_describe", client.describe) ||
        !resolve(handle, "isc_dsql_describe_bind", client.describeBind) ||
        !resolve(handle, "isc_dsql_execute", client.execute) ||
        !resolve(handle, "isc_dsql_execute2", client.execute2) || !resolve(handle, "isc_dsql_fetch", client.fetch) ||
        !resolve(handle, "isc_dsql_free_statement", client.freeStatement) ||
        !resolve(handle, "isc_get_segment", client.getSegment) || !resolve(handle, "isc_open_blob2", client.openBlob) ||
        !resolve(handle, "isc_dsql_prepare", client.prepare) ||
        !resolve(handle, "isc_put_segment", client.putSegment) ||
        !resolve(handle, "isc_rollback_transaction", client.rollbackTransaction) ||
        !resolve(handle, "isc_dsql_sql_info", client.sqlInfo) ||
        !resolve(handle, "isc_start_transaction", client.startTransaction) ||
        !resolve(handle, "isc_vax_integer", client.vaxInteger)) {
        dlclose(handle);
        return nullptr;
    }
    ISC_STATUS_ARRAY status{};
    // The status of the registration is not examined.
    client.shutdownCallback(status, confirmShutdown, fb_shut_confirmation, nullptr);
    // A library loaded before stays loaded: Qt's driver may be using it.
    loaded.name = name;
    loaded.handle = handle;
    loaded.client = client;
    return &loaded.client;
}

const FirebirdClient& FirebirdClient::api()
{
    const FirebirdClient* client = load();
    // Every caller works on an open attachment, which needed the library.
    if (!client)
        qFatal("Biblioteca do Firebird não carregada: %s", qPrintable(libraryName()));
    return *client;
}

} // namespace quelvo
