#include "exam/ExamDocuments.h"

#include "core/AppContext.h"
#include "exam/AnamnesisForm.h"
#include "printing/DocumentCatalogue.h"

namespace quelvo {

void ExamDocuments::addTo(DocumentCatalogue& catalogue)
{
    catalogue.add(
        {QStringLiteral("anamnese"), QStringLiteral("Formulário de anamnese em branco"), QStringLiteral("Act_EMO"),
         DocumentCatalogue::Scope::Blank, QString(),
         [](AppContext& context, const ScreenTexts*, const DocumentRequest&) -> Result<std::unique_ptr<PrintDocument>> {
             return std::unique_ptr<PrintDocument>(std::make_unique<AnamnesisForm>(context.session.L_CoordenadorFirma));
         }});
}

} // namespace quelvo
