/*
 * Drives the coordinator setup page. A FieldBinder ties the line edits to the coordinator record
 * set, a single-selection grid shows the examiners, and check boxes mirror the audit row's flags.
 * The first keystroke starts an edit through CoordinatorModule::beginEdit before the binder
 * writes. save commits the binder, asks for a missing password, then saves the module. Record-set
 * signals keep the SMTP password placeholder, the examiner selection and the session's audit
 * switches in step with the current rows. sessionChanged is emitted whenever the session's
 * coordinator, examiner or switches may have changed.
 */
#include "companies/CoordinatorPage.h"

#include "ui_CoordinatorPage.h"

#include "companies/CoordinatorModule.h"
#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/PasswordGate.h"
#include "data/RecordSet.h"
#include "data/RecordSetModel.h"
#include "ui/DatabaseErrorPrompt.h"
#include "ui/FieldBinder.h"
#include "ui/NewPasswordDialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>

namespace quelvo {

// The order matters. setupUi creates the widgets everything below uses, bindFields creates
// m_binder before the refresh at the end, and the final calls show the state of whatever row is
// current once all connections exist.
CoordinatorPage::CoordinatorPage(AppContext& context, CoordinatorModule& module, QWidget* parent)
    : SetupPage(parent), m_context(context), m_module(module), m_ui(std::make_unique<Ui::CoordinatorPage>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("staffPage"));
    // The port field accepts only integers from 0 to 65535, the TCP port range.
    m_ui->portaLineEdit->setValidator(new QIntValidator(0, 65535, this));

    // Without a Prompts object the default asker answers nullopt, as if the dialog was cancelled.
    // save then goes on without a password, and chooseCoordinator shows kPasswordRequired.
    m_askNewPassword = [this](const QString& name) -> std::optional<QString> {
        if (!m_context.prompts)
            return std::nullopt;
        return NewPasswordDialog::ask(*m_context.prompts, NewPasswordDialog::kCoordinator, name, this);
    };

    RecordSet* coordinators = m_module.coordinators();
    RecordSet* examiners = m_module.examiners();
    RecordSet* audit = m_module.audit();

    bindFields();

    // The grid shows the examiners set through two columns, EXAMINADOR and CRM.
    m_examinerModel = new RecordSetModel(examiners, {QStringLiteral("EXAMINADOR"), QStringLiteral("CRM")}, this);
    QTableView* grid = m_ui->examinersTableView;
    grid->setModel(m_examinerModel);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    // The filter lets eventFilter turn Insert and Ctrl+Delete on the grid into new and delete
    // examiner.
    grid->installEventFilter(this);
    // A row picked in the grid moves the examiners set. When moveTo refuses, the selection is put
    // back on the set's current row. The recNo check skips the move when selectCurrentExaminer
    // itself changed the grid row to match the set.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        RecordSet* set = m_module.examiners();
        if (current.isValid() && current.row() != set->recNo() && !set->moveTo(current.row()))
            selectCurrentExaminer();
    });

    // Each audit box is paired with its module column. The pairs are kept in m_auditBoxes so
    // showAuditRow can set every box from the current audit row.
    for (const auto& [box, column] : {QPair<QCheckBox*, QString>{m_ui->agendaCheckBox, CoordinatorModule::kAgenda},
                                      {m_ui->cadastroCheckBox, CoordinatorModule::kCadastro},
                                      {m_ui->trabalhoCheckBox, CoordinatorModule::kTrabalho},
                                      {m_ui->emoCheckBox, CoordinatorModule::kEmo}}) {
        m_auditBoxes << qMakePair(box, column);
        // The lambda captures a named copy, because structured bindings cannot be captured by
        // lambdas before C++20.
        const QString field = column;
        connect(box, &QCheckBox::clicked, this, [this, field](bool on) { auditBoxClicked(field, on); });
    }

    connect(m_ui->coordenadorPushButton, &QPushButton::clicked, this, &CoordinatorPage::chooseCoordinator);
    connect(m_ui->examinadorPushButton, &QPushButton::clicked, this, &CoordinatorPage::chooseExaminer);

    // The audit row shown sets the session's switches, whatever made it change.
    for (auto signal : {&RecordSet::currentChanged, &RecordSet::dataReset})
        connect(audit, signal, this, &CoordinatorPage::showAuditRow);
    // A value change on the audit row also refreshes the boxes and the session switches, not only
    // a move or a reload.
    connect(audit, &RecordSet::valueChanged, this, &CoordinatorPage::showAuditRow);

    // Showing another coordinator clears any typed SMTP password. The session is only signalled
    // outside an edit, so inserting a coordinator does not announce it.
    connect(coordinators, &RecordSet::currentChanged, this, [this] {
        showSmtpPasswordState(true);
        if (!m_module.isEditing())
            Q_EMIT sessionChanged();
    });
    connect(coordinators, &RecordSet::dataReset, this, [this] { showSmtpPasswordState(true); });
    // A value change keeps what is being typed into the password field and only updates its
    // placeholder.
    connect(coordinators, &RecordSet::valueChanged, this, [this] { showSmtpPasswordState(false); });
    // A state change of any of the three sets can start or end an edit, so the tool bar is told
    // each time.
    for (RecordSet* set : {coordinators, examiners, audit})
        connect(set, &RecordSet::stateChanged, this, &SetupPage::editingChanged);
    connect(coordinators, &RecordSet::currentChanged, this, &SetupPage::editingChanged);
    connect(coordinators, &RecordSet::dataReset, this, &SetupPage::editingChanged);
    // The grid's selection follows the examiners set's current row after a move or a reload.
    connect(examiners, &RecordSet::currentChanged, this, &CoordinatorPage::selectCurrentExaminer);
    connect(examiners, &RecordSet::dataReset, this, &CoordinatorPage::selectCurrentExaminer);
    connect(&m_module, &CoordinatorModule::failed, this, [this](const Error& error) { showError(error.text()); });

    // The page opens on this workstation's coordinator when there is one.
    if (m_module.isOpen()) {
        // The stored ID is trimmed and converted with toInt. A non-numeric text gives 0, which is
        // then searched for like any other key.
        const QString sessionId = m_context.session.L_CoordenadorID.trimmed();
        if (!sessionId.isEmpty())
            coordinators->locate(QStringLiteral("COORDENADORID"), sessionId.toInt());
    } else {
        // With the module closed, every group and both choice buttons are disabled. showAuditRow
        // returns early and the password placeholder stays empty.
        m_ui->coordinatorGroupBox->setEnabled(false);
        m_ui->envioEmailGroupBox->setEnabled(false);
        m_ui->auditoriaGroupBox->setEnabled(false);
        m_ui->examinersTableView->setEnabled(false);
        m_ui->coordenadorPushButton->setEnabled(false);
        m_ui->examinadorPushButton->setEnabled(false);
    }
    m_binder->refresh();
    showSmtpPasswordState(true);
    showAuditRow();
    selectCurrentExaminer();
}

CoordinatorPage::~CoordinatorPage() = default;

// Replaces the asker used by save and chooseCoordinator.
void CoordinatorPage::setNewPasswordAsker(NewPasswordAsker asker)
{
    m_askNewPassword = std::move(asker);
}

void CoordinatorPage::bindFields()
{
    // The binder starts without a record set. The coordinators set is attached only after every
    // edit is bound.
    m_binder = new FieldBinder(nullptr, this);
    // Setup's fields are always open for typing; typing itself starts the edit.
    m_binder->setManageReadOnly(false);
    // Each line edit is paired with the coordinators column it shows and writes.
    const QList<QPair<QLineEdit*, QString>> fields = {
        {m_ui->nameLineEdit, QStringLiteral("NOME")},     {m_ui->crmLineEdit, QStringLiteral("CRM")},
        {m_ui->firmaLineEdit, QStringLiteral("FIRMA")},   {m_ui->enderecoLineEdit, QStringLiteral("ENDERECO")},
        {m_ui->bairroLineEdit, QStringLiteral("BAIRRO")}, {m_ui->cidadeLineEdit, QStringLiteral("CIDADE")},
        {m_ui->estadoLineEdit, QStringLiteral("ESTADO")}, {m_ui->cepLineEdit, QStringLiteral("CEP")},
        {m_ui->foneLineEdit, QStringLiteral("FONE")},     {m_ui->fone1LineEdit, QStringLiteral("FONE1")},
        {m_ui->emailLineEdit, QStringLiteral("EMAIL")},   {m_ui->smtpLineEdit, QStringLiteral("SMTP")},
        {m_ui->portaLineEdit, QStringLiteral("PORTA")},   {m_ui->usuarioLineEdit, QStringLiteral("USUARIO")},
    };
    for (const auto& [edit, field] : fields) {
        autoEditOnTyping(edit); // connected first, so the edit has begun when the binder writes
        m_binder->bind(edit, field);
    }
    // The SMTP password field is deliberately not bound. Its text goes only to setSmtpPassword, so
    // a stored password is never loaded into it.
    autoEditOnTyping(m_ui->senhaSmtpLineEdit);
    connect(m_ui->senhaSmtpLineEdit, &QLineEdit::textEdited, this, &CoordinatorPage::smtpPasswordTyped);
    m_binder->setRecordSet(m_module.coordinators());
}

void CoordinatorPage::autoEditOnTyping(QLineEdit* edit)
{
    // Only the first keystroke outside an edit does anything; once the coordinators set is
    // editing, the binder carries the text.
    connect(edit, &QLineEdit::textEdited, this, [this, edit] {
        if (m_module.coordinators()->isEditing())
            return;
        // Inserting a coordinator shows its empty row again: what was typed is put back.
        const QString typed = edit->text();
        // The cursor is saved as well, because setText moves it to the end of the text.
        const int cursor = edit->cursorPosition();
        const Status st = m_module.beginEdit();
        if (!st) {
            showError(st.error().text());
            // When the edit cannot begin, the refresh puts the record's values back into the
            // fields, dropping the keystroke.
            m_binder->refresh();
            return;
        }
        if (edit->text() != typed) {
            edit->setText(typed);
            edit->setCursorPosition(cursor);
        }
    });
}

// The password is handed over only while editing. autoEditOnTyping's slot is connected before this
// one, so it normally began the edit already. On a failure the field is cleared, so no rejected
// text stays visible.
void CoordinatorPage::smtpPasswordTyped(const QString& text)
{
    if (!m_module.coordinators()->isEditing())
        return;
    const Status st = m_module.setSmtpPassword(text);
    if (!st) {
        showError(st.error().text());
        m_ui->senhaSmtpLineEdit->clear();
    }
}

// clearTyped is true when another row is shown or the data is reloaded, and false on value
// changes, so typing in progress is kept. The "senha gravada" placeholder appears only when the
// module is open and a password is stored.
void CoordinatorPage::showSmtpPasswordState(bool clearTyped)
{
    QLineEdit* edit = m_ui->senhaSmtpLineEdit;
    if (clearTyped)
        edit->clear();
    edit->setPlaceholderText(m_module.isOpen() && m_module.hasSmtpPassword() ? kSmtpPasswordStored : QString());
}

void CoordinatorPage::auditBoxClicked(const QString& column, bool on)
{
    // After the attempt the boxes are read again from the module, so a refused change shows the
    // stored value rather than the click.
    const Status st = m_module.setAuditFlag(column, on);
    if (!st)
        showError(st.error().text());
    showAuditRow();
}

// The boxes are set from the current audit row and the flags are applied to the session.
// sessionChanged is emitted only if one of the four session booleans differs. For example,
// lblAgenda going from false to true differs at index 0 and is announced, while showing the same
// row again emits nothing.
void CoordinatorPage::showAuditRow()
{
    if (!m_module.isOpen())
        return;
    for (const auto& [box, column] : m_auditBoxes)
        box->setChecked(m_module.auditFlag(column));
    Session& s = m_context.session;
    const bool before[] = {s.lblAgenda, s.lblCliente, s.lblTrabalho, s.lblEMO};
    m_module.applyAuditSwitches(s);
    const bool after[] = {s.lblAgenda, s.lblCliente, s.lblTrabalho, s.lblEMO};
    if (!std::equal(std::begin(before), std::end(before), std::begin(after)))
        Q_EMIT sessionChanged();
}

// A negative recNo, meaning no current examiner, clears the selection. Otherwise the index is set
// only when it differs, which keeps this from feeding back through the currentRowChanged handler.
void CoordinatorPage::selectCurrentExaminer()
{
    const int row = m_module.examiners()->recNo();
    QItemSelectionModel* selection = m_ui->examinersTableView->selectionModel();
    if (row < 0) {
        selection->clearSelection();
        return;
    }
    if (selection->currentIndex().row() != row)
        selection->setCurrentIndex(m_examinerModel->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The tool bar works on the coordinators set.
RecordSet* CoordinatorPage::recordSet() const
{
    return m_module.coordinators();
}

bool CoordinatorPage::isEditing() const
{
    return m_module.isEditing();
}

// After a successful append, focus goes to the name so typing fills the new row.
void CoordinatorPage::newRecord()
{
    const Status st = m_module.appendCoordinator();
    if (!st) {
        showError(st.error().text());
        return;
    }
    m_ui->nameLineEdit->setFocus();
}

// The answer is true only when the first button, "OK", is chosen. Without prompts nothing is
// confirmed, so nothing is deleted.
bool CoordinatorPage::confirmDelete()
{
    if (!m_context.prompts)
        return false;
    return m_context.prompts->ask({MessageRequest::Kind::Confirmation,
                                   Prompts::kConfirmTitle,
                                   kDeleteQuestion,
                                   {QStringLiteral("OK"), QStringLiteral("Cancelar")},
                                   0}) == 0;
}

void CoordinatorPage::deleteRecord()
{
    // Deletion needs a current coordinator and a confirmation.
    if (!m_module.hasCoordinator() || !confirmDelete())
        return;
    const Status st = m_module.removeCurrent();
    if (!st)
        showError(st.error().text());
}

// With nothing in edit there is nothing to save, so the save counts as done. The binder is
// committed first so the typed values reach the record before the module checks the password and
// saves. A cancelled password dialog still saves, without a password.
bool CoordinatorPage::save()
{
    if (!isEditing())
        return true;
    Status st = m_binder->commit();
    if (!st) {
        showError(st.error().text());
        return false;
    }
    if (m_module.hasCoordinator() && m_module.passwordIsEmpty()) {
        if (const std::optional<QString> typed = m_askNewPassword(m_module.coordinatorName())) {
            st = m_module.setPassword(*typed);
            if (!st) {
                showError(st.error().text());
                return false;
            }
        }
    }
    st = m_module.save();
    if (!st) {
        showError(st.error().text());
        // On a failed save, the result is true when the failure ended the edit and false when the
        // row is still being edited, so the caller keeps the page.
        return !isEditing();
    }
    Q_EMIT sessionChanged();
    return true;
}

// The edit is discarded through the module. The set's signals then refresh the fields and tell the
// tool bar the edit has ended.
void CoordinatorPage::cancel()
{
    m_module.cancel();
}

// This writes edits and pending changes without asking for a password, unlike save. It succeeds at
// once when neither exists. A binder failure skips the module save.
bool CoordinatorPage::applyPending()
{
    if (!isEditing() && !m_module.hasPendingChanges())
        return true;
    Status st = m_binder->commit();
    if (st)
        st = m_module.save();
    if (!st) {
        showError(st.error().text());
        return false;
    }
    return true;
}

void CoordinatorPage::chooseCoordinator()
{
    if (!m_module.hasCoordinator() || !m_context.prompts)
        return;
    // Saved first, as the tool bar's save does (a coordinator without a password is asked for one).
    if (isEditing() && !save())
        return;
    // save returns early when nothing is in edit, so changes still pending outside an edit are
    // written here.
    if (!applyPending())
        return;
    // A non-positive ID is never chosen.
    const qlonglong id = m_module.currentCoordinatorId();
    if (id <= 0)
        return;
    // Whoever chooses a coordinator must know his password: the coordinator's password guards
    // the financial data, the audit and the other passwords of the session.
    auto stored = m_module.storedPassword(id);
    // When the stored password cannot be read, the error is shown and nothing is chosen.
    if (!stored) {
        showError(stored.error().text());
        return;
    }
    // A coordinator with no password must define one now. Cancelling the dialog stops the choice,
    // and the new password is saved before the choice is made.
    if (stored.value().isEmpty()) {
        const std::optional<QString> typed = m_askNewPassword(m_module.coordinatorName());
        if (!typed) {
            showError(kPasswordRequired);
            return;
        }
        Status st = m_module.setPassword(*typed);
        if (st)
            st = m_module.save();
        if (!st) {
            showError(st.error().text());
            return;
        }
    } else if (PasswordGate::askCoordinator(*m_context.prompts, m_module.coordinatorName(), stored.value()) !=
               PasswordGate::Accepted) {
        return;
    }
    // Only after the password step does the module write the chosen coordinator into the session.
    const Status st = m_module.chooseCoordinator(m_context.session);
    if (!st) {
        showError(st.error().text());
        return;
    }
    // The message is the coordinator's name from the session followed by kCoordinatorChosen.
    if (m_context.prompts)
        m_context.prompts->warning(m_context.session.L_Coordenador + kCoordinatorChosen);
    Q_EMIT sessionChanged();
}

void CoordinatorPage::chooseExaminer()
{
    // An examiner can be chosen only with a current coordinator, at least one examiner and every
    // pending change written.
    if (!m_module.hasCoordinator() || m_module.examiners()->isEmpty() || !applyPending())
        return;
    const Status st = m_module.chooseExaminer(m_context.session);
    if (!st) {
        showError(st.error().text());
        return;
    }
    if (m_context.prompts)
        m_context.prompts->warning(m_context.session.L_Examinador + kExaminerChosen);
    Q_EMIT sessionChanged();
}

// The new row becomes the grid's current index and its first column, EXAMINADOR, opens for typing
// at once.
void CoordinatorPage::newExaminer()
{
    const Status st = m_module.appendExaminer();
    if (!st) {
        showError(st.error().text());
        return;
    }
    const QModelIndex cell = m_examinerModel->index(m_module.examiners()->recNo(), 0);
    m_ui->examinersTableView->setCurrentIndex(cell);
    m_ui->examinersTableView->edit(cell);
}

void CoordinatorPage::deleteExaminer()
{
    // Nothing is asked when the list is empty.
    if (m_module.examiners()->isEmpty() || !confirmDelete())
        return;
    const Status st = m_module.removeCurrentExaminer();
    if (!st)
        showError(st.error().text());
}

// The keys are caught only while the grid itself has focus. Insert with no modifier adds an
// examiner and Ctrl+Delete removes one, and both are consumed; every other event goes to
// SetupPage.
bool CoordinatorPage::eventFilter(QObject* watched, QEvent* event)
{
    // Keys typed into a cell being edited belong to the cell.
    if (watched == m_ui->examinersTableView && event->type() == QEvent::KeyPress &&
        QApplication::focusWidget() == m_ui->examinersTableView) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            newExaminer();
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
            deleteExaminer();
            return true;
        }
    }
    return SetupPage::eventFilter(watched, event);
}

// A lost connection is offered a reconnection; what was typed stays on the page.
void CoordinatorPage::showError(const QString& text) const
{
    // Every error on this page is shown through this one prompt.
    DatabaseErrorPrompt::show(m_context, text);
}

} // namespace quelvo
