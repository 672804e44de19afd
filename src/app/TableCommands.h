#pragma once

#include <QPointer>
#include <QString>

#include <functional>

namespace quelvo {

class AppContext;
class CommandRegistry;
class LocalTables;

// The commands of the "Tabelas" and "Documentos" menus that read a local table again from
// the database ("Firmas", "Telas", "CID", ...).
class TableCommands
{
public:
    // `tables` may be null: the commands then stay unavailable.
    TableCommands(AppContext& context, CommandRegistry& commands, LocalTables* tables);

    void install();

private:
    void setHandler(const QString& name, std::function<void()> handler);

    AppContext& m_context;
    CommandRegistry& m_commands;
    QPointer<LocalTables> m_tables;
};

} // namespace quelvo
