#include "data/DatabaseStartup.h"

#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/Database.h"
#include "data/DatabaseSettings.h"
#include "data/SchemaCreator.h"

#include <QFileInfo>

namespace quelvo {

Result<DatabaseStartup::Outcome> DatabaseStartup::open(AppContext& context, Database& db,
                                                       const SchemaCreator::FillStep& fill)
{
    if (!Database::clientAvailable())
        return makeError(QStringLiteral("Instale o Firebird antes."));
    const QString iniPath = context.paths.iniFile();
    std::optional<DatabaseSettings> settings = DatabaseSettings::read(iniPath);
    if (!settings) {
        Prompts& prompts = *context.prompts;
        const int answer = prompts.ask({MessageRequest::Kind::Confirmation,
                                        Prompts::kConfirmTitle,
                                        QStringLiteral("Arquivo Quelvo.ini inexistente.\nOK PARA RECRIAR."),
                                        {QStringLiteral("Sim")},
                                        0});
        if (answer != 0)
            return Outcome::Terminate;
        const std::optional<QString> server = prompts.inputText(
            QStringLiteral("SERVIDOR"), QStringLiteral("Entre a endereço IP do Servidor"), QStringLiteral("127.0.0.1"));
        if (!server || server->trimmed().isEmpty())
            return Outcome::Terminate;
        DatabaseSettings created;
        created.caminho = server->trimmed() + QLatin1Char(':') + kDefaultServerPath;
        created.usuario = QStringLiteral("SYSDBA");
        created.password = context.installation.sysdbaPassword();
        context.paths.ensureFolders();
        Status st = created.write(iniPath);
        if (!st)
            return st.error();
        settings = DatabaseSettings::read(iniPath);
        if (!settings)
            return makeError(QStringLiteral("Não foi possível ler o arquivo %1.").arg(iniPath));
    }
    const DatabaseLocation loc = settings->location();
    if (!loc.server && !loc.path.isEmpty() && !QFileInfo::exists(loc.path)) {
        Status st = SchemaCreator::createDatabase(*settings, fill);
        if (!st)
            return st.error();
    }
    Status st = db.open(*settings);
    if (!st)
        return st.error();
    return Outcome::Connected;
}

} // namespace quelvo
