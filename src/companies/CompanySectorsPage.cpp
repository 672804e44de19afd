/*
 * Builds the sectors-and-functions sub-page: a horizontal splitter with the sector panel on the
 * left and the function panel on the right, each holding a search box, a grid, a navigator and a
 * group box with the risk grid of the current row. Every button and picker works through the
 * shared CompanyModule, whose new, save, cancel and delete methods the navigators call. Failed
 * statuses reach the user through DatabaseErrorPrompt, and failed deletions through the module's
 * deletion error box. The function heading and sector total follow module signals, while the two
 * risk headings are rebuilt from the current sector and function whenever either set moves or is
 * reset.
 */
#include "companies/CompanySectorsPage.h"

#include "companies/CompanyModule.h"
#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/RecordSet.h"
#include "data/RecordSetModel.h"
#include "ui/DatabaseErrorPrompt.h"
#include "ui/PickerDelegate.h"
#include "ui/RecordGrid.h"
#include "ui/RecordNavigator.h"
#include "ui/TitleLabel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

namespace quelvo {

CompanySectorsPage::CompanySectorsPage(AppContext& context, CompanyModule& module, QWidget* parent)
    : QWidget(parent), m_context(context), m_module(module)
{
    setObjectName(QStringLiteral("funcoesRiscoPage"));
    auto* layout = new QHBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(buildSectorPanel());
    splitter->addWidget(buildFunctionPanel());
    layout->addWidget(splitter);

    // m_functionHeading and m_total are created by the panel builders above, so the panels must be
    // built before these connects.
    connect(&m_module, &CompanyModule::functionHeadingChanged, m_functionHeading, &QLabel::setText);
    connect(&m_module, &CompanyModule::totalSetorChanged, this,
            [this](int total) { m_total->setText(QStringLiteral("Nº: %1").arg(total)); });
    for (RecordSet* set : {m_module.cdsSetores(), m_module.cdsFuncao()}) {
        connect(set, &RecordSet::currentChanged, this, &CompanySectorsPage::updateHeadings);
        connect(set, &RecordSet::dataReset, this, &CompanySectorsPage::updateHeadings);
    }
    // The signals only report later changes, so the starting heading, total and risk headings are
    // set here once.
    m_functionHeading->setText(m_module.functionHeading());
    m_total->setText(QStringLiteral("Nº: %1").arg(m_module.totalSetor()));
    updateHeadings();
}

QWidget* CompanySectorsPage::buildSectorPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QHBoxLayout;
    title->addWidget(titleLabel(QStringLiteral("SETORES"), QStringLiteral("setoresLabel"), panel));
    title->addStretch(1);
    m_total = new QLabel(panel);
    m_total->setObjectName(QStringLiteral("totalSetorLabel"));
    title->addWidget(m_total);
    layout->addLayout(title);
    auto* search = new QLineEdit(panel);
    search->setObjectName(QStringLiteral("setorSearchLineEdit"));
    search->setPlaceholderText(QStringLiteral("Digite o nome do Setor"));
    connect(search, &QLineEdit::textEdited, this, &CompanySectorsPage::findSector);
    layout->addWidget(search);

    m_sectors = new RecordGrid(QStringLiteral("setoresTableView"), panel);
    m_sectors->setRecordSet(m_module.cdsSetores(), {QStringLiteral("SETOR")}, {QStringLiteral("Setor")});
    // The sector grid moves through the module rather than the set directly; the lambda returns
    // whether the move succeeded and reports a failed status.
    m_sectors->setMover([this](int row) {
        const Status st = m_module.moveSectorTo(row);
        show(st);
        return st.ok();
    });
    layout->addWidget(m_sectors, 3);

    m_sectorNavigator = new RecordNavigator(QStringLiteral("setor"), panel);
    m_sectorNavigator->setRecordSet(m_module.cdsSetores());
    // The navigator's mover returns nothing, so a failed move is only reported.
    m_sectorNavigator->setMover([this](int row) { show(m_module.moveSectorTo(row)); });
    m_sectorNavigator->setCommand(RecordNavigator::New, QStringLiteral("Novo setor"),
                                  [this] { show(m_module.newSector()); });
    m_sectorNavigator->setCommand(RecordNavigator::Save, QStringLiteral("Gravar o setor"),
                                  [this] { show(m_module.saveSector()); });
    m_sectorNavigator->setCommand(RecordNavigator::Cancel, QStringLiteral("Cancelar as alterações do setor"),
                                  [this] { m_module.cancelSector(); });
    // Deletion failures are shown as the module's deletion error box; without prompts they are not
    // shown.
    m_sectorNavigator->setCommand(RecordNavigator::Delete, QStringLiteral("Apagar o setor"), [this] {
        const Status st = m_module.deleteSectorFromPanel();
        if (!st && m_context.prompts)
            m_context.prompts->ask(CompanyModule::deletionErrorBox(st.error()));
    });
    layout->addWidget(m_sectorNavigator);

    auto* risks = new QGroupBox(kSectorRisksTitle, panel);
    risks->setObjectName(QStringLiteral("riscosSetorGroupBox"));
    risks->setToolTip(kSectorRisksHint);
    auto* riskLayout = new QVBoxLayout(risks);
    m_sectorRiskHeading = titleLabel(kSectorRisksPrefix, QStringLiteral("riscosSetorLabel"), risks);
    riskLayout->addWidget(m_sectorRiskHeading);
    auto* hint = new QLabel(kSectorRisksHint, risks);
    hint->setObjectName(QStringLiteral("riscosSetorHintLabel"));
    riskLayout->addWidget(hint);
    // true selects the sector risk set and adds the exposure column.
    m_sectorRisks = buildRiskGrid(QStringLiteral("riscosSetorTableView"), true);
    riskLayout->addWidget(m_sectorRisks);
    auto* navigator = new RecordNavigator(QStringLiteral("riscoSetor"), risks);
    navigator->setRecordSet(m_module.cdsMRisco());
    navigator->setCommand(RecordNavigator::New, QStringLiteral("Novo risco do setor"),
                          [this] { show(m_module.newSectorRisk()); });
    navigator->setCommand(RecordNavigator::Delete, QStringLiteral("Tirar este risco do setor"),
                          [this] { show(m_module.removeSectorRisk()); });
    // Saving or cancelling the sector risks calls the sector's own save and cancel, so risks are
    // written or dropped together with the sector row.
    navigator->setCommand(RecordNavigator::Save, QStringLiteral("Gravar os riscos do setor"),
                          [this] { show(m_module.saveSector()); });
    navigator->setCommand(RecordNavigator::Cancel, QStringLiteral("Cancelar as alterações do setor"),
                          [this] { m_module.cancelSector(); });
    riskLayout->addWidget(navigator);
    layout->addWidget(risks, 2);
    return panel;
}

QWidget* CompanySectorsPage::buildFunctionPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_functionHeading = titleLabel(m_module.functionHeading(), QStringLiteral("funcoesSetorLabel"), panel);
    layout->addWidget(m_functionHeading);
    auto* search = new QLineEdit(panel);
    search->setObjectName(QStringLiteral("funcaoSearchLineEdit"));
    search->setPlaceholderText(QStringLiteral("Digite o nome da Função"));
    connect(search, &QLineEdit::textEdited, this, &CompanySectorsPage::findFunction);
    layout->addWidget(search);

    m_functions = new RecordGrid(QStringLiteral("funcoesTableView"), panel);
    m_functions->setRecordSet(m_module.cdsFuncao(), {QStringLiteral("FUNCAO"), QStringLiteral("NFUNC")},
                              {QStringLiteral("Função"), QStringLiteral("Nº Funcionários:")});
    // The function name takes the spare width; turning off stretchLastSection keeps the head-count
    // column at its own width.
    m_functions->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_functions->horizontalHeader()->setStretchLastSection(false);
    layout->addWidget(m_functions, 3);

    m_functionNavigator = new RecordNavigator(QStringLiteral("funcao"), panel);
    m_functionNavigator->setRecordSet(m_module.cdsFuncao());
    // Only the function navigator shows a record count.
    m_functionNavigator->setCountShown(true);
    m_functionNavigator->setCommand(RecordNavigator::New, QStringLiteral("Nova função"),
                                    [this] { show(m_module.newFunction()); });
    m_functionNavigator->setCommand(RecordNavigator::Save, QStringLiteral("Gravar a função"),
                                    [this] { show(m_module.saveFunction()); });
    m_functionNavigator->setCommand(RecordNavigator::Cancel, QStringLiteral("Cancelar as alterações da função"),
                                    [this] { m_module.cancelFunction(); });
    m_functionNavigator->setCommand(RecordNavigator::Delete, QStringLiteral("Apagar a função"), [this] {
        const Status st = m_module.deleteFunctionFromPanel();
        if (!st && m_context.prompts)
            m_context.prompts->ask(CompanyModule::deletionErrorBox(st.error()));
    });
    layout->addWidget(m_functionNavigator);

    auto* risks = new QGroupBox(kFunctionRisksTitle, panel);
    risks->setObjectName(QStringLiteral("riscosFuncaoGroupBox"));
    risks->setToolTip(kFunctionRisksHint);
    auto* riskLayout = new QVBoxLayout(risks);
    m_functionRiskHeading = titleLabel(kFunctionRisksPrefix, QStringLiteral("riscosFuncaoLabel"), risks);
    riskLayout->addWidget(m_functionRiskHeading);
    auto* hint = new QLabel(kFunctionRisksHint, risks);
    hint->setObjectName(QStringLiteral("riscosFuncaoHintLabel"));
    riskLayout->addWidget(hint);
    m_functionRisks = buildRiskGrid(QStringLiteral("riscosFuncaoTableView"), false);
    riskLayout->addWidget(m_functionRisks);
    auto* navigator = new RecordNavigator(QStringLiteral("riscoFuncao"), risks);
    navigator->setRecordSet(m_module.cdsMFuncao());
    navigator->setCommand(RecordNavigator::New, QStringLiteral("Novo risco da função"),
                          [this] { show(m_module.newFunctionRisk()); });
    navigator->setCommand(RecordNavigator::Delete, QStringLiteral("Tirar este risco da função"),
                          [this] { show(m_module.removeFunctionRisk()); });
    // As for sectors, function risks are saved and cancelled through the function's own save and
    // cancel.
    navigator->setCommand(RecordNavigator::Save, QStringLiteral("Gravar os riscos da função"),
                          [this] { show(m_module.saveFunction()); });
    navigator->setCommand(RecordNavigator::Cancel, QStringLiteral("Cancelar as alterações da função"),
                          [this] { m_module.cancelFunction(); });
    riskLayout->addWidget(navigator);
    layout->addWidget(risks, 2);
    return panel;
}

// Column order is RISCOID, AGENTEID, then EXPOSICAO for sectors only; the delegates below are
// attached by index 0, 1 and 2, so they depend on this order.
RecordGrid* CompanySectorsPage::buildRiskGrid(const QString& name, bool sector)
{
    auto* grid = new RecordGrid(name, this);
    RecordSet* set = sector ? m_module.cdsMRisco() : m_module.cdsMFuncao();
    QStringList columns = {QStringLiteral("RISCOID"), QStringLiteral("AGENTEID")};
    QStringList headers = {QStringLiteral("Risco"), QStringLiteral("Agente")};
    if (sector) {
        columns << QStringLiteral("EXPOSICAO");
        headers << QStringLiteral("Exposição");
    }
    grid->setRecordSet(set, columns, headers);

    auto* risk = new PickerDelegate([this](const QModelIndex&) { return m_module.riskChoices(); },
                                    [this](const QVariant& key) { return m_module.riskName(key); }, grid);
    // While an agent is chosen, the picker lists only the agents of the row's risk type.
    auto* agent = new PickerDelegate(
        [this, set](const QModelIndex& index) {
            // Reads RISCOID from the same row of the set as the cell being edited, so the agent
            // list changes with the risk chosen in that row.
            return m_module.agentChoices(set->valueAt(index.row(), set->fieldIndex(QStringLiteral("RISCOID"))));
        },
        [this](const QVariant& key) { return m_module.agentName(key); }, grid);
    grid->setItemDelegateForColumn(0, risk);
    grid->setItemDelegateForColumn(1, agent);
    if (sector) {
        // Each exposure choice uses its text as both key and label, so the stored value is the
        // text itself and the name lookup returns the key unchanged.
        QList<PickerDelegate::Choice> exposures;
        for (const QString& text :
             {CompanyModule::kHabitualExposure, CompanyModule::kOccasionalExposure, CompanyModule::kNoExposure})
            exposures.append({text, text});
        auto* exposure = new PickerDelegate([exposures](const QModelIndex&) { return exposures; },
                                            [](const QVariant& key) { return key.toString(); }, grid);
        grid->setItemDelegateForColumn(2, exposure);
    }
    return grid;
}

// An inactive set or one with no current row (negative recNo) gives an empty name. Otherwise the
// name is trimmed and uppercased, so a sector "  Solda " yields the prefix followed by "SOLDA".
void CompanySectorsPage::updateHeadings()
{
    RecordSet* sectors = m_module.cdsSetores();
    RecordSet* functions = m_module.cdsFuncao();
    const QString sector =
        sectors->isActive() && sectors->recNo() >= 0 ? sectors->text(QStringLiteral("SETOR")) : QString();
    const QString function =
        functions->isActive() && functions->recNo() >= 0 ? functions->text(QStringLiteral("FUNCAO")) : QString();
    m_sectorRiskHeading->setText(kSectorRisksPrefix + sector.trimmed().toUpper());
    m_functionRiskHeading->setText(kFunctionRisksPrefix + function.trimmed().toUpper());
}

void CompanySectorsPage::findSector(const QString& text)
{
    // findRow gives a negative row when nothing matches, and then the current sector stays; a
    // match moves through the module as the grid does.
    const int row = CompanyModule::findRow(m_module.cdsSetores(), QStringLiteral("SETOR"), text);
    if (row >= 0)
        show(m_module.moveSectorTo(row));
}

void CompanySectorsPage::findFunction(const QString& text)
{
    const int row = CompanyModule::findRow(m_module.cdsFuncao(), QStringLiteral("FUNCAO"), text);
    // The function search moves the set directly with moveTo, not through the module, so no status
    // is returned or shown.
    if (row >= 0)
        m_module.cdsFuncao()->moveTo(row);
}

// A successful status shows nothing.
void CompanySectorsPage::show(const Status& status)
{
    if (!status)
        DatabaseErrorPrompt::show(m_context, status.error());
}

} // namespace quelvo
