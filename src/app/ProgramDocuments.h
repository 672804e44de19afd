#pragma once

#include "printing/DocumentCatalogue.h"

namespace quelvo {

// The catalogue of every printed document of the program, filled by each feature folder.
class ProgramDocuments
{
public:
    static DocumentCatalogue catalogue();
};

} // namespace quelvo
