/*
 * Tests how ScreenTableSeeder::run brings the shared screen table QVX20SCR up to date against a
 * Firebird test database. Each test first rebuilds the table with makeTable and then snapshots it
 * through contents or row. It then calls seed and compares the row count, the highest id, the
 * generator value and chosen rows with what the seeder should leave. The cases cover growing from
 * 188 rows to 262, repairing row 66 and the row after it, leaving tables that match no threshold
 * untouched, and running inside a transaction the caller opened. All tests share one connection,
 * opened once in initTestCase.
 */
#include "reference/ScreenTableSeeder.h"
#include "data/Database.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

class ScreenTableSeederTest : public QObject
{
    Q_OBJECT
private:
    TestDatabase m_testDb;
    std::unique_ptr<Database> m_db;

    // Marks the current test as failed and reports the database's own error text when the
    // statement fails.
    void run(const QString& sql, const QVariantList& values = {})
    {
        auto q = m_db->exec(sql, values);
        QVERIFY2(q, q ? "" : qPrintable(q.error().text()));
    }

    // Returns -1 when the query fails, so a broken query fails the comparison instead of reading
    // an empty result.
    qlonglong number(const QString& sql)
    {
        auto v = m_db->scalar(sql);
        return v ? v.value().toLongLong() : -1;
    }

    // A complete table of ids 1 to `rows`, row 66 already "LOGO", generator back at 0.
    void makeTable(int rows)
    {
        // All inserts are committed together, so the seeder only ever sees a complete table.
        QVERIFY(m_db->beginTransaction());
        run(QStringLiteral("DELETE FROM QVX20SCR"));
        // PRTPOSH holds id % 7, for example "4" for id 67, so a different value after seeding
        // shows that the seeder rewrote that column.
        for (int id = 1; id <= rows; ++id)
            run(QStringLiteral("INSERT INTO QVX20SCR (SCREENID, TEXTO, PRTPOSH) VALUES (?, ?, ?)"),
                {id, id == 66 ? QStringLiteral("LOGO") : QStringLiteral("T%1").arg(id),
                 QStringLiteral("%1").arg(id % 7)});
        QVERIFY(m_db->commit());
        // The generator is reset after the commit so it lags behind the highest id; the tests then
        // expect the seeder to move it to the new maximum.
        QVERIFY(m_db->execDirect(QStringLiteral("SET GENERATOR SEQ_QVX20SCR_SCREENID TO 0")));
    }

    // Snapshots the whole table, ordered by id, as pipe-joined untrimmed strings with "<null>" for
    // NULL, so a before/after comparison catches any change, including one to blanks.
    QStringList contents()
    {
        QStringList rows;
        auto q = m_db->exec(QStringLiteral("SELECT SCREENID, TEXTO, SCRPOSV, SCRPOSH, PRTPOSV, PRTPOSH FROM QVX20SCR "
                                           "ORDER BY SCREENID"));
        if (!q)
            return {};
        while (q.value().next()) {
            QStringList fields;
            for (int i = 0; i < 6; ++i)
                fields << (q.value().isNull(i) ? QStringLiteral("<null>") : q.value().value(i).toString());
            rows << fields.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Unlike contents, trims each value and keeps NULL as an invalid QVariant; returns an empty
    // list when the id is absent.
    QVariantList row(int id)
    {
        auto q = m_db->exec(QStringLiteral("SELECT TEXTO, SCRPOSV, SCRPOSH, PRTPOSV, PRTPOSH FROM QVX20SCR "
                                           "WHERE SCREENID = ?"),
                            {id});
        QVariantList values;
        if (q && q.value().next())
            for (int i = 0; i < 5; ++i)
                values << (q.value().isNull(i) ? QVariant() : QVariant(q.value().value(i).toString().trimmed()));
        return values;
    }

    void seed()
    {
        const Status st = ScreenTableSeeder::run(*m_db);
        QVERIFY2(st, st ? "" : qPrintable(st.error().text()));
    }

private Q_SLOTS:
    // The database is opened once; each test then rebuilds the table itself instead of relying on
    // an earlier test.
    void initTestCase()
    {
        QVERIFY2(m_testDb.isValid(), qPrintable(m_testDb.error()));
        m_db = m_testDb.connect();
        QVERIFY(m_db);
    }

    // 188 rows become 262 in one run, each new row with its default.
    void growsFrom188To262()
    {
        makeTable(188);
        // Clearing row 66's text gives the seeder a wrong logo row to repair.
        run(QStringLiteral("UPDATE QVX20SCR SET TEXTO = NULL WHERE SCREENID = 66"));
        seed();
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM QVX20SCR")), 262LL);
        QCOMPARE(number(QStringLiteral("SELECT MAX(SCREENID) FROM QVX20SCR")), 262LL);
        // GEN_ID with an increment of 0 reads the generator without advancing it.
        QCOMPARE(number(QStringLiteral("SELECT GEN_ID(SEQ_QVX20SCR_SCREENID, 0) FROM RDB$DATABASE")), 262LL);

        const QVariant null;
        const QString unused = QStringLiteral("  ");
        // Row 66 gets its text back plus fixed positions, SCRPOSV stays NULL, and PRTPOSH changes
        // from "3" (66 % 7) to "45".
        QCOMPARE(row(66), (QVariantList{QStringLiteral("LOGO"), null, QStringLiteral("16"), QStringLiteral("20"),
                                        QStringLiteral("45")}));
        // Row 67 keeps its text "T67" but has all four positions rewritten; its PRTPOSH was "4"
        // before.
        QCOMPARE(row(67), (QVariantList{QStringLiteral("T67"), QStringLiteral("0"), QStringLiteral("13"),
                                        QStringLiteral("16"), QStringLiteral("45")}));
        QCOMPARE(row(189),
                 (QVariantList{QStringLiteral("ASO"), null, null, QStringLiteral("45"), QStringLiteral("50")}));
        QCOMPARE(row(190).value(0), QVariant(QStringLiteral("Audiometria (*)")));
        QCOMPARE(row(191).value(0), QVariant(QStringLiteral("Espirometria (*)")));
        QCOMPARE(row(192).value(0), QVariant(QStringLiteral("Eletrocardiograma (*)")));
        QCOMPARE(row(193).value(0), QVariant(QStringLiteral("Outros")));
        // Rows 194 to 203 are added with every column NULL.
        for (int id = 194; id <= 203; ++id)
            QCOMPARE(row(id), (QVariantList{null, null, null, null, null}));
        // Untrimmed: two blanks are the unused caption.
        for (int id = 204; id <= 238; ++id) {
            // Read directly because row() would trim the two blanks down to an empty string.
            auto v = m_db->scalar(QStringLiteral("SELECT TEXTO FROM QVX20SCR WHERE SCREENID = ?"), {id});
            QCOMPARE(v.value().toString(), unused);
        }
        // Only some ids from 239 to 262 are listed; 242 and 261 are expected to hold an empty
        // text.
        const QList<std::pair<int, QString>> questions = {
            {239, QStringLiteral("Pressão alta? Doenças do coração?")},
            {240, QStringLiteral("Toma remédio controlado regularmente?")},
            {241, QStringLiteral("Medo de altura?")},
            {242, QString()},
            {243, QStringLiteral("Sofre de asma? Bronquite?")},
            {248, QStringLiteral("Diabetes na familia? É diabético?")},
            {253, QStringLiteral("Fez alguma operação?")},
            {254, QStringLiteral("Hérnias?")},
            {257, QStringLiteral("Dificuldade de visão? Óculos?")},
            {258, QStringLiteral("Inflamações dos ouvidos?")},
            {259, QStringLiteral("Trabalhou em lugares ruidosos")},
            {260, QStringLiteral("Audiometria alterada?")},
            {261, QString()},
            {262, QStringLiteral("Tem alguma limitação física? PNE?")}};
        for (const auto& [id, text] : questions) {
            const QVariantList r = row(id);
            QCOMPARE(r.value(0), QVariant(text)); // an empty text, not a null one
        }
    }

    // Row 66 whose text is "logo " is already right: neither it nor row 67 change.
    void logoInSmallLettersUntouched()
    {
        makeTable(262);
        // Positions on rows 66 and 67 are deliberately set to non-default values; because the text
        // is accepted, these positions must also survive seeding unchanged.
        run(QStringLiteral("UPDATE QVX20SCR SET TEXTO = 'logo ', SCRPOSH = NULL, PRTPOSV = '7' WHERE SCREENID = 66"));
        run(QStringLiteral("UPDATE QVX20SCR SET SCRPOSV = '9', SCRPOSH = NULL WHERE SCREENID = 67"));
        const QStringList before = contents();
        seed();
        QCOMPARE(contents(), before);
    }

    // Without a row 66 nothing is corrected, and no other row takes its place.
    void missingLogoRowTouchesNothing()
    {
        makeTable(262);
        // Without row 66, row 67 must not be repaired either, and the whole table must stay
        // byte-for-byte the same.
        run(QStringLiteral("DELETE FROM QVX20SCR WHERE SCREENID = 66"));
        const QStringList before = contents();
        seed();
        QCOMPARE(contents(), before);
    }

    // Each row gives the starting row count, the expected count after seeding and the expected
    // highest id.
    void thresholds_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("expectedRows");
        QTest::addColumn<int>("expectedMax");
        // Matched thresholds cascade to the end.
        QTest::newRow("203") << 203 << 262 << 262;
        QTest::newRow("211") << 211 << 262 << 262;
        QTest::newRow("230") << 230 << 262 << 262;
        QTest::newRow("238") << 238 << 262 << 262;
        // Fewer than 189: ids 189 to 203 are added, and 165 rows match no further threshold.
        QTest::newRow("150") << 150 << 165 << 203;
        // No threshold matched: the table is left as it is.
        QTest::newRow("189") << 189 << 189 << 189;
        QTest::newRow("200") << 200 << 200 << 200;
        QTest::newRow("204") << 204 << 204 << 204;
        QTest::newRow("229") << 229 << 229 << 229;
        QTest::newRow("237") << 237 << 237 << 237;
        QTest::newRow("250") << 250 << 250 << 250;
        QTest::newRow("262") << 262 << 262 << 262;
        QTest::newRow("300") << 300 << 300 << 300;
    }

    void thresholds()
    {
        QFETCH(int, rows);
        QFETCH(int, expectedRows);
        QFETCH(int, expectedMax);
        makeTable(rows);
        const QStringList before = contents();
        seed();
        const QStringList after = contents();
        QCOMPARE(after.size(), expectedRows);
        QCOMPARE(number(QStringLiteral("SELECT MAX(SCREENID) FROM QVX20SCR")), qlonglong(expectedMax));
        // Existing rows are never changed; when nothing matched, nothing was added either.
        QCOMPARE(after.mid(0, before.size()), before);
        // makeTable left the generator at 0, so even the cases that add nothing expect the seeder
        // to set it to the highest id.
        QCOMPARE(number(QStringLiteral("SELECT GEN_ID(SEQ_QVX20SCR_SCREENID, 0) FROM RDB$DATABASE")),
                 qlonglong(expectedMax));
    }

    // Inside the caller's transaction the seeding is undone with it.
    void followsTheCallersTransaction()
    {
        makeTable(188);
        // The transaction is opened here, so the seeder runs inside it instead of committing on
        // its own.
        QVERIFY(m_db->beginTransaction());
        seed();
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM QVX20SCR")), 262LL);
        // After the rollback, the 74 seeded rows must be gone.
        m_db->rollback();
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM QVX20SCR")), 188LL);
    }
};

// Runs the tests without a GUI application, because no widgets are created.
QTEST_GUILESS_MAIN(ScreenTableSeederTest)
#include "ScreenTableSeederTest.moc"
