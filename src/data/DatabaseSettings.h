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
    // Whether the location can be used, or why not: nothing given, characters that are not
    // text (control characters, bytes that were not text in the file), a server without its
    // host or path, an embedded database named by a path that is not complete.
    Status check() const;
};

// Section DATABASE of Quelvo.ini: CAMINHO, USUARIO, PASSWORD, and the mark of a file just
// written for a new installation (BANCO_NOVO=S): the embedded database it names may be
// created without asking. The mark is taken away once that database exists.
struct DatabaseSettings
{
    static inline const QString kSection = QStringLiteral("DATABASE");
    static inline const QString kNewDatabaseKey = QStringLiteral("BANCO_NOVO");

    QString caminho;
    QString usuario;
    QString password;
    bool newDatabase = false;

    DatabaseLocation location() const { return DatabaseLocation::parse(caminho); }

    // Missing keys read as empty. A missing file is the error with code IniFile::kMissingFile.
    static Result<DatabaseSettings> load(const QString& iniPath);
    // Nothing when the file does not exist or cannot be read.
    static std::optional<DatabaseSettings> read(const QString& iniPath);
    // Writes the keys, keeping every other line of the file (the SMTP key among them); the
    // file is readable by its owner only.
    Status write(const QString& iniPath) const;
    // Takes the new-installation mark out of the file.
    static Status clearNewDatabaseMark(const QString& iniPath);
};

} // namespace quelvo
