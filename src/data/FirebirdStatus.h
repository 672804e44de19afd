#pragma once

#include "core/Result.h"

#include <QString>

#include <ibase.h>

namespace quelvo {

// The status vector of a call into the Firebird client library. Only the data layer's own
// sources include this header (the client library's headers stay inside the data library).
class FirebirdStatus
{
public:
    static bool failed(const ISC_STATUS* status) { return status[0] == 1 && status[1] != 0; }
    // The messages of the vector, one per line, as the client library words them.
    static QString text(const ISC_STATUS* status);
    // The code that best tells what happened: the first one of a kind the program treats apart,
    // otherwise the first code of the vector.
    static long code(const ISC_STATUS* status);
    // The error the user sees (DatabaseError), naming `record` when it is given.
    static Error toError(const ISC_STATUS* status, const QString& record = {});
};

} // namespace quelvo
