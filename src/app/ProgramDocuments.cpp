/*
 * Builds a new catalogue on each call, adding the exam, audiometry and registry documents in that
 * order.
 */
#include "app/ProgramDocuments.h"

#include "audiometry/AudioDocuments.h"
#include "exam/ExamDocuments.h"
#include "registry/RegistryDocuments.h"

namespace quelvo {

DocumentCatalogue ProgramDocuments::catalogue()
{
    DocumentCatalogue catalogue;
    ExamDocuments::addTo(catalogue);
    AudioDocuments::addTo(catalogue);
    RegistryDocuments::addTo(catalogue);
    return catalogue;
}

} // namespace quelvo
