/*
 * Gives each local-table reload command of the registry a handler that calls one refresh member of
 * LocalTables and shows the box its outcome turns into. install() has to be called after
 * construction; with no tables it registers nothing.
 */
#include "app/TableCommands.h"

#include "app/CommandRegistry.h"
#include "core/AppContext.h"
#include "core/Prompts.h"
#include "reference/LocalTables.h"

#include <QList>

#include <utility>

namespace quelvo {

TableCommands::TableCommands(AppContext& context, CommandRegistry& commands, LocalTables* tables)
    : m_context(context), m_commands(commands), m_tables(tables)
{
}

void TableCommands::setHandler(const QString& name, std::function<void()> handler)
{
    m_commands.setHandler(name, std::move(handler));
}

void TableCommands::install()
{
    // Without tables no handler is set here for any of these command names.
    if (m_tables) {
        LocalTables* t = m_tables;
        // Each pair ties a registry command name to the LocalTables member that rereads that
        // table; another table needs only another pair here.
        const QList<std::pair<QString, LocalTables::Outcome (LocalTables::*)()>> refreshes{
            {QStringLiteral("ActTabFirmas"), &LocalTables::refreshCompanies},
            {QStringLiteral("actRiscoAgente"), &LocalTables::refreshRisksAndAgents},
            {QStringLiteral("actExamesLab"), &LocalTables::refreshExams},
            {QStringLiteral("ActTabMedicamentos"), &LocalTables::refreshMedications},
            {QStringLiteral("ActTelas"), &LocalTables::refreshScreens},
            {QStringLiteral("acCP"), &LocalTables::refreshIssuers},
            {QStringLiteral("actCBO"), &LocalTables::refreshOccupations},
            {QStringLiteral("actCID"), &LocalTables::refreshDiseaseCodes},
            {QStringLiteral("actCnae"), &LocalTables::refreshActivityCodes},
            {QStringLiteral("ActAtualizaNatural"), &LocalTables::refreshStates},
        };
        // A refresh returns what to tell the user, success or failure; it is shown here, once.
        Prompts* prompts = m_context.prompts;
        for (const auto& [name, member] : refreshes)
            setHandler(name, [t, member, prompts] {
                // Calls the member on the captured tables object, and outcomeBox turns the
                // returned Outcome into a message.
                const MessageRequest box = LocalTables::outcomeBox((t->*member)());
                // An empty text means there is nothing to show, and without prompts the outcome is
                // dropped.
                if (prompts && !box.text.isEmpty())
                    prompts->ask(box);
            });
    }
}

} // namespace quelvo
