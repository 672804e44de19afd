/*
 * Builds a company's coordinator page: line edits and a check box bound through a FieldBinder to
 * the module's cdsCoordenador, plus four buttons whose enabled state follows that set. Each button
 * works through CompanyModule, which owns the data, and any failing Status is shown by
 * DatabaseErrorPrompt. Saving first commits the binder's pending widget text to the set.
 * updateButtons runs after every action and on the set's state, reset and current-row signals, so
 * Inserir and Deletar are enabled only while nothing is pending, and Gravar and Cancelar only
 * while something is.
 */
#include "companies/CompanyCoordinatorForm.h"

#include "companies/CompanyModule.h"
#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/RecordSet.h"
#include "ui/DatabaseErrorPrompt.h"
#include "ui/FieldBinder.h"
#include "ui/PhoneValidator.h"
#include "ui/TitleLabel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quelvo {

CompanyCoordinatorForm::CompanyCoordinatorForm(AppContext& context, CompanyModule& module, QWidget* parent)
    : QWidget(parent), m_context(context), m_module(module)
{
    setObjectName(QStringLiteral("coordenadorEmpresaPage"));
    // The binder is created with no record set; the set is attached in the constructor only after
    // every widget is bound.
    m_binder = new FieldBinder(nullptr, this);

    auto* layout = new QVBoxLayout(this);
    auto* title = titleLabel(kTitle, QStringLiteral("coordenadorTitleLabel"), this);
    layout->addWidget(title);

    auto* form = new QFormLayout;
    m_name = addLine(QStringLiteral("coordenadorNomeLineEdit"), QStringLiteral("NOME"), 50);
    form->addRow(QStringLiteral("Nome:"), m_name);
    form->addRow(QStringLiteral("CRM:"), addLine(QStringLiteral("coordenadorCrmLineEdit"), QStringLiteral("CRM"), 11));
    form->addRow(QStringLiteral("Estado:"),
                 addLine(QStringLiteral("coordenadorEstadoLineEdit"), QStringLiteral("ESTADO"), 2));
    form->addRow(QStringLiteral("CRM 2º - Estado"),
                 addLine(QStringLiteral("coordenadorCrm2LineEdit"), QStringLiteral("CRM2"), 14));
    // Both phone fields share a maximum length of 14 and a PhoneValidator owned by the edit. The
    // row label is chosen from the field name.
    for (const auto& [name, field] :
         {QPair<QString, QString>{QStringLiteral("coordenadorFone1LineEdit"), QStringLiteral("FONE1")},
          {QStringLiteral("coordenadorFone2LineEdit"), QStringLiteral("FONE2")}}) {
        QLineEdit* phone = addLine(name, field, 14);
        phone->setValidator(new PhoneValidator(phone));
        form->addRow(field == QStringLiteral("FONE1") ? QStringLiteral("Fone:") : QStringLiteral("Fone 2:"), phone);
    }
    form->addRow(QStringLiteral("E-mail:"),
                 addLine(QStringLiteral("coordenadorEmailLineEdit"), QStringLiteral("EMAIL"), 40));
    auto* print = new QCheckBox(QStringLiteral("Imprimir dados do coordenador no ASO"), this);
    print->setObjectName(QStringLiteral("imprimeCheckBox"));
    // The box writes S when checked and N otherwise, and onNewRecord starts new rows at N.
    m_binder->bind(print, QStringLiteral("IMPRIME"), QStringLiteral("S"), QStringLiteral("N"));
    form->addRow(QString(), print);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    // Each entry pairs the member pointer to fill with its object name and caption, so the loop
    // below creates and stores all four buttons.
    const QList<QPair<QPushButton**, QPair<QString, QString>>> specs = {
        {&m_insert, {QStringLiteral("inserirCoordenadorPushButton"), QStringLiteral("Inserir")}},
        {&m_delete, {QStringLiteral("deletarCoordenadorPushButton"), QStringLiteral("Deletar")}},
        {&m_save, {QStringLiteral("gravarCoordenadorPushButton"), QStringLiteral("Gravar")}},
        {&m_cancel, {QStringLiteral("cancelarCoordenadorPushButton"), QStringLiteral("Cancelar")}}};
    for (const auto& [button, text] : specs) {
        *button = new QPushButton(text.second, this);
        (*button)->setObjectName(text.first);
        buttons->addWidget(*button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    connect(m_insert, &QPushButton::clicked, this, &CompanyCoordinatorForm::insert);
    connect(m_delete, &QPushButton::clicked, this, &CompanyCoordinatorForm::remove);
    connect(m_save, &QPushButton::clicked, this, &CompanyCoordinatorForm::save);
    connect(m_cancel, &QPushButton::clicked, this, &CompanyCoordinatorForm::cancel);

    RecordSet* set = m_module.cdsCoordenador();
    m_binder->setRecordSet(set);
    // A change of state, a data reset or a move to another row can each change which buttons
    // apply, so all three refresh them.
    for (auto signal : {&RecordSet::stateChanged, &RecordSet::dataReset, &RecordSet::currentChanged})
        connect(set, signal, this, &CompanyCoordinatorForm::updateButtons);
    updateButtons();
}

QLineEdit* CompanyCoordinatorForm::addLine(const QString& name, const QString& field, int maxLength)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    m_binder->bind(edit, field);
    return edit;
}

void CompanyCoordinatorForm::pageShown()
{
    // Each time the page is shown the coordinator is reopened through the module. An error is
    // reported, but the page stays.
    show(m_module.openCoordinator());
    updateButtons();
}

void CompanyCoordinatorForm::insert()
{
    RecordSet* set = m_module.cdsCoordenador();
    // When rows exist and nothing is being edited, Inserir edits the current row instead of adding
    // one. Only an inactive or empty set gets a new row, and while an edit is already open the
    // button only moves the focus.
    if (set->isActive() && !set->isEmpty() && !set->isEditing()) {
        show(set->edit());
    } else if (!set->isEditing()) {
        // Without a prompts service the answer counts as no, so the new row is not filled from the
        // practice coordinator.
        const bool practice =
            m_context.prompts && m_context.prompts->confirmCustom(kPracticeQuestion, Prompts::kConfirmTitle,
                                                                  QStringLiteral("Sim"), QStringLiteral("Não"));
        show(m_module.newCoordinator(practice));
    }
    m_name->setFocus();
    updateButtons();
}

void CompanyCoordinatorForm::remove()
{
    show(m_module.deleteCoordinator());
    updateButtons();
}

bool CompanyCoordinatorForm::save()
{
    // The binder's text reaches the set first; if the binder refuses it, the save stops before the
    // module touches the database.
    if (const Status st = m_binder->commit(); !st) {
        show(st);
        return false;
    }
    const Status st = m_module.saveCoordinator();
    show(st);
    updateButtons();
    // The result tells the caller whether the save went through.
    return st.ok();
}

void CompanyCoordinatorForm::cancel()
{
    m_module.cancelCoordinator();
    updateButtons();
}

void CompanyCoordinatorForm::updateButtons()
{
    RecordSet* set = m_module.cdsCoordenador();
    const bool active = set->isActive();
    // Changes that were posted but not yet applied count as pending too, so Gravar and Cancelar
    // stay enabled after a post.
    const bool editing = active && (set->isEditing() || set->hasChanges());
    m_insert->setEnabled(active && !editing);
    m_delete->setEnabled(active && !editing && !set->isEmpty());
    m_save->setEnabled(editing);
    m_cancel->setEnabled(editing);
}

void CompanyCoordinatorForm::show(const Status& status)
{
    // A successful status shows nothing.
    if (!status)
        DatabaseErrorPrompt::show(m_context, status.error());
}

} // namespace quelvo
