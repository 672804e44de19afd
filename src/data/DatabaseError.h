#pragma once

#include "core/Result.h"

#include <QString>

namespace quelvo {

// What the database said, as the user sees it: a Portuguese message that tells what
// happened, with the database's own text as detail. The error's code is the Firebird status
// code (isc_…) when it is known, so the kinds of failure the program treats apart (a lost
// connection, a row another workstation holds) are recognised by code, not by text.
class DatabaseError
{
public:
    enum class Kind {
        Other,
        ConnectionLost,  // the server or the network went away; nothing of the request is known to be done
        Conflict,        // a row locked or changed by another workstation
        Duplicate,       // a primary or unique key already present
        Reference,       // a foreign key refused
        Truncation,      // a text too long or a number too large for its column
        Required,        // a column that must have a value (or a check) refused it
        Refused,         // an exception raised by a trigger or procedure of the database
        Transliteration, // characters the database's character set cannot hold
    };

    static inline const QString kConnectionLost = QStringLiteral("A conexão com o banco de dados foi perdida.");

    // The kind of a Firebird status code (0 = unknown).
    static Kind kindOfCode(long code);
    // The kind read from the text of a message, for errors that came without their code.
    static Kind kindOfText(const QString& databaseText);

    // The error for what the database said: `code` may be 0 when only the text is known.
    static Error make(const QString& databaseText, long code = 0);
    // The same, naming the record concerned ("de CADASTRO com NOMEID = 12") where it helps.
    static Error make(const QString& databaseText, long code, const QString& record);

    // The connection is closed (a reconnection failed): a lost connection for the user, who may
    // try to reconnect again.
    static Error notConnected();

    static Kind kindOf(const Error& error);
    static bool isConnectionLost(const Error& error) { return kindOf(error) == Kind::ConnectionLost; }
    // For places that hold only the text shown (message and detail).
    static bool isConnectionLostText(const QString& shownText);
};

} // namespace quelvo
