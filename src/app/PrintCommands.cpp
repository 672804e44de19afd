#include "app/PrintCommands.h"

#include "app/ChildWindows.h"
#include "app/CommandRegistry.h"
#include "app/ProgramDocuments.h"
#include "core/AppContext.h"
#include "core/Prompts.h"
#include "printing/PrintDocument.h"
#include "printing/PrintService.h"

namespace quelvo {

PrintCommands::PrintCommands(AppContext& context, CommandRegistry& commands, ChildWindows& windows)
    : m_context(context), m_commands(commands), m_windows(windows), m_catalogue(ProgramDocuments::catalogue())
{
}

void PrintCommands::install()
{
    m_commands.setHandler(QStringLiteral("Act_EMO"), [this] { printBlankForm(); });
}

void PrintCommands::setPrintService(PrintService* printing, const ScreenTexts* screens)
{
    m_printing = printing;
    m_screens = screens;
}

void PrintCommands::printBlankForm()
{
    if (!m_windows.patients())
        return;
    printDocument(QStringLiteral("anamnese"));
}

void PrintCommands::printDocument(const QString& name, const DocumentRequest& request)
{
    const DocumentCatalogue::Kind* kind = m_catalogue.find(name);
    if (!kind || !m_printing)
        return;
    auto document = kind->make(m_context, m_screens, request);
    if (!document) {
        if (m_context.prompts)
            m_context.prompts->error(document.error().text());
        return;
    }
    // The print service shows its own failures; a cancelled choice is not one.
    const Status printed = m_printing->print(*document.value());
    Q_UNUSED(printed);
}

} // namespace quelvo
