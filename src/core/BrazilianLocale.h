#pragma once

#include <QLocale>

namespace quelvo {

// Dates, numbers and money are always shown and read the Brazilian way, whatever the
// machine's own locale.
inline QLocale brazilianLocale()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

inline void installBrazilianLocale()
{
    QLocale::setDefault(brazilianLocale());
}

} // namespace quelvo
