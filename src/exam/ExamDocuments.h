#pragma once

namespace quelvo {

class DocumentCatalogue;

// The printed documents of the occupational exam, added to the program's catalogue.
class ExamDocuments
{
public:
    static void addTo(DocumentCatalogue& catalogue);
};

} // namespace quelvo
