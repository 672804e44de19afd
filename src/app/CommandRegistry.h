#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>

class QAction;

namespace quelvo {

class AppContext;
class Rights;

// The program's commands by name: the main window's actions (one QAction each, which the
// frame puts in its menus and tool bar) and the commands that open a window from another
// window. Whoever builds a command gives its handler here; every command, whether it comes
// from a menu, the tool bar, a key or another window, runs through run(), which checks the
// logged-in user's right first. Commands without a handler stay disabled ("Disponível em breve").
class CommandRegistry : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { Ran, Denied, Unavailable, Unknown };

    CommandRegistry(AppContext& context, const Rights& rights, QObject* parent = nullptr);
    ~CommandRegistry() override;

    // The QAction of a menu command; null for the window commands and unknown names.
    QAction* action(const QString& name) const { return m_actions.value(name); }
    // The menu commands, in menu order.
    QStringList actionNames() const;
    bool isKnown(const QString& name) const { return m_known.contains(name); }

    // What a command does. An empty handler removes it.
    void setHandler(const QString& name, std::function<void()> handler);
    bool hasHandler(const QString& name) const { return m_handlers.contains(name); }
    // Puts a command out of use for a while ("Relatórios" while Setup is open): disabled, and
    // refused as unavailable when run.
    void setSuspended(const QString& name, bool suspended);
    bool isSuspended(const QString& name) const { return m_suspended.contains(name); }

    // Whether the logged-in user may run the command.
    bool allows(const QString& name) const;
    // Runs a command when the user may: Denied (with the "AÇÃO NÃO AUTORIZADA!!!" notice),
    // Unavailable when the command has nothing to run (yet).
    Outcome run(const QString& name);
    // Shows the commands the user may run and hides the others; enables those that have a
    // handler. Called whenever the user, his rights or a handler change.
    void applyRights();

Q_SIGNALS:
    // After applyRights(): the frame hides its empty menus, open windows follow the rights.
    void rightsApplied();

private:
    AppContext& m_context;
    const Rights& m_rights;
    QSet<QString> m_known;
    QHash<QString, QAction*> m_actions;
    QHash<QString, std::function<void()>> m_handlers;
    QSet<QString> m_suspended;
};

} // namespace quelvo
