/*
 * Turns a failed Firebird status vector into the program's Error: its messages joined by newlines,
 * plus the one code DatabaseError can classify.
 */
#include "data/FirebirdStatus.h"

#include "data/DatabaseError.h"
#include "data/FirebirdClient.h"

namespace quelvo {

QString FirebirdStatus::text(const ISC_STATUS* status)
{
    QString message;
    const ISC_STATUS* vector = status;
    char buffer[1024];
    // interpret advances `vector` past each message it writes and returns zero once none is left.
    while (FirebirdClient::api().interpret(buffer, sizeof buffer, &vector) > 0) {
        if (!message.isEmpty())
            message += QLatin1Char('\n');
        message += QString::fromUtf8(buffer);
    }
    return message;
}

long FirebirdStatus::code(const ISC_STATUS* status)
{
    if (!failed(status))
        return 0;
    // Clusters of (argument type, value); strings take one value, counted strings two.
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        const ISC_STATUS type = *p++;
        if (type == isc_arg_gds) {
            const long c = static_cast<long>(*p++);
            // Codes of kind Other are skipped, so a classifiable code deeper in the vector wins;
            // with none, status[1], the first code, is used.
            if (DatabaseError::kindOfCode(c) != DatabaseError::Kind::Other)
                return c;
        } else if (type == isc_arg_cstring) {
            p += 2;
        } else {
            ++p;
        }
    }
    return static_cast<long>(status[1]);
}

Error FirebirdStatus::toError(const ISC_STATUS* status, const QString& record)
{
    return DatabaseError::make(text(status), code(status), record);
}

} // namespace quelvo
