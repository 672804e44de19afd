#pragma once

#include "core/Result.h"

#include <QString>

#include <optional>

namespace quelvo {

// Where the database is: "host[/port]:path" names a Firebird server, a plain path the
// embedded engine (a one-letter prefix such as "C:" is a drive letter, not a host).
struct DatabaseLocation
{
    bool server = false;
    QString host;
    int port = 0;
    QString path;

    static DatabaseLocation parse(const QString& caminho);
    // The name the Firebird client understands: "host/port:path" or the plain path.
    QString connectString() const;
};

// Section DATABASE of Quelvo.ini: CAMINHO, USUARIO, PASSWORD.
struct DatabaseSettings
{
    QString caminho;
    QString usuario;
    QString password;

    DatabaseLocation location() const { return DatabaseLocation::parse(caminho); }

    // Nothing when the file does not exist; missing keys read as empty.
    static std::optional<DatabaseSettings> read(const QString& iniPath);
    // Writes the three keys and leaves the file readable by its owner only.
    Status write(const QString& iniPath) const;
};

} // namespace quelvo
