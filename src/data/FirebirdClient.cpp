#include "data/FirebirdClient.h"

#include <QFile>
#include <QMutex>

#include <dlfcn.h>

namespace quelvo {

namespace {

struct Loaded
{
    QString name;
    void* handle = nullptr;
    FirebirdClient client;
};

template <class F> bool resolve(void* handle, const char* symbol, F& target)
{
    target = reinterpret_cast<F>(dlsym(handle, symbol));
    return target != nullptr;
}

} // namespace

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
        !resolve(handle, "fb_interpret", client.interpret)) {
        dlclose(handle);
        return nullptr;
    }
    // A library loaded before stays loaded: Qt's driver may be using it.
    loaded.name = name;
    loaded.handle = handle;
    loaded.client = client;
    return &loaded.client;
}

} // namespace quelvo
