#include "Startup.h"

#include "AppContext.h"
#include "Database.h"
#include "DatabaseStartup.h"
#include "MainFrame.h"
#include "SchemaUpgrade.h"
#include "WidgetPrompts.h"

#include <QApplication>

namespace quelvo {

int Startup::run(AppContext& context)
{
    WidgetPrompts prompts;
    context.prompts = &prompts;
    Database database;
    context.database = &database;

    auto opened = DatabaseStartup::open(context, database);
    if (!opened) {
        prompts.error(opened.error().text());
        return 1;
    }
    if (opened.value() == DatabaseStartup::Outcome::Terminate)
        return 0;

    SchemaUpgrade upgrade(database, context.installation);
    const Status upgraded = upgrade.run(context.today());
    if (!upgraded) {
        prompts.error(QStringLiteral("O banco de dados não pôde ser atualizado para esta versão do programa.\n"
                                     "O programa não pode continuar.\n\n%1")
                          .arg(upgraded.error().text()));
        return 1;
    }

    MainFrame frame(context);
    prompts.setMainWindow(&frame);
    frame.show();
    return QApplication::exec();
}

} // namespace quelvo
