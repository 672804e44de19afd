#pragma once

#include <QBrush>
#include <QColor>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>

class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;

namespace quelvo {

class AccessControl;
class AppContext;
class ClockWidget;
class HelpWindow;
class LocalTables;
class PrintService;
class ShellDialogs;

// frmPrincipal: the frame inside which the program's windows open. It holds the session
// for the run (loaded when it is created), the menu bar and tool bar with every command of
// the program, the clock, the date and the hints in the status bar. Every command runs
// through runAction(), which checks the logged-in user's rights first, whether it comes
// from a menu, the tool bar, a key or another window.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    enum class ActionResult { Ran, Denied, Unavailable, Unknown };

    static inline const QString kTwitterOffline = QStringLiteral("Página fora do ar no momento.");
    static inline const QString kNotServerConfirmation = QStringLiteral("Confirme que esta máquina NÃO É o Servidor.");
    static inline const QString kPasswordMismatch = QStringLiteral("SENHA NÃO CONFERE!");

    // Creates the window and loads the session: placement and physicians of this
    // workstation, the physicians' data, the delete password. `tables` may be null when the
    // local tables could not be opened (the table commands are then unavailable).
    MainWindow(AppContext& context, AccessControl& access, ShellDialogs& dialogs, LocalTables* tables,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // --- commands -------------------------------------------------------------------------
    QAction* action(const QString& name) const { return m_actions.value(name); }
    QStringList actionNames() const;
    // Runs a command when the user may: Denied (with the "AÇÃO NÃO AUTORIZADA!!!" notice),
    // Unavailable when the command has nothing to run yet.
    ActionResult runAction(const QString& name);
    // What a command does; windows added to the program register theirs here. Commands
    // without one stay disabled ("Disponível em breve").
    void setHandler(const QString& name, std::function<void()> handler);
    bool hasHandler(const QString& name) const { return m_handlers.contains(name); }
    // The printings of the program (the printer chosen in "Printer Setup" is kept there).
    void setPrintService(PrintService* printing);
    // Shows the commands the user may run and hides the others, in menus and tool bar.
    void applyRights();

    QStringList toolBarCommands() const { return m_toolBarCommands; }
    void setToolBarCommands(const QStringList& names);
    QToolBar* toolBar() const { return m_toolBar; }
    QMdiArea* mdiArea() const { return m_mdi; }

    // --- session and screen --------------------------------------------------------------------
    // Shows the session's practice, physicians and user again (after they changed).
    void refreshSessionLabels();
    // Applies the colours of the screen table (background 172, clock 186).
    void applyScreenColours();
    QColor backgroundColour() const;
    ClockWidget* clock() const { return m_clock; }
    // Ctrl+click on the background: the colour dialog, then the colour is stored for every
    // workstation (screen row 172, published with the screen table).
    void chooseBackgroundColour();
    // Ctrl+Shift release on the product logo: whether each password is defined (never the password).
    void togglePasswordDisplay();
    bool isPasswordDisplayShown() const;
    QString statusHint() const;
    QString statusDate() const;
    // Shows the help page of a window (its object name).
    void showHelp(const QString& windowName);
    HelpWindow* helpWindow() const;

    // The session ids this workstation had when the window was created.
    int startCoordinatorId() const { return m_startCoordinatorId; }
    int startExaminerId() const { return m_startExaminerId; }

    // Closes as "Sair" does but asks nothing, because the system asked the program to end:
    // the other windows go without their close questions, their edits not saved dropped.
    void closeWithoutQuestions();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildHeader();
    void buildActions();
    void buildMenus();
    void buildStatusBar();
    void installHandlers();
    void loadSession();
    void loadMenuLayout();
    void saveMenuLayout();
    void resetMenuLayout();
    void updateDate();
    void loadLogos();
    void updatePasswordStates();

    // Commands that work now.
    void changeCoordinatorPassword();
    void changeDeletePassword();
    void printerSetup();
    void changeUser();
    void listUsers();
    void resetColours();
    void configureCommands();
    void automaticStart();
    void normalStart();
    void reposition();
    void about();
    void helpForActiveWindow();
    bool closeChildWindows();
    void discardChildWindows();

    AppContext& m_context;
    AccessControl& m_access;
    ShellDialogs& m_dialogs;
    QPointer<LocalTables> m_tables;

    QHash<QString, QAction*> m_actions;
    QHash<QString, std::function<void()>> m_handlers;
    QHash<QString, QMenu*> m_menus;
    QStringList m_toolBarCommands;
    QToolBar* m_toolBar = nullptr;
    QMdiArea* m_mdi = nullptr;
    QBrush m_defaultMdiBackground;

    QWidget* m_header = nullptr;
    QLabel* m_practiceLogo = nullptr;
    QLabel* m_productLogo = nullptr;
    QLabel* m_firm = nullptr;
    QLabel* m_coordinator = nullptr;
    QLabel* m_examiner = nullptr;
    QLabel* m_user = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_deletePasswordState = nullptr;
    QLabel* m_coordinatorPasswordState = nullptr;
    ClockWidget* m_clock = nullptr;
    QLabel* m_dateLabel = nullptr;
    QLabel* m_hintLabel = nullptr;
    QTimer* m_dateTimer = nullptr;
    QPointer<HelpWindow> m_help;
    PrintService* m_printing = nullptr;

    int m_startCoordinatorId = 1;
    int m_startExaminerId = 1;
    bool m_shownOnce = false;
    bool m_closingWithoutQuestions = false;
    bool m_closing = false;
};

} // namespace quelvo
