#include "data/FirebirdClient.h"

#include <QFile>
#include <QMutex>

#include <atomic>
#include <dlfcn.h>

namespace quelvo {

namespace {

struct Loaded
{
    QString name;
    void* handle = nullptr;
    FirebirdClient client;
};

std::atomic<bool> g_signalsLeftToTheProgram{false};

// Asked before the library shuts itself down: a shutdown because of a signal is refused
// (non-zero) when the program handles the signals.
int confirmShutdown(const int reason, const int, void*)
{
    return reason == fb_shutrsn_signal && g_signalsLeftToTheProgram ? 1 : 0;
}

template <class F> bool resolve(void* handle, const char* symbol, F& target)
{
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
    if (loaded.handle && loaded.name == name)
        return &loaded.client;

    void* handle = dlopen(QFile::encodeName(name).constData(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle)
        return nullptr;
    FirebirdClient client;
    if (!resolve(handle, "isc_attach_database", client.attachDatabase) ||
        !resolve(handle, "isc_detach_database", client.detachDatabase) ||
        !resolve(handle, "isc_dsql_execute_immediate", client.executeImmediate) ||
        !resolve(handle, "fb_interpret", client.interpret) ||
        !resolve(handle, "fb_shutdown_callback", client.shutdownCallback)) {
        dlclose(handle);
        return nullptr;
    }
    ISC_STATUS_ARRAY status{};
    client.shutdownCallback(status, confirmShutdown, fb_shut_confirmation, nullptr);
    // A library loaded before stays loaded: Qt's driver may be using it.
    loaded.name = name;
    loaded.handle = handle;
    loaded.client = client;
    return &loaded.client;
}

} // namespace quelvo
