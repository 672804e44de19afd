/*
 * Qt Test cases for the Windows-1252 text check, for parsing database locations, and for resolving
 * and creating the home folder. Each slot ending in _data adds rows, and QTest runs the slot of
 * the same name once per row; QFETCH reads that row's columns. homeFolderResolution sets
 * QUELVO_HOME and then unsets it, so later cases see the default home again.
 */
#include "core/HomePaths.h"
#include "core/TextCheck.h"
#include "data/DatabaseSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace quelvo;

class CoreTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void win1252Check_data()
    {
        // invalid holds the characters the check should report, and an empty string means the text
        // is accepted.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("invalid");
        QTest::newRow("plain") << QStringLiteral("JOSE DA SILVA") << QString();
        QTest::newRow("accents") << QStringLiteral("JOÃO CONCEIÇÃO ÁÉÍÓÚ àü") << QString();
        QTest::newRow("win1252 extras") << QStringLiteral("R$ 10 € – “aspas” …") << QString();
        // The snowman occurs twice in the text but is expected once, so each bad character is
        // reported only once.
        QTest::newRow("snowman") << QStringLiteral("NOME ☃ ☃") << QStringLiteral("☃");
        // Both a character outside the Basic Multilingual Plane and a Cyrillic letter are
        // reported, in the order they appear.
        QTest::newRow("emoji and cyrillic") << QStringLiteral("A😀BЖ") << QStringLiteral("😀Ж");
    }
    void win1252Check()
    {
        QFETCH(QString, text);
        QFETCH(QString, invalid);
        QCOMPARE(TextCheck::invalidWin1252Characters(text), invalid);
        const Status st = TextCheck::checkWin1252(text, QStringLiteral("Nome"));
        // The status fails exactly when invalid characters exist, and its message names the field
        // and lists those characters.
        QCOMPARE(st.ok(), invalid.isEmpty());
        if (!st.ok()) {
            QVERIFY(st.error().message.contains(QStringLiteral("O campo Nome")));
            QVERIFY(st.error().message.contains(invalid));
        }
    }

    void databaseLocation_data()
    {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("path");
        // Without a host, host stays empty and port is 0, so the whole string is the path.
        QTest::newRow("embedded unix") << "/home/a/QuelvoMax/Arquivo/QUELVOMAX.FDB" << false << "" << 0
                                       << "/home/a/QuelvoMax/Arquivo/QUELVOMAX.FDB";
        // A single drive letter before the colon must not be taken for a host.
        QTest::newRow("embedded drive") << "C:\\QUELVOMAX\\ARQUIVO\\QUELVOMAX.FDB" << false << "" << 0
                                        << "C:\\QUELVOMAX\\ARQUIVO\\QUELVOMAX.FDB";
        // Only the part before the first colon is the host; the drive colon stays in the path.
        QTest::newRow("server windows path") << "192.168.0.10:C:\\QUELVOMAX\\ARQUIVO\\QUELVOMAX.FDB" << true
                                             << "192.168.0.10" << 0 << "C:\\QUELVOMAX\\ARQUIVO\\QUELVOMAX.FDB";
        // A slash between host and number gives the port, here 3051.
        QTest::newRow("server with port")
            << "servidor/3051:/dados/QUELVOMAX.FDB" << true << "servidor" << 3051 << "/dados/QUELVOMAX.FDB";
    }
    void databaseLocation()
    {
        QFETCH(QString, caminho);
        QFETCH(bool, server);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, path);
        const DatabaseLocation loc = DatabaseLocation::parse(caminho);
        QCOMPARE(loc.server, server);
        QCOMPARE(loc.host, host);
        QCOMPARE(loc.port, port);
        QCOMPARE(loc.path, path);
        // connectString must rebuild the exact input for every row, so parse and connectString
        // undo each other.
        QCOMPARE(loc.connectString(), caminho);
    }

    void homeFolderResolution()
    {
        qputenv("QUELVO_HOME", "/tmp/quelvo-env-home");
        QCOMPARE(HomePaths().home(), QStringLiteral("/tmp/quelvo-env-home"));
        QCOMPARE(HomePaths(QStringLiteral("/tmp/explicit")).iniFile(), QStringLiteral("/tmp/explicit/Quelvo.ini"));
        qunsetenv("QUELVO_HOME");
        QVERIFY(HomePaths().home().endsWith(QStringLiteral("/QuelvoMax")));
        QCOMPARE(HomePaths(QStringLiteral("/x")).defaultDatabase(), QStringLiteral("/x/Arquivo/QUELVOMAX.FDB"));
    }

    // The home folder is its owner's only: created so, and set so again when it was opened up.
    void homeFolderForItsOwnerOnly()
    {
        // The test process owns the folder, so Qt reports the User flags alongside the Owner
        // flags.
        const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                                   QFileDevice::WriteUser | QFileDevice::ExeUser;
        QTemporaryDir parent;
        // The folder novo does not exist yet, so ensureFolders must create the missing parents
        // too.
        const HomePaths paths(parent.filePath(QStringLiteral("novo/QuelvoMax")));
        QVERIFY(paths.ensureFolders());
        QCOMPARE(QFile::permissions(paths.home()), ownerOnly);
        QVERIFY(QFileInfo(paths.archiveDir()).isDir());
        // Opening the folder to group and others checks that a second ensureFolders narrows it
        // back.
        QVERIFY(QFile::setPermissions(paths.home(), ownerOnly | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                        QFileDevice::ReadOther | QFileDevice::ExeOther));
        QVERIFY(paths.ensureFolders());
        QCOMPARE(QFile::permissions(paths.home()), ownerOnly);
    }
};

QTEST_GUILESS_MAIN(CoreTest)
#include "CoreTest.moc"
