/*
 * Turns the action catalogue into one QAction per menu command, owned by the registry and keyed by
 * name. Each action's triggered signal is routed back into run(name), so menus, the tool bar, keys
 * and other windows all pass through the same checks. The window commands are only recorded as
 * known names. Setting a handler or a suspension changes the registry's state and then calls
 * applyRights(), which recomputes the visibility, enabled state and tool tip of every action and
 * emits rightsApplied().
 */
#include "app/CommandRegistry.h"

#include "app/ActionCatalogue.h"
#include "core/AppContext.h"
#include "core/Rights.h"
#include "data/PasswordGate.h"

#include <QAction>

namespace quelvo {

namespace {

// The tool tip uses the short hint when there is one; otherwise it uses the caption passed through
// plainCaption.
QString toolTipOf(const ActionSpec& entry)
{
    return entry.shortHint.isEmpty() ? ActionCatalogue::plainCaption(entry.caption) : entry.shortHint;
}

} // namespace

CommandRegistry::CommandRegistry(AppContext& context, const Rights& rights, QObject* parent)
    : QObject(parent), m_context(context), m_rights(rights)
{
    setObjectName(QStringLiteral("commandRegistry"));
    for (const ActionSpec& entry : ActionCatalogue::actions()) {
        // Each action is parented to the registry, so the registry owns it and deletes it.
        auto* a = new QAction(entry.caption, this);
        a->setObjectName(entry.name);
        a->setStatusTip(entry.longHint);
        a->setToolTip(toolTipOf(entry));
        if (!entry.keys.isEmpty())
            a->setShortcuts(entry.keys);
        // Only the help command gets an application-wide shortcut, so its key works in every
        // window of the program, not only in the window holding the action.
        if (entry.name == QLatin1String("actAjuda"))
            a->setShortcutContext(Qt::ApplicationShortcut);
        const QString name = entry.name;
        connect(a, &QAction::triggered, this, [this, name] { run(name); });
        m_actions.insert(entry.name, a);
        m_known.insert(entry.name);
    }
    // Window commands have no QAction: action() returns null for them, but setHandler() and run()
    // accept them.
    for (const ActionSpec& entry : ActionCatalogue::windowCommands())
        m_known.insert(entry.name);
    // No handler is set yet, so every action starts disabled.
    applyRights();
}

CommandRegistry::~CommandRegistry() = default;

QStringList CommandRegistry::actionNames() const
{
    QStringList names;
    for (const ActionSpec& s : ActionCatalogue::actions())
        names << s.name;
    return names;
}

void CommandRegistry::setHandler(const QString& name, std::function<void()> handler)
{
    // Names that are not known are ignored without any notice.
    if (!isKnown(name))
        return;
    if (handler)
        m_handlers.insert(name, std::move(handler));
    else
        m_handlers.remove(name);
    applyRights();
}

void CommandRegistry::setSuspended(const QString& name, bool suspended)
{
    // An unchanged state returns early, so applyRights() and its rightsApplied() signal are not
    // repeated.
    if (!isKnown(name) || suspended == isSuspended(name))
        return;
    if (suspended)
        m_suspended.insert(name);
    else
        m_suspended.remove(name);
    applyRights();
}

bool CommandRegistry::allows(const QString& name) const
{
    return isKnown(name) && m_rights.allows(name);
}

// The checks run in a fixed order: Unknown, then Denied, then Unavailable. A command the user may
// not run is therefore denied, with the notice, even when it has no handler.
CommandRegistry::Outcome CommandRegistry::run(const QString& name)
{
    if (!isKnown(name))
        return Outcome::Unknown;
    if (!allows(name)) {
        if (m_context.prompts)
            PasswordGate::warnNotAuthorised(*m_context.prompts);
        return Outcome::Denied;
    }
    const auto handler = m_handlers.constFind(name);
    if (handler == m_handlers.constEnd() || isSuspended(name))
        return Outcome::Unavailable;
    // A copy: the command may replace its own handler while it runs.
    const std::function<void()> command = *handler;
    command();
    return Outcome::Ran;
}

void CommandRegistry::applyRights()
{
    // Every catalogue action was created in the constructor, so the lookup always finds one.
    // Visibility follows the user's right; the enabled state needs a handler and no suspension.
    // "Coming soon" replaces the tool tip only for entries that have no handler and are not inert.
    for (const ActionSpec& entry : ActionCatalogue::actions()) {
        QAction* a = m_actions.value(entry.name);
        const bool available = m_handlers.contains(entry.name);
        a->setVisible(allows(entry.name));
        a->setEnabled(available && !isSuspended(entry.name));
        a->setToolTip(available || entry.inert ? toolTipOf(entry) : ActionCatalogue::kComingSoon);
    }
    Q_EMIT rightsApplied();
}

} // namespace quelvo
