#pragma once

#include "core/Result.h"

#include <QString>

namespace quelvo {

// Automatic start with the user's session: an XDG autostart entry
// (<config>/autostart/quelvo.desktop) that runs the program of the program folder with the
// home folder in use.
class AutoStart
{
public:
    static QString entryPath();
    static bool isOn();
    // Writes the entry for `program` started with `--home homeFolder`.
    static Status turnOn(const QString& program, const QString& homeFolder);
    static Status turnOff();
    // The entry's text.
    static QString entryText(const QString& program, const QString& homeFolder);
};

} // namespace quelvo
