#pragma once

#include "core/Result.h"
#include "data/DatabaseSettings.h"

#include <functional>

namespace quelvo {

class Database;

// Creates a new, complete database: the file, then every object of the creation script.
class SchemaCreator
{
public:
    // A step that fills a new database after its objects were created (the built-in reference
    // tables); given by the caller, so that this layer needs no knowledge of the contents.
    using FillStep = std::function<Status(Database&)>;

    // Fails when the file exists (embedded) or cannot be created.
    static Status createDatabase(const DatabaseSettings& settings, const FillStep& fill = {});
    // Runs the creation script on an open, empty database, then `fill` when given.
    static Status createObjects(Database& db, const FillStep& fill = {});
    // The statements of the creation script.
    static QStringList baseStatements();
};

} // namespace quelvo
