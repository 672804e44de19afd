/*
 * Shows the program's prompts as modal Qt dialogs and returns the user's answer. Each dialog's
 * parent is the open modal widget if there is one, then the main window, then the active window,
 * so a prompt raised from inside another dialog stays over it. Message boxes and the password
 * dialog are also moved by place().
 */
#include "ui/WidgetPrompts.h"

#include "ui/PasswordDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace quelvo {

WidgetPrompts::WidgetPrompts(QWidget* mainWindow) : m_main(mainWindow) {}

QWidget* WidgetPrompts::parentWidget() const
{
    if (QWidget* active = QApplication::activeModalWidget())
        return active;
    return m_main ? m_main.data() : QApplication::activeWindow();
}

void WidgetPrompts::place(QWidget* dialog) const
{
    // Without a main window the dialog keeps Qt's default position.
    if (!m_main)
        return;
    // The dialog is sized first, so width() and height() below are its final size.
    dialog->adjustSize();
    const QRect frame = m_main->frameGeometry();
    const QPoint centre = frame.center();
    // Example: a 400-pixel-wide box on a frame centred at x 800 goes to x 800 − 200 − 100 = 500.
    dialog->move(centre.x() - dialog->width() / 2 - 100, centre.y() - dialog->height() / 2);
}

int WidgetPrompts::ask(const MessageRequest& request)
{
    QMessageBox box(parentWidget());
    switch (request.kind) {
    case MessageRequest::Kind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageRequest::Kind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageRequest::Kind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageRequest::Kind::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    }
    box.setWindowTitle(request.title);
    box.setText(request.text);
    QList<QAbstractButton*> buttons;
    for (int i = 0; i < request.buttons.size(); ++i) {
        // The first caption accepts and the others reject; the caller receives the clicked
        // button's index, not its role.
        const QMessageBox::ButtonRole role = i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
        QPushButton* b = box.addButton(request.buttons[i], role);
        buttons << b;
        if (i == request.defaultButton)
            box.setDefaultButton(b);
    }
    // With two or more buttons, Escape or closing the box counts as the last one.
    if (buttons.size() > 1)
        box.setEscapeButton(buttons.last());
    place(&box);
    box.exec();
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
}

std::optional<QString> WidgetPrompts::inputText(const QString& title, const QString& prompt, const QString& defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parentWidget(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    // Cancel gives no value, so callers can tell it apart from an accepted empty text.
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> WidgetPrompts::password(const PasswordRequest& request)
{
    PasswordDialog dialog(request, parentWidget());
    place(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.text();
}

std::optional<QColor> WidgetPrompts::colour(const QColor& initial)
{
    const QColor c = QColorDialog::getColor(initial, parentWidget());
    if (!c.isValid())
        return std::nullopt;
    return c;
}

QString WidgetPrompts::openFileName(const QString& title, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(parentWidget(), title, folder, filter);
}

QString WidgetPrompts::saveFileName(const QString& title, const QString& suggestedPath, const QString& filter)
{
    // Overwrite confirmation is left to the caller, because the dialog is told not to ask.
    return QFileDialog::getSaveFileName(parentWidget(), title, suggestedPath, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

} // namespace quelvo
