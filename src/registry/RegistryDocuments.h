#pragma once

namespace quelvo {

class DocumentCatalogue;

// The printed documents of the patient registry, added to the program's catalogue.
class RegistryDocuments
{
public:
    static void addTo(DocumentCatalogue& catalogue);
};

} // namespace quelvo
