/*
 * Builds a fixed-size modal password prompt. Its caption, bold header, name, prompt and footer
 * texts come from a PasswordRequest, and it has one masked entry and a default OK button. OK
 * accepts only when something has been typed, and the caller reads the entry through text() after
 * exec returns.
 */
#include "ui/PasswordDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quelvo {

PasswordDialog::PasswordDialog(const PasswordRequest& request, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSenha"));
    setWindowTitle(request.caption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 12);
    auto* header = new QLabel(request.header, this);
    header->setObjectName(QStringLiteral("headerLabel"));
    header->setAlignment(Qt::AlignCenter);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    auto* name = new QLabel(request.name, this);
    name->setObjectName(QStringLiteral("nameLabel"));
    name->setAlignment(Qt::AlignCenter);
    auto* prompt = new QLabel(request.prompt, this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("passwordLineEdit"));
    m_edit->setEchoMode(QLineEdit::Password);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okPushButton"));
    ok->setDefault(true);
    auto* footer = new QLabel(request.footer, this);
    footer->setAlignment(Qt::AlignCenter);
    layout->addWidget(header);
    layout->addWidget(name);
    layout->addSpacing(8);
    layout->addWidget(prompt);
    layout->addWidget(m_edit);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    layout->addWidget(footer);
    // The height comes from the layout's hint and the width is at least 300 pixels.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
    // When the request asks for upper case, each user edit is rewritten in upper case and the
    // cursor is put back where it was, because setText moves it to the end.
    if (request.upperCase)
        connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& t) {
            const int pos = m_edit->cursorPosition();
            m_edit->setText(t.toUpper());
            m_edit->setCursorPosition(pos);
        });
    // OK with an empty entry leaves the dialog open and says nothing; Esc still rejects through
    // QDialog.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (!m_edit->text().isEmpty())
            accept();
    });
}

QString PasswordDialog::text() const
{
    return m_edit->text();
}

} // namespace quelvo
