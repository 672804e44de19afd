#pragma once

#include <QBrush>
#include <QColor>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;

namespace quelvo {

class AccessControl;
class AppContext;
class ClockWidget;
class CommandRegistry;
class HelpWindow;
class LocalTables;
class PrintService;

// frmPrincipal: the frame inside which the program's windows open. It holds the session
// for the run (loaded when it is created), the menu bar and tool bar with the commands of
// the registry, the clock, the date and the hints in the status bar, and runs the commands
// that belong to the frame itself (leaving, users, colours, menu layout, help, about).
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    static inline const QString kTwitterOffline = QStringLiteral("Página fora do ar no momento.");
    static inline const QString kNotServerConfirmation = QStringLiteral("Confirme que esta máquina NÃO É o Servidor.");

    // Creates the window and loads the session: placement and physicians of this
    // workstation, the physicians' data, the delete password. `tables` may be null when the
    // local tables could not be opened.
    MainWindow(AppContext& context, AccessControl& access, CommandRegistry& commands, LocalTables* tables,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    CommandRegistry& commands() const { return m_commands; }
    // The printings of the program (the printer chosen in "Printer Setup" is kept there).
    void setPrintService(PrintService* printing);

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
    // The product logo hides while the patient window is shown.
    void setProductLogoShown(bool shown);
    bool isProductLogoShown() const;
    // Shows the help page of a window (its object name).
    void showHelp(const QString& windowName);
    HelpWindow* helpWindow() const;

    // The session ids this workstation had when the window was created.
    int startCoordinatorId() const { return m_startCoordinatorId; }
    int startExaminerId() const { return m_startExaminerId; }

    // Closes as "Sair" does but asks nothing, because the system asked the program to end:
    // the other windows go without their close questions, their edits not saved dropped.
    void closeWithoutQuestions();

Q_SIGNALS:
    // The frame changed size (the patient window goes back to its corner).
    void resized();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildHeader();
    void buildActions();
    void buildMenus();
    void buildStatusBar();
    void installHandlers();
    void hideEmptyMenus();
    void loadSession();
    void loadMenuLayout();
    void saveMenuLayout();
    void resetMenuLayout();
    void updateDate();
    void loadLogos();
    void updatePasswordStates();

    // Commands of the frame.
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
    CommandRegistry& m_commands;
    QPointer<LocalTables> m_tables;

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
};

} // namespace quelvo
