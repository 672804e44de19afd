#include "core/HomePaths.h"

#include <QStandardPaths>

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
    QDir dir;
    for (const QString& sub : {QString(), QStringLiteral("Tabelas"), QStringLiteral("Arquivo"), QStringLiteral("Fotos"),
                               QStringLiteral("Logotipos"), QStringLiteral("AV")}) {
        if (!dir.mkpath(sub.isEmpty() ? m_home : file(sub)))
            return false;
    }
    return true;
}

} // namespace quelvo
