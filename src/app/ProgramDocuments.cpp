#include "app/ProgramDocuments.h"

#include "exam/ExamDocuments.h"
#include "registry/RegistryDocuments.h"

namespace quelvo {

DocumentCatalogue ProgramDocuments::catalogue()
{
    DocumentCatalogue catalogue;
    ExamDocuments::addTo(catalogue);
    RegistryDocuments::addTo(catalogue);
    return catalogue;
}

} // namespace quelvo
