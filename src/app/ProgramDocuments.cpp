#include "app/ProgramDocuments.h"

#include "exam/ExamDocuments.h"

namespace quelvo {

DocumentCatalogue ProgramDocuments::catalogue()
{
    DocumentCatalogue catalogue;
    ExamDocuments::addTo(catalogue);
    return catalogue;
}

} // namespace quelvo
