/*
 * Builds the company setup page: a search box and five checkable buttons over a stacked widget
 * whose indexes follow the Page values, with the list grid at index 0 and the four sub-page
 * widgets after it. All data work goes through the CompanyModule created here, which every
 * sub-page shares; the tool bar actions call into it and report failed statuses through
 * DatabaseErrorPrompt. Every sub-page switch goes through showSubPage, which first calls
 * leaveSubPage, so pending coordinator, other-data or module changes stop the switch until the
 * user saves or drops them. Changes in the watched record sets re-emit editingChanged, so the tool
 * bar re-reads isEditing.
 */
#include "companies/CompanyPage.h"

#include "companies/CompanyCoordinatorForm.h"
#include "companies/CompanyExamsPage.h"
#include "companies/CompanyOtherDataPage.h"
#include "companies/CompanySectorsPage.h"
#include "companies/EmailContacts.h"
#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/RecordSet.h"
#include "ui/DatabaseErrorPrompt.h"
#include "ui/FieldBinder.h"
#include "ui/RecordGrid.h"
#include "ui/TitleLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quelvo {

namespace {

// Style for the search box on the sub-pages other than the list, where it only shows the current
// company's name.
const QString kSearchShownStyle = QStringLiteral("QLineEdit { color: aqua; background-color: black; }");

} // namespace

CompanyPage::CompanyPage(AppContext& context, LocalTables* tables, QWidget* parent)
    : SetupPage(parent), m_context(context), m_tables(tables)
{
    setObjectName(QStringLiteral("empresasPage"));
    m_module = new CompanyModule(context, tables, this);

    auto* layout = new QVBoxLayout(this);
    auto* title = titleLabel(QStringLiteral("FIRMAS"), QStringLiteral("firmasTitleLabel"), this);
    layout->addWidget(title);

    auto* strip = new QHBoxLayout;
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("empresaSearchLineEdit"));
    m_search->setPlaceholderText(kSearchHint);
    m_search->setToolTip(kSearchHint);
    // textEdited fires only on user typing, not on setText, so showSearchState writing the company
    // name does not start a search.
    connect(m_search, &QLineEdit::textEdited, this, &CompanyPage::findCompany);
    strip->addWidget(m_search, 1);
    const QList<QPair<QString, QString>> buttons = {
        {QStringLiteral("btnFirmas"), QStringLiteral("Empresas")},
        {QStringLiteral("btnFuncoesRisco"), QStringLiteral("Setores, Funções e Riscos")},
        {QStringLiteral("btnExames"), QStringLiteral("Exames")},
        {QStringLiteral("btnOutrosDados"), QStringLiteral("Outros Dados")},
        {QStringLiteral("btnCoordenador"), QStringLiteral("Coordenador")}};
    // Each button's index is cast to Page, so this list's order must match CompanyModule::Page and
    // the order in which pages are added to the stack below.
    for (int i = 0; i < buttons.size(); ++i) {
        auto* b = new QPushButton(buttons[i].second, this);
        b->setObjectName(buttons[i].first);
        b->setCheckable(true);
        // Buttons are not auto-exclusive because the checked state is set by hand after
        // showSubPage; when a switch is refused, the loop re-checks the button of the page still
        // shown and unchecks the one just clicked.
        b->setAutoExclusive(false);
        connect(b, &QPushButton::clicked, this, [this, i] {
            showSubPage(static_cast<Page>(i));
            for (int j = 0; j < m_buttons.size(); ++j)
                m_buttons[j]->setChecked(j == static_cast<int>(m_shown));
        });
        m_buttons << b;
        strip->addWidget(b);
    }
    layout->addLayout(strip);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("pgcEmpresas"));
    // The stack index is static_cast<int>(Page) in showSubPage, so the list must be added first
    // and the sub-pages in button order.
    m_stack->addWidget(buildListPage());
    m_sectorsPage = new CompanySectorsPage(context, *m_module, m_stack);
    m_stack->addWidget(m_sectorsPage);
    m_examsPage = new CompanyExamsPage(context, *m_module, m_stack);
    m_stack->addWidget(m_examsPage);
    m_otherDataPage = new CompanyOtherDataPage(context, *m_module, tables, m_stack);
    m_stack->addWidget(m_otherDataPage);
    m_coordinatorForm = new CompanyCoordinatorForm(context, *m_module, m_stack);
    m_stack->addWidget(m_coordinatorForm);
    layout->addWidget(m_stack, 1);

    // Whatever changes in the sets changes what the tool bar may do.
    QList<RecordSet*> watched = {m_module->cdsEmpresas(), m_module->cdsSetores(), m_module->cdsFuncao(),
                                 m_module->cdsCoordenador(), m_module->cdsEmail()};
    // Iterating a copy lets nested sets be appended to watched during the loop; only the direct
    // nested sets of the five top sets are gathered, not the nested sets of those.
    for (RecordSet* set : QList<RecordSet*>(watched))
        watched << set->nestedSets();
    for (RecordSet* set : watched) {
        connect(set, &RecordSet::stateChanged, this, &SetupPage::editingChanged);
        connect(set, &RecordSet::dataReset, this, &SetupPage::editingChanged);
        connect(set, &RecordSet::currentChanged, this, &SetupPage::editingChanged);
    }
    // On sub-pages other than the list, the search box shows the current company, so it is
    // refreshed whenever the company row changes.
    connect(m_module->cdsEmpresas(), &RecordSet::currentChanged, this, &CompanyPage::showSearchState);
    connect(m_module, &CompanyModule::failed, this,
            [this](const Error& error) { DatabaseErrorPrompt::show(m_context, error); });

    // m_shown starts as Page::List, so the first button is the one checked; a failed open is only
    // reported and the page is still built.
    show(m_module->open());
    m_buttons.first()->setChecked(true);
    showSearchState();
}

CompanyPage::~CompanyPage() = default;

QWidget* CompanyPage::buildListPage()
{
    auto* page = new QWidget(m_stack);
    page->setObjectName(QStringLiteral("firmasListPage"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_companies = new RecordGrid(QStringLiteral("firmasTableView"), page);
    m_companies->setRecordSet(m_module->cdsEmpresas(), {QStringLiteral("FIRMA")}, {QStringLiteral("Empresa")});
    // Grid moves go through the module; the lambda returns whether the move succeeded and reports
    // a failed status.
    m_companies->setMover([this](int row) {
        const Status st = m_module->moveCompanyTo(row);
        show(st);
        return st.ok();
    });
    layout->addWidget(m_companies);
    return page;
}

RecordSet* CompanyPage::recordSet() const
{
    return m_module->cdsEmpresas();
}

// The e-mail set counts only while it is active; module edits or pending changes count on their
// own.
bool CompanyPage::isEditing() const
{
    const RecordSet* email = m_module->cdsEmail();
    return m_module->isEditing() || m_module->hasPendingChanges() || (email->isActive() && email->isEditing());
}

// The coordinator set takes precedence, then functions, then sectors; the first that is active and
// being edited or changed names the edit, else the company set does. mid(3) drops the first three
// characters of the set's object name.
QString CompanyPage::editedName() const
{
    for (const RecordSet* set : {m_module->cdsCoordenador(), m_module->cdsFuncao(), m_module->cdsSetores()})
        if (set->isActive() && (set->isEditing() || set->hasChanges()))
            return set->objectName().mid(3);
    return m_module->cdsEmpresas()->objectName().mid(3);
}

// An empty string means no question, which is the case unless the coordinator set is active with
// an edit or pending changes.
QString CompanyPage::leaveQuestion() const
{
    const RecordSet* coordinator = m_module->cdsCoordenador();
    if (coordinator->isActive() && (coordinator->isEditing() || coordinator->hasChanges()))
        return CompanyCoordinatorForm::kLeaveQuestion;
    return {};
}

void CompanyPage::newRecord()
{
    // A company is only inserted on the list page; if the sub-page shown cannot be left, nothing
    // is inserted.
    if (!showSubPage(Page::List))
        return;
    show(m_module->newCompany());
    m_companies->setFocus();
}

void CompanyPage::deleteRecord()
{
    using Action = CompanyModule::DeletionPlan::Action;
    // The module decides what deleting means on the sub-page shown. With no prompts, Refuse shows
    // nothing and Confirm counts as a refusal.
    const auto plan = m_module->planDeletion(m_shown);
    if (!plan) {
        show(plan.error());
        return;
    }
    switch (plan.value().action) {
    case Action::Nothing:
        return;
    case Action::Refuse:
        if (m_context.prompts)
            m_context.prompts->ask(CompanyModule::deletionErrorBox(plan.value().refusal));
        return;
    case Action::Confirm:
        if (!m_context.prompts || !m_context.prompts->confirm(plan.value().question))
            return;
        break;
    case Action::Delete:
        break;
    }
    const Status st = m_module->deleteOnPage(m_shown);
    if (!st && m_context.prompts)
        m_context.prompts->ask(CompanyModule::deletionErrorBox(st.error()));
    // Emitted after success and failure alike, since a failed deletion may still have changed the
    // sets' state.
    Q_EMIT editingChanged();
}

// Order matters: the other-data page saves its e-mail row and fields, then the coordinator form,
// then the module writes the rest. A failed publishTables is only reported, and the result is
// false whenever something is still being edited.
bool CompanyPage::save()
{
    Status st;
    if (m_shown == Page::OtherData && !m_otherDataPage->leave())
        return false;
    if (m_module->cdsCoordenador()->isActive() &&
        (m_module->cdsCoordenador()->isEditing() || m_module->cdsCoordenador()->hasChanges()) &&
        !m_coordinatorForm->save())
        return false;
    if (st = m_module->save(); !st) {
        show(st);
        Q_EMIT editingChanged();
        return false;
    }
    show(m_module->publishTables());
    Q_EMIT editingChanged();
    return !isEditing();
}

// Cancels the coordinator, the contacts and the module, then refreshes the other-data binder so
// its fields show the restored values.
void CompanyPage::cancel()
{
    m_module->cancelCoordinator();
    m_module->contacts()->cancel();
    m_module->cancel();
    m_otherDataPage->binder()->refresh();
    Q_EMIT editingChanged();
}

// Returns false whenever something was pending, even after the user saved, so the switch only
// happens on a later call. Without prompts the answer defaults to 1 (Cancelar), which for module
// changes discards them.
bool CompanyPage::leaveSubPage()
{
    RecordSet* coordinator = m_module->cdsCoordenador();
    const bool coordinatorEdited = coordinator->isActive() && (coordinator->isEditing() || coordinator->hasChanges());
    // This branch returns false whatever the answer and does not check whether the coordinator
    // save succeeded.
    if (m_shown == Page::Coordinator && coordinatorEdited) {
        const int answer = m_context.prompts
                               ? m_context.prompts->ask({MessageRequest::Kind::Warning,
                                                         QStringLiteral("AVISO"),
                                                         kLeaveCoordinatorQuestion,
                                                         {QStringLiteral("OK"), QStringLiteral("Cancelar")},
                                                         0})
                               : 1;
        if (answer == 0)
            m_coordinatorForm->save();
        return false;
    }
    if (m_shown == Page::OtherData && !m_otherDataPage->leave())
        return false;
    if (m_module->isEditing() || m_module->hasPendingChanges()) {
        const int answer = m_context.prompts
                               ? m_context.prompts->ask({MessageRequest::Kind::Warning,
                                                         QStringLiteral("AVISO"),
                                                         kLeaveQuestion,
                                                         {QStringLiteral("OK"), QStringLiteral("Cancelar")},
                                                         0})
                               : 1;
        // Answer 0 (OK) saves, on the coordinator page through its form so its own checks apply;
        // any other answer drops the coordinator's and the module's changes.
        if (answer == 0) {
            if (m_shown == Page::Coordinator)
                m_coordinatorForm->save();
            else
                show(m_module->save());
        } else {
            m_module->cancelCoordinator();
            m_module->cancel();
        }
        Q_EMIT editingChanged();
        return false;
    }
    return true;
}

// Showing the page already shown does nothing and succeeds, so it never triggers the leave
// questions.
bool CompanyPage::showSubPage(Page page)
{
    if (page == m_shown)
        return true;
    if (!leaveSubPage())
        return false;
    // The other-data page is told it is hidden only after leaving was accepted and before m_shown
    // changes.
    if (m_shown == Page::OtherData)
        m_otherDataPage->pageHidden();
    m_shown = page;
    m_stack->setCurrentIndex(static_cast<int>(page));
    for (int j = 0; j < m_buttons.size(); ++j)
        m_buttons[j]->setChecked(j == static_cast<int>(page));
    // Only the entering page is notified: other data reads its states and contacts, the
    // coordinator form its data, and the exams page refreshes its picker.
    if (page == Page::OtherData)
        m_otherDataPage->pageShown();
    else if (page == Page::Coordinator)
        m_coordinatorForm->pageShown();
    else if (page == Page::Exams)
        m_examsPage->refreshExamPicker();
    showSearchState();
    Q_EMIT editingChanged();
    return true;
}

void CompanyPage::findCompany(const QString& text)
{
    // Typing while another sub-page is shown first returns to the list; if that sub-page cannot be
    // left, the text is not searched.
    if (m_shown != Page::List && !showSubPage(Page::List))
        return;
    // A negative row, i.e. no match, leaves the current company as it is.
    const int row = CompanyModule::findRow(m_module->cdsEmpresas(), QStringLiteral("FIRMA"), text);
    if (row >= 0) {
        // m_finding stops showSearchState, run by the move's currentChanged, from restyling or
        // rewriting the box while the user types in it.
        m_finding = true;
        show(m_module->moveCompanyTo(row));
        m_finding = false;
    }
}

// On the list, the box is cleared only when it lacks focus, so search text being typed survives.
// On other pages it shows FIRMA of the current row, or is empty when the set is inactive or
// recNo() is negative.
void CompanyPage::showSearchState()
{
    if (m_finding)
        return;
    // The list page searches; the other pages show which company they are about.
    if (m_shown == Page::List) {
        m_search->setStyleSheet(QString());
        m_search->setReadOnly(false);
        if (!m_search->hasFocus())
            m_search->clear();
        return;
    }
    RecordSet* companies = m_module->cdsEmpresas();
    m_search->setStyleSheet(kSearchShownStyle);
    m_search->setText(companies->isActive() && companies->recNo() >= 0 ? companies->text(QStringLiteral("FIRMA"))
                                                                       : QString());
}

void CompanyPage::setExamCatalogueOpener(std::function<void()> opener)
{
    m_examsPage->setCatalogueOpener(std::move(opener));
}

// A successful status shows nothing.
void CompanyPage::show(const Status& status)
{
    if (!status)
        DatabaseErrorPrompt::show(m_context, status.error());
}

} // namespace quelvo
