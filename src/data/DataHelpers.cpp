/*
 * Runs searches and refreshes on a RecordSet by closing it, binding the parameter and opening it
 * again, and reports the host and account names cut to fixed lengths.
 */
#include "data/DataHelpers.h"

#include "data/RecordSet.h"

#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace quelvo::DataHelpers {

Status search(RecordSet& set, const QString& param, int mode, const QString& text)
{
    set.close();
    // Every mode other than ContainsText binds the integer value, and text that is not a number
    // binds 0.
    if (mode == ContainsText)
        set.setParam(param, QStringLiteral("%") + text.toUpper() + QStringLiteral("%"));
    else
        set.setParam(param, text.trimmed().toInt());
    return set.open();
}

Status refresh(RecordSet& set)
{
    set.close();
    return set.open();
}

QString workstationName()
{
    return QSysInfo::machineHostName().left(15);
}

QString osUserName()
{
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name).left(253);
    return qEnvironmentVariable("USER").left(253);
}

} // namespace quelvo::DataHelpers
