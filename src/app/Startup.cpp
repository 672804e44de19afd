#include "app/Startup.h"

#include "app/AccessControl.h"
#include "app/AppShell.h"
#include "app/MainWindow.h"
#include "app/TerminationSignals.h"
#include "app/UnattendedPrompts.h"
#include "app/WidgetShellDialogs.h"
#include "core/AppContext.h"
#include "data/Database.h"
#include "data/DatabaseStartup.h"
#include "data/SchemaUpgrade.h"
#include "printing/PrintService.h"
#include "printing/WidgetPrintDialogs.h"
#include "reference/LocalTables.h"
#include "reference/ReferenceData.h"
#include "reference/ScreenTable.h"
#include "ui/AboutWindow.h"
#include "ui/WidgetPrompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTextStream>

#include <ctime>
#include <unistd.h>

namespace quelvo {

namespace {

// Started while the program's static objects are built, before main(): the fallback for
// the time since the process started where /proc/self/stat cannot tell it.
const QElapsedTimer g_sinceLoad = [] {
    QElapsedTimer t;
    t.start();
    return t;
}();

// Milliseconds since the process started: its start time in /proc/self/stat (clock ticks
// since boot, the 22nd field) against the boot-time clock now.
qint64 millisecondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    timespec now{};
    if (stat.open(QIODevice::ReadOnly) && clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
        const QByteArray line = stat.readAll();
        // The fields after the command name, which is in parentheses and may hold blanks.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        bool ok = false;
        const qint64 startTicks = fields.size() > 19 ? fields.at(19).toLongLong(&ok) : 0;
        const long ticksPerSecond = sysconf(_SC_CLK_TCK);
        if (ok && ticksPerSecond > 0)
            return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000 - startTicks * 1000 / ticksPerSecond;
    }
    return g_sinceLoad.elapsed();
}

} // namespace

int Startup::run(AppContext& context, bool startupProbe)
{
    // SIGTERM and SIGINT end the program from here on as "Sair" does, without questions.
    TerminationSignals termination;
    WidgetPrompts widgetPrompts;
    UnattendedPrompts unattendedPrompts;
    Prompts& prompts = startupProbe ? static_cast<Prompts&>(unattendedPrompts) : widgetPrompts;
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

    // Asked to end by a signal while no event loop ran: end before the next step.
    auto ending = [&] {
        if (!TerminationSignals::requested())
            return false;
        closeSplash();
        return true;
    };

    if (!Database::clientAvailable())
        return stop(QStringLiteral("Instale o Firebird antes."));
    auto opened = DatabaseStartup::open(context, database, &ReferenceData::fill);
    if (ending())
        return startupProbe ? 1 : 0;
    if (!opened)
        return stop(QStringLiteral("Não foi possível conectar ao banco de dados.\n\n%1").arg(opened.error().text()));
    if (opened.value() == DatabaseStartup::Outcome::Terminate) {
        closeSplash();
        return startupProbe ? 1 : 0; // a probe that did not reach the main window failed
    }

    SchemaUpgrade upgrade(database, context.installation);
    if (const Status upgraded = upgrade.run(context.today()); !upgraded)
        return stop(QStringLiteral("O banco de dados não pôde ser atualizado para esta versão do programa.\n\n%1")
                        .arg(upgraded.error().text()));

    if (ending())
        return startupProbe ? 1 : 0;
    if (!context.paths.ensureFolders())
        return stop(QStringLiteral("Não foi possível criar a pasta %1.").arg(context.paths.home()));
    LocalTables tables(context);
    // A new workstation has no files yet: they are written from the database now, so its
    // lists are full from the first start. A table that cannot be written is told and its
    // list stays empty until a refresh; the program goes on.
    const Status filesWritten = tables.createMissingFiles();
    closeSplash();
    if (!filesWritten)
        prompts.ask(LocalTables::errorBox(filesWritten.error()));

    WidgetShellDialogs dialogs(prompts);
    AccessControl access(context, dialogs);
    if (const Status st = access.checkTables(); !st)
        return stop(st.error().text());

    WidgetPrintDialogs printDialogs;
    PrintService printing(prompts, printDialogs);
    printing.setScreenTexts(&tables.screenTable());

    AppShell shell(context, access, dialogs, &tables);
    MainWindow& window = shell.window();
    shell.setPrintService(&printing, &tables.screenTable());
    widgetPrompts.setMainWindow(&window);
    dialogs.setMainWindow(&window);
    printDialogs.setParent(&window);

    // The probe ends here, before the log-in and before anything reads or writes the users.
    if (startupProbe) {
        QTextStream(stdout) << millisecondsSinceProcessStart() << Qt::endl;
        return 0;
    }

    if (ending())
        return 0;
    auto admin = access.ensureAdministrator();
    if (!admin)
        return stop(admin.error().text());
    if (!admin.value() || !access.logIn() || ending())
        return 0;
    termination.setMainWindow(&window);
    window.show();
    return QApplication::exec();
}

} // namespace quelvo
