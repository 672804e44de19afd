/*
 * Shows the risk types and the current type's agents in two grids over RiskModule's sets. A row
 * picked in a grid moves its set, and the sets' signals move the selection back to their current
 * rows. Leaving a type saves it. After each write the workstation's risk and agent files are
 * rebuilt through LocalTables and published. m_saving silences the written handler during
 * "Salvar", so that path publishes once, after reading the tables again.
 */
#include "companies/RiskPage.h"

#include "ui_RiskPage.h"

#include "companies/RiskModule.h"
#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/RecordSet.h"
#include "data/RecordSetModel.h"
#include "reference/LocalTables.h"
#include "ui/DatabaseErrorPrompt.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>

#include <algorithm>

namespace quelvo {

RiskPage::RiskPage(AppContext& context, LocalTables* tables, QWidget* parent)
    : SetupPage(parent), m_context(context), m_tables(tables), m_module(new RiskModule(context, this)),
      m_ui(std::make_unique<Ui::RiskPage>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("riscosPage"));

    RecordSet* risks = m_module->cdsRiscos();
    RecordSet* agents = m_module->cdsAgentes();

    // Opened with Setup; a failure is shown when the page is first shown (and opening tried again).
    m_openFailed = !m_module->open();

    // Each grid shows a single column: RISCO for types, AGENTE for agents.
    m_riskModel = new RecordSetModel(risks, {QStringLiteral("RISCO")}, this);
    m_agentModel = new RecordSetModel(agents, {QStringLiteral("AGENTE")}, this);
    setUpGrid(m_ui->riscosTableView, m_riskModel);
    setUpGrid(m_ui->agentesTableView, m_agentModel);
    connect(m_ui->riscosTableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { riskRowChosen(current.row()); });
    connect(m_ui->agentesTableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { agentRowChosen(current.row()); });

    // The navigation buttons move the agents set directly, and the grid follows through
    // currentChanged.
    connect(m_ui->primeiroAgentePushButton, &QPushButton::clicked, this, [agents] { agents->first(); });
    connect(m_ui->anteriorAgentePushButton, &QPushButton::clicked, this, [agents] { agents->prior(); });
    connect(m_ui->proximoAgentePushButton, &QPushButton::clicked, this, [agents] { agents->next(); });
    connect(m_ui->ultimoAgentePushButton, &QPushButton::clicked, this, [agents] { agents->last(); });
    connect(m_ui->inserirAgentePushButton, &QPushButton::clicked, this, &RiskPage::newAgent);
    connect(m_ui->deletarAgentePushButton, &QPushButton::clicked, this, &RiskPage::deleteAgent);

    for (RecordSet* set : {risks, agents}) {
        connect(set, &RecordSet::stateChanged, this, &SetupPage::editingChanged);
        connect(set, &RecordSet::currentChanged, this, &SetupPage::editingChanged);
        connect(set, &RecordSet::dataReset, this, &SetupPage::editingChanged);
        connect(set, &RecordSet::currentChanged, this, &RiskPage::selectCurrentRows);
        connect(set, &RecordSet::dataReset, this, &RiskPage::selectCurrentRows);
    }
    // Every editing change also updates which agent buttons are enabled.
    connect(this, &SetupPage::editingChanged, this, &RiskPage::updateAgentButtons);
    // Whatever is written outside "Salvar" (a type left after its edit, an agent deleted) also
    // reaches this workstation's files and the others: "Salvar" is only offered while
    // something is unsaved.
    connect(m_module, &RiskModule::written, this, [this] {
        if (m_saving)
            return; // "Salvar" publishes once it has read the tables again
        if (const Status st = publishFiles(); !st)
            showError(st.error());
    });
    // A row refused when the cursor left it.
    connect(risks, &RecordSet::failed, this, [this](const Error& error) { showError(error); });

    selectCurrentRows();
    updateAgentButtons();
}

RiskPage::~RiskPage() = default;

// Any key pressed on a cell starts editing it, besides a double click or the edit key.
void RiskPage::setUpGrid(QTableView* grid, RecordSetModel* model)
{
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
}

RecordSet* RiskPage::recordSet() const
{
    return m_module->cdsRiscos();
}

bool RiskPage::isEditing() const
{
    // Pending changes count as editing, so "Salvar" stays offered until they are written.
    return m_module->isEditing() || m_module->hasPendingChanges();
}

void RiskPage::showEvent(QShowEvent* event)
{
    SetupPage::showEvent(event);
    // A failed first open is retried only once, on the first show, and the tool bar is told the
    // result.
    if (!m_openFailed)
        return;
    m_openFailed = false;
    if (const Status st = m_module->open(); !st)
        showError(st.error());
    Q_EMIT editingChanged();
}

// What is typed into a cell reaches the record set before the page acts on it.
void RiskPage::commitEditors()
{
    for (QAbstractItemView* grid : {static_cast<QAbstractItemView*>(m_ui->riscosTableView),
                                    static_cast<QAbstractItemView*>(m_ui->agentesTableView)}) {
        QWidget* editor = grid->indexWidget(grid->currentIndex());
        if (!editor)
            continue;
        QAbstractItemDelegate* delegate = grid->itemDelegateForIndex(grid->currentIndex());
        // commitData writes the editor's text into the model, and closeEditor with NoHint then
        // closes it.
        Q_EMIT delegate->commitData(editor);
        Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void RiskPage::riskRowChosen(int row)
{
    RecordSet* risks = m_module->cdsRiscos();
    // Picking the current row, or no row, does nothing.
    if (row < 0 || row == risks->recNo())
        return;
    // Leaving a type writes what was done to it and its agents.
    commitEditors();
    if (m_module->isEditing() || m_module->hasPendingChanges()) {
        if (const Status st = m_module->save(); !st) {
            showError(st.error());
            selectCurrentRows();
            return;
        }
        // After the save the row is clamped to the last one. For example, with 5 rows, a chosen
        // row of 6 becomes row 4.
        row = std::min(row, risks->count() - 1);
    }
    if (!risks->moveTo(row))
        selectCurrentRows();
}

void RiskPage::agentRowChosen(int row)
{
    RecordSet* agents = m_module->cdsAgentes();
    if (row < 0 || row == agents->recNo())
        return;
    // moveTo fails when the agent in edit was refused. Posting it again gives back the refusal's
    // message, and the grid returns to that agent.
    if (!agents->moveTo(row)) {
        // The agent being edited was refused: it stays current, as typed.
        if (agents->isEditing()) {
            const Status st = agents->post();
            if (!st)
                showError(st.error());
        }
        selectCurrentRows();
    }
}

void RiskPage::selectCurrentRows()
{
    const QList<QPair<QTableView*, RecordSetModel*>> grids = {{m_ui->riscosTableView, m_riskModel},
                                                              {m_ui->agentesTableView, m_agentModel}};
    for (const auto& [grid, model] : grids) {
        RecordSet* set = model->recordSet();
        // A closed set counts as having no current row.
        const int row = set && set->isActive() ? set->recNo() : -1;
        QItemSelectionModel* selection = grid->selectionModel();
        if (row < 0) {
            selection->clearSelection();
            continue;
        }
        // The grid's own row change finds the set already there and does nothing more.
        if (selection->currentIndex().row() != row)
            selection->setCurrentIndex(model->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void RiskPage::updateAgentButtons()
{
    RecordSet* agents = m_module->cdsAgentes();
    // For example, with 3 agents and row 2 current while browsing, first and prior are enabled and
    // next and last are disabled.
    const bool browsing = agents->isActive() && !agents->isEditing();
    const int row = agents->isActive() ? agents->recNo() : -1;
    const int count = agents->isActive() ? agents->count() : 0;
    m_ui->primeiroAgentePushButton->setEnabled(browsing && row > 0);
    m_ui->anteriorAgentePushButton->setEnabled(browsing && row > 0);
    m_ui->proximoAgentePushButton->setEnabled(browsing && row >= 0 && row < count - 1);
    m_ui->ultimoAgentePushButton->setEnabled(browsing && row >= 0 && row < count - 1);
    m_ui->inserirAgentePushButton->setEnabled(m_module->canInsertAgent());
    m_ui->deletarAgentePushButton->setEnabled(agents->isActive() && row >= 0);
}

void RiskPage::newRecord()
{
    commitEditors();
    if (const Status st = m_module->newRisk(); !st) {
        showError(st.error());
        return;
    }
    QTableView* grid = m_ui->riscosTableView;
    grid->setFocus();
    // The new type's cell opens for typing at once.
    grid->edit(m_riskModel->index(m_module->cdsRiscos()->recNo(), 0));
}

void RiskPage::newAgent()
{
    // The button's enabled state is checked again, since the page can call this directly.
    if (!m_module->canInsertAgent())
        return;
    commitEditors();
    if (const Status st = m_module->newAgent(); !st) {
        showError(st.error());
        return;
    }
    QTableView* grid = m_ui->agentesTableView;
    grid->setFocus();
    grid->edit(m_agentModel->index(m_module->cdsAgentes()->recNo(), 0));
}

void RiskPage::deleteAgent()
{
    commitEditors();
    if (const Status st = m_module->deleteAgent(); !st)
        showError(st.error());
}

bool RiskPage::save()
{
    commitEditors();
    // The flag is set only around the module save, so the written handler skips publishing during
    // it.
    m_saving = true;
    const Status saved = m_module->save();
    m_saving = false;
    if (!saved) {
        showError(saved.error());
        // On failure, the result is true only when nothing is left in edit or pending.
        return !isEditing();
    }
    // The save already succeeded, so a failed reread is shown but still returns true.
    if (const Status st = m_module->reopen(); !st) {
        showError(st.error());
        return true;
    }
    if (const Status st = publishFiles(); !st)
        showError(st.error());
    return true;
}

// This workstation's files are written again from the database and stored for the others.
Status RiskPage::publishFiles()
{
    // Without local tables, nothing is rebuilt or published and an error is returned.
    if (!m_tables)
        return makeError(QStringLiteral("As tabelas locais desta estação não estão disponíveis."));
    const LocalTables::Outcome refreshed = m_tables->refreshRisksAndAgents();
    if (!refreshed) {
        // A file that could not be written has its own warning.
        if (m_context.prompts && refreshed.error().code == LocalTables::kFileNotWritten) {
            m_context.prompts->ask(LocalTables::errorBox(refreshed.error()));
            return {};
        }
        return refreshed.error();
    }
    // The agent file is published before the risk file, and the first failure stops the rest.
    if (Status st = m_tables->publish(kAgentFileHandle, LocalTables::kAgente); !st)
        return st;
    return m_tables->publish(kRiskFileHandle, LocalTables::kRisco);
}

void RiskPage::cancel()
{
    // Open editors are closed with RevertModelCache, so typed text is dropped rather than written
    // before the module discards pending changes.
    for (QAbstractItemView* grid : {static_cast<QAbstractItemView*>(m_ui->riscosTableView),
                                    static_cast<QAbstractItemView*>(m_ui->agentesTableView)})
        if (QWidget* editor = grid->indexWidget(grid->currentIndex()))
            Q_EMIT grid->itemDelegateForIndex(grid->currentIndex())
                ->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    m_module->cancel();
}

// A lost connection is offered a reconnection; what was typed stays on the page.
void RiskPage::showError(const Error& error) const
{
    // Every error on this page is shown through DatabaseErrorPrompt.
    DatabaseErrorPrompt::show(m_context, error);
}

} // namespace quelvo
