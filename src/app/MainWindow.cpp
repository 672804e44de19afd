/*
 * The program's main window. A header row holds the logos, the session labels and the clock, above
 * the MDI area where the child windows open. The menus and tool bar are filled with the
 * CommandRegistry's actions, and the status bar shows the date and the hints. The constructor's
 * steps depend on one another: actions before menus, the default tool bar before the saved layout,
 * and the rights last, so that empty menus can be hidden. An application-wide event filter catches
 * Ctrl+click for the background colour, Ctrl+Shift+click on the product logo, and F1 in modal
 * dialogs. Closing either closes or discards the child windows, then saves the layout and the
 * workstation settings, and logs off.
 */
#include "app/MainWindow.h"

#include "app/AccessControl.h"
#include "app/ActionCatalogue.h"
#include "app/AutoStart.h"
#include "app/ClockWidget.h"
#include "app/CommandRegistry.h"
#include "app/HelpWindow.h"
#include "app/MenuLayout.h"
#include "app/SessionLoader.h"
#include "app/ToolBarCustomizeDialog.h"
#include "app/UserListWindow.h"
#include "app/WorkstationSettings.h"
#include "core/AppContext.h"
#include "core/BrazilianLocale.h"
#include "core/Prompts.h"
#include "data/PasswordHash.h"
#include "printing/PrintService.h"
#include "reference/LocalTables.h"
#include "reference/ScreenTable.h"
#include "ui/AboutWindow.h"
#include "ui/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace quelvo {

namespace {

// saveState() and restoreState() find tool bars by object name, so this name ties the saved layout
// to this tool bar.
const QString kToolBarName = QStringLiteral("ActionToolBar1");
const QString kLongDateFormat = QStringLiteral("dddd, d 'de' MMMM 'de' yyyy");

// SP_CustomBase stands for "no icon". Names are matched exactly, case included, and commands not
// listed get no icon.
QStyle::StandardPixmap iconFor(const QString& name)
{
    static const QHash<QString, QStyle::StandardPixmap> icons{
        {QStringLiteral("actCliente"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("ActAgenda"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("actAuditoria"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("ActSetup"), QStyle::SP_ComputerIcon},
        {QStringLiteral("actRelatorios"), QStyle::SP_FileIcon},
        {QStringLiteral("actPtEnvelope"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("ActSair"), QStyle::SP_DialogCloseButton},
        {QStringLiteral("actAjuda"), QStyle::SP_DialogHelpButton},
        {QStringLiteral("actSobre"), QStyle::SP_MessageBoxInformation},
    };
    return icons.value(name, QStyle::SP_CustomBase);
}

// The font is changed only for a size change or bold. The size has a floor of 6 points: a 9-point
// font with a delta of -5 gives max(6, 4) = 6, and with +8 it gives 17.
QLabel* makeLabel(const QString& name, QWidget* parent, int pointDelta = 0, bool bold = false)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    if (pointDelta != 0 || bold) {
        QFont f = label->font();
        if (pointDelta != 0)
            f.setPointSize(std::max(6, f.pointSize() + pointDelta));
        f.setBold(bold);
        label->setFont(f);
    }
    return label;
}

} // namespace

MainWindow::MainWindow(AppContext& context, AccessControl& access, CommandRegistry& commands, LocalTables* tables,
                       QWidget* parent)
    : QMainWindow(parent), m_context(context), m_access(access), m_commands(commands), m_tables(tables)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("Quelvo"));

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader();
    layout->addWidget(m_header);
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    // The MDI area's own background is kept so that it can be restored when no screen colour is
    // stored.
    m_defaultMdiBackground = m_mdi->background();
    layout->addWidget(m_mdi, 1);
    setCentralWidget(central);

    buildActions();
    buildMenus();
    buildStatusBar();
    installHandlers();
    setToolBarCommands(ActionCatalogue::defaultToolBar());
    loadMenuLayout();

    resize(1024, 700);
    loadSession();

    if (m_tables) {
        // A change in the screen table can alter the delete password and the colours, so both are
        // read again.
        connect(&m_tables->screenTable(), &ScreenTable::changed, this, [this] {
            SessionLoader::loadDeletePassword(m_context, &m_tables->screenTable());
            updatePasswordStates();
            applyScreenColours();
        });
    }
    applyScreenColours();
    connect(&m_access, &AccessControl::loggedIn, this, &MainWindow::refreshSessionLabels);
    connect(&m_access, &AccessControl::loggedOut, this, &MainWindow::refreshSessionLabels);
    connect(&m_commands, &CommandRegistry::rightsApplied, this, &MainWindow::hideEmptyMenus);
    // The filter is installed on the application, not on one widget, so clicks on the MDI
    // viewport, the header and the logo, and F1 in any dialog, pass through eventFilter().
    qApp->installEventFilter(this);
    // Sends rightsApplied(), which runs hideEmptyMenus() now that the menus exist.
    m_commands.applyRights();
}

MainWindow::~MainWindow()
{
    // qApp is checked first, since the application object may be gone when this window is
    // destroyed.
    if (qApp)
        qApp->removeEventFilter(this);
    // The help window is created without a parent, so it is not deleted with this window. The
    // QPointer is null if it was already deleted.
    if (m_help)
        delete m_help.data();
}

// ---------------------------------------------------------------------------------------
// Construction

void MainWindow::buildHeader()
{
    // Left to right the row holds the practice logo, the column of texts, the clock, and the
    // product name above the version.
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("headerPanel"));
    m_header->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(m_header);
    row->setContentsMargins(8, 6, 30, 6);

    m_practiceLogo = makeLabel(QStringLiteral("practiceLogoLabel"), m_header);
    m_practiceLogo->setFixedSize(96, 96);
    m_practiceLogo->setAlignment(Qt::AlignCenter);
    // Stays hidden until loadLogos() finds a readable Logo.jpg.
    m_practiceLogo->setVisible(false);
    row->addWidget(m_practiceLogo);

    auto* texts = new QVBoxLayout;
    // The firm's name is 8 points larger than the default font, and bold.
    m_firm = makeLabel(QStringLiteral("L_CoordenadorFirma"), m_header, 8, true);
    m_coordinator = makeLabel(QStringLiteral("L_Coordenador"), m_header);
    m_examiner = makeLabel(QStringLiteral("L_Examinador"), m_header);
    m_user = makeLabel(QStringLiteral("lblUser"), m_header);
    m_deletePasswordState = makeLabel(QStringLiteral("deletePasswordStateLabel"), m_header, 0, true);
    m_coordinatorPasswordState = makeLabel(QStringLiteral("coordinatorPasswordStateLabel"), m_header, 0, true);
    // Hidden until togglePasswordDisplay() is called from Ctrl+Shift+click on the product logo.
    m_deletePasswordState->setVisible(false);
    m_coordinatorPasswordState->setVisible(false);
    for (QLabel* l : {m_firm, m_coordinator, m_examiner, m_user, m_deletePasswordState, m_coordinatorPasswordState})
        texts->addWidget(l);
    texts->addStretch();
    row->addLayout(texts, 1);

    m_clock = new ClockWidget(m_header);
    m_clock->setPrompts(m_context.prompts);
    // The clock reads the context's time, not the system clock directly.
    m_clock->setTimeSource([this] { return m_context.now(); });
    m_clock->setFixedSize(96, 96);
    row->addWidget(m_clock);

    auto* brand = new QVBoxLayout;
    m_productLogo = makeLabel(QStringLiteral("productLogoLabel"), m_header, 6, true);
    m_productLogo->setText(QStringLiteral("QuelvoMax"));
    m_productLogo->setAlignment(Qt::AlignCenter);
    m_version = makeLabel(QStringLiteral("versionLabel"), m_header);
    m_version->setAlignment(Qt::AlignRight);
    m_version->setText(QStringLiteral("V: %1.%2.%3.%4")
                           .arg(QUELVO_VERSION_MAJOR)
                           .arg(QUELVO_VERSION_MINOR)
                           .arg(QUELVO_VERSION_PATCH)
                           .arg(QUELVO_VERSION_TWEAK));
    brand->addWidget(m_productLogo);
    brand->addWidget(m_version);
    brand->addStretch();
    row->addLayout(brand);
}

void MainWindow::buildActions()
{
    for (const QString& name : m_commands.actionNames()) {
        QAction* a = m_commands.action(name);
        if (const QStyle::StandardPixmap icon = iconFor(name); icon != QStyle::SP_CustomBase)
            a->setIcon(style()->standardIcon(icon));
        // Keys work wherever the focus is inside the main window, also without the menu bar.
        addAction(a);
    }
}

void MainWindow::buildMenus()
{
    for (const QString& title : ActionCatalogue::menus()) {
        QMenu* menu = menuBar()->addMenu(title);
        menu->setObjectName(QStringLiteral("menu") + ActionCatalogue::plainCaption(title));
        menu->setToolTipsVisible(true);
        m_menus.insert(title, menu);
    }
    // Each action goes into the menu whose title is in entry.menu; the lookup uses that exact
    // title from menus().
    for (const ActionSpec& entry : ActionCatalogue::actions())
        m_menus.value(entry.menu)->addAction(m_commands.action(entry.name));

    m_toolBar = addToolBar(QStringLiteral("Comandos"));
    m_toolBar->setObjectName(kToolBarName);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setContextMenuPolicy(Qt::CustomContextMenu);
    // "Personalizar" runs through the registry like the menu command, so the user's right and the
    // handler are checked as usual.
    connect(m_toolBar, &QToolBar::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        QAction* customise = menu.addAction(QStringLiteral("&Personalizar"));
        customise->setObjectName(QStringLiteral("customiseAction"));
        if (menu.exec(m_toolBar->mapToGlobal(pos)) == customise)
            m_commands.run(QStringLiteral("actConfigurarbtn"));
    });
}

void MainWindow::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    m_dateLabel = new QLabel(bar);
    m_dateLabel->setObjectName(QStringLiteral("dateLabel"));
    m_dateLabel->setMinimumWidth(220);
    m_dateLabel->setAlignment(Qt::AlignCenter);
    m_dateLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_hintLabel = new QLabel(bar);
    m_hintLabel->setObjectName(QStringLiteral("hintLabel"));
    bar->addWidget(m_dateLabel);
    bar->addWidget(m_hintLabel, 1);
    // Ticks every second. updateDate() changes the label only when the date text changes, and the
    // first call here fills it at once.
    m_dateTimer = new QTimer(this);
    m_dateTimer->setObjectName(QStringLiteral("dateTimer"));
    connect(m_dateTimer, &QTimer::timeout, this, &MainWindow::updateDate);
    m_dateTimer->start(1000);
    updateDate();
}

void MainWindow::installHandlers()
{
    // Binds a member function to a command name; setHandler() ignores names the registry does not
    // know. Commands given no handler here stay disabled unless another part of the program sets
    // one.
    auto on = [this](const char* name, void (MainWindow::*member)()) {
        m_commands.setHandler(QString::fromLatin1(name), [this, member] { (this->*member)(); });
    };
    m_commands.setHandler(QStringLiteral("ActSair"), [this] { close(); });
    on("UCMudaUsuario", &MainWindow::changeUser);
    on("UCEditaUsuario", &MainWindow::listUsers);
    m_commands.setHandler(QStringLiteral("UCDefineSenha"), [this] { m_access.changeOwnPassword(); });
    on("actCorOriginal", &MainWindow::resetColours);
    on("actConfigurarbtn", &MainWindow::configureCommands);
    on("actInicioAutomatico", &MainWindow::automaticStart);
    on("actInicioNormal", &MainWindow::normalStart);
    on("actReposicionar", &MainWindow::reposition);
    on("actSobre", &MainWindow::about);
    on("actAjuda", &MainWindow::helpForActiveWindow);
    m_commands.setHandler(QStringLiteral("actTwitter"), [this] { m_context.prompts->warning(kTwitterOffline); });
}

void MainWindow::setPrintService(PrintService* printing)
{
    // The print-setup command has a handler only while a print service is set; a null service
    // removes it, which disables the action.
    m_printing = printing;
    if (printing)
        m_commands.setHandler(QStringLiteral("FilePrintSetup1"), [this] { printerSetup(); });
    else
        m_commands.setHandler(QStringLiteral("FilePrintSetup1"), nullptr);
}

void MainWindow::loadSession()
{
    const WorkstationSettings::MainWindow stored = WorkstationSettings::read();
    // A stored placement is restored. Otherwise the window takes the primary screen's work area.
    // If there is no screen, the size set in the constructor stays.
    if (stored.placement) {
        WindowPlacement::restore(this, WorkstationSettings::kGroup);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // First start on this workstation: the frame takes the screen's work area.
        setGeometry(screen->availableGeometry());
    }
    m_startCoordinatorId = stored.usuario;
    m_startExaminerId = stored.medico;
    const ScreenTable* screens = m_tables ? &m_tables->screenTable() : nullptr;
    // A failed load is reported, but start-up goes on with whatever the session holds.
    const Status st = SessionLoader::load(m_context, screens, stored.usuario, stored.medico);
    if (!st && m_context.prompts)
        m_context.prompts->error(st.error().text());
    // The stored coordinator id as text: 7 gives "7".
    m_context.session.lblCoordenadorID = QString::number(stored.usuario);
    refreshSessionLabels();
}

// ---------------------------------------------------------------------------------------
// Menus and tool bar

void MainWindow::hideEmptyMenus()
{
    // A menu whose commands are all hidden is hidden too.
    for (QMenu* menu : std::as_const(m_menus)) {
        // Visibility is set by the registry, so a menu stays only if at least one of its actions
        // is visible.
        bool any = false;
        for (QAction* a : menu->actions())
            any = any || a->isVisible();
        menu->menuAction()->setVisible(any);
    }
}

// Rebuilds the tool bar from scratch. Unknown names and repeated names are skipped, and a
// separator goes between commands. For example ["a", "x", "a", "b"] with "x" unknown gives a | b.
void MainWindow::setToolBarCommands(const QStringList& names)
{
    m_toolBar->clear();
    m_toolBarCommands.clear();
    for (const QString& name : names) {
        QAction* a = m_commands.action(name);
        if (!a || m_toolBarCommands.contains(name))
            continue;
        if (!m_toolBarCommands.isEmpty())
            m_toolBar->addSeparator();
        m_toolBar->addAction(a);
        m_toolBarCommands << name;
    }
}

// ---------------------------------------------------------------------------------------
// Menu layout (QMAXMenu)

void MainWindow::loadMenuLayout()
{
    // Without a stored layout the default tool bar set in the constructor stays.
    const std::optional<MenuLayout> layout = MenuLayout::load(m_context.paths.menuLayoutFile());
    if (!layout)
        return;
    setToolBarCommands(layout->toolBar);
    // restoreState() does nothing when the stored version differs from MenuLayout::kVersion.
    if (!layout->windowState.isEmpty())
        restoreState(layout->windowState, MenuLayout::kVersion);
}

void MainWindow::saveMenuLayout()
{
    MenuLayout layout;
    // The saved state holds the tool bar's position, keyed by its object name, together with its
    // list of commands.
    layout.windowState = saveState(MenuLayout::kVersion);
    layout.toolBar = m_toolBarCommands;
    if (!QDir().mkpath(m_context.paths.home()))
        return;
    // Nothing to tell the user when it fails: the default layout is used next time.
    (void)layout.save(m_context.paths.menuLayoutFile());
}

void MainWindow::resetMenuLayout()
{
    // With the file removed, the next start also uses the default layout.
    QFile::remove(m_context.paths.menuLayoutFile());
    setToolBarCommands(ActionCatalogue::defaultToolBar());
    if (!m_toolBar->isVisible() && isVisible())
        m_toolBar->show();
    // The tool bar goes back to the top if it was moved elsewhere.
    if (toolBarArea(m_toolBar) != Qt::TopToolBarArea)
        addToolBar(Qt::TopToolBarArea, m_toolBar);
}

// ---------------------------------------------------------------------------------------
// Session, colours and status bar

void MainWindow::refreshSessionLabels()
{
    const Session& s = m_context.session;
    m_firm->setText(s.L_CoordenadorFirma);
    m_coordinator->setText(QStringLiteral("Coordenador: ") + s.L_Coordenador);
    m_examiner->setText(QStringLiteral("Examinador: ") + s.L_Examinador);
    // With no user, the label is left empty rather than showing a bare "Usuário: ".
    m_user->setText(s.lblUser.isEmpty() ? QString() : QStringLiteral("Usuário: ") + s.lblUser);
    updatePasswordStates();
}

QColor MainWindow::backgroundColour() const
{
    // Invalid when there are no local tables or no colour stored for the background.
    return m_tables ? m_tables->screenTable().colour(ScreenTable::kMainBackgroundId) : QColor();
}

void MainWindow::applyScreenColours()
{
    const QColor background = backgroundColour();
    // A valid colour paints both the MDI area and the header. An invalid one restores the MDI
    // area's first background and the default palette.
    if (background.isValid()) {
        m_mdi->setBackground(background);
        QPalette p = m_header->palette();
        p.setColor(QPalette::Window, background);
        m_header->setPalette(p);
    } else {
        m_mdi->setBackground(m_defaultMdiBackground);
        m_header->setPalette(QPalette());
    }
    const QColor clockColour = m_tables ? m_tables->screenTable().colour(ScreenTable::kClockColourId) : QColor();
    // An invalid colour gives the clock its default face.
    m_clock->setFaceColour(clockColour);
    update();
}

void MainWindow::chooseBackgroundColour()
{
    Prompts* prompts = m_context.prompts;
    // Needs prompts to ask with and the customisation right; otherwise the click does nothing.
    if (!prompts || !m_context.allows(ScreenTable::kCustomiseRight))
        return;
    // The dialog opens at the stored colour, or at the MDI area's current brush colour when none
    // is stored.
    const QColor current = backgroundColour().isValid() ? backgroundColour() : m_mdi->background().color();
    const std::optional<QColor> chosen = prompts->colour(current);
    if (!chosen || !m_tables)
        return;
    ScreenTable& screens = m_tables->screenTable();
    // publish() runs only when setColour() succeeded. The first error, from either step, is shown.
    Status st = screens.setColour(ScreenTable::kMainBackgroundId, *chosen);
    if (st)
        st = screens.publish();
    if (!st)
        prompts->ask(LocalTables::errorBox(st.error()));
    // Applied in every case, so the screen matches what the table holds after a failure.
    applyScreenColours();
}

bool MainWindow::isPasswordDisplayShown() const
{
    // isHidden() is used, not isVisible(), so the answer does not depend on whether the main
    // window itself is shown.
    return !m_deletePasswordState->isHidden();
}

void MainWindow::updatePasswordStates()
{
    const Session& s = m_context.session;
    auto state = [](const QString& stored) {
        // A stored value counts as "definida" only when it has the form of a password hash.
        return PasswordHash::isHash(stored) ? QStringLiteral("definida") : QStringLiteral("não definida");
    };
    m_deletePasswordState->setText(QStringLiteral("DELETAR: ") + state(s.lblSenha));
    m_coordinatorPasswordState->setText(QStringLiteral("COORDENADOR: ") + state(s.lblSenhaCoordenador));
}

void MainWindow::togglePasswordDisplay()
{
    const bool show = !isPasswordDisplayShown();
    // The texts are refreshed before the labels are shown, so they reflect the current session.
    updatePasswordStates();
    m_deletePasswordState->setVisible(show);
    m_coordinatorPasswordState->setVisible(show);
}

void MainWindow::setProductLogoShown(bool shown)
{
    m_productLogo->setVisible(shown);
}

bool MainWindow::isProductLogoShown() const
{
    return !m_productLogo->isHidden();
}

QString MainWindow::statusHint() const
{
    return m_hintLabel->text();
}

QString MainWindow::statusDate() const
{
    return m_dateLabel->text();
}

void MainWindow::updateDate()
{
    const QString text = brazilianLocale().toString(m_context.today(), kLongDateFormat);
    // Returning early on the same text avoids resizing the label on every tick.
    if (text == m_dateLabel->text())
        return;
    m_dateLabel->setText(text);
    // 220 pixels, or what the longest dates need in the font in use.
    m_dateLabel->setFixedWidth(std::max(220, m_dateLabel->fontMetrics().horizontalAdvance(text) + 16));
}

void MainWindow::loadLogos()
{
    // A missing or unreadable file gives a null pixmap, and the practice logo then stays hidden.
    // Otherwise it is scaled into 96 by 96 pixels, keeping its proportions.
    const QPixmap practice(m_context.paths.file(QStringLiteral("Logo.jpg")));
    if (!practice.isNull()) {
        m_practiceLogo->setPixmap(
            practice.scaled(m_practiceLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_practiceLogo->setVisible(true);
    }
    const QPixmap product(m_context.paths.file(QStringLiteral("LogoQMAX.jpg")));
    if (!product.isNull())
        m_productLogo->setPixmap(product.scaledToHeight(72, Qt::SmoothTransformation));
}

// ---------------------------------------------------------------------------------------
// Events

bool MainWindow::event(QEvent* event)
{
    // Status tips, such as those from actions under the mouse, go to the hint label instead of the
    // status bar's temporary message. Returning true consumes the event.
    if (event->type() == QEvent::StatusTip) {
        m_hintLabel->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (watched == m_mdi->viewport() || watched == m_header) {
            const auto* me = static_cast<QMouseEvent*>(event);
            // Left button with Ctrl and without Shift, on the MDI background or the header.
            // Returning true keeps the click from reaching the widget.
            if (me->button() == Qt::LeftButton && (me->modifiers() & Qt::ControlModifier) &&
                !(me->modifiers() & Qt::ShiftModifier)) {
                chooseBackgroundColour();
                return true;
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == m_productLogo) {
            const auto* me = static_cast<QMouseEvent*>(event);
            // Ctrl+Shift at release on the product logo. Returning true consumes the release.
            if ((me->modifiers() & Qt::ControlModifier) && (me->modifiers() & Qt::ShiftModifier)) {
                togglePasswordDisplay();
                return true;
            }
        }
        break;
    case QEvent::KeyPress: {
        // F1 inside a modal dialog, where the application's shortcuts do not reach.
        const auto* ke = static_cast<QKeyEvent*>(event);
        // Only plain F1 counts, and only while a modal widget is active. Returning true keeps the
        // dialog from handling the key as well.
        if (ke->key() == Qt::Key_F1 && ke->modifiers() == Qt::NoModifier && QApplication::activeModalWidget() &&
            watched->isWidgetType()) {
            m_commands.run(QStringLiteral("actAjuda"));
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Lets other code follow the window's size after Qt has handled the resize.
    Q_EMIT resized();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show loads the logos and opens the start windows; later shows after hiding do
    // not.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    loadLogos();
    // The patient window and the appointment book open with the program, when the user may.
    for (const QString& name : {QStringLiteral("actCliente"), QStringLiteral("ActAgenda")})
        if (m_commands.hasHandler(name) && m_commands.allows(name))
            m_commands.run(name);
}

bool MainWindow::closeChildWindows()
{
    // Each child window closes through its own close rules and may refuse.
    m_mdi->closeAllSubWindows();
    // A child that refused to close is still in the list, so the whole close stops there.
    if (!m_mdi->subWindowList().isEmpty())
        return false;
    if (m_help)
        m_help->close();
    // Then every other visible top-level window, except pop-ups and tool tips. The first refusal
    // stops the close.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            continue;
        if (!w->close())
            return false;
    }
    return true;
}

void MainWindow::discardChildWindows()
{
    // Deleted, not closed: closing a window asks what to do with its edits.
    const QList<QMdiSubWindow*> subs = m_mdi->subWindowList();
    for (QMdiSubWindow* sub : subs)
        delete sub;
    // The windows are gathered in QPointers first, because deleting one window can delete others
    // that are its children.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            windows << w;
    for (const QPointer<QWidget>& w : windows) {
        if (!w)
            continue;
        // A window with this window among its ancestors is deleted; any other window is only
        // hidden.
        bool mine = false;
        for (QObject* o = w->parent(); o && !mine; o = o->parent())
            mine = o == this;
        if (mine)
            delete w.data();
        else
            w->hide();
    }
}

void MainWindow::closeWithoutQuestions()
{
    // closeEvent() reads this flag to discard the child windows instead of asking them to close.
    m_closingWithoutQuestions = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_closingWithoutQuestions) {
        discardChildWindows();
    } else if (!closeChildWindows()) {
        // When a window refuses, the event is ignored: nothing is saved and the user stays logged
        // in.
        event->ignore();
        return;
    }
    saveMenuLayout();
    // A maximised or full-screen window stores its normal geometry, so the next start restores a
    // normal size.
    WorkstationSettings::write(isMaximized() || isFullScreen() ? normalGeometry() : QRect(pos(), size()),
                               m_context.session);
    m_access.logOff();
    event->accept();
}

// ---------------------------------------------------------------------------------------
// Commands of the frame

void MainWindow::printerSetup()
{
    if (!m_printing)
        return;
    // The dialog edits the print service's own printer object, so the choice applies to the
    // printings that follow.
    QPrintDialog dialog(&m_printing->printer(), this);
    dialog.setObjectName(QStringLiteral("printerSetupDialog"));
    dialog.setWindowTitle(QStringLiteral("Seleção de Impressôra"));
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    // Chooses the printer for the printings to come; nothing is printed here.
    if (auto* box = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    dialog.exec();
}

void MainWindow::changeUser()
{
    if (!m_access.changeUser())
        // Without a user the program cannot go on.
        QTimer::singleShot(0, this, &QWidget::close);
}

void MainWindow::listUsers()
{
    // A modal window on the stack; it is gone once exec() returns.
    UserListWindow window(m_access, *m_context.prompts, this);
    window.exec();
}

void MainWindow::resetColours()
{
    // The steps run in order: tool bar layout, stored colours, positions of the two work windows,
    // then the repainted colours.
    resetMenuLayout();
    if (m_tables)
        if (const Status st = m_tables->screenTable().resetColours(); !st && m_context.prompts)
            m_context.prompts->ask(LocalTables::errorBox(st.error()));
    reposition();
    applyScreenColours();
    // The clock's colour of this run goes too.
    if (!(m_tables && m_tables->screenTable().colour(ScreenTable::kClockColourId).isValid()))
        m_clock->setFaceColour(QColor());
}

void MainWindow::configureCommands()
{
    // The layout is reset first, so the dialog starts from the default tool bar. If the dialog is
    // cancelled, the default tool bar stays.
    resetMenuLayout();
    ToolBarCustomizeDialog dialog(m_toolBarCommands, this);
    if (dialog.exec() == QDialog::Accepted)
        setToolBarCommands(dialog.chosen());
}

void MainWindow::automaticStart()
{
    Prompts& prompts = *m_context.prompts;
    if (!prompts.confirm(kNotServerConfirmation))
        return;
    // The program registered is "quelvo" in the executable's own folder, together with the current
    // home folder.
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quelvo"));
    if (const Status st = AutoStart::turnOn(program, m_context.paths.home()); !st)
        prompts.error(st.error().text());
}

void MainWindow::normalStart()
{
    if (const Status st = AutoStart::turnOff(); !st)
        m_context.prompts->error(st.error().text());
}

void MainWindow::reposition()
{
    static const QStringList names{QStringLiteral("frmEMO"), QStringLiteral("frmTrabalho")};
    // The two work windows are restored to normal size, whether they are open as MDI child windows
    // or as separate windows.
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        if (sub->widget() && names.contains(sub->widget()->objectName()))
            sub->showNormal();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (names.contains(w->objectName()) && w->isVisible())
            w->showNormal();
}

void MainWindow::about()
{
    AboutWindow::showAbout(this, QPixmap(m_context.paths.file(QStringLiteral("LogoQMAX.jpg"))));
}

void MainWindow::helpForActiveWindow()
{
    // A modal dialog comes first, then the active window. With neither, or with the help window
    // itself active, the page is chosen from the main window.
    QWidget* active = QApplication::activeModalWidget();
    if (!active)
        active = QApplication::activeWindow();
    if (!active || active == m_help)
        active = this;
    showHelp(HelpWindow::pageFor(active));
}

HelpWindow* MainWindow::helpWindow() const
{
    return m_help.data();
}

void MainWindow::showHelp(const QString& windowName)
{
    // Created on first use without a parent, so it is a separate top-level window.
    if (!m_help)
        m_help = new HelpWindow(nullptr);
    // Over a modal dialog the help must be modal too, or it could not be used.
    const Qt::WindowModality modality = QApplication::activeModalWidget() && QApplication::activeModalWidget() != m_help
                                            ? Qt::ApplicationModal
                                            : Qt::NonModal;
    // The modality of a shown window cannot change in effect until it is shown again, so the
    // window is hidden first.
    if (m_help->windowModality() != modality) {
        m_help->hide();
        m_help->setWindowModality(modality);
    }
    m_help->showPage(windowName);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

} // namespace quelvo
