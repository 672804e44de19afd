#pragma once

#include "core/HomePaths.h"
#include "core/InstallationSettings.h"
#include "core/Rights.h"
#include "core/Session.h"

#include <QDateTime>

#include <functional>

namespace quelvo {

class Prompts;
class Database;

// The one object handed to every module and window: where the home folder is, the
// session, how to ask the user, the database, and the clock (fixed in tests).
class AppContext
{
public:
    explicit AppContext(const HomePaths& paths, Prompts* prompts = nullptr);

    HomePaths paths;
    InstallationSettings installation;
    Session session;
    Prompts* prompts = nullptr;
    Database* database = nullptr;
    // The rights of the logged-in user; set by the access control at log-in. Without it
    // (tools, tests of a single module) every command is allowed.
    const Rights* rights = nullptr;
    bool allows(const QString& command) const { return rights == nullptr || rights->allows(command); }

    std::function<QDateTime()> clock;
    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }
};

} // namespace quelvo
