#include "core/HomePaths.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace quelvo {

HomePaths::HomePaths(const QString& explicitHome)
{
    QString home = explicitHome;
    if (home.isEmpty())
        home = qEnvironmentVariable("QUELVO_HOME");
    if (home.isEmpty())
        home = QDir(QDir::homePath()).filePath(QStringLiteral("QuelvoMax"));
    m_home = QDir::cleanPath(QDir(home).absolutePath());
}

bool HomePaths::ensureFolders() const
{
    // The home folder holds the database settings with their password and, embedded, the
    // database itself: it is created for its owner only, and kept so.
    const QByteArray home = QFile::encodeName(m_home);
    if (!QDir(m_home).exists()) {
        if (!QDir().mkpath(QFileInfo(m_home).absolutePath()))
            return false;
        if (::mkdir(home.constData(), S_IRWXU) != 0 && !QDir(m_home).exists())
            return false;
    }
    struct stat info
    {
    };
    if (::stat(home.constData(), &info) == 0 && info.st_uid == ::geteuid() && (info.st_mode & 0777) != S_IRWXU)
        ::chmod(home.constData(), S_IRWXU);
    QDir dir;
    for (const QString& sub : {QStringLiteral("Tabelas"), QStringLiteral("Arquivo"), QStringLiteral("Fotos"),
                               QStringLiteral("Logotipos"), QStringLiteral("AV")}) {
        if (!dir.mkpath(file(sub)))
            return false;
    }
    return true;
}

} // namespace quelvo
