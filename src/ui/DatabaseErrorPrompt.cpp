/*
 * Shows a database error through the context's prompts. For a lost connection it keeps offering to
 * reconnect until the reconnect succeeds or the user picks anything but the first button.
 */
#include "ui/DatabaseErrorPrompt.h"

#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/Database.h"
#include "data/DatabaseError.h"

namespace quelvo {

void DatabaseErrorPrompt::show(AppContext& context, const Error& error)
{
    show(context, error.text());
}

void DatabaseErrorPrompt::show(AppContext& context, const QString& text)
{
    Prompts* prompts = context.prompts;
    if (!prompts)
        return;
    if (!DatabaseError::isConnectionLostText(text) || !context.database) {
        prompts->error(text);
        return;
    }
    QString shown = text;
    for (;;) {
        const int answer = prompts->ask(
            {MessageRequest::Kind::Error, QStringLiteral("Erro"), shown, {kReconnect, QStringLiteral("Cancelar")}, 0});
        if (answer != 0)
            return;
        const Status st = context.database->reconnect();
        if (st) {
            prompts->information(kReconnected);
            return;
        }
        // A failed reconnect shows the lost-connection message with the new error appended, and
        // the loop asks again.
        shown = DatabaseError::kConnectionLost + QStringLiteral("\n\n") + st.error().text();
    }
}

} // namespace quelvo
