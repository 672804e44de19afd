#pragma once

#include "ScratchCopy.h"
#include "core/Prompts.h"
#include "printing/PrintDialogs.h"

namespace quelvo::bench {

// Prompts of a printing benchmark: nothing is ever asked; a message means a failure and is
// written as an "ERROR:" line.
class NoPrompts : public Prompts
{
public:
    int ask(const MessageRequest& request) override
    {
        out(QStringLiteral("ERROR: %1").arg(request.text));
        return -1;
    }
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> password(const PasswordRequest&) override { return {}; }
    std::optional<QColor> colour(const QColor&) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
};

// Print dialogs of a benchmark that only writes PDF files: none is ever opened.
class NoPrintDialogs : public PrintDialogs
{
public:
    bool choosePrinter(QPrinter&, const QString&) override { return false; }
    void preview(QPrinter&, const QString&, const std::function<void(QPrinter&)>&) override {}
};

} // namespace quelvo::bench
