#pragma once

#include "HomePaths.h"
#include "InstallationSettings.h"
#include "Session.h"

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

    std::function<QDateTime()> clock;
    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }
};

} // namespace quelvo
