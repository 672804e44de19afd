/*
 * Builds the modal dialog that sets a new password: a centred title, the owner and an optional
 * name, two masked entries that turn typed letters to upper case, and a default OK button. OK runs
 * tryAccept, which checks the length, then emptiness, then equality, and either accepts or reports
 * the problem through Prompts and puts the focus back on the entry to correct. If an entry is left
 * empty with Tab, Backtab or the mouse, the event filter notices and checks it one event-loop pass
 * later, once the focus has settled. m_complaining keeps that check quiet while a message is up.
 */
#include "ui/NewPasswordDialog.h"

#include "core/Prompts.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace quelvo {

namespace {

// Bold works on a copy of the label's current font, so only the weight changes and the family and
// size stay as inherited.
QLabel* centredLabel(const QString& text, const QString& name, QWidget* parent, bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

QLineEdit* upperCaseMaskedEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    // textEdited fires only for user edits, not for setText, so the rewrite below cannot trigger
    // itself. Text that is already upper case is left untouched. Otherwise the cursor is saved and
    // put back, because setText moves it to the end.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int pos = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(pos);
    });
    return edit;
}

} // namespace

NewPasswordDialog::NewPasswordDialog(Prompts& prompts, const QString& owner, const QString& name, QWidget* parent)
    : QDialog(parent), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmNovaSenha"));
    setWindowTitle(QStringLiteral("Quelvo"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 12);
    layout->addWidget(centredLabel(QStringLiteral("DEFINIR A SENHA"), QStringLiteral("titleLabel"), this, true));
    layout->addWidget(centredLabel(owner, QStringLiteral("ownerLabel"), this, true));
    QLabel* nameLabel = centredLabel(name, QStringLiteral("nameLabel"), this, false);
    nameLabel->setVisible(!name.isEmpty());
    layout->addWidget(nameLabel);
    layout->addSpacing(8);

    auto* form = new QFormLayout;
    m_password = upperCaseMaskedEdit(QStringLiteral("passwordLineEdit"), this);
    m_retype = upperCaseMaskedEdit(QStringLiteral("retypeLineEdit"), this);
    form->addRow(QStringLiteral("Senha:"), m_password);
    form->addRow(QStringLiteral("Redigite:"), m_retype);
    layout->addLayout(form);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("okPushButton"));
    m_ok->setDefault(true);
    layout->addWidget(m_ok, 0, Qt::AlignHCenter);
    layout->addWidget(centredLabel(QStringLiteral("ESC para cancelar"), QStringLiteral("escLabel"), this, false));

    connect(m_ok, &QPushButton::clicked, this, &NewPasswordDialog::tryAccept);
    m_password->installEventFilter(this);
    m_retype->installEventFilter(this);
    m_password->setFocus();
    // The height comes from the layout's hint and the width is at least 300; for example, a hint
    // of 260×180 gives a fixed 300×180.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

std::optional<QString> NewPasswordDialog::ask(Prompts& prompts, const QString& owner, const QString& name,
                                              QWidget* parent)
{
    // The dialog lives on the stack, so the password is read before it is destroyed. Any result
    // other than Accepted, Esc included, gives nothing.
    NewPasswordDialog dialog(prompts, owner, name, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}

QString NewPasswordDialog::password() const
{
    return m_password->text();
}

void NewPasswordDialog::tryAccept()
{
    // Only the first entry is measured, and before anything else, so a 16-character password is
    // reported as too long even while the retype is still empty.
    if (m_password->text().size() > kMaxLength) {
        complain(kTooLong, m_password);
        return;
    }
    // Enter can reach OK without leaving an entry, so the empty check is repeated here.
    for (QLineEdit* edit : {m_password, m_retype}) {
        if (edit->text().isEmpty()) {
            complain(kEmpty, edit);
            return;
        }
    }
    if (m_password->text() != m_retype->text()) {
        // A mismatch sends the focus to the first entry, not the retype, and selects it for
        // retyping.
        complain(kMismatch, m_password);
        return;
    }
    accept();
}

void NewPasswordDialog::complain(const QString& text, QLineEdit* focus)
{
    // If m_prompts.error shows a modal message, queued checks can run while it is open. The flag
    // makes checkLeftEmpty ignore them, so one mistake gives one message.
    m_complaining = true;
    m_prompts.error(text);
    m_complaining = false;
    focus->setFocus(Qt::OtherFocusReason);
    focus->selectAll();
}

bool NewPasswordDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && (watched == m_password || watched == m_retype)) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Only a move to another control of this dialog counts as leaving the entry: Esc,
        // closing or a message box taking the focus do not.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason) {
            auto* edit = static_cast<QLineEdit*>(watched);
            // Deferred with a zero timer so that the focus change finishes before checkLeftEmpty
            // asks which widget now has the focus.
            QTimer::singleShot(0, this, [this, edit] { checkLeftEmpty(edit); });
        }
    }
    // The event is passed on and never consumed, so the entry still handles its own focus loss.
    return QDialog::eventFilter(watched, event);
}

void NewPasswordDialog::checkLeftEmpty(QLineEdit* edit)
{
    // There is no complaint while another one is showing, once the dialog is no longer visible, or
    // when the entry has text.
    if (m_complaining || !isVisible() || !edit->text().isEmpty())
        return;
    QWidget* now = focusWidget();
    // OK checks the entries itself; the entry may also have been given the focus again.
    if (now == m_ok || now == edit)
        return;
    complain(kEmpty, edit);
}

} // namespace quelvo
