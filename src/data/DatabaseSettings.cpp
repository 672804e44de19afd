/*
 * Reads and writes the DATABASE section of the ini file through IniFile, and turns its CAMINHO
 * value into a DatabaseLocation that tells a server address from a local file path.
 * DatabaseLocation::parse splits the text, connectString joins it back, and check rejects a
 * location before it is used, showing bad characters in a visible <U+XXXX> form. load reads all
 * four keys, read drops the error, write merges the values into whatever the file already holds,
 * and clearNewDatabaseMark removes only the BANCO_NOVO key, saving only when that key was there.
 */
#include "data/DatabaseSettings.h"

#include "core/IniFile.h"

#include <QDir>

namespace quelvo {

namespace {

const QString kCaminho = QStringLiteral("CAMINHO");
const QString kUsuario = QStringLiteral("USUARIO");
const QString kPassword = QStringLiteral("PASSWORD");

// True for C0 controls below 0x20, the range 0x7F–0x9F (DEL and C1 controls), U+FFFD (the Unicode
// replacement character, which stands in for bytes that did not decode) and Unicode noncharacters.
bool isNotText(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFFFD || QChar::isNonCharacter(c);
}

// The path with every character that is not text shown as its code ("<U+0001>").
QString visible(const QString& text)
{
    QString out;
    // toUcs4 yields whole code points, so a character outside the BMP is tested once rather than
    // as two surrogate halves.
    const QList<uint> characters = text.toUcs4();
    for (const char32_t c : characters) {
        // Each rejected character becomes four zero-padded upper-case hex digits, e.g. a tab
        // (0x09) gives "<U+0009>" and 0x9F gives "<U+009F>".
        if (isNotText(c))
            out += QStringLiteral("<U+%1>").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

} // namespace

DatabaseLocation DatabaseLocation::parse(const QString& caminho)
{
    DatabaseLocation loc;
    // Trimming first keeps leading blanks from shifting the colon's index or making a path look
    // relative.
    const QString text = caminho.trimmed();
    // Only the first colon counts, so a Windows-style path after a host ("srv:C:\DB.FDB") keeps
    // its own colon in path.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // "C:\..." and "/..." are paths; "host:..." and "host/port:..." are servers.
    if (colon > 1 && !text.startsWith(QLatin1Char('/'))) {
        QString hostPart = text.left(colon);
        loc.server = true;
        loc.path = text.mid(colon + 1);
        // A slash inside the host part carries the port: "srv/3051:/db.fdb" gives host "srv", port
        // 3051, path "/db.fdb". A port that is not a number reads as 0, which connectString then
        // leaves out.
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

Status DatabaseLocation::check() const
{
    // The text is empty only when CAMINHO was blank, because a server's string always holds its
    // colon.
    const QString shown = connectString();
    if (shown.isEmpty())
        return makeError(QStringLiteral("O arquivo Quelvo.ini não indica o banco de dados (CAMINHO está vazio)."));
    const QList<uint> characters = shown.toUcs4();
    for (const uint c : characters)
        if (isNotText(c))
            return makeError(QStringLiteral("O caminho do banco de dados no arquivo Quelvo.ini está danificado: "
                                            "tem caracteres que não são texto.\n\n%1")
                                 .arg(visible(shown)));
    // A server needs text on both sides of the colon; "srv:" has an empty path and is refused.
    if (server && (host.trimmed().isEmpty() || path.trimmed().isEmpty()))
        return makeError(
            QStringLiteral("O caminho do banco de dados no arquivo Quelvo.ini não está completo:\n%1").arg(shown));
    // A relative path such as "db.fdb" is refused here, before the caller looks for or creates the
    // file.
    if (!server && !QDir::isAbsolutePath(path))
        return makeError(QStringLiteral("O caminho do banco de dados no arquivo Quelvo.ini não é um caminho "
                                        "completo (deve começar na raiz, \"/\"):\n%1")
                             .arg(shown));
    return {};
}

Result<DatabaseSettings> DatabaseSettings::load(const QString& iniPath)
{
    // A missing file comes back as the IniFile error untouched, so callers can tell it apart by
    // its code.
    const Result<IniFile> ini = IniFile::load(iniPath);
    if (!ini)
        return ini.error();
    const IniFile& file = ini.value();
    DatabaseSettings s;
    s.caminho = file.value(kSection, kCaminho);
    s.usuario = file.value(kSection, kUsuario);
    s.password = file.value(kSection, kPassword);
    // The mark counts as set for "S", "SIM" or "1", in any case and with blanks around; any other
    // value, or a missing key, is false.
    const QString mark = file.value(kSection, kNewDatabaseKey).trimmed().toUpper();
    s.newDatabase = mark == QLatin1String("S") || mark == QLatin1String("SIM") || mark == QLatin1String("1");
    return s;
}

std::optional<DatabaseSettings> DatabaseSettings::read(const QString& iniPath)
{
    Result<DatabaseSettings> loaded = load(iniPath);
    if (!loaded)
        return std::nullopt;
    return std::move(loaded).value();
}

Status DatabaseSettings::write(const QString& iniPath) const
{
    // loadOrEmpty lets write create the file when it does not exist yet, while an existing file
    // keeps its other lines.
    Result<IniFile> ini = IniFile::loadOrEmpty(iniPath);
    if (!ini)
        return ini.error();
    IniFile& file = ini.value();
    // A failing key returns before save, so the file on disk is left exactly as it was.
    for (const auto& [key, value] : {std::pair{kCaminho, caminho}, {kUsuario, usuario}, {kPassword, password}})
        if (const Status st = file.setValue(kSection, key, value); !st)
            return st;
    // Clearing the flag removes the key instead of writing a negative value, so reading it back
    // still gives false.
    if (newDatabase) {
        if (const Status st = file.setValue(kSection, kNewDatabaseKey, QStringLiteral("S")); !st)
            return st;
    } else {
        file.remove(kSection, kNewDatabaseKey);
    }
    return file.save(iniPath);
}

Status DatabaseSettings::clearNewDatabaseMark(const QString& iniPath)
{
    Result<IniFile> ini = IniFile::load(iniPath);
    if (!ini)
        return ini.error();
    // remove reports false when the key was absent; then nothing is saved and the call still
    // succeeds.
    if (!ini.value().remove(kSection, kNewDatabaseKey))
        return {};
    return ini.value().save(iniPath);
}

} // namespace quelvo
