/*
 * Sorts Firebird failures into a few kinds, first by status code and, when the code says nothing,
 * by phrases in the message text. From the kind it builds the user-facing error: a Portuguese
 * message, the database text as detail and a code. When only text is known, make() stores a
 * representative code of the kind, so kindOf() later finds the kind from the code alone.
 * isConnectionLostText() serves callers that keep only the shown text, by matching the fixed
 * lost-connection message at its start.
 */
#include "data/DatabaseError.h"

#include <QRegularExpression>

#include <ibase.h>

namespace quelvo {

// Several codes map to one kind; any unlisted code, 0 included, gives Other.
DatabaseError::Kind DatabaseError::kindOfCode(long code)
{
    switch (code) {
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_net_connect_err:
    case isc_conn_lost:
    case isc_lost_db_connection:
    case isc_att_shutdown:
    case isc_shutdown:
    case isc_net_server_shutdown:
    case isc_bad_db_handle:
        return Kind::ConnectionLost;
    case isc_lock_conflict:
    case isc_deadlock:
    case isc_update_conflict:
    case isc_lock_timeout:
        return Kind::Conflict;
    case isc_unique_key_violation:
    case isc_no_dup:
        return Kind::Duplicate;
    case isc_foreign_key:
        return Kind::Reference;
    case isc_arith_except:
    case isc_string_truncation:
        return Kind::Truncation;
    case isc_not_valid:
    case isc_check_constraint:
        return Kind::Required;
    case isc_except:
    case isc_except2:
        return Kind::Refused;
    case isc_transliteration_failed:
    case isc_malformed_string:
        return Kind::Transliteration;
    default:
        return Kind::Other;
    }
}

DatabaseError::Kind DatabaseError::kindOfText(const QString& databaseText)
{
    // The text is lower-cased and the groups are tried in order, so the first match wins: a text
    // holding both "deadlock" and "violation of foreign key" is a Conflict.
    const QString t = databaseText.toLower();
    auto any = [&t](std::initializer_list<const char*> parts) {
        for (const char* p : parts)
            if (t.contains(QLatin1String(p)))
                return true;
        return false;
    };
    if (any({"error reading data from the connection", "error writing data to the connection", "connection shutdown",
             "connection lost to database", "unable to complete network request", "connection is not active",
             "database shutdown"}))
        return Kind::ConnectionLost;
    if (any({"lock conflict", "deadlock", "update conflicts with concurrent update", "lock time-out"}))
        return Kind::Conflict;
    if (any({"violation of primary or unique key", "attempt to store duplicate value"}))
        return Kind::Duplicate;
    if (any({"violation of foreign key"}))
        return Kind::Reference;
    if (any({"string right truncation", "numeric overflow", "arithmetic exception", "string truncation"}))
        return Kind::Truncation;
    if (any({"validation error for column", "violates check constraint"}))
        return Kind::Required;
    if (any({"cannot transliterate", "malformed string"}))
        return Kind::Transliteration;
    // Matches "exception N" at the start of the text, after a newline or after Qt's " - "
    // separator; the static expression is compiled once.
    static const QRegularExpression raised(QStringLiteral("(^|\\n|- )exception \\d+"));
    if (raised.match(t).hasMatch())
        return Kind::Refused;
    return Kind::Other;
}

namespace {

// The reverse of kindOfCode() for errors known only by text; Other gets 0.
long representativeCode(DatabaseError::Kind kind)
{
    switch (kind) {
    case DatabaseError::Kind::ConnectionLost:
        return isc_network_error;
    case DatabaseError::Kind::Conflict:
        return isc_lock_conflict;
    case DatabaseError::Kind::Duplicate:
        return isc_unique_key_violation;
    case DatabaseError::Kind::Reference:
        return isc_foreign_key;
    case DatabaseError::Kind::Truncation:
        return isc_arith_except;
    case DatabaseError::Kind::Required:
        return isc_not_valid;
    case DatabaseError::Kind::Refused:
        return isc_except;
    case DatabaseError::Kind::Transliteration:
        return isc_transliteration_failed;
    case DatabaseError::Kind::Other:
        break;
    }
    return 0;
}

// Only Conflict, Duplicate and Reference place the record into their message.
QString messageFor(DatabaseError::Kind kind, const QString& record)
{
    // `record` is empty or starts with a blank: " de CADASTRO com NOMEID = 12".
    switch (kind) {
    case DatabaseError::Kind::ConnectionLost:
        return DatabaseError::kConnectionLost;
    case DatabaseError::Kind::Conflict:
        return QStringLiteral("O registro%1 está sendo alterado em outra estação. Tente gravar de novo em instantes.")
            .arg(record);
    case DatabaseError::Kind::Duplicate:
        return QStringLiteral("Já existe um registro%1 com esta chave ou com estes dados únicos.").arg(record);
    case DatabaseError::Kind::Reference:
        return QStringLiteral("O registro%1 está ligado a outros dados; o banco de dados recusou a operação.")
            .arg(record);
    case DatabaseError::Kind::Truncation:
        return QStringLiteral("Um valor não cabe no seu campo do banco de dados (texto longo demais ou número fora do "
                              "limite).");
    case DatabaseError::Kind::Required:
        return QStringLiteral("Um campo obrigatório está vazio ou tem um valor que o banco de dados não aceita.");
    case DatabaseError::Kind::Refused:
        return QStringLiteral("O banco de dados recusou a operação.");
    case DatabaseError::Kind::Transliteration:
        return QStringLiteral("O texto contém caracteres que o banco de dados não aceita.");
    case DatabaseError::Kind::Other:
        break;
    }
    return QStringLiteral("Erro no banco de dados.");
}

} // namespace

Error DatabaseError::make(const QString& databaseText, long code)
{
    return make(databaseText, code, QString());
}

Error DatabaseError::make(const QString& databaseText, long code, const QString& record)
{
    // A known code decides the kind; the text is consulted only when the code maps to Other.
    Kind kind = kindOfCode(code);
    if (kind == Kind::Other)
        kind = kindOfText(databaseText);
    // Only a zero code is replaced: "lock conflict on no wait transaction" with code 0 becomes
    // Conflict and is stored as isc_lock_conflict, while a nonzero unlisted code is kept as given.
    if (code == 0)
        code = representativeCode(kind);
    return makeError(messageFor(kind, record), databaseText, static_cast<int>(code));
}

Error DatabaseError::notConnected()
{
    // Stores isc_network_error, so kindOf() and noteError() treat it as a lost connection.
    return makeError(kConnectionLost, QStringLiteral("O programa não está conectado ao banco de dados."),
                     static_cast<int>(isc_network_error));
}

DatabaseError::Kind DatabaseError::kindOf(const Error& error)
{
    const Kind kind = kindOfCode(error.code);
    if (kind != Kind::Other)
        return kind;
    // With an unrecognised code and no detail text, the kind is Other.
    return error.detail.isEmpty() ? Kind::Other : kindOfText(error.detail);
}

bool DatabaseError::isConnectionLostText(const QString& shownText)
{
    // This works because the ConnectionLost message and notConnected() both start with
    // kConnectionLost unchanged.
    return shownText.startsWith(kConnectionLost);
}

} // namespace quelvo
