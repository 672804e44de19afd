#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

namespace quelvo {

// One command of the main window: where it sits in the menu bar, its caption, its hints
// (short = tool tip, long = status bar), its keys and its place on the default tool bar.
struct ActionSpec
{
    QString name;
    QString menu;
    QString caption;
    QString shortHint;
    QString longHint;
    QList<QKeySequence> keys;
    int toolBarOrder = -1;      // position on the default tool bar, -1 when it is not there
    bool alwaysAllowed = false; // not subject to the users' rights (leaving, help, own password)
    bool inert = false;         // kept in the menu for the layout but does nothing
};

// The main window's commands in menu order, and the menus in menu-bar order. Besides them,
// the commands that open a window from another window (the patient window's "Trabalho" and
// "EMO"): they carry a right of their own but sit in no menu; their `menu` names the window
// they are opened from.
class ActionCatalogue
{
public:
    static const QList<ActionSpec>& actions();
    static const QList<ActionSpec>& windowCommands();
    // A command of either list.
    static const ActionSpec* find(const QString& name);
    static QStringList menus();
    // Names of the actions of the default tool bar, in their order.
    static QStringList defaultToolBar();
    // Names of the commands a user's rights can grant: the menu commands in menu order, then
    // the window commands.
    static QStringList grantable();
    // The caption without its accelerator marks ("Coor&denador" -> "Coordenador").
    static QString plainCaption(const QString& caption);

    static inline const QString kComingSoon = QStringLiteral("Disponível em breve");
};

} // namespace quelvo
