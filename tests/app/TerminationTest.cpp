#include "AppTestSupport.h"

#include "app/AppShell.h"

#include "app/ChildWindows.h"
#include "app/MainWindow.h"
#include "app/TerminationSignals.h"
#include "companies/CoordinatorPage.h"
#include "companies/SetupWindow.h"
#include "reference/LocalTables.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

#include <csignal>

using namespace quelvo;
using namespace quelvo::test;

namespace {

QString programPath()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../../src/app/quelvo"));
}

int count(const Database& db, const QString& sql)
{
    auto v = db.scalar(sql);
    return v ? v.value().toInt() : -1;
}

// Whether the process has the file open (its descriptors, as the system lists them).
bool hasFileOpen(qint64 pid, const QString& path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == target)
            return true;
    return false;
}

// Opens Setup on the coordinator page and types a name without saving it.
bool typeUnsavedCoordinator(AppShell& shell, ChildWindows& children)
{
    if (shell.commands().run(QStringLiteral("ActCoordenador")) != CommandRegistry::Outcome::Ran || !children.setup())
        return false;
    auto* name = children.setup()->findChild<QLineEdit*>(QStringLiteral("nameLineEdit"));
    if (!name)
        return false;
    QTest::keyClicks(name, QStringLiteral("DR. NAO SALVO"));
    return children.setup()->coordinatorPage()->isEditing();
}

// The program as the user leaves it: logged in, the frame shown, Setup with a coordinator
// typed and not saved.
struct OpenProgram
{
    AppFixture f;
    std::unique_ptr<AccessControl> access;
    std::unique_ptr<LocalTables> tables;
    std::unique_ptr<AppShell> shell;

    bool start()
    {
        if (!f.isValid())
            return false;
        access = std::make_unique<AccessControl>(f.context, f.dialogs);
        if (!f.logInAsAdmin(*access))
            return false;
        tables = std::make_unique<LocalTables>(f.context);
        shell = std::make_unique<AppShell>(f.context, *access, f.dialogs, tables.get());
        shell->window().show();
        return typeUnsavedCoordinator(*shell, shell->windows());
    }

    ~OpenProgram()
    {
        shell.reset();
        tables.reset();
        access.reset();
    }
};

} // namespace

// The program ends as "Sair" does when the system asks it to (SIGTERM, SIGINT): no question,
// the edits not saved dropped, the user's session ended, the database released.
class TerminationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { clearWorkstationSettings(); }

    void closingWithoutQuestions()
    {
        OpenProgram program;
        QVERIFY(program.start());
        AppFixture& f = program.f;
        MainWindow& window = program.shell->window();
        ChildWindows& children = program.shell->windows();
        QPointer<SetupWindow> setup = children.setup();
        f.prompts.clear();
        QCOMPARE(count(*f.db, QStringLiteral("SELECT COUNT(*) FROM UCTABUSERSLOGGED")), 1);

        window.closeWithoutQuestions();
        QCOMPARE(f.prompts.asked().size(), 0);
        QVERIFY(!window.isVisible());
        QVERIFY(!setup); // gone without its question
        QCOMPARE(count(*f.db, QStringLiteral("SELECT COUNT(*) FROM UCTABUSERSLOGGED")), 0);
        QCOMPARE(count(*f.db, QStringLiteral("SELECT COUNT(*) FROM COORDENADOR WHERE NOME = 'DR. NAO SALVO'")), 0);
    }

    // The signal comes while a box waits for an answer: the box is closed as with Esc, then
    // the main window without its questions, and the event loop ends.
    void signalClosesTheOpenBoxThenTheProgram()
    {
        OpenProgram program;
        QVERIFY(program.start());
        AppFixture& f = program.f;
        MainWindow& window = program.shell->window();
        f.prompts.clear();
        TerminationSignals termination;
        termination.setMainWindow(&window);

        bool boxReturned = false;
        QTimer::singleShot(0, &window, [&] {
            QMessageBox box(QMessageBox::Question, QStringLiteral("AVISO"), QStringLiteral("Continuar?"),
                            QMessageBox::Yes | QMessageBox::No, &window);
            QTimer::singleShot(0, [] { std::raise(SIGTERM); });
            box.exec();
            boxReturned = true;
        });
        QTimer guard; // only keeps a broken run from hanging
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(2); });
        guard.start(120000);
        QCOMPARE(QApplication::exec(), 0);

        QVERIFY(TerminationSignals::requested());
        QVERIFY(boxReturned);
        QVERIFY(!window.isVisible());
        QCOMPARE(f.prompts.asked().size(), 0);
        QCOMPARE(count(*f.db, QStringLiteral("SELECT COUNT(*) FROM UCTABUSERSLOGGED")), 0);
        QCOMPARE(count(*f.db, QStringLiteral("SELECT COUNT(*) FROM COORDENADOR WHERE NOME = 'DR. NAO SALVO'")), 0);
    }

    // The program itself, with its embedded database open, receives SIGTERM: it ends normally
    // and the database can be opened by another process at once.
    void programEndsOnSigterm()
    {
        const QString program = programPath();
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        TestDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.error()));
        QTemporaryDir home;
        QVERIFY(database.settings().write(HomePaths(home.path()).iniFile()));

        QProcess quelvo;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        quelvo.setProcessEnvironment(environment);
        quelvo.start(program, {QStringLiteral("--home"), home.path()});
        QVERIFY(quelvo.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(hasFileOpen(quelvo.processId(), database.path()), 180000);

        QCOMPARE(::kill(static_cast<pid_t>(quelvo.processId()), SIGTERM), 0);
        QVERIFY2(quelvo.waitForFinished(120000), "the program did not end");
        const QString errors = QString::fromLocal8Bit(quelvo.readAllStandardError());
        QCOMPARE(quelvo.exitStatus(), QProcess::NormalExit);
        QVERIFY2(quelvo.exitCode() == 0, qPrintable(errors));

        // The embedded engine locks the file for one process: this attach needs the lock released.
        auto db = database.connect(QStringLiteral("QVX_AFTER_SIGTERM"));
        QVERIFY2(db, qPrintable(database.error()));
    }
};

QUELVO_APP_TEST_MAIN(TerminationTest)
#include "TerminationTest.moc"
