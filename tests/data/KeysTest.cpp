/*
 * Tests for key generation and related database helpers on a temporary database. They read and
 * advance a generator, derive the next key from the table maximum, and compute provisional record
 * numbers. They also split SQL scripts into statements and check the phonetic code function and
 * the trigger that keeps it up to date. All slots share one connection and run in declaration
 * order, so rows inserted by one slot remain for the next. provisionalRecordNumber expects
 * CADASTRO to be empty when it starts.
 */
#include "data/Keys.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "data/SqlScript.h"
#include "support/TestDatabase.h"

#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

class KeysTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_testDb.isValid(), qPrintable(m_testDb.error()));
        m_db = m_testDb.connect();
        QVERIFY(m_db);
    }

    void generatorValue()
    {
        // With false the generator is only read, with true it is advanced, so the advanced value
        // is the read value plus one.
        auto current = Keys::generatorValue(*m_db, QStringLiteral("SEQ_FIRMA_FIRMAID"), false);
        QVERIFY(current);
        auto next = Keys::generatorValue(*m_db, QStringLiteral("SEQ_FIRMA_FIRMAID"), true);
        QCOMPARE(next.value(), current.value() + 1);
        // A generator name that carries SQL text gives a failed result.
        QVERIFY(!Keys::generatorValue(*m_db, QStringLiteral("X,1) FROM RDB$DATABASE; --"), true));
    }

    void nextByMaximum()
    {
        Provider p;
        p.table = QStringLiteral("AGENDA");
        p.selectSql = QStringLiteral("SELECT * FROM AGENDA WHERE AGENDAID = :ID");
        p.keyFields = {QStringLiteral("AGENDAID")};
        RecordSet set(m_db.get(), p);
        // No AGENDA row has key -1, so the set opens empty.
        set.setParam(QStringLiteral("ID"), -1);
        QVERIFY(set.open());
        // Not inserting: nothing happens.
        QVERIFY(!Keys::nextByMaximum(*m_db, set, QStringLiteral("AGENDA"), QStringLiteral("AGENDAID")));
        QVERIFY(set.append());
        // The key is also written into the appended row's AGENDAID field, as the next check shows.
        auto first = Keys::nextByMaximum(*m_db, set, QStringLiteral("AGENDA"), QStringLiteral("AGENDAID"));
        QVERIFY(first);
        QCOMPARE(first.value(), 1LL); // empty table
        QCOMPARE(set.value(QStringLiteral("AGENDAID")).toInt(), 1);
        // Cancelling the append keeps the row out of the table, which is still empty for the next
        // step.
        set.cancel();

        // Rows written by someone who did not use the generator: the next key still passes them.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO AGENDA (AGENDAID) VALUES (40)")));
        QVERIFY(set.append());
        auto after = Keys::nextByMaximum(*m_db, set, QStringLiteral("AGENDA"), QStringLiteral("AGENDAID"));
        // The table's maximum is 40, so the next key is 41.
        QCOMPARE(after.value(), 41LL);
        set.cancel();
    }

    void provisionalRecordNumber()
    {
        // With 2 as the last argument, an empty table gives "1", and a table whose only key is 10
        // gives "12".
        auto empty = Keys::provisionalRecordNumber(*m_db, QStringLiteral("CADASTRO"), QStringLiteral("NOMEID"), 2);
        QCOMPARE(empty.value(), QStringLiteral("1"));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (10, 'A')")));
        QCOMPARE(Keys::provisionalRecordNumber(*m_db, QStringLiteral("CADASTRO"), QStringLiteral("NOMEID"), 2).value(),
                 QStringLiteral("12"));
    }

    void scriptSplitting()
    {
        // The script has semicolons inside a block comment, a string literal, a doubled-quote
        // literal and a line comment. It also has a COMMIT and a SET TERM pair that switches the
        // terminator to '^' and back.
        const QString script = QStringLiteral("/* comment; with ; */ CREATE TABLE A (X VARCHAR(5) DEFAULT ';');\n"
                                              "-- line comment;\n"
                                              "INSERT INTO A VALUES ('it''s; ok');\n"
                                              "COMMIT;\n"
                                              "SET TERM ^ ;\n"
                                              "CREATE PROCEDURE P AS BEGIN EXIT; END^\n"
                                              "SET TERM ; ^\n"
                                              "DROP TABLE A;");
        const QStringList st = SqlScript::split(script);
        // Four statements remain: comments are stripped, COMMIT and the SET TERM lines yield no
        // statement, and trailing terminators are removed.
        QCOMPARE(st.size(), 4);
        QCOMPARE(st[0], QStringLiteral("CREATE TABLE A (X VARCHAR(5) DEFAULT ';')"));
        QCOMPARE(st[1], QStringLiteral("INSERT INTO A VALUES ('it''s; ok')"));
        QCOMPARE(st[2], QStringLiteral("CREATE PROCEDURE P AS BEGIN EXIT; END"));
        QCOMPARE(st[3], QStringLiteral("DROP TABLE A"));
    }

    void phoneticCode_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        // Spellings that must map to the same code, including an accent, a doubled letter, a
        // silent H and a dropped "DA".
        const QList<std::pair<const char*, const char*>> alike = {
            {"SOUZA", "SOUSA"},   {"LUIZ", "LUIS"},   {"ELLEN", "HELEN"},         {"THIAGO", "TIAGO"},
            {"WALTER", "VALTER"}, {"ÉRICA", "ERICA"}, {"GONÇALVES", "GONSALVES"}, {"MARIA DA SILVA", "MARIA SILVA"}};
        for (const auto& [x, y] : alike)
            QTest::newRow(qPrintable(QStringLiteral("%1=%2").arg(QString::fromUtf8(x), QString::fromUtf8(y))))
                << QString::fromUtf8(x) << QString::fromUtf8(y) << true;
        // Close but distinct names that must map to different codes.
        const QList<std::pair<const char*, const char*>> different = {
            {"SILVA", "SOUZA"}, {"MARIA", "MARTA"}, {"JOSE", "JOSUE"}, {"ANA", "ANNA MARIA"}};
        for (const auto& [x, y] : different)
            QTest::newRow(qPrintable(QStringLiteral("%1!=%2").arg(QString::fromUtf8(x), QString::fromUtf8(y))))
                << QString::fromUtf8(x) << QString::fromUtf8(y) << false;
    }
    void phoneticCode()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        // Both names go through the database function in one query, each cast to VARCHAR(100) so
        // the parameter has a type.
        auto q = m_db->exec(QStringLiteral("SELECT FCODIFONPT_BR(CAST(? AS VARCHAR(100))), "
                                           "FCODIFONPT_BR(CAST(? AS VARCHAR(100))) FROM RDB$DATABASE"),
                            {a, b});
        QVERIFY(q && q.value().next());
        const QString ca = q.value().value(0).toString();
        const QString cb = q.value().value(1).toString();
        // A code must never be empty, or equal empty codes would make any pair look alike.
        QVERIFY(!ca.isEmpty());
        QCOMPARE(ca == cb, same);
    }

    void phoneticCodeKeptByTrigger()
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (900, 'ANA SOUZA')")));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE CADASTRO SET NOME = 'ANA SOUSA LIMA' WHERE NOMEID = 900")));
        auto v = m_db->scalar(QStringLiteral("SELECT FONEMA_NOME FROM CADASTRO WHERE NOMEID = 900"));
        // The stored name is spelled SOUSA and the expected code is computed for SOUZA. This
        // relies on those spellings sharing a code and shows the trigger recomputed FONEMA_NOME
        // after the UPDATE.
        auto expected = m_db->scalar(QStringLiteral("SELECT FCODIFONPT_BR('ANA SOUZA LIMA') FROM RDB$DATABASE"));
        QCOMPARE(v.value().toString(), expected.value().toString());
    }

private:
    TestDatabase m_testDb;
    // Declared after m_testDb, so this connection is destroyed before the database it uses.
    std::unique_ptr<Database> m_db;
};

QTEST_GUILESS_MAIN(KeysTest)
#include "KeysTest.moc"
