#include "AppTestSupport.h"

#include "data/DatabaseSettings.h"
#include "data/RecordSet.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

using namespace quelvo;
using namespace quelvo::test;

namespace {

// The program built next to this test (tests/app/ and src/app/ of the same build folder).
QString programPath()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../../src/app/quelvo"));
}

int count(const Database& db, const QString& table)
{
    auto v = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    return v ? v.value().toInt() : -1;
}

const QStringList kAccessTables = {QStringLiteral("UCTABUSERS"), QStringLiteral("UCTABRIGHTS"),
                                   QStringLiteral("UCTABUSERSLOGGED")};

} // namespace

// `quelvo --startup-probe` runs the start-up up to the main window in a process of its own,
// prints the milliseconds since the process started and ends before the log-in, leaving
// the access control as it was.
class StartupProbeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void probeStopsBeforeTheLogIn_data()
    {
        QTest::addColumn<bool>("writeIni");
        QTest::addColumn<bool>("withAdministrator");
        QTest::addColumn<int>("expectedExit");
        QTest::newRow("new database, no user yet") << true << false << 0;
        QTest::newRow("administrator registered") << true << true << 0;
        // Normally a box offers to recreate Quelvo.ini; nobody answers a probe.
        QTest::newRow("Quelvo.ini missing") << false << false << 1;
    }

    void probeStopsBeforeTheLogIn()
    {
        QFETCH(bool, writeIni);
        QFETCH(bool, withAdministrator);
        QFETCH(int, expectedExit);
        const QString program = programPath();
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));

        AppFixture f;
        QVERIFY(f.isValid());
        if (withAdministrator) {
            AccessControl access(f.context, f.dialogs);
            f.dialogs.answerNewPassword(QStringLiteral("SEGREDO"));
            auto created = access.ensureAdministrator();
            QVERIFY(created && created.value());
        }
        QList<int> before;
        for (const QString& table : kAccessTables)
            before << count(*f.db, table);
        QCOMPARE(before.at(0), withAdministrator ? 1 : 0);
        f.db.reset(); // the program opens the embedded database itself

        const QString ini = f.context.paths.iniFile();
        if (writeIni)
            QVERIFY(f.testDb.settings().write(ini));

        QProcess quelvo;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        quelvo.setProcessEnvironment(environment);
        quelvo.start(program, {QStringLiteral("--startup-probe"), QStringLiteral("--home"), f.home.path()});
        QVERIFY(quelvo.waitForStarted());
        // A probe that waited for an answer would never end: the limit only guards the run.
        QVERIFY2(quelvo.waitForFinished(180000), "the probe did not end");
        const QString output = QString::fromLocal8Bit(quelvo.readAllStandardOutput()).trimmed();
        const QString errors = QString::fromLocal8Bit(quelvo.readAllStandardError());
        QCOMPARE(quelvo.exitStatus(), QProcess::NormalExit);
        QVERIFY2(quelvo.exitCode() == expectedExit, qPrintable(output + QLatin1Char('\n') + errors));

        const bool printedNumber = QRegularExpression(QStringLiteral("^\\d+$")).match(output).hasMatch();
        QCOMPARE(printedNumber, expectedExit == 0);
        if (expectedExit == 0)
            QVERIFY2(output.toLongLong() > 0, qPrintable(output));
        else
            QVERIFY2(errors.contains(QStringLiteral("Arquivo Quelvo.ini inexistente.")), qPrintable(errors));
        QCOMPARE(QFileInfo::exists(ini), writeIni);

        // The start wrote the local files the new home folder did not have: the states'
        // file holds "SP" for the patient window's pickers.
        if (expectedExit == 0) {
            RecordSet states;
            QVERIFY(states.loadFromFile(QDir(f.context.paths.tablesDir()).filePath(QStringLiteral("Natural.cds"))));
            QVERIFY(states.locate(QStringLiteral("SIGLA"), QStringLiteral("SP")));
            QVERIFY(QFileInfo::exists(QDir(f.context.paths.tablesDir()).filePath(QStringLiteral("EmissorCP.cds"))));
            QVERIFY2(!errors.contains(QStringLiteral("Erro na criação da tabela.")), qPrintable(errors));
        }

        // No session was opened and no user, right or session row was written.
        auto db = f.testDb.connect(QStringLiteral("QVX_PROBE_CHECK"));
        QVERIFY2(db, qPrintable(f.testDb.error()));
        QList<int> after;
        for (const QString& table : kAccessTables)
            after << count(*db, table);
        QCOMPARE(after, before);
        QCOMPARE(after.at(2), 0);
    }

    // Without the Firebird client library the program says what to do, not what the driver says.
    void missingClientLibraryIsNamed()
    {
        QTemporaryDir home;
        DatabaseSettings settings;
        settings.caminho = HomePaths(home.path()).defaultDatabase();
        QVERIFY(settings.write(HomePaths(home.path()).iniFile()));
        QProcess quelvo;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QUELVO_FBCLIENT"), home.filePath(QStringLiteral("libfbclient.so.2")));
        quelvo.setProcessEnvironment(environment);
        quelvo.start(programPath(), {QStringLiteral("--startup-probe"), QStringLiteral("--home"), home.path()});
        QVERIFY(quelvo.waitForStarted());
        QVERIFY2(quelvo.waitForFinished(180000), "the probe did not end");
        const QString errors = QString::fromLocal8Bit(quelvo.readAllStandardError());
        QCOMPARE(quelvo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(quelvo.exitCode(), 1);
        QVERIFY2(errors.contains(QStringLiteral("Instale o Firebird antes.")), qPrintable(errors));
        QVERIFY2(!errors.contains(QStringLiteral("Driver not loaded")), qPrintable(errors));
        QVERIFY(!QFileInfo::exists(HomePaths(home.path()).defaultDatabase()));
    }
};

QUELVO_APP_TEST_MAIN(StartupProbeTest)
#include "StartupProbeTest.moc"
