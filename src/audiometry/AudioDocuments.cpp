/*
 * Adds one catalogue entry, "audiometria", that prints a single exam record identified by EMOID.
 * Its factory reads the request key as a positive whole number, loads the report data for that
 * exam through AudioReportLoader, and wraps the data in an AudioReport built with the session, the
 * home path and the screen texts. When the key cannot be read or the load fails, the factory
 * returns an error and no document.
 */
#include "audiometry/AudioDocuments.h"

#include "audiometry/AudioReport.h"
#include "audiometry/AudioReportLoader.h"
#include "core/AppContext.h"
#include "printing/DocumentCatalogue.h"

namespace quelvo {

void AudioDocuments::addTo(DocumentCatalogue& catalogue)
{
    catalogue.add({QStringLiteral("audiometria"), QStringLiteral("Relatório da audiometria de um exame"),
                   QStringLiteral("actEMO"), DocumentCatalogue::Scope::Record, QStringLiteral("EMOID"),
                   [](AppContext& context, const ScreenTexts* screens,
                      const DocumentRequest& request) -> Result<std::unique_ptr<PrintDocument>> {
                       bool ok = false;
                       // The key is trimmed before parsing: " 12 " gives 12, while "0", "-3" and
                       // "abc" are refused with the key quoted in the message.
                       const int key = request.key.trimmed().toInt(&ok);
                       if (!ok || key <= 0)
                           return makeError(QStringLiteral("Chave de exame inválida: \"%1\".").arg(request.key));
                       auto data = AudioReportLoader::load(context, screens, key);
                       if (!data)
                           return data.error();
                       // The AudioReport pointer is converted to PrintDocument so it matches the
                       // factory's declared result type.
                       return std::unique_ptr<PrintDocument>(std::make_unique<AudioReport>(
                           std::move(data).value(), context.session, context.paths.home(), screens));
                   }});
}

} // namespace quelvo
