/*
 * Registers the occupational exam's printable documents in the catalogue, each with a maker that
 * turns a request into a PrintDocument. The blank anamnesis form needs no key. Each record
 * document parses request.key into a positive exam or worker key, passes it to its loader and
 * draws the document from the loaded data. A parse or load failure is returned as the error in
 * place of a document. Documents whose constructors share one shape are built through
 * examDocument; the worker sheet and CAT form are written out because their constructors take
 * other arguments.
 */
#include "exam/ExamDocuments.h"

#include "core/AppContext.h"
#include "exam/AnamnesisFormDocument.h"
#include "exam/AsoDocument.h"
#include "exam/AsoLoader.h"
#include "exam/CatFormDocument.h"
#include "exam/CatFormLoader.h"
#include "exam/ExamRequestDocument.h"
#include "exam/ExamRequestLoader.h"
#include "exam/ExamSheetDocument.h"
#include "exam/ExamSheetLoader.h"
#include "exam/WorkerSheetDocument.h"
#include "exam/WorkerSheetLoader.h"
#include "printing/DocumentCatalogue.h"

namespace quelvo {

namespace {

// The exam key of a record document, as typed on the command line.
Result<int> examKey(const DocumentRequest& request)
{
    // Surrounding spaces are dropped before parsing, so " 42 " gives 42; "abc", "0" and "-5" all
    // fail, the last two because only positive keys pass, and the message quotes the key
    // untrimmed.
    bool ok = false;
    const int key = request.key.trimmed().toInt(&ok);
    if (!ok || key <= 0)
        return makeError(QStringLiteral("Chave de exame inválida: \"%1\".").arg(request.key));
    return key;
}

// The worker key of a record document, as typed on the command line.
Result<int> workerKey(const DocumentRequest& request)
{
    // Same parsing as examKey with the worker wording: "7" gives 7, an empty key fails.
    bool ok = false;
    const int key = request.key.trimmed().toInt(&ok);
    if (!ok || key <= 0)
        return makeError(QStringLiteral("Chave de funcionário inválida: \"%1\".").arg(request.key));
    return key;
}

// The maker of a document of one exam: the key checked, the data loaded, the document drawn
// from them.
template <class Document, class Load> auto examDocument(Load load)
{
    // The lambda captures the loader by value and has the catalogue's maker signature, so it can
    // be handed straight to DocumentCatalogue::add.
    return [load](AppContext& context, const ScreenTexts* screens,
                  const DocumentRequest& request) -> Result<std::unique_ptr<PrintDocument>> {
        const Result<int> key = examKey(request);
        if (!key)
            return key.error();
        auto data = load(context, screens, key.value());
        if (!data)
            return data.error();
        // The loaded data is moved into the document along with the session, the home path and the
        // screen texts, and the unique_ptr is converted to the PrintDocument base.
        return std::unique_ptr<PrintDocument>(
            std::make_unique<Document>(std::move(data).value(), context.session, context.paths.home(), screens));
    };
}

} // namespace

void ExamDocuments::addTo(DocumentCatalogue& catalogue)
{
    // A blank-scope entry: no key is parsed and nothing is loaded; the form only takes the
    // session's L_CoordenadorFirma.
    catalogue.add(
        {QStringLiteral("anamnese"), QStringLiteral("Formulário de anamnese em branco"), QStringLiteral("Act_EMO"),
         DocumentCatalogue::Scope::Blank, QString(),
         [](AppContext& context, const ScreenTexts*, const DocumentRequest&) -> Result<std::unique_ptr<PrintDocument>> {
             return std::unique_ptr<PrintDocument>(
                 std::make_unique<AnamnesisFormDocument>(context.session.L_CoordenadorFirma));
         }});
    // Record entries name their key column, EMOID here, while the key text itself is parsed by
    // examKey.
    catalogue.add({QStringLiteral("aso"), QStringLiteral("Atestado de Saúde Ocupacional de um exame"),
                   QStringLiteral("actEMO"), DocumentCatalogue::Scope::Record, QStringLiteral("EMOID"),
                   examDocument<AsoDocument>([](AppContext& context, const ScreenTexts* screens, int emoId) {
                       return AsoLoader::load(context, screens, emoId);
                   })});
    catalogue.add({QStringLiteral("pedido"), QStringLiteral("Pedido de exames complementares de um exame"),
                   QStringLiteral("actEMO"), DocumentCatalogue::Scope::Record, QStringLiteral("EMOID"),
                   examDocument<ExamRequestDocument>([](AppContext& context, const ScreenTexts*, int emoId) {
                       // This loader takes no screen texts, so the lambda drops its screens
                       // argument.
                       return ExamRequestLoader::load(context, emoId);
                   })});
    catalogue.add({QStringLiteral("ficha"), QStringLiteral("Ficha clínica de um exame"), QStringLiteral("actEMO"),
                   DocumentCatalogue::Scope::Record, QStringLiteral("EMOID"),
                   examDocument<ExamSheetDocument>([](AppContext& context, const ScreenTexts* screens, int emoId) {
                       return ExamSheetLoader::load(context, screens, emoId);
                   })});
    // Keyed by NOMEID and parsed with workerKey, so a worker rather than an exam is loaded; the
    // document takes only the data and the session.
    catalogue.add({QStringLiteral("ficha-funcionario"),
                   QStringLiteral("Ficha do funcionário para o exame escrito à mão"), QStringLiteral("actCliente"),
                   DocumentCatalogue::Scope::Record, QStringLiteral("NOMEID"),
                   [](AppContext& context, const ScreenTexts* screens,
                      const DocumentRequest& request) -> Result<std::unique_ptr<PrintDocument>> {
                       const Result<int> key = workerKey(request);
                       if (!key)
                           return key.error();
                       auto data = WorkerSheetLoader::load(context, screens, key.value());
                       if (!data)
                           return data.error();
                       return std::unique_ptr<PrintDocument>(
                           std::make_unique<WorkerSheetDocument>(std::move(data).value(), context.session));
                   }});
    catalogue.add({QStringLiteral("cat"), QStringLiteral("Comunicação de Acidente do Trabalho de um exame"),
                   QStringLiteral("actEMO"), DocumentCatalogue::Scope::Record, QStringLiteral("EMOID"),
                   [](AppContext& context, const ScreenTexts* screens,
                      const DocumentRequest& request) -> Result<std::unique_ptr<PrintDocument>> {
                       // Parsed as an exam key but written out by hand: CatFormDocument takes the
                       // screens without the home path, a shape examDocument doesn't build.
                       const Result<int> key = examKey(request);
                       if (!key)
                           return key.error();
                       auto data = CatFormLoader::load(context, key.value());
                       if (!data)
                           return data.error();
                       return std::unique_ptr<PrintDocument>(
                           std::make_unique<CatFormDocument>(std::move(data).value(), context.session, screens));
                   }});
}

} // namespace quelvo
