#pragma once

#include "core/Result.h"
#include "data/SchemaCreator.h"

namespace quelvo {

class AppContext;
class Database;

// Finds and opens the database at start-up: reads Quelvo.ini, offers to recreate it when
// missing, creates an embedded database that does not exist yet, and connects.
class DatabaseStartup
{
public:
    enum class Outcome { Connected, Terminate };

    // The server-side path written into a recreated Quelvo.ini after the server address.
    static inline const QString kDefaultServerPath = QStringLiteral("C:\\QUELVOMAX\\ARQUIVO\\QUELVOMAX.FDB");

    // `fill` fills a database created here (see SchemaCreator::createDatabase).
    static Result<Outcome> open(AppContext& context, Database& db, const SchemaCreator::FillStep& fill = {});
};

} // namespace quelvo
