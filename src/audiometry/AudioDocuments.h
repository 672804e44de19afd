#pragma once

namespace quelvo {

class DocumentCatalogue;

// The printed documents of the audiometry, added to the program's catalogue.
class AudioDocuments
{
public:
    static void addTo(DocumentCatalogue& catalogue);
};

} // namespace quelvo
