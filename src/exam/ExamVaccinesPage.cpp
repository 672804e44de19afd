#include "exam/ExamVaccinesPage.h"

#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/RecordSet.h"
#include "registry/PatientRecord.h"
#include "ui/RecordGrid.h"
#include "ui/TitleLabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quelvo {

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
    for (int n = 0; n < kVaccines.size(); ++n) {
        const QString name = kVaccines.at(n);
        auto* button = new QPushButton(name, buttons);
        button->setObjectName(QStringLiteral("vacina%1PushButton").arg(n + 1));
        connect(button, &QPushButton::clicked, this, [this, name] { addVaccine(name); });
        buttonLayout->addWidget(button, n / 4, n % 4);
        m_buttons << button;
    }
    layout->addWidget(buttons);

    m_grid = new RecordGrid(QStringLiteral("vacinasTableView"), this);
    m_grid->setRecordSet(m_patient.nested(PatientRecord::kVacinas),
                         {QStringLiteral("VACINA"), QStringLiteral("DATA"), QStringLiteral("DOSE"),
                          QStringLiteral("OBS"), QStringLiteral("APLICADA")},
                         {QStringLiteral("Vacina"), QStringLiteral("Data"), QStringLiteral("Dose"),
                          QStringLiteral("Observação"), QStringLiteral("Aplicada")});
    layout->addWidget(m_grid, 1);
}

ExamVaccinesPage::~ExamVaccinesPage() = default;

QPushButton* ExamVaccinesPage::vaccineButton(int n) const
{
    return n >= 0 && n < m_buttons.size() ? m_buttons.at(n) : nullptr;
}

void ExamVaccinesPage::showing()
{
    m_grid->showCurrent();
}

Status ExamVaccinesPage::leaving()
{
    RecordSet* vacinas = m_patient.nested(PatientRecord::kVacinas);
    if (!vacinas || !vacinas->isEditing())
        return {};
    return m_patient.save();
}

void ExamVaccinesPage::addVaccine(const QString& name)
{
    RecordSet* vacinas = m_patient.nested(PatientRecord::kVacinas);
    if (!vacinas || !m_patient.hasWorker())
        return;
    Status st = vacinas->append();
    if (st && !vacinas->setValue(QStringLiteral("VACINA"), name))
        st = makeError(QStringLiteral("Não foi possível registrar a vacina."));
    if (st)
        st = vacinas->post();
    show(st);
}

void ExamVaccinesPage::show(const Status& status)
{
    if (!status && m_context.prompts)
        m_context.prompts->error(status.error().text());
}

} // namespace quelvo
