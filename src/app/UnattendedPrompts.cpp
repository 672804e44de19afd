/*
 * Answers every box of a run with nobody at the screen: messages, text prompts and password
 * prompts are written to the error output and refused, and colour and file choices return nothing,
 * with no output.
 */
#include "app/UnattendedPrompts.h"

#include <QTextStream>

namespace quelvo {

int UnattendedPrompts::ask(const MessageRequest& request)
{
    QTextStream(stderr) << request.title << ": " << request.text << Qt::endl;
    // -1 is the answer every message box gets.
    return -1;
}

std::optional<QString> UnattendedPrompts::inputText(const QString& title, const QString& prompt, const QString&)
{
    QTextStream(stderr) << title << ": " << prompt << Qt::endl;
    return std::nullopt;
}

std::optional<QString> UnattendedPrompts::password(const PasswordRequest& request)
{
    QTextStream(stderr) << request.caption << ": " << request.prompt << Qt::endl;
    return std::nullopt;
}

std::optional<QColor> UnattendedPrompts::colour(const QColor&)
{
    return std::nullopt;
}

QString UnattendedPrompts::openFileName(const QString&, const QString&, const QString&)
{
    return {};
}

QString UnattendedPrompts::saveFileName(const QString&, const QString&, const QString&)
{
    return {};
}

} // namespace quelvo
