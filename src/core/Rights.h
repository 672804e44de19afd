#pragma once

#include <QString>

namespace quelvo {

// What the logged-in user may do, by command name (the names of the main window's actions,
// e.g. "ActSetup", "ActTelas"). The access control implements it; modules and windows that
// guard a move of their own ask it through AppContext::allows().
class Rights
{
public:
    virtual ~Rights() = default;
    virtual bool allows(const QString& command) const = 0;
};

} // namespace quelvo
