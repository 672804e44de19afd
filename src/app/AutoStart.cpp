/*
 * Writes and removes an XDG autostart entry in the user's generic config folder, and start-up
 * counts as on exactly while that file exists. The entry's Exec line quotes the program and, when
 * given, the home folder. The file is written through QSaveFile, so a write that fails before
 * commit leaves no partial entry.
 */
#include "app/AutoStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace quelvo {

namespace {

// An argument of an Exec line, quoted by the rules of desktop entries.
QString quoted(const QString& argument)
{
    // Puts a backslash before each double quote, backquote, dollar and backslash, doubles each
    // percent sign and wraps the whole in double quotes: /opt/a$b becomes "/opt/a\$b", and 50%
    // becomes "50%%".
    QString escaped;
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    escaped.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

QString AutoStart::entryPath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("autostart/quelvo.desktop"));
}

bool AutoStart::isOn()
{
    return QFile::exists(entryPath());
}

QString AutoStart::entryText(const QString& program, const QString& homeFolder)
{
    QString exec = quoted(program);
    // With an empty home folder the entry runs the program with no --home argument.
    if (!homeFolder.isEmpty())
        exec += QStringLiteral(" --home ") + quoted(homeFolder);
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Quelvo\n"
                          "Comment=QuelvoMax - medicina do trabalho\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(exec);
}

Status AutoStart::turnOn(const QString& program, const QString& homeFolder)
{
    const QString path = entryPath();
    // mkpath also succeeds when the autostart folder already exists, so only a failure to create
    // it stops here.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return makeError(QStringLiteral("Não foi possível criar a pasta %1.").arg(QFileInfo(path).absolutePath()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return makeError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path), file.errorString());
    file.write(entryText(program, homeFolder).toUtf8());
    if (!file.commit())
        return makeError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path), file.errorString());
    return {};
}

Status AutoStart::turnOff()
{
    const QString path = entryPath();
    // A missing entry already counts as off, so turning off twice is no error.
    if (QFile::exists(path) && !QFile::remove(path))
        return makeError(QStringLiteral("Não foi possível apagar o arquivo %1.").arg(path));
    return {};
}

} // namespace quelvo
