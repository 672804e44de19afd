/*
 * Edits one account of the access control, user or profile. The constructor hides the log-in,
 * e-mail, profile and password fields for a profile, and fill() loads the fields, the profile
 * choices and the rights list. trySave() checks the password, then saves the account and after it
 * its rights through AccessControl. m_account holds the last saved state, so savedId() gives the
 * new id once a new account is saved.
 */
#include "app/UserEditDialog.h"

#include "ui_UserEditDialog.h"

#include "app/ActionCatalogue.h"
#include "core/Prompts.h"

#include <QPushButton>

namespace quelvo {

namespace {
// The rights list keeps the command name in this role.
constexpr int kNameRole = Qt::UserRole;
// Matches the limit named in the error trySave shows.
constexpr int kMaxPassword = 15;

// Upper-cases what the user types, as it is typed. textEdited fires only for user edits and not
// for setText, so the change below does not call the slot again. The cursor is put back because
// setText moves it to the end.
void upperCaseEntry(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int pos = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(pos);
    });
}
} // namespace

UserEditDialog::UserEditDialog(AccessControl& access, Prompts& prompts, const UserAccount& account, QWidget* parent)
    : QDialog(parent), m_access(access), m_prompts(prompts), m_account(account),
      m_ui(std::make_unique<Ui::UserEditDialog>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmUsuario"));
    setWindowTitle(account.isProfile ? QStringLiteral("Perfil") : QStringLiteral("Usuário"));
    QPushButton* ok = m_ui->buttonBox->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okPushButton"));
    ok->setDefault(true);
    m_ui->buttonBox->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancelPushButton"));
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &UserEditDialog::trySave);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    upperCaseEntry(m_ui->passwordLineEdit);
    upperCaseEntry(m_ui->retypeLineEdit);

    // Every widget in this list is shown only for a user, and a profile keeps just the other
    // fields.
    const bool user = !account.isProfile;
    for (QWidget* w : {static_cast<QWidget*>(m_ui->loginLabel), static_cast<QWidget*>(m_ui->loginLineEdit),
                       static_cast<QWidget*>(m_ui->emailLabel), static_cast<QWidget*>(m_ui->emailLineEdit),
                       static_cast<QWidget*>(m_ui->profileLabel), static_cast<QWidget*>(m_ui->profileComboBox),
                       static_cast<QWidget*>(m_ui->passwordLabel), static_cast<QWidget*>(m_ui->passwordLineEdit),
                       static_cast<QWidget*>(m_ui->retypeLabel), static_cast<QWidget*>(m_ui->retypeLineEdit),
                       static_cast<QWidget*>(m_ui->passwordHintLabel), static_cast<QWidget*>(m_ui->expiredCheckBox)})
        w->setVisible(user);
    // The hint shows only when editing a user that already exists (id not 0).
    m_ui->passwordHintLabel->setVisible(user && account.id != 0);
    fill();
}

UserEditDialog::~UserEditDialog() = default;

void UserEditDialog::fill()
{
    m_ui->nameLineEdit->setText(m_account.name);
    m_ui->loginLineEdit->setText(m_account.login);
    m_ui->emailLineEdit->setText(m_account.email);
    m_ui->privilegedCheckBox->setChecked(m_account.privileged);
    m_ui->inactiveCheckBox->setChecked(m_account.inactive);
    m_ui->expiredCheckBox->setChecked(m_account.passwordExpired);

    // Data 0 stands for no profile. The account itself is left out, so a profile cannot be its own
    // profile.
    m_ui->profileComboBox->addItem(QStringLiteral("(nenhum)"), 0);
    if (auto all = m_access.accounts())
        for (const UserAccount& a : all.value())
            if (a.isProfile && a.id != m_account.id)
                m_ui->profileComboBox->addItem(a.name, a.id);
    // findData gives -1 when profileId matches no listed profile, and max turns that into
    // "(nenhum)".
    m_ui->profileComboBox->setCurrentIndex(std::max(0, m_ui->profileComboBox->findData(m_account.profileId)));

    QSet<QString> granted;
    // A new account (id 0) starts with no rights, and a failed read also leaves the set empty.
    if (m_account.id != 0)
        if (auto r = m_access.rightsOf(m_account.id))
            granted = r.value();
    // Every grantable command gets a row, checked when the account already holds that right.
    for (const QString& name : ActionCatalogue::grantable()) {
        const ActionSpec* s = ActionCatalogue::find(name);
        auto* item = new QListWidgetItem(ActionCatalogue::plainCaption(s->menu) + QStringLiteral(" > ") +
                                             ActionCatalogue::plainCaption(s->caption),
                                         m_ui->rightsListWidget);
        item->setData(kNameRole, name);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(granted.contains(name) ? Qt::Checked : Qt::Unchecked);
    }
}

void UserEditDialog::trySave()
{
    UserAccount a = m_account;
    a.name = m_ui->nameLineEdit->text().trimmed();
    a.login = m_ui->loginLineEdit->text().trimmed();
    a.email = m_ui->emailLineEdit->text().trimmed();
    a.privileged = m_ui->privilegedCheckBox->isChecked();
    a.inactive = m_ui->inactiveCheckBox->isChecked();
    a.passwordExpired = m_ui->expiredCheckBox->isChecked();
    a.profileId = m_ui->profileComboBox->currentData().toInt();

    const QString password = m_ui->passwordLineEdit->text();
    if (!a.isProfile) {
        // Both checks apply to users only, and length comes first: a 16-character password is
        // refused even if it is retyped the same.
        if (password.size() > kMaxPassword) {
            m_prompts.error(QStringLiteral("Tamanho máximo de 15 caracteres!"));
            m_ui->passwordLineEdit->setFocus();
            return;
        }
        if (password != m_ui->retypeLineEdit->text()) {
            m_prompts.error(QStringLiteral("SENHA NÃO CONFERE!"));
            m_ui->passwordLineEdit->setFocus();
            return;
        }
    }
    // For a profile the text of the hidden password field is passed as it stands.
    auto saved = m_access.saveAccount(a, password);
    if (!saved) {
        m_prompts.error(saved.error().text());
        return;
    }
    // m_account takes the saved id before the rights are written. If setRights fails and OK is
    // pressed again, the account goes out with that id rather than 0.
    a.id = saved.value();
    m_account = a;
    QSet<QString> rights;
    for (int i = 0; i < m_ui->rightsListWidget->count(); ++i)
        if (m_ui->rightsListWidget->item(i)->checkState() == Qt::Checked)
            rights.insert(m_ui->rightsListWidget->item(i)->data(kNameRole).toString());
    if (const Status st = m_access.setRights(a.id, rights); !st) {
        m_prompts.error(st.error().text());
        return;
    }
    accept();
}

} // namespace quelvo
