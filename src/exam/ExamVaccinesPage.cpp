/*
 * Runs the "Vacinas" tab: one button per name in kVaccines, four per row, plus a grid over the
 * patient's nested VACINAS record set. A button appends and posts a row with its name. Toggling
 * "Aplicada" or storing a date posts the row and writes through write(), which saves the patient
 * when he is in edit and otherwise applies and reopens him. Buttons are enabled only while the
 * patient has a worker; workerChanged and showing() refresh them.
 */
#include "exam/ExamVaccinesPage.h"

#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/RecordSet.h"
#include "exam/DateCellDelegate.h"
#include "exam/FlagCellDelegate.h"
#include "registry/PatientRecord.h"
#include "ui/RecordGrid.h"
#include "ui/TitleLabel.h"

#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quelvo {

namespace {

const QString kVacina = QStringLiteral("VACINA");
const QString kData = QStringLiteral("DATA");
const QString kAplicada = QStringLiteral("APLICADA");
// Grid columns, in order; the delegates are placed by indexOf on these names.
const QStringList kColumns = {kVacina, kData, QStringLiteral("DOSE"), QStringLiteral("OBS"), kAplicada};

} // namespace

ExamVaccinesPage::ExamVaccinesPage(AppContext& context, PatientRecord& patient, QWidget* parent)
    : QWidget(parent), m_context(context), m_patient(patient)
{
    setObjectName(QStringLiteral("vacinasPage"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titleLabel(QStringLiteral("Vacinas"), QStringLiteral("vacinasLabel"), this));

    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("vacinasBotoesPanel"));
    auto* buttonLayout = new QGridLayout(buttons);
    buttonLayout->setSpacing(2);
    // Four buttons per row: the sixth name (n = 5) goes to row 1, column 1.
    for (int n = 0; n < kVaccines.size(); ++n) {
        const QString name = kVaccines.at(n);
        auto* button = new QPushButton(name, buttons);
        button->setObjectName(QStringLiteral("vacina%1PushButton").arg(n + 1));
        // The name is captured by value, so each button adds its own vaccine.
        connect(button, &QPushButton::clicked, this, [this, name] { addVaccine(name); });
        buttonLayout->addWidget(button, n / 4, n % 4);
        m_buttons << button;
    }
    layout->addWidget(buttons);

    m_grid = new RecordGrid(QStringLiteral("vacinasTableView"), this);
    m_grid->setRecordSet(m_patient.nested(PatientRecord::kVacinas), kColumns,
                         {QStringLiteral("Vacina"), QStringLiteral("Data"), QStringLiteral("Dose"),
                          QStringLiteral("Observação"), QStringLiteral("Aplicada")});
    auto* dates = new DateCellDelegate(m_grid);
    m_grid->setItemDelegateForColumn(kColumns.indexOf(kData), dates);
    // The flag delegate reads "Y"; gridClicked writes "Y" or "N".
    m_applied = new FlagCellDelegate(QStringLiteral("Y"), m_grid);
    m_grid->setItemDelegateForColumn(kColumns.indexOf(kAplicada), m_applied);
    connect(m_grid, &QAbstractItemView::clicked, this, &ExamVaccinesPage::gridClicked);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &ExamVaccinesPage::gridCellEntered);
    connect(dates, &DateCellDelegate::dateStored, this, &ExamVaccinesPage::dateStored);
    layout->addWidget(m_grid, 1);

    // Buttons follow the worker as soon as it changes, not only when the tab is shown.
    connect(&m_patient, &PatientRecord::workerChanged, this, &ExamVaccinesPage::updateButtons);
    updateButtons();
}

void ExamVaccinesPage::updateButtons()
{
    // Without a worker there is nobody to vaccinate.
    const bool worker = m_patient.hasWorker();
    for (QPushButton* button : m_buttons)
        button->setEnabled(worker);
}

ExamVaccinesPage::~ExamVaccinesPage() = default;

QPushButton* ExamVaccinesPage::vaccineButton(int n) const
{
    // Indexes outside the list give null.
    return n >= 0 && n < m_buttons.size() ? m_buttons.at(n) : nullptr;
}

void ExamVaccinesPage::showing()
{
    updateButtons();
    m_grid->showCurrent();
}

Status ExamVaccinesPage::leaving()
{
    RecordSet* vacinas = m_patient.nested(PatientRecord::kVacinas);
    if (!vacinas || !vacinas->isActive())
        return {};
    // Nothing is written when no row is in edit and nothing changed.
    if (!vacinas->isEditing() && !vacinas->hasChanges())
        return {};
    return write();
}

Status ExamVaccinesPage::write()
{
    RecordSet* vacinas = m_patient.nested(PatientRecord::kVacinas);
    // A row in edit is posted before the patient is written; if the post fails, the patient is not
    // written.
    if (vacinas->isEditing())
        if (Status st = vacinas->post(); !st)
            return st;
    // With the worker in edit his form's fields go with the vaccinations.
    if (m_patient.isEditing())
        return m_patient.save();
    return m_patient.applyAndReopen();
}

void ExamVaccinesPage::gridClicked(const QModelIndex& index)
{
    RecordSet* vacinas = m_patient.nested(PatientRecord::kVacinas);
    // Only clicks in the "Aplicada" column act; other columns are left to the grid.
    if (!index.isValid() || !vacinas || !vacinas->isActive() || kColumns.value(index.column()) != kAplicada)
        return;
    if (!vacinas->moveTo(index.row()))
        return;
    // A flag the delegate reads as on becomes "N", anything else "Y"; the patient is written only
    // if the edit succeeded.
    Status st = vacinas->edit();
    if (st)
        vacinas->setValue(kAplicada,
                          m_applied->isOn(vacinas->value(kAplicada)) ? QStringLiteral("N") : QStringLiteral("Y"));
    if (st)
        st = write();
    report(st);
}

void ExamVaccinesPage::gridCellEntered(const QModelIndex& index)
{
    // The date column is edited with its picker as soon as it is entered.
    if (index.isValid() && kColumns.value(index.column()) == kData)
        m_grid->edit(index);
}

void ExamVaccinesPage::dateStored(const QModelIndex& index)
{
    // After a successful write the cursor moves one column right on the current row: from DATA
    // (column 1) to DOSE (column 2).
    const Status st = write();
    report(st);
    if (st && m_grid->model())
        m_grid->setCurrentIndex(m_grid->model()->index(m_grid->currentIndex().row(), index.column() + 1));
}

void ExamVaccinesPage::addVaccine(const QString& name)
{
    RecordSet* vacinas = m_patient.nested(PatientRecord::kVacinas);
    // Needs the nested set and a worker, matching the buttons' enabled state.
    if (!vacinas || !m_patient.hasWorker())
        return;
    Status st = vacinas->append();
    // A refused value turns into an error, so the row is not posted.
    if (st && !vacinas->setValue(kVacina, name))
        st = makeError(QStringLiteral("Não foi possível registrar a vacina."));
    if (st)
        st = vacinas->post();
    report(st);
}

void ExamVaccinesPage::report(const Status& status)
{
    // Only failures are shown, and only when the context has prompts.
    if (!status && m_context.prompts)
        m_context.prompts->error(status.error().text());
}

} // namespace quelvo
