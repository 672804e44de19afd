#include "Startup.h"

#include "AboutWindow.h"
#include "AccessControl.h"
#include "AppContext.h"
#include "ChildWindows.h"
#include "Database.h"
#include "DatabaseStartup.h"
#include "LocalTables.h"
#include "MainWindow.h"
#include "PrintService.h"
#include "ReferenceData.h"
#include "SchemaUpgrade.h"
#include "WidgetPrintDialogs.h"
#include "WidgetPrompts.h"
#include "WidgetShellDialogs.h"

#include <QApplication>
#include <QPointer>

namespace quelvo {

int Startup::run(AppContext& context)
{
    WidgetPrompts prompts;
    context.prompts = &prompts;
    Database database;
    context.database = &database;

    QPointer<AboutWindow> splash = AboutWindow::showSplash(QApplication::applicationFilePath());
    QApplication::processEvents();
    auto closeSplash = [&splash] {
        if (splash)
            splash->close();
    };
    auto stop = [&](const QString& text) {
        closeSplash();
        prompts.error(text + QStringLiteral("\n\nO programa será encerrado."));
        return 1;
    };

    auto opened = DatabaseStartup::open(context, database, &ReferenceData::fill);
    if (!opened)
        return stop(QStringLiteral("Não foi possível conectar ao banco de dados.\n\n%1").arg(opened.error().text()));
    if (opened.value() == DatabaseStartup::Outcome::Terminate) {
        closeSplash();
        return 0;
    }

    SchemaUpgrade upgrade(database, context.installation);
    if (const Status upgraded = upgrade.run(context.today()); !upgraded)
        return stop(QStringLiteral("O banco de dados não pôde ser atualizado para esta versão do programa.\n\n%1")
                        .arg(upgraded.error().text()));

    if (!context.paths.ensureFolders())
        return stop(QStringLiteral("Não foi possível criar a pasta %1.").arg(context.paths.home()));
    LocalTables tables(context);
    closeSplash();

    WidgetShellDialogs dialogs(prompts);
    AccessControl access(context, dialogs);
    if (const Status st = access.checkTables(); !st)
        return stop(st.error().text());

    WidgetPrintDialogs printDialogs;
    PrintService printing(prompts, printDialogs);

    MainWindow window(context, access, dialogs, &tables);
    window.setPrintService(&printing);
    ChildWindows children(context, window, dialogs, &tables);
    children.install();
    prompts.setMainWindow(&window);
    dialogs.setMainWindow(&window);
    printDialogs.setParent(&window);

    auto admin = access.ensureAdministrator();
    if (!admin)
        return stop(admin.error().text());
    if (!admin.value() || !access.logIn())
        return 0;
    window.show();
    return QApplication::exec();
}

} // namespace quelvo
