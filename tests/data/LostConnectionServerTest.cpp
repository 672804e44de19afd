/*
 * Tests that a connection killed partway through applying a master set with nested rows loses no
 * pending change. A second attachment deletes the first from MON$ATTACHMENTS while a hook counts
 * rows being applied. The test then checks that the set still holds everything and the database
 * holds nothing. After a reconnect, the same set applies all rows. The test runs once on an
 * embedded database and once on a loopback server, and the server case is skipped when none is
 * available.
 */
#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/RecordSet.h"
#include "data/SchemaCreator.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QTest>

#include <optional>

using namespace quelvo;
using namespace quelvo::test;

// A connection that dies in the middle of an apply loses nothing: every pending change stays
// in the set, and once the program reconnects the same apply writes them all. The connection is
// killed the way a server restart kills it, by deleting its attachment from a second one.
class LostConnectionServerTest : public QObject
{
    Q_OBJECT
private:
    // Settings of a database on the loopback server, created for this test; empty when no
    // server runs.
    std::optional<DatabaseSettings> serverDatabase()
    {
        const QString address = TestDatabase::serverAddress();
        if (address.isEmpty())
            return std::nullopt;
        DatabaseSettings s;
        s.caminho = address + QLatin1Char(':') + qEnvironmentVariable("QUELVO_TEST_SERVER_DIR") +
                    QStringLiteral("/LOST_%1.FDB").arg(QCoreApplication::applicationPid());
        s.usuario = QStringLiteral("SYSDBA");
        s.password = qEnvironmentVariable("QUELVO_TEST_SYSDBA_PASSWORD");
        // If creation fails, the reason is logged and the server case is skipped like a missing
        // server.
        if (const Status created = SchemaCreator::createDatabase(s); !created) {
            qWarning("%s", qPrintable(created.error().text()));
            return std::nullopt;
        }
        return s;
    }

    static int count(Database& db, const QString& sql)
    {
        auto v = db.scalar(sql);
        // -1 on a failed query keeps a broken connection apart from a count of zero.
        return v ? v.value().toInt() : -1;
    }

private Q_SLOTS:
    void killedBetweenTwoRowsOfANestedApply_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("embedded") << false;
        QTest::newRow("loopback server") << true;
    }
    void killedBetweenTwoRowsOfANestedApply()
    {
        QFETCH(bool, server);
        // The embedded database is set up in both cases, and its settings serve as the default
        // that the server case replaces.
        TestDatabase embedded;
        DatabaseSettings settings = embedded.settings();
        if (server) {
            const auto remote = serverDatabase();
            if (!remote)
                QSKIP("no loopback server in this run (make test starts one)");
            settings = *remote;
        } else {
            QVERIFY2(embedded.isValid(), qPrintable(embedded.error()));
        }
        Database db(QStringLiteral("QVX_LOST"));
        QVERIFY(db.open(settings));
        // A second attachment to the same database, used to kill the first and to count rows while
        // the first is lost.
        Database killer(QStringLiteral("QVX_KILLER"));
        QVERIFY(killer.open(settings));
        // The first connection's own attachment id, later used to delete that attachment.
        const QVariant attachment = db.scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).value();

        Provider master;
        master.table = QStringLiteral("CADASTRO");
        master.selectSql = QStringLiteral("SELECT NOMEID, NOME FROM CADASTRO WHERE NOMEID = :NOMEID");
        master.keyFields = {QStringLiteral("NOMEID")};
        master.keyScheme = KeyScheme::ProvisionalGenerator;
        master.generator = QStringLiteral("SEQ_CADASTRO_NOMEID");
        RecordSet set(&db, master);
        // Each new master row gets a provisional key, which stays -1 until applied, as the checks
        // after the failure show.
        set.onNewRecord = [](RecordSet& s) { s.setValue(QStringLiteral("NOMEID"), s.nextProvisionalKey()); };
        Provider vac;
        vac.table = QStringLiteral("VACINAS");
        vac.selectSql = QStringLiteral("SELECT VACINAID, NOMEID, VACINA, DATA FROM VACINAS WHERE NOMEID = :NOMEID");
        vac.keyFields = {QStringLiteral("VACINAID")};
        vac.keyScheme = KeyScheme::ProvisionalGenerator;
        vac.generator = QStringLiteral("GEN_VACINAS_ID");
        // The vaccinations are nested under the master and linked through NOMEID.
        RecordSet* vacinas = set.addNested(QStringLiteral("VACINAS"), vac, {QStringLiteral("NOMEID")});
        vacinas->onNewRecord = [](RecordSet& s) { s.setValue(QStringLiteral("VACINAID"), s.nextProvisionalKey()); };

        // A null key matches no row, so the set opens empty and the worker is appended from
        // scratch.
        set.setParam(QStringLiteral("NOMEID"), QVariant());
        QVERIFY(set.open());
        QVERIFY(set.append());
        QVERIFY(set.setValue(QStringLiteral("NOME"), QStringLiteral("JOÃO SEM CONEXÃO")));
        QVERIFY(set.post());
        for (const QString& name : {QStringLiteral("TÉTANO"), QStringLiteral("GRIPE")}) {
            QVERIFY(vacinas->append());
            QVERIFY(vacinas->setValue(QStringLiteral("VACINA"), name));
            QVERIFY(vacinas->setValue(QStringLiteral("DATA"), QDate(2026, 3, 1)));
            QVERIFY(vacinas->post());
        }

        // The worker is written; before the second vaccination the connection dies.
        int rowsSeen = 0;
        bool killed = false;
        // Called for each row being applied. Only the second vaccination row triggers the kill,
        // and the flag prevents a repeat once the hook has fired.
        set.beforeUpdateRecord = [&](RecordSet& level, ApplyRow&) -> Status {
            if (&level == vacinas && ++rowsSeen == 2 && !killed) {
                killed =
                    killer.exec(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"), {attachment})
                        .ok();
            }
            // An empty Status lets the row go ahead.
            return {};
        };
        const Status lost = set.applyOrDiscard();
        QVERIFY(killed);
        QVERIFY(!lost.ok());
        // The error is the fixed connection-lost message, not a driver's text.
        QCOMPARE(lost.error().message, DatabaseError::kConnectionLost);
        QVERIFY(db.connectionLost());
        // Nothing was discarded and nothing reached the database.
        QVERIFY(set.hasChanges());
        // The master still has its provisional key: no generator value was kept from the failed
        // apply.
        QCOMPARE(set.value(QStringLiteral("NOMEID")).toInt(), -1);
        QCOMPARE(set.text(QStringLiteral("NOME")), QStringLiteral("JOÃO SEM CONEXÃO"));
        QCOMPARE(vacinas->count(), 2);
        // Counting goes through the other attachment because the first is dead. Rows sent before
        // the kill are not in the database either.
        QCOMPARE(count(killer, QStringLiteral("SELECT COUNT(*) FROM CADASTRO WHERE NOME = 'JOÃO SEM CONEXÃO'")), 0);
        QCOMPARE(count(killer, QStringLiteral("SELECT COUNT(*) FROM VACINAS")), 0);

        // The same Database object reconnects, and the same set, still holding its changes, is
        // applied again.
        QVERIFY(db.reconnect());
        QVERIFY(!db.connectionLost());
        const Status applied = set.applyUpdates();
        QVERIFY2(applied.ok(), qPrintable(applied.ok() ? QString() : applied.error().text()));
        QVERIFY(!set.hasChanges());
        const int key = set.value(QStringLiteral("NOMEID")).toInt();
        // A positive key shows the provisional -1 was replaced by a generator value.
        QVERIFY(key > 0);
        QCOMPARE(count(killer, QStringLiteral("SELECT COUNT(*) FROM CADASTRO WHERE NOME = 'JOÃO SEM CONEXÃO'")), 1);
        // Both vaccinations carry the master's new key.
        QCOMPARE(count(killer, QStringLiteral("SELECT COUNT(*) FROM VACINAS WHERE NOMEID = %1").arg(key)), 2);
        // Qt's driver works on the new connection too.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM VACINAS")), 2);
    }
};

QTEST_GUILESS_MAIN(LostConnectionServerTest)
#include "LostConnectionServerTest.moc"
