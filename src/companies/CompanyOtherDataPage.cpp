/*
 * The company page's other-data form, bound to the nested cdsEmp2 row of the current company, with
 * a grid of that company's e-mail contacts below it. A FieldBinder ties each control to a field,
 * and the first keystroke in any control asks the module to start the edit (beginOtherDataEdit),
 * which edits the row or creates it. pageShown fills the pick lists from the local tables,
 * refreshes the fields and opens the contacts; pageHidden empties the state list and closes them.
 * leave settles a contact edit, commits the binder and saves the other data with its company,
 * keeping the user on the page when any step fails. The logo name and the activity's risk are
 * shown again whenever the company or other-data sets signal a move, reset or change.
 */
#include "companies/CompanyOtherDataPage.h"

#include "companies/CompanyModule.h"
#include "companies/EmailContacts.h"
#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/RecordSet.h"
#include "reference/LocalTables.h"
#include "ui/ComboPicker.h"
#include "ui/DatabaseErrorPrompt.h"
#include "ui/FieldBinder.h"
#include "ui/PhoneValidator.h"
#include "ui/RecordGrid.h"
#include "ui/RecordNavigator.h"
#include "ui/TitleLabel.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace quelvo {

namespace {

// Qt input masks: each 9 requires a digit, and the part after ';' is the blank character shown in
// untyped places.
const QString kCnpjMask = QStringLiteral("99.999.999/9999-99;_");
const QString kCpfMask = QStringLiteral("999.999.999-99;_");

// Keeps only the digits, so masked text such as "12.345.678/0001-90" becomes "12345678000190";
// placeholders and punctuation drop out, and a mask left blank gives an empty string.
QString digitsOf(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (c.isDigit())
            digits.append(c);
    return digits;
}

// The send flag drawn as a picture: a tick for any value but 'N', a cross for 'N'.
class SendFlagDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text is cleared so the cell shows only the icon; sendsTo judges the raw edit-role value,
    // not the displayed text.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const bool send = EmailContacts::sendsTo(index.data(Qt::EditRole));
        option->text.clear();
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon =
            QApplication::style()->standardIcon(send ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton);
        option->decorationAlignment = Qt::AlignCenter;
        option->displayAlignment = Qt::AlignCenter;
    }
};

} // namespace

CompanyOtherDataPage::CompanyOtherDataPage(AppContext& context, CompanyModule& module, LocalTables* tables,
                                           QWidget* parent)
    : QWidget(parent), m_context(context), m_module(module), m_tables(tables)
{
    setObjectName(QStringLiteral("outrosDadosPage"));
    // Created without a set; the set is given only after every control is bound (see below).
    m_binder = new FieldBinder(nullptr, this);
    // The fields are always open for typing; typing itself starts the edit.
    m_binder->setManageReadOnly(false);

    auto* layout = new QVBoxLayout(this);
    auto* title = titleLabel(kTitle, QStringLiteral("outrosDadosTitleLabel"), this);
    layout->addWidget(title);

    auto* columns = new QHBoxLayout;
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    layout->addLayout(columns);

    left->addRow(QStringLiteral("Razão Social:"),
                 addLine(QStringLiteral("empresaLineEdit"), QStringLiteral("EMPRESA"), 150));
    left->addRow(QStringLiteral("Endereço:"),
                 addLine(QStringLiteral("enderecoLineEdit"), QStringLiteral("ENDERECO"), 40));
    left->addRow(QStringLiteral("Bairro:"), addLine(QStringLiteral("bairroLineEdit"), QStringLiteral("BAIRRO"), 40));
    left->addRow(QStringLiteral("CEP:"), addLine(QStringLiteral("cepLineEdit"), QStringLiteral("CEP"), 9));
    left->addRow(QStringLiteral("Município:"),
                 addLine(QStringLiteral("municipioLineEdit"), QStringLiteral("MUNICIPIO"), 30));

    // Stays empty until pageShown fills it from the local UF table and is emptied again by
    // pageHidden.
    m_uf = new QComboBox(this);
    m_uf->setObjectName(QStringLiteral("ufComboBox"));
    beginEditOnTyping(m_uf);
    m_binder->bind(m_uf, QStringLiteral("UF"));
    left->addRow(QStringLiteral("UF:"), m_uf);

    auto* phone = new QLineEdit(this);
    phone->setObjectName(QStringLiteral("foneLineEdit"));
    phone->setValidator(new PhoneValidator(phone));
    beginEditOnTyping(phone);
    m_binder->bind(phone, QStringLiteral("FONE"));
    left->addRow(QStringLiteral("Fone:"), phone);

    m_activity = new QComboBox(this);
    m_activity->setObjectName(QStringLiteral("atividadeComboBox"));
    m_activityCode = new QComboBox(this);
    m_activityCode->setObjectName(QStringLiteral("cnaeComboBox"));
    // Both combos are bound to the same CNAE field: the activity list shows names and the code
    // list shows codes, both keyed by CENAEID, so a choice in either writes the same key.
    for (QComboBox* combo : {m_activity, m_activityCode}) {
        beginEditOnTyping(combo);
        m_binder->bind(combo, QStringLiteral("CNAE"));
    }
    left->addRow(QStringLiteral("Atividade:"), m_activity);
    auto* code = new QHBoxLayout;
    code->addWidget(m_activityCode, 1);
    code->addWidget(new QLabel(QStringLiteral("Risco:"), this));
    // Shows activityRisk for the row's CNAE; it is refreshed by showActivityRisk, not by the
    // binder.
    m_risk = new QLabel(this);
    m_risk->setObjectName(QStringLiteral("riscoCnaeLabel"));
    code->addWidget(m_risk);
    left->addRow(QStringLiteral("CNAE:"), code);

    // The tax numbers are kept as bare digits and shown in their usual shape.
    auto addDigits = [this](const QString& name, const QString& field, const QString& mask) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setInputMask(mask);
        beginEditOnTyping(edit);
        m_binder->bindOnLeave(
            edit, field, [field](const RecordSet& set) { return set.text(field); },
            [](const QString& text) -> Result<QVariant> {
                const QString digits = digitsOf(text);
                return digits.isEmpty() ? QVariant() : QVariant(digits);
            });
        return edit;
    };
    // The CNPJ control writes the NIT field.
    right->addRow(QStringLiteral("CNPJ"), addDigits(QStringLiteral("cnpjLineEdit"), QStringLiteral("NIT"), kCnpjMask));
    right->addRow(QStringLiteral("CPF"), addDigits(QStringLiteral("cpfLineEdit"), QStringLiteral("CPF"), kCpfMask));
    right->addRow(QStringLiteral("Página na Internet"),
                  addLine(QStringLiteral("hpageLineEdit"), QStringLiteral("HPAGE"), 40));
    right->addRow(QStringLiteral("E-mail:"), addLine(QStringLiteral("emailLineEdit"), QStringLiteral("EMAIL"), 40));
    right->addRow(QStringLiteral("Contato"), addLine(QStringLiteral("contatoLineEdit"), QStringLiteral("CONTATO"), 40));
    QLineEdit* men = addLine(QStringLiteral("masculinosLineEdit"), QStringLiteral("MASCULINOS"), 9);
    // The range allows at most nine digits, matching the length limit given to addLine.
    men->setValidator(new QIntValidator(0, 999999999, men));
    right->addRow(QStringLiteral("Funcionários masculinos:"), men);
    QLineEdit* women = addLine(QStringLiteral("femininosLineEdit"), QStringLiteral("FEMININOS"), 9);
    women->setValidator(new QIntValidator(0, 999999999, women));
    right->addRow(QStringLiteral("Funcionárias femininas:"), women);
    // Holds the logo file name derived from the company key (showLogoName), not an image.
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("logotipoLabel"));
    right->addRow(kLogoLabel, m_logo);

    auto* contacts = new QGroupBox(QStringLiteral("Contatos por e-mail"), this);
    contacts->setObjectName(QStringLiteral("contatosGroupBox"));
    auto* contactsLayout = new QVBoxLayout(contacts);
    RecordSet* email = m_module.cdsEmail();
    m_contacts = new RecordGrid(QStringLiteral("contatosTableView"), contacts);
    m_contacts->setRecordSet(
        email, {QStringLiteral("CONTATO"), QStringLiteral("SETOR"), QStringLiteral("EMAIL"), QStringLiteral("ENVIAR")},
        {QStringLiteral("CONTATO"), QStringLiteral("SETOR"), QStringLiteral("EMAIL"), QStringLiteral("ENVIAR")});
    // Clicks in this column toggle the flag (toggleSend); the delegate only draws it.
    const int sendColumn = m_contacts->columnOf(QStringLiteral("ENVIAR"));
    m_contacts->setItemDelegateForColumn(sendColumn, new SendFlagDelegate(m_contacts));
    connect(m_contacts, &QAbstractItemView::clicked, this, &CompanyOtherDataPage::toggleSend);
    contactsLayout->addWidget(m_contacts);
    auto* navigator = new RecordNavigator(QStringLiteral("contato"), contacts);
    navigator->setRecordSet(email);
    navigator->setCommand(RecordNavigator::New, QStringLiteral("Novo contato"),
                          [this] { show(m_module.contacts()->append()); });
    navigator->setCommand(RecordNavigator::Save, QStringLiteral("Gravar o contato"),
                          [this] { show(m_module.contacts()->save()); });
    navigator->setCommand(RecordNavigator::Cancel, QStringLiteral("Cancelar a alteração do contato"),
                          [this] { m_module.contacts()->cancel(); });
    // With no prompts service the contact is deleted without asking.
    navigator->setCommand(RecordNavigator::Delete, QStringLiteral("Apagar o contato"), [this] {
        if (!m_context.prompts || m_context.prompts->confirm(QStringLiteral("Quer mesmo apagar este contato?")))
            show(m_module.contacts()->remove());
    });
    contactsLayout->addWidget(navigator);
    layout->addWidget(contacts, 1);

    // The binder gets its set only after every control is bound, so its first refresh covers them
    // all.
    m_binder->setRecordSet(m_module.cdsEmp2());
    RecordSet* company = m_module.cdsEmpresas();
    // The logo name depends on the company row, so it follows the company set's moves, resets and
    // edits.
    connect(company, &RecordSet::currentChanged, this, &CompanyOtherDataPage::showLogoName);
    connect(company, &RecordSet::dataReset, this, &CompanyOtherDataPage::showLogoName);
    connect(company, &RecordSet::valueChanged, this, &CompanyOtherDataPage::showLogoName);
    RecordSet* other = m_module.cdsEmp2();
    // The risk follows the other-data set, including state changes, so it is shown again when an
    // edit starts or is cancelled.
    for (auto signal : {&RecordSet::currentChanged, &RecordSet::dataReset, &RecordSet::stateChanged})
        connect(other, signal, this, &CompanyOtherDataPage::showActivityRisk);
    connect(other, &RecordSet::valueChanged, this, &CompanyOtherDataPage::showActivityRisk);
    // Only the logo is shown here; the activity risk waits for pageShown, when the CNAE lists are
    // filled.
    showLogoName();
}

QLineEdit* CompanyOtherDataPage::addLine(const QString& name, const QString& field, int maxLength)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    beginEditOnTyping(edit);
    m_binder->bind(edit, field);
    return edit;
}

// The first keystroke in the control calls beginOtherDataEdit; a refused start is shown as a
// database error.
void CompanyOtherDataPage::beginEditOnTyping(QWidget* control)
{
    m_binder->beginEditOnTyping(
        control, [this] { return m_module.beginOtherDataEdit(); }, [this](const Status& st) { show(st); });
}

void CompanyOtherDataPage::pageShown()
{
    if (m_tables) {
        // Blocked so that filling the lists neither starts an edit nor writes a value into the
        // row.
        const QSignalBlocker a(m_uf), b(m_activity), c(m_activityCode);
        ComboPicker::fill(m_uf, m_tables->cdsUF(), QStringLiteral("NOME"), QStringLiteral("SIGLA"),
                          ComboPicker::Order::Portuguese);
        ComboPicker::fill(m_activity, m_tables->cdsCnae(), QStringLiteral("ATIVIDADE"), QStringLiteral("CENAEID"),
                          ComboPicker::Order::Portuguese);
        ComboPicker::fill(m_activityCode, m_tables->cdsCnae(), QStringLiteral("CENAE"), QStringLiteral("CENAEID"));
    }
    // Refreshed after the fill, so the combos can show the row's current UF and CNAE keys.
    m_binder->refresh();
    showActivityRisk();
    show(m_module.openContacts());
}

void CompanyOtherDataPage::pageHidden()
{
    // Blocked so that emptying the list does not write a null UF into the row.
    const QSignalBlocker blocker(m_uf);
    m_uf->clear();
    m_module.closeContacts();
}

// Order matters: a contact edit is settled first, then the binder writes the values of a control
// still being edited, then the row is saved with its company. Returning false keeps the page
// shown.
bool CompanyOtherDataPage::leave()
{
    RecordSet* email = m_module.cdsEmail();
    if (email->isActive() && email->isEditing()) {
        // Button 0 is OK; with no prompts service the answer is 1 and the contact edit is
        // cancelled.
        const int answer = m_context.prompts
                               ? m_context.prompts->ask({MessageRequest::Kind::Confirmation,
                                                         Prompts::kConfirmTitle,
                                                         kSaveEmailQuestion,
                                                         {QStringLiteral("OK"), QStringLiteral("Cancelar")},
                                                         0})
                               : 1;
        if (answer == 0) {
            if (const Status st = m_module.contacts()->save(); !st) {
                show(st);
                return false;
            }
        } else {
            m_module.contacts()->cancel();
        }
    }
    // Pushes any value still held by a control (such as the masked tax numbers) into the row
    // before saving.
    if (const Status st = m_binder->commit(); !st) {
        show(st);
        return false;
    }
    const Status st = m_module.saveOtherData();
    show(st);
    return st.ok();
}

void CompanyOtherDataPage::showLogoName()
{
    RecordSet* company = m_module.cdsEmpresas();
    // No company row yields a null key. A key of 42 shows "42.bmp", while a null key or a negative
    // one (a company not yet applied) shows nothing.
    const QVariant key =
        company->isActive() && company->recNo() >= 0 ? company->value(QStringLiteral("FIRMAID")) : QVariant();
    m_logo->setText(key.isNull() || key.toLongLong() < 0 ? QString() : key.toString() + QStringLiteral(".bmp"));
}

void CompanyOtherDataPage::showActivityRisk()
{
    RecordSet* other = m_module.cdsEmp2();
    // With no other-data row the key is null, and activityRisk gives an empty text for an unknown
    // key.
    const QVariant cnae = other->isActive() && other->recNo() >= 0 ? other->value(QStringLiteral("CNAE")) : QVariant();
    m_risk->setText(m_module.activityRisk(cnae));
}

void CompanyOtherDataPage::toggleSend(const QModelIndex& index)
{
    // Only clicks on the ENVIAR column toggle the flag; other cells are left to ordinary
    // selection.
    if (!index.isValid() || index.column() != m_contacts->columnOf(QStringLiteral("ENVIAR")))
        return;
    show(m_module.contacts()->toggleSend(index.row()));
}

void CompanyOtherDataPage::show(const Status& status)
{
    // Successes are silent; only a failed status opens the database error box.
    if (!status)
        DatabaseErrorPrompt::show(m_context, status.error());
}

} // namespace quelvo
