/*
 * The log-in form: user name and password fields of at most 30 characters each. The password is
 * turned into upper case while it is typed. "Entrar" closes the dialog only when both fields are
 * filled; otherwise it moves the focus to the first empty field. login() returns the name trimmed,
 * and password() returns the text as it stands.
 */
#include "app/LoginDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quelvo {

LoginDialog::LoginDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Quelvo - Acesso"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Identifique-se para entrar no programa."), this);
    title->setObjectName(QStringLiteral("titleLabel"));
    layout->addWidget(title);

    auto* form = new QFormLayout;
    m_login = new QLineEdit(this);
    m_login->setObjectName(QStringLiteral("loginLineEdit"));
    m_login->setMaxLength(30);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("passwordLineEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(30);
    // textEdited is sent only for the user's own edits, not for setText(), so replacing the text
    // here does not call this lambda again.
    connect(m_password, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // The cursor is put back where it was, so typing in the middle of the text does not jump
        // to the end. For example, typing "b" into "A|C" gives "AB|C".
        const int pos = m_password->cursorPosition();
        m_password->setText(upper);
        m_password->setCursorPosition(pos);
    });
    form->addRow(QStringLiteral("Usuário:"), m_login);
    form->addRow(QStringLiteral("Senha:"), m_password);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("Entrar"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okPushButton"));
    // As the default button, "Entrar" is pressed by the Enter key from either field.
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelPushButton"));
    layout->addWidget(buttons);
    // accept() is called here, not connected directly, so an empty form never closes the dialog. A
    // name of blanks counts as empty: "   " sends the focus back to the user field.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!m_login->text().trimmed().isEmpty() && !m_password->text().isEmpty())
            accept();
        else if (m_login->text().trimmed().isEmpty())
            m_login->setFocus();
        else
            m_password->setFocus();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumWidth(320);
}

// When a name is filled in beforehand, the focus goes to the password field, the one still to
// type.
void LoginDialog::setLogin(const QString& login)
{
    m_login->setText(login);
    if (!login.isEmpty())
        m_password->setFocus();
}

QString LoginDialog::login() const
{
    return m_login->text().trimmed();
}

QString LoginDialog::password() const
{
    return m_password->text();
}

} // namespace quelvo
