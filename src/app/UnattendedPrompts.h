#pragma once

#include "core/Prompts.h"

namespace quelvo {

// The boxes of a run without anyone to answer them (the start-up probe, batch printing from
// the command line): every box is written to the error output and left as if closed with Esc.
class UnattendedPrompts : public Prompts
{
public:
    int ask(const MessageRequest& request) override;
    std::optional<QString> inputText(const QString& title, const QString& prompt, const QString& initial) override;
    std::optional<QString> password(const PasswordRequest& request) override;
    std::optional<QColor> colour(const QColor& initial) override;
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter) override;
};

} // namespace quelvo
