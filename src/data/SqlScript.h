#pragma once

#include <QString>
#include <QStringList>

namespace quelvo {

// Splits an isql-style script into single statements: honours SET TERM, comments and
// quoted text; drops SET TERM and COMMIT lines (each statement is committed on its own).
class SqlScript
{
public:
    static QStringList split(const QString& script);
};

} // namespace quelvo
