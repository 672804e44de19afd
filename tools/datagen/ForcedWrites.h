#pragma once

#include "core/Result.h"
#include "data/DatabaseSettings.h"

namespace quelvo::datagen {

// Firebird's forced writes (every page written through to the disk at once) make a bulk
// load several times slower. The generator switches them off for the load and back to the
// database's own setting at the end, through the Services API; a load interrupted by a
// power failure is a load to be run again anyway.
class ForcedWrites
{
public:
    static Result<bool> enabled(const DatabaseSettings& settings);
    static Status set(const DatabaseSettings& settings, bool on);
};

} // namespace quelvo::datagen
