/*
 * Tests for opening databases and for the start-up dialogue. They cover an embedded database and
 * the error for a missing file, and recreation of a missing ini file through scripted prompt
 * answers. They also cover creation of an embedded database that the ini marks as new, and a
 * loopback-server case that is skipped when no server runs. Each Database object gets its own
 * name, and prompt answers are queued before DatabaseStartup::open consumes them in order.
 */
#include "core/AppContext.h"
#include "data/Database.h"
#include "data/DatabaseStartup.h"
#include "data/SchemaCreator.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

class ConnectionServerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void embeddedOpensAndMissingFileIsReported()
    {
        TestDatabase tdb;
        QVERIFY2(tdb.isValid(), qPrintable(tdb.error()));
        auto db = tdb.connect();
        QVERIFY2(db, qPrintable(tdb.error()));
        // The schema has a one-row DUAL relation, so a count of 1 shows the connection really
        // queries the database.
        auto v = db->scalar(QStringLiteral("SELECT COUNT(*) FROM DUAL"));
        QVERIFY(v);
        QCOMPARE(v.value().toInt(), 1);

        Database missing(QStringLiteral("QVX_MISSING"));
        DatabaseSettings s = tdb.settings();
        // The folder exists but the file does not, so open must fail with a message containing
        // "não encontrado".
        s.caminho = tdb.folder() + QStringLiteral("/NAO_EXISTE.FDB");
        const Status st = missing.open(s);
        QVERIFY(!st.ok());
        QVERIFY2(st.error().message.contains(QStringLiteral("não encontrado")), qPrintable(st.error().text()));
    }

    void missingIniIsRecreatedThroughPrompts()
    {
        QTemporaryDir home;
        // The password written into the recreated ini is taken from this environment variable. It
        // is unset right after open so later tests do not see it.
        qputenv("QUELVO_SYSDBA_PASSWORD", "segredo-da-instalacao");
        ScriptedPrompts prompts;
        AppContext context(HomePaths(home.path()), &prompts);
        // The first queued answer picks button 0 of the recreation question, and the second
        // answers the server address prompt.
        prompts.answerButton(0);                         // "OK PARA RECRIAR."
        prompts.answerNext(QStringLiteral("127.0.0.1")); // this workstation: the home folder's embedded database
        Database db(QStringLiteral("QVX_INI"));
        auto outcome = DatabaseStartup::open(context, db);
        qunsetenv("QUELVO_SYSDBA_PASSWORD");

        // Exactly two questions: the recreation notice, then the address.
        QCOMPARE(prompts.asked().size(), 2);
        QCOMPARE(prompts.asked()[0].text, QStringLiteral("Arquivo Quelvo.ini inexistente.\nOK PARA RECRIAR."));
        QCOMPARE(prompts.asked()[1].title, QStringLiteral("SERVIDOR"));
        QCOMPARE(prompts.asked()[1].text, QStringLiteral("Entre a endereço IP do Servidor"));
        QCOMPARE(prompts.asked()[1].buttons.value(0), QStringLiteral("127.0.0.1"));

        auto settings = DatabaseSettings::read(context.paths.iniFile());
        QVERIFY(settings);
        QCOMPARE(settings->caminho, context.paths.defaultDatabase());
        QCOMPARE(settings->usuario, QStringLiteral("SYSDBA"));
        QCOMPARE(settings->password, QStringLiteral("segredo-da-instalacao"));
        // The ini holds the password, so neither group nor others may read it.
        QCOMPARE(QFile::permissions(context.paths.iniFile()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        // A new installation: the database was created there, without another question, and opened.
        QVERIFY2(outcome.ok(), qPrintable(outcome.ok() ? QString() : outcome.error().text()));
        QCOMPARE(outcome.value(), DatabaseStartup::Outcome::Connected);
        QVERIFY(db.hasRelation(QStringLiteral("CADASTRO")));
        // The settings were read after open, so the new-database mark written during recreation is
        // already gone once the database exists.
        QVERIFY(!settings->newDatabase);
    }

    void refusingTheRecreationEndsTheProgram_data()
    {
        QTest::addColumn<QVariantList>("answers");
        // Each row is one way to decline: Esc on the first question, an empty address, or a
        // cancelled input (null QVariant). All of them end with Terminate and write no ini.
        QTest::newRow("escape") << QVariantList{QVariant(-1)};
        QTest::newRow("empty address") << QVariantList{QVariant(0), QVariant(QString())};
        QTest::newRow("cancelled input") << QVariantList{QVariant(0), QVariant()};
    }
    void refusingTheRecreationEndsTheProgram()
    {
        QFETCH(QVariantList, answers);
        QTemporaryDir home;
        ScriptedPrompts prompts;
        for (const QVariant& a : answers)
            prompts.answerNext(a);
        AppContext context(HomePaths(home.path()), &prompts);
        Database db(QStringLiteral("QVX_REFUSE"));
        auto outcome = DatabaseStartup::open(context, db);
        QVERIFY(outcome.ok());
        QCOMPARE(outcome.value(), DatabaseStartup::Outcome::Terminate);
        QVERIFY(!QFile::exists(context.paths.iniFile()));
    }

    void embeddedDatabaseIsCreatedWhenMissing()
    {
        QTemporaryDir home;
        ScriptedPrompts prompts;
        AppContext context(HomePaths(home.path()), &prompts);
        DatabaseSettings s;
        s.caminho = context.paths.defaultDatabase();
        s.usuario = QStringLiteral("SYSDBA");
        s.newDatabase = true; // written for a new installation, as `make run` does
        QVERIFY(s.write(context.paths.iniFile()));
        Database db(QStringLiteral("QVX_NEW"));
        auto outcome = DatabaseStartup::open(context, db);
        QVERIFY2(outcome.ok(), qPrintable(outcome.ok() ? QString() : outcome.error().text()));
        QVERIFY(db.hasRelation(QStringLiteral("CADASTRO")));
        // Because the ini is marked new, the missing database is created with no question asked.
        QCOMPARE(prompts.asked().size(), 0);
        // Creating over an existing file is refused.
        const Status again = SchemaCreator::createDatabase(s);
        QVERIFY(!again.ok());
        QVERIFY(again.error().message.contains(QStringLiteral("já existe")));
    }

    void server()
    {
        const QString address = TestDatabase::serverAddress();
        // An empty address means no loopback server was started, and the test is skipped.
        if (address.isEmpty())
            QSKIP("no loopback server in this run (make test starts one)");
        const QString dir = qEnvironmentVariable("QUELVO_TEST_SERVER_DIR");
        const QString password = qEnvironmentVariable("QUELVO_TEST_SYSDBA_PASSWORD");
        DatabaseSettings s;
        // The path has the form "address:dir/CONNECTION_<pid>.FDB". The process id keeps the files
        // of separate runs apart.
        s.caminho = address + QLatin1Char(':') + dir +
                    QStringLiteral("/CONNECTION_%1.FDB").arg(QCoreApplication::applicationPid());
        s.usuario = QStringLiteral("SYSDBA");
        s.password = password;
        const Status created = SchemaCreator::createDatabase(s);
        QVERIFY2(created.ok(), qPrintable(created.ok() ? QString() : created.error().text()));

        Database db(QStringLiteral("QVX_SERVER"));
        const Status opened = db.open(s);
        QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.error().text()));
        // A non-ASCII value written and read back checks that characters survive the server
        // connection.
        QVERIFY(db.exec(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (1, ?)"), {QStringLiteral("JOÃO")}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT NOME FROM CADASTRO WHERE NOMEID = 1")).value().toString(),
                 QStringLiteral("JOÃO"));
        db.close();

        DatabaseSettings wrong = s;
        // One extra character in the password must give a message mentioning "senha".
        wrong.password = password + QStringLiteral("x");
        Database refused(QStringLiteral("QVX_WRONG"));
        const Status st = refused.open(wrong);
        QVERIFY(!st.ok());
        QVERIFY2(st.error().message.contains(QStringLiteral("senha")), qPrintable(st.error().text()));

        DatabaseSettings unreachable = s;
        // "host/port:" addresses port 1 of the loopback host, where no database server is
        // expected, so the message must mention "servidor".
        unreachable.caminho = QStringLiteral("127.0.0.1/1:") + dir + QStringLiteral("/X.FDB");
        Database nobody(QStringLiteral("QVX_NOBODY"));
        const Status st2 = nobody.open(unreachable);
        QVERIFY(!st2.ok());
        QVERIFY2(st2.error().message.contains(QStringLiteral("servidor")), qPrintable(st2.error().text()));
    }
};

QTEST_GUILESS_MAIN(ConnectionServerTest)
#include "ConnectionServerTest.moc"
