/*
 * Registers the envelope document in the catalogue, keyed by NOMEID. When a document is requested,
 * the request key is parsed, that worker's envelope data is loaded, and an EnvelopeDocument is
 * built from the data, the home path and the screen texts.
 */
#include "registry/RegistryDocuments.h"

#include "core/AppContext.h"
#include "printing/DocumentCatalogue.h"
#include "registry/EnvelopeDocument.h"
#include "registry/EnvelopeLoader.h"

namespace quelvo {

void RegistryDocuments::addTo(DocumentCatalogue& catalogue)
{
    // From the command line there is no exam window open: no test is marked.
    catalogue.add({QStringLiteral("envelope"), QStringLiteral("Envelope com os dados de um funcionário"),
                   QStringLiteral("actPtEnvelope"), DocumentCatalogue::Scope::Record, QStringLiteral("NOMEID"),
                   [](AppContext& context, const ScreenTexts* screens,
                      const DocumentRequest& request) -> Result<std::unique_ptr<PrintDocument>> {
                       bool ok = false;
                       // The key is trimmed and then parsed: " 42 " gives 42, while "abc", "0" or
                       // "-3" give an error that quotes the key as received.
                       const int key = request.key.trimmed().toInt(&ok);
                       if (!ok || key <= 0)
                           return makeError(QStringLiteral("Chave de funcionário inválida: \"%1\".").arg(request.key));
                       auto data = EnvelopeLoader::load(context, key);
                       // A load failure becomes the document's error, and no document is built.
                       if (!data)
                           return data.error();
                       return std::unique_ptr<PrintDocument>(
                           std::make_unique<EnvelopeDocument>(std::move(data).value(), context.paths.home(), screens));
                   }});
}

} // namespace quelvo
