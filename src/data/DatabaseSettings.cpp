#include "data/DatabaseSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace quelvo {

DatabaseLocation DatabaseLocation::parse(const QString& caminho)
{
    DatabaseLocation loc;
    const QString text = caminho.trimmed();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // "C:\..." and "/..." are paths; "host:..." and "host/port:..." are servers.
    if (colon > 1 && !text.startsWith(QLatin1Char('/'))) {
        QString hostPart = text.left(colon);
        loc.server = true;
        loc.path = text.mid(colon + 1);
        const qsizetype slash = hostPart.indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            loc.port = hostPart.mid(slash + 1).toInt();
            hostPart = hostPart.left(slash);
        }
        loc.host = hostPart;
    } else {
        loc.path = text;
    }
    return loc;
}

QString DatabaseLocation::connectString() const
{
    if (!server)
        return path;
    QString s = host;
    if (port > 0)
        s += QLatin1Char('/') + QString::number(port);
    return s + QLatin1Char(':') + path;
}

// Quelvo.ini is a plain Windows-style INI file whose values hold raw backslashes
// ("C:\QUELVOMAX\..."), so it is read and written literally, without escape rules.
std::optional<DatabaseSettings> DatabaseSettings::read(const QString& iniPath)
{
    QFile file(iniPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    DatabaseSettings s;
    bool inDatabase = false;
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inDatabase = line.compare(QStringLiteral("[DATABASE]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inDatabase || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toUpper();
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("CAMINHO"))
            s.caminho = value;
        else if (key == QLatin1String("USUARIO"))
            s.usuario = value;
        else if (key == QLatin1String("PASSWORD"))
            s.password = value;
    }
    return s;
}

Status DatabaseSettings::write(const QString& iniPath) const
{
    QSaveFile file(iniPath);
    if (!file.open(QIODevice::WriteOnly))
        return makeError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(iniPath), file.errorString());
    const QString text =
        QStringLiteral("[DATABASE]\r\nCAMINHO=%1\r\nUSUARIO=%2\r\nPASSWORD=%3\r\n").arg(caminho, usuario, password);
    file.write(text.toLatin1());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!file.commit())
        return makeError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(iniPath), file.errorString());
    return {};
}

} // namespace quelvo
