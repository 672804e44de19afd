#include "data/DatabaseStartup.h"
#include "core/AppContext.h"
#include "core/HomePaths.h"
#include "core/IniFile.h"
#include "data/Database.h"
#include "data/DatabaseSettings.h"
#include "support/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

namespace {

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

QFileDevice::Permissions ownerReadWrite()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
}

} // namespace

// How the start-up finds the database from Quelvo.ini: a database is created only where the
// file says, in a folder that exists, and without a question only for a new installation.
class DatabaseStartupTest : public QObject
{
    Q_OBJECT

    // The working folder of the test: nothing may ever be created in it.
    QTemporaryDir m_workingFolder;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_workingFolder.isValid());
        QVERIFY(QDir::setCurrent(m_workingFolder.path()));
    }

    void cleanup() { QCOMPARE(entriesOf(m_workingFolder.path()), QStringList()); }

    // A damaged or incomplete path is an error even in a file marked as new: nothing is
    // asked, no folder and no database are created anywhere.
    void damagedPathIsAnError_data()
    {
        QTest::addColumn<QByteArray>("caminho"); // "HOME" stands for the home folder
        QTest::addColumn<QString>("message");
        QTest::newRow("control character") << QByteArray("HOME/Arq\x01uivo/QUELVOMAX.FDB") << "<U+0001>";
        QTest::newRow("bytes that are not text") << QByteArray("\xFF\x90\x8D\x9D/QUELVOMAX.FDB") << "<U+0090>";
        QTest::newRow("relative path") << QByteArray("Arquivo/QUELVOMAX.FDB") << "não é um caminho completo";
        QTest::newRow("windows path") << QByteArray("C:\\QUELVOMAX\\ARQUIVO\\QUELVOMAX.FDB")
                                      << "não é um caminho completo";
        QTest::newRow("empty") << QByteArray() << "CAMINHO está vazio";
        QTest::newRow("server without path") << QByteArray("servidor:") << "não está completo";
        QTest::newRow("one letter of the folder damaged")
            << QByteArray("HOME/Arquivx/QUELVOMAX.FDB") << "A pasta do banco de dados";
        QTest::newRow("folder tree missing")
            << QByteArray("/nao-existe-quelvo/a/b/QUELVOMAX.FDB") << "/nao-existe-quelvo/a/b";
    }
    void damagedPathIsAnError()
    {
        QFETCH(QByteArray, caminho);
        QFETCH(QString, message);
        QTemporaryDir home;
        ScriptedPrompts prompts;
        AppContext context(HomePaths(home.path()), &prompts);
        QVERIFY(context.paths.ensureFolders());
        caminho.replace("HOME", QFile::encodeName(home.path()));
        QVERIFY(writeAll(context.paths.iniFile(),
                         "[DATABASE]\r\nCAMINHO=" + caminho + "\r\nUSUARIO=SYSDBA\r\nPASSWORD=\r\nBANCO_NOVO=S\r\n"));
        const QStringList before = entriesOf(home.path());

        Database db(QStringLiteral("QVX_DAMAGED"));
        const auto outcome = DatabaseStartup::open(context, db);
        QVERIFY(!outcome.ok());
        QVERIFY2(outcome.error().text().contains(message), qPrintable(outcome.error().text()));
        QCOMPARE(prompts.asked().size(), 0);
        QVERIFY(!db.isOpen());
        QCOMPARE(entriesOf(home.path()), before);
        QCOMPARE(entriesOf(context.paths.archiveDir()), QStringList());
        QVERIFY(!QFileInfo::exists(QStringLiteral("/nao-existe-quelvo")));
        // The file is left as it was, mark included.
        QVERIFY(DatabaseSettings::read(context.paths.iniFile())->newDatabase);
    }

    // An embedded database that does not exist: created without a question for a file just
    // written for a new installation (the mark is then taken away); otherwise the user is
    // asked, naming the path, and only "Sim" creates it.
    void missingDatabase_data()
    {
        QTest::addColumn<bool>("marked");
        QTest::addColumn<int>("answer"); // -2: nothing asked
        QTest::addColumn<bool>("created");
        QTest::newRow("new installation") << true << -2 << true;
        QTest::newRow("asked, Sim") << false << 0 << true;
        QTest::newRow("asked, Não") << false << 1 << false;
        QTest::newRow("asked, Esc") << false << -1 << false;
    }
    void missingDatabase()
    {
        QFETCH(bool, marked);
        QFETCH(int, answer);
        QFETCH(bool, created);
        QTemporaryDir home;
        ScriptedPrompts prompts;
        AppContext context(HomePaths(home.path()), &prompts);
        QVERIFY(context.paths.ensureFolders());
        DatabaseSettings settings;
        settings.caminho = context.paths.defaultDatabase();
        settings.usuario = QStringLiteral("SYSDBA");
        settings.newDatabase = marked;
        QVERIFY(settings.write(context.paths.iniFile()));
        {
            // A workstation's SMTP key, which must survive the start-up's own change of the file.
            Result<IniFile> ini = IniFile::load(context.paths.iniFile());
            QVERIFY(ini);
            QVERIFY(ini.value().setValue(QStringLiteral("SEGURANCA"), QStringLiteral("CHAVESMTP"),
                                         QStringLiteral("q83v/+7d3MzLq6qZiIh3ZmZVRDMiEQA=")));
            QVERIFY(ini.value().save(context.paths.iniFile()));
        }
        if (answer != -2)
            prompts.answerButton(answer);

        Database db(QStringLiteral("QVX_MISSING_DB"));
        const auto outcome = DatabaseStartup::open(context, db);
        QVERIFY2(outcome.ok(), qPrintable(outcome.ok() ? QString() : outcome.error().text()));
        QCOMPARE(outcome.value(), created ? DatabaseStartup::Outcome::Connected : DatabaseStartup::Outcome::Terminate);
        QCOMPARE(QFileInfo::exists(context.paths.defaultDatabase()), created);
        QCOMPARE(db.isOpen(), created);
        if (answer == -2) {
            QCOMPARE(prompts.asked().size(), 0);
        } else {
            QCOMPARE(prompts.asked().size(), 1);
            QCOMPARE(prompts.asked().at(0).text,
                     DatabaseStartup::missingDatabaseQuestion(context.paths.defaultDatabase()));
            QVERIFY(prompts.asked().at(0).text.contains(context.paths.defaultDatabase()));
            QCOMPARE(prompts.asked().at(0).buttons, QStringList({QStringLiteral("Sim"), QStringLiteral("Não")}));
        }
        const Result<IniFile> ini = IniFile::load(context.paths.iniFile());
        QVERIFY(ini);
        // The mark is gone once the database exists; the rest of the file stays.
        QCOMPARE(ini.value().contains(DatabaseSettings::kSection, DatabaseSettings::kNewDatabaseKey),
                 marked && !created);
        QCOMPARE(ini.value().value(QStringLiteral("SEGURANCA"), QStringLiteral("CHAVESMTP")),
                 QStringLiteral("q83v/+7d3MzLq6qZiIh3ZmZVRDMiEQA="));
        if (created) {
            QVERIFY(db.hasRelation(QStringLiteral("CADASTRO")));
            QCOMPARE(QFile::permissions(context.paths.defaultDatabase()), ownerReadWrite());
        }
    }

    void recreatedCaminho_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("caminho"); // "HOME" stands for the home folder
        QTest::newRow("this workstation") << "127.0.0.1"
                                          << "HOME/Arquivo/QUELVOMAX.FDB";
        QTest::newRow("localhost") << " localhost "
                                   << "HOME/Arquivo/QUELVOMAX.FDB";
        QTest::newRow("practice server") << "192.168.0.10"
                                         << "192.168.0.10:C:\\QUELVOMAX\\ARQUIVO\\QUELVOMAX.FDB";
        QTest::newRow("server and port") << "servidor/3051"
                                         << "servidor/3051:C:\\QUELVOMAX\\ARQUIVO\\QUELVOMAX.FDB";
        QTest::newRow("server and its path") << "servidor:/dados/QUELVOMAX.FDB"
                                             << "servidor:/dados/QUELVOMAX.FDB";
        QTest::newRow("a path of this workstation") << "/dados/QUELVOMAX.FDB"
                                                    << "/dados/QUELVOMAX.FDB";
    }
    void recreatedCaminho()
    {
        QFETCH(QString, answer);
        QFETCH(QString, caminho);
        const HomePaths paths(QStringLiteral("/home/ana/QuelvoMax"));
        caminho.replace(QStringLiteral("HOME"), paths.home());
        QCOMPARE(DatabaseStartup::recreatedCaminho(answer, paths), caminho);
    }

    // Without the Firebird client the user reads what to do, not a driver's message, and
    // nothing is asked or written.
    void missingClientLibrary()
    {
        QTemporaryDir home;
        ScriptedPrompts prompts;
        AppContext context(HomePaths(home.path()), &prompts);
        qputenv("QUELVO_FBCLIENT", QFile::encodeName(home.filePath(QStringLiteral("libfbclient.so.2"))));
        QVERIFY(!Database::clientAvailable());
        Database db(QStringLiteral("QVX_NO_CLIENT"));
        const auto outcome = DatabaseStartup::open(context, db);
        qunsetenv("QUELVO_FBCLIENT");
        QVERIFY(!outcome.ok());
        QCOMPARE(outcome.error().text(), QStringLiteral("Instale o Firebird antes."));
        QCOMPARE(prompts.asked().size(), 0);
        QCOMPARE(entriesOf(home.path()), QStringList());
        QVERIFY(Database::clientAvailable());
    }
};

QTEST_GUILESS_MAIN(DatabaseStartupTest)
#include "DatabaseStartupTest.moc"
