/*
 * Builds the Setup window: a tool bar of record actions, a tree of page names and a stack of
 * pages, where tree item i and stack widget i are the same page. Each position starts as a
 * disabled placeholder, except Aviso's warning text; setPage swaps in a real SetupPage, enables
 * its tree item and wires its editingChanged to updateState. The tool bar and the navigator
 * forward to the shown page's SetupPage methods, and updateState then recomputes which actions are
 * enabled and what the caption says. Switching pages or closing asks what to do with an unsaved
 * edit, and goes on only once the page has stopped editing.
 */
#include "companies/SetupWindow.h"

#include "companies/CompanyPage.h"
#include "companies/CoordinatorModule.h"
#include "companies/CoordinatorPage.h"
#include "companies/RiskPage.h"
#include "companies/SetupPage.h"
#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/RecordSet.h"
#include "ui/WindowPlacement.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quelvo {

// Indexed by page position: entry i labels tree item i and stack widget i, so the order must stay
// in step with kPageObjectNames and the page constants.
const QStringList SetupWindow::kPageNames = {
    QStringLiteral("Aviso"),    QStringLiteral("Backup"),
    QStringLiteral("Empresas"), QStringLiteral("Gerenciar Arquivos"),
    QStringLiteral("Riscos"),   QStringLiteral("Coordenador"),
    QStringLiteral("Tabelas"),  QStringLiteral("Tela"),
};

// Joined with newlines into Aviso's label; the empty entry becomes a blank line.
const QStringList SetupWindow::kWarningLines = {
    QStringLiteral("   Modificar os ajustes do programa deverá ser "),
    QStringLiteral("feito apenas pelo médico coordenador ou"),
    QStringLiteral("o administrador da sua rede. "),
    QString(),
    QStringLiteral("   Leia o arquivo de ajuda antes."),
};

namespace {

enum Move { First, Prior, Next, Last };

// Object names of the pages in the stack, by tree position.
const QStringList kPageObjectNames = {
    QStringLiteral("avisoPage"),    QStringLiteral("backupPage"), QStringLiteral("empresasPage"),
    QStringLiteral("arquivosPage"), QStringLiteral("riscosPage"), QStringLiteral("staffPage"),
    QStringLiteral("tabelasPage"),  QStringLiteral("telaPage"),
};

// Placeholder for a position that has no SetupPage yet; it keeps the page's object name and is
// disabled as a whole.
QWidget* unavailablePage(const QString& name)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(SetupWindow::kUnavailable, page);
    label->setObjectName(QStringLiteral("unavailableLabel"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    page->setEnabled(false);
    return page;
}

} // namespace

SetupWindow::SetupWindow(AppContext& context, LocalTables* tables, QWidget* parent)
    : QWidget(parent), m_context(context), m_tables(tables)
{
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(kCaption);
    // Qt::Window makes the widget a top-level window even when it has a parent.
    setWindowFlags(windowFlags() | Qt::Window | Qt::WindowStaysOnTopHint);
    // Closing destroys the window, and the destructor saves the placement if closeEvent did not.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(980, 600);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("setupToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(m_toolBar);

    m_actNovo = createAction(QStringLiteral("actNovo"), QStringLiteral("Novo"), QStringLiteral("Novo"));
    m_actDeleta = createAction(QStringLiteral("actDeleta"), QStringLiteral("Deleta"), QStringLiteral("Deleta"));
    m_actSalva = createAction(QStringLiteral("actSalva"), QStringLiteral("Salvar"), QStringLiteral("Salvar"));
    m_actCancela = createAction(QStringLiteral("actCancela"), QStringLiteral("Cancelar"), QStringLiteral("Cancelar"));
    m_toolBar->addSeparator();
    m_actPrimeiro =
        createAction(QStringLiteral("actPrimeiro"), QStringLiteral("|<"), QStringLiteral("Primeiro Registro"));
    m_actAnterior =
        createAction(QStringLiteral("actAnterior"), QStringLiteral("<"), QStringLiteral("Registro anterior"));
    m_actProximo = createAction(QStringLiteral("actProximo"), QStringLiteral(">"), QStringLiteral("Próximo Registro"));
    m_actUltimo = createAction(QStringLiteral("actUltimo"), QStringLiteral(">|"), QStringLiteral("Último Registro"));
    m_toolBar->addSeparator();
    m_actFecha = createAction(QStringLiteral("actFecha"), QStringLiteral("Fechar"), QStringLiteral("Fechar Setup"));

    connect(m_actNovo, &QAction::triggered, this, &SetupWindow::newInPage);
    connect(m_actDeleta, &QAction::triggered, this, &SetupWindow::deleteInPage);
    connect(m_actSalva, &QAction::triggered, this, &SetupWindow::savePage);
    connect(m_actCancela, &QAction::triggered, this, &SetupWindow::cancelPage);
    connect(m_actPrimeiro, &QAction::triggered, this, [this] { move(First); });
    connect(m_actAnterior, &QAction::triggered, this, [this] { move(Prior); });
    connect(m_actProximo, &QAction::triggered, this, [this] { move(Next); });
    connect(m_actUltimo, &QAction::triggered, this, [this] { move(Last); });
    connect(m_actFecha, &QAction::triggered, this, &QWidget::close);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("setupSplitter"));
    layout->addWidget(splitter, 1);

    m_tree = new QTreeWidget(splitter);
    m_tree->setObjectName(QStringLiteral("setupTreeWidget"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_stack = new QStackedWidget(splitter);
    m_stack->setObjectName(QStringLiteral("pagesStackedWidget"));
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({170, 810});

    // The coordinator module is opened with the window; the other modules come with their pages.
    m_coordinators = new CoordinatorModule(context, this);
    // A failed open is only reported; the window and the coordinator page are still built.
    const Status opened = m_coordinators->open();
    if (!opened && context.prompts)
        context.prompts->error(opened.error().text());

    // Must run before setPage, which replaces placeholders in m_pages and enables tree items that
    // buildPages creates.
    buildPages();
    m_coordinatorPage = new CoordinatorPage(context, *m_coordinators);
    connect(m_coordinatorPage, &CoordinatorPage::sessionChanged, this, &SetupWindow::sessionChanged);
    setPage(Coordenador, m_coordinatorPage);
    m_companyPage = new CompanyPage(context, tables);
    setPage(Empresas, m_companyPage);
    setPage(Riscos, new RiskPage(context, tables));

    connect(m_tree, &QTreeWidget::currentItemChanged, this, &SetupWindow::treeSelectionChanged);
    // The signal is already connected, so the guard stops treeSelectionChanged from handling this
    // startup selection.
    m_changingPage = true;
    m_tree->setCurrentItem(m_tree->topLevelItem(Aviso));
    m_changingPage = false;
    m_stack->setCurrentIndex(Aviso);
    // Hides the pages the user has no right to before the first state update.
    applyRights();
    updateState();
}

SetupWindow::~SetupWindow()
{
    // The flag is set by savePlacement in closeEvent, so the placement is written once.
    if (!m_placementSaved && isWindow())
        savePlacement();
}

QAction* SetupWindow::createAction(const QString& name, const QString& text, const QString& hint)
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    m_toolBar->addAction(action);
    // Button names come from the action name: "actNovo" drops "act" to give "Novo", is lowered to
    // "novo" and becomes "novoToolButton".
    if (QWidget* button = m_toolBar->widgetForAction(action)) {
        QString buttonName = name.mid(3);
        buttonName[0] = buttonName[0].toLower();
        button->setObjectName(buttonName + QStringLiteral("ToolButton"));
    }
    return action;
}

void SetupWindow::buildPages()
{
    for (int i = 0; i < PageCount; ++i) {
        auto* item = new QTreeWidgetItem(m_tree, {kPageNames[i]});
        // The page index stored here is what treeSelectionChanged reads back to choose the stack
        // page.
        item->setData(0, Qt::UserRole, i);
        QWidget* page = nullptr;
        if (i == Aviso) {
            page = new QWidget;
            page->setObjectName(kPageObjectNames[i]);
            auto* pageLayout = new QVBoxLayout(page);
            auto* label = new QLabel(kWarningLines.join(QLatin1Char('\n')), page);
            label->setObjectName(QStringLiteral("avisoLabel"));
            QFont font = label->font();
            font.setPointSizeF(font.pointSizeF() * 1.5);
            font.setBold(true);
            label->setFont(font);
            label->setAlignment(Qt::AlignCenter);
            pageLayout->addWidget(label);
        } else {
            page = unavailablePage(kPageObjectNames[i]);
            // Placeholder items can be neither selected nor clicked until setPage enables them.
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            item->setToolTip(0, kSoonHint);
        }
        m_pages << page;
        // A null entry per position makes page() return null, so isPageAvailable is false until
        // setPage fills it.
        m_setupPages << QPointer<SetupPage>();
        m_stack->addWidget(page);
    }
}

void SetupWindow::setPage(int index, SetupPage* page)
{
    // Aviso and out-of-range positions keep their page; a null page is ignored.
    if (index <= Aviso || index >= PageCount || !page)
        return;
    QWidget* old = m_pages[index];
    const bool shown = m_stack->currentIndex() == index;
    // Inserting at index pushes the placeholder to index + 1, and removing it puts the new page
    // back at index, e.g. a page put at 4 moves the placeholder to 5 and ends at 4.
    m_stack->insertWidget(index, page);
    m_stack->removeWidget(old);
    // Deleted later because the old widget may still be handling an event.
    old->deleteLater();
    m_pages[index] = page;
    m_setupPages[index] = page;
    // Removing the shown widget changes the stack's current index, so it is restored.
    if (shown)
        m_stack->setCurrentIndex(index);
    QTreeWidgetItem* item = m_tree->topLevelItem(index);
    item->setFlags(item->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setToolTip(0, QString());
    connect(page, &SetupPage::editingChanged, this, &SetupWindow::updateState);
    updateState();
}

SetupPage* SetupWindow::page(int index) const
{
    // The QPointer reads as null once its page is destroyed, so a deleted page counts as absent.
    return index >= 0 && index < m_setupPages.size() ? m_setupPages[index].data() : nullptr;
}

bool SetupWindow::isPageAvailable(int index) const
{
    // Aviso has no SetupPage but is always available.
    return index == Aviso || page(index) != nullptr;
}

QString SetupWindow::pageRight(int index)
{
    switch (index) {
    case Aviso:
        return {};
    case Coordenador:
        return QStringLiteral("ActCoordenador");
    case Tela:
        return QStringLiteral("ActTelas");
    default:
        return QStringLiteral("ActSetup");
    }
}

bool SetupWindow::isPageAllowed(int index) const
{
    const QString right = pageRight(index);
    // A page with no right, such as Aviso, is always allowed; an out-of-range index never is.
    return index >= 0 && index < PageCount && (right.isEmpty() || m_context.allows(right));
}

void SetupWindow::applyRights()
{
    for (int i = 0; i < PageCount; ++i)
        m_tree->topLevelItem(i)->setHidden(!isPageAllowed(i));
    if (isPageAllowed(currentPage()))
        return;
    // When the shown page loses its right, its edit is cancelled without asking and Setup returns
    // to Aviso.
    if (SetupPage* current = currentSetupPage(); current && current->isEditing())
        current->cancel();
    m_changingPage = true;
    m_tree->setCurrentItem(m_tree->topLevelItem(Aviso));
    m_changingPage = false;
    m_stack->setCurrentIndex(Aviso);
    updateState();
}

void SetupWindow::setExamCatalogueOpener(ExamCatalogueOpener opener)
{
    m_examCatalogueOpener = std::move(opener);
    // An empty opener also clears the one given to the company page, so no stale callback remains.
    if (!m_examCatalogueOpener) {
        m_companyPage->setExamCatalogueOpener({});
    } else {
        // "Adicionar" of the catalogue puts its exam into the list the exams page shows.
        m_companyPage->setExamCatalogueOpener([this] {
            CompanyModule& module = m_companyPage->module();
            m_examCatalogueOpener(m_companyPage, [&module](int exameId) {
                return module.addProgrammedExam(module.shownExamList(), exameId);
            });
        });
    }
    Q_EMIT examCatalogueOpenerChanged();
}

void SetupWindow::setNewPasswordAsker(std::function<std::optional<QString>(const QString&)> asker)
{
    m_coordinatorPage->setNewPasswordAsker(std::move(asker));
}

int SetupWindow::currentPage() const
{
    return m_stack->currentIndex();
}

QString SetupWindow::currentPageName() const
{
    return kPageNames.value(currentPage());
}

SetupPage* SetupWindow::currentSetupPage() const
{
    return page(currentPage());
}

bool SetupWindow::leaveCurrentPage()
{
    SetupPage* current = currentSetupPage();
    // Nothing pending: the page can be left at once.
    if (!current || !current->isEditing())
        return true;
    if (const QString question = current->leaveQuestion(); !question.isEmpty()) {
        // Declining the page's own question, or having no prompts, keeps the edit, so the page is
        // not left.
        if (m_context.prompts && m_context.prompts->confirm(question))
            current->save();
        return !current->isEditing();
    }
    // Without prompts the answer is 1, "Não", which cancels the edit.
    const int answer = m_context.prompts ? m_context.prompts->ask({MessageRequest::Kind::Warning,
                                                                   kPageChangeTitle,
                                                                   kPageChangeQuestion,
                                                                   {QStringLiteral("Sim"), QStringLiteral("Não")},
                                                                   0})
                                         : 1;
    // Any answer other than 0 or 1 touches neither, so the page stays in edit and is not left.
    if (answer == 0)
        current->save();
    else if (answer == 1)
        current->cancel();
    // Checked again because save can refuse or fail and leave the page editing.
    return !current->isEditing();
}

bool SetupWindow::selectPage(int index)
{
    if (!isPageAvailable(index) || !isPageAllowed(index))
        return false;
    // Selecting the shown page succeeds without asking about its edit.
    if (index == currentPage())
        return true;
    if (!leaveCurrentPage())
        return false;
    // The guard keeps treeSelectionChanged from running leaveCurrentPage a second time for this
    // change.
    m_changingPage = true;
    m_tree->setCurrentItem(m_tree->topLevelItem(index));
    m_changingPage = false;
    m_stack->setCurrentIndex(index);
    updateState();
    return true;
}

void SetupWindow::treeSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (m_changingPage || !current)
        return;
    const int index = current->data(0, Qt::UserRole).toInt();
    if (index == currentPage())
        return;
    // On refusal the previous item is reselected, under the guard, so the tree keeps matching the
    // page the stack shows.
    if (!isPageAvailable(index) || !isPageAllowed(index) || !leaveCurrentPage()) {
        m_changingPage = true;
        m_tree->setCurrentItem(previous);
        m_changingPage = false;
        return;
    }
    m_stack->setCurrentIndex(index);
    updateState();
}

void SetupWindow::updateState()
{
    SetupPage* current = currentSetupPage();
    RecordSet* set = current ? current->recordSet() : nullptr;
    const bool editing = current && current->isEditing();
    const bool active = set && set->isActive();
    // The tool bar's record actions work only while the set is active and not being edited.
    const bool browsing = active && !editing;
    const int count = active ? set->count() : 0;
    const int row = active ? set->recNo() : -1;

    m_actNovo->setEnabled(browsing);
    m_actDeleta->setEnabled(browsing && count > 0 && current->canDelete());
    m_actSalva->setEnabled(editing);
    m_actCancela->setEnabled(editing);
    // With 5 records at row 0, first and prior are disabled and next and last enabled; at row 4 it
    // is the reverse.
    m_actPrimeiro->setEnabled(browsing && row > 0);
    m_actAnterior->setEnabled(browsing && row > 0);
    m_actProximo->setEnabled(browsing && row >= 0 && row < count - 1);
    m_actUltimo->setEnabled(browsing && row >= 0 && row < count - 1);
    // The window cannot be closed from the tool bar while an edit is pending.
    m_actFecha->setEnabled(!editing);

    setWindowTitle(editing ? kCaption + QStringLiteral(" \\ ") + current->editedName() : kCaption);
}

void SetupWindow::newInPage()
{
    if (SetupPage* current = currentSetupPage(); current && !current->isEditing())
        current->newRecord();
    updateState();
}

void SetupWindow::deleteInPage()
{
    // canDelete is checked again here, so a page that says "Deleta" means nothing never has
    // deleteRecord called.
    if (SetupPage* current = currentSetupPage(); current && !current->isEditing() && current->canDelete())
        current->deleteRecord();
    updateState();
}

void SetupWindow::savePage()
{
    if (SetupPage* current = currentSetupPage(); current && current->isEditing())
        current->save();
    updateState();
}

void SetupWindow::cancelPage()
{
    if (SetupPage* current = currentSetupPage(); current && current->isEditing())
        current->cancel();
    updateState();
}

void SetupWindow::move(int how)
{
    SetupPage* current = currentSetupPage();
    RecordSet* set = current ? current->recordSet() : nullptr;
    // Moving is ignored during an edit so the cursor never leaves a row with unsaved changes.
    if (!set || !set->isActive() || current->isEditing())
        return;
    switch (how) {
    case First:
        set->first();
        break;
    case Prior:
        set->prior();
        break;
    case Next:
        set->next();
        break;
    case Last:
        set->last();
        break;
    }
    // Refreshes the navigator buttons for the new row.
    updateState();
}

void SetupWindow::savePlacement()
{
    // A minimized window's geometry is not written.
    if (isMinimized())
        return;
    // A maximized or full-screen window stores its normal geometry, so it is restored at that
    // size.
    if (isMaximized() || isFullScreen())
        WindowPlacement::write(objectName(), normalGeometry());
    else
        WindowPlacement::save(this, objectName());
    m_placementSaved = true;
}

void SetupWindow::closeEvent(QCloseEvent* event)
{
    if (SetupPage* current = currentSetupPage(); current && current->isEditing()) {
        // "OK" saves and "Cancelar" discards; without prompts the answer is 1, which discards.
        const int answer = m_context.prompts
                               ? m_context.prompts->ask({MessageRequest::Kind::Warning,
                                                         QStringLiteral("AVISO"),
                                                         kCloseQuestion,
                                                         {QStringLiteral("OK"), QStringLiteral("Cancelar")},
                                                         0})
                               : 1;
        if (answer == 0)
            current->save();
        else if (answer == 1)
            current->cancel();
        // The window stays open while the page is still editing, e.g. after a refused save.
        if (current->isEditing()) {
            event->ignore();
            updateState();
            return;
        }
    }
    savePlacement();
    Q_EMIT closed();
    QWidget::closeEvent(event);
}

void SetupWindow::showEvent(QShowEvent* event)
{
    // The saved placement is restored only on the first show, so later shows keep where the user
    // moved it.
    if (!m_placementRestored) {
        m_placementRestored = true;
        WindowPlacement::restore(this, objectName());
    }
    QWidget::showEvent(event);
    m_tree->setFocus();
}

} // namespace quelvo
