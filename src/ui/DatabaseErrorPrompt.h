#pragma once

#include "core/Result.h"

#include <QString>

namespace quelvo {

class AppContext;

// Shows an error to the user. When it says that the connection with the database was lost,
// it offers to reconnect ("Reconectar" / "Cancelar") and, when the user asks, opens the
// program's database again with its settings; what was being typed stays in the window, to be
// saved again once connected.
class DatabaseErrorPrompt
{
public:
    static inline const QString kReconnect = QStringLiteral("Reconectar");
    static inline const QString kReconnected =
        QStringLiteral("Conexão com o banco de dados restabelecida. Salve novamente o que estava sendo alterado.");

    static void show(AppContext& context, const Error& error);
    // For windows that hold only the text (message and detail) of the error.
    static void show(AppContext& context, const QString& text);
};

} // namespace quelvo
