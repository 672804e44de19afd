#pragma once

#include "DatabaseSettings.h"
#include "Result.h"

namespace quelvo {

class Database;

// Creates a new, complete database: the file, then every object of the creation script.
class SchemaCreator
{
public:
    // Fails when the file exists (embedded) or cannot be created.
    static Status createDatabase(const DatabaseSettings& settings);
    // Runs the creation script on an open, empty database.
    static Status createObjects(Database& db);
    // The statements of the creation script.
    static QStringList baseStatements();
};

} // namespace quelvo
