/*
 * Checks the practice data generator against fresh database copies. Three practices are generated
 * once for the suite, two from seed 7 and one from seed 8. The tests compare them for
 * repeatability, then check that references and date rules hold, that each kind of record appears,
 * that key generators run past the rows, and that sound-alike names are produced. The helpers
 * generate, rows and count wrap a generator run and the queries, returning an error text, an empty
 * list or -1 so that a failure makes the checks fail.
 */
#include "DataGenerator.h"
#include "data/Database.h"
#include "data/Keys.h"
#include "support/TestDatabase.h"

#include <QSqlRecord>
#include <QTest>

#include <memory>

using namespace quelvo;
using namespace quelvo::datagen;
using namespace quelvo::test;

namespace {

// file is declared before db, so on destruction the connection goes first and the copy's temporary
// folder after it.
struct Generated
{
    std::unique_ptr<TestDatabase> file;
    std::unique_ptr<Database> db;
    QString error;
};

// A practice generated from `seed` into a fresh database, after the statements of `setup`.
Generated generate(quint64 seed, const QString& connection, const QStringList& setup = {})
{
    Generated g;
    g.file = std::make_unique<TestDatabase>();
    if (!g.file->isValid()) {
        g.error = g.file->error();
        return g;
    }
    // Each call needs its own connection name, because the suite keeps several generated databases
    // open at once.
    g.db = g.file->connect(connection);
    if (!g.db) {
        g.error = g.file->error();
        return g;
    }
    // Setup statements run before generation, so the generator sees their rows as existing data;
    // audiometersPastTheNinth relies on this.
    for (const QString& sql : setup)
        if (Status st = g.db->execDirect(sql); !st) {
            g.error = st.error().text();
            return g;
        }
    GeneratorOptions options;
    // sameSeedSameContent expects 30 workers from this size.
    options.setSize(QStringLiteral("30,3,120"));
    options.seed = seed;
    options.rowsPerTransaction = 700; // several transactions even at this size
    DataGenerator generator(*g.db, options);
    // A failed run still leaves g.db open, but error is set, so callers must check error before
    // using the rows.
    if (Status st = generator.run(); !st)
        g.error = st.error().text();
    return g;
}

// Reads every row of a query as a list of column values; a failed query gives an empty list, which
// then differs from any non-empty result.
QList<QVariantList> rows(Database& db, const QString& sql)
{
    QList<QVariantList> result;
    auto q = db.exec(sql);
    if (!q)
        return result;
    // The column count is read once from the record before stepping through the rows.
    const int n = q.value().record().count();
    while (q.value().next()) {
        QVariantList r;
        for (int i = 0; i < n; ++i)
            r << q.value().value(i);
        result << r;
    }
    return result;
}

// First column of the first row as a 64-bit number, or -1 when the query fails, so checks for 0 or
// for a positive count also fail on error.
qint64 count(Database& db, const QString& sql, const QVariantList& values = {})
{
    auto v = db.scalar(sql, values);
    return v ? v.value().toLongLong() : -1;
}

} // namespace

class DatagenTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before every test; identical seeds 7 give m_first and m_second, which must match,
    // and seed 8 gives m_other, which must differ.
    void initTestCase()
    {
        m_first = generate(7, QStringLiteral("QVX_FIRST"));
        QVERIFY2(m_first.error.isEmpty(), qPrintable(m_first.error));
        m_second = generate(7, QStringLiteral("QVX_SECOND"));
        QVERIFY2(m_second.error.isEmpty(), qPrintable(m_second.error));
        m_other = generate(8, QStringLiteral("QVX_OTHER"));
        QVERIFY2(m_other.error.isEmpty(), qPrintable(m_other.error));
    }

    // One row per generated table that the repeatability check covers.
    void sameSeedSameRows_data()
    {
        QTest::addColumn<QString>("table");
        for (const char* t : {"FIRMA", "SETOR", "FUNCAO", "MP_EXAMEFUNC", "CADASTRO", "TRABALHO", "FUNCAOANT",
                              "FUNCRISCO", "EMO", "AVALIACAO", "LAB2", "AUDIO", "AGENDA"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    // n >= 0 first rules out a failed query, which would give -1 on both sides and compare equal.
    void sameSeedSameRows()
    {
        QFETCH(QString, table);
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(table);
        const qint64 n = count(*m_first.db, sql);
        QVERIFY(n >= 0);
        QCOMPARE(count(*m_second.db, sql), n);
    }

    void sameSeedSameContent()
    {
        const QString workers =
            QStringLiteral("SELECT NOMEID, NOME, DNASCIMENTO, SEXO, CIDADE, CP FROM CADASTRO ORDER BY NOMEID");
        const QString exams = QStringLiteral("SELECT EMOID, TRABALHOID, DATA, TIPO, PESO FROM EMO ORDER BY EMOID");
        // Both queries order by key, so the two practices compare row by row, each column value in
        // turn.
        const auto firstWorkers = rows(*m_first.db, workers);
        QCOMPARE(firstWorkers.size(), 30);
        QCOMPARE(rows(*m_second.db, workers), firstWorkers);
        const auto firstExams = rows(*m_first.db, exams);
        // More than 60 exams for 30 workers means more than two per worker on average.
        QVERIFY(firstExams.size() > 60);
        QCOMPARE(rows(*m_second.db, exams), firstExams);
        // Another seed gives another practice.
        QVERIFY(rows(*m_other.db, workers) != firstWorkers);
    }

    // Each query counts the rows that break one rule of the generated data; every count must be 0.
    void referencesHold_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("exam without its job") << QStringLiteral(
            "SELECT COUNT(*) FROM EMO E WHERE NOT EXISTS (SELECT 1 FROM TRABALHO T WHERE T.TRABALHOID = E.TRABALHOID)");
        QTest::newRow("job without its worker") << QStringLiteral(
            "SELECT COUNT(*) FROM TRABALHO T WHERE NOT EXISTS (SELECT 1 FROM CADASTRO C WHERE C.NOMEID = T.NOMEID)");
        QTest::newRow("job without its company") << QStringLiteral(
            "SELECT COUNT(*) FROM TRABALHO T WHERE NOT EXISTS (SELECT 1 FROM FIRMA F WHERE F.FIRMAID = T.FIRMAID)");
        QTest::newRow("exam without conclusion") << QStringLiteral(
            "SELECT COUNT(*) FROM EMO E WHERE NOT EXISTS (SELECT 1 FROM AVALIACAO A WHERE A.EMOID = E.EMOID)");
        QTest::newRow("job without conducts")
            << QStringLiteral("SELECT COUNT(*) FROM TRABALHO T WHERE NOT EXISTS (SELECT 1 FROM CONDUTAS D WHERE "
                              "D.TRABALHOID = T.TRABALHOID)");
        // FUNCAOANT links a job to a sector, and that sector must belong to the same company as
        // the job.
        QTest::newRow("function of another company")
            << QStringLiteral("SELECT COUNT(*) FROM FUNCAOANT H JOIN TRABALHO T ON T.TRABALHOID = H.TRABALHOID "
                              "JOIN SETOR S ON S.SETORID = H.SETORID WHERE S.FIRMAID <> T.FIRMAID");
        QTest::newRow("programmed exam not in the catalogue") << QStringLiteral(
            "SELECT COUNT(*) FROM MP_EXAMEPER M WHERE NOT EXISTS (SELECT 1 FROM EXAME X WHERE X.EXAMEID = M.EXAMEID)");
        QTest::newRow("exam before the admission") << QStringLiteral(
            "SELECT COUNT(*) FROM EMO E JOIN TRABALHO T ON T.TRABALHOID = E.TRABALHOID WHERE E.DATA < T.ADMISSAO");
        QTest::newRow("exam after the reference date")
            << QStringLiteral("SELECT COUNT(*) FROM EMO WHERE DATA > DATE '2026-12-14'");
        // A job flagged 'S' may not keep an exam with any other flag; a null exam flag would slip
        // past <>, which the flag left null row catches.
        QTest::newRow("listed exam of a deleted job")
            << QStringLiteral("SELECT COUNT(*) FROM EMO E JOIN TRABALHO T ON T.TRABALHOID = E.TRABALHOID "
                              "WHERE T.TRABALHO_APAGADO = 'S' AND E.EMO_APAGADO <> 'S'");
        QTest::newRow("worker outside 18 to 65 years") << QStringLiteral(
            "SELECT COUNT(*) FROM CADASTRO WHERE DNASCIMENTO > DATE '2008-12-14' OR DNASCIMENTO < DATE '1960-12-14'");
        // Bookings point at workers through EMAIL holding the worker key as text, so the key is
        // cast before comparing.
        QTest::newRow("booking of an unknown worker")
            << QStringLiteral("SELECT COUNT(*) FROM AGENDA A WHERE NOT EXISTS (SELECT 1 FROM CADASTRO C "
                              "WHERE CAST(C.NOMEID AS VARCHAR(25)) = A.EMAIL)");
        // The three counts are summed in one select from RDB$DATABASE, so a single number comes
        // back.
        QTest::newRow("flag left null") << QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM CADASTRO WHERE CADASTRO_APAGADO IS NULL) + "
            "(SELECT COUNT(*) FROM TRABALHO WHERE TRABALHO_APAGADO IS NULL) + "
            "(SELECT COUNT(*) FROM EMO WHERE EMO_APAGADO IS NULL) FROM RDB$DATABASE");
    }
    void referencesHold()
    {
        QFETCH(QString, sql);
        // Compared as 0LL because count returns qint64; a failed query gives -1 and fails as well.
        QCOMPARE(count(*m_first.db, sql), 0LL);
    }

    // Each query counts one kind of record that the generator should produce at least once.
    void everyKindIsPresent_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("deleted worker") << QStringLiteral("SELECT COUNT(*) FROM CADASTRO WHERE CADASTRO_APAGADO = 'S'");
        QTest::newRow("deleted job") << QStringLiteral("SELECT COUNT(*) FROM TRABALHO WHERE TRABALHO_APAGADO = 'S'");
        QTest::newRow("deleted exam") << QStringLiteral("SELECT COUNT(*) FROM EMO WHERE EMO_APAGADO = 'S'");
        QTest::newRow("admission") << QStringLiteral("SELECT COUNT(*) FROM EMO WHERE TIPO = 'Adm'");
        QTest::newRow("periodic") << QStringLiteral("SELECT COUNT(*) FROM EMO WHERE TIPO = 'Per'");
        QTest::newRow("report rows") << QStringLiteral("SELECT COUNT(*) FROM RELATORIO23");
        QTest::newRow("complementary exams") << QStringLiteral("SELECT COUNT(*) FROM LAB2");
        QTest::newRow("risk map") << QStringLiteral("SELECT COUNT(*) FROM MP_FUNCAO");
        QTest::newRow("today's book") << QStringLiteral("SELECT COUNT(*) FROM AGENDA WHERE DATA = DATE '2026-12-14'");
    }
    void everyKindIsPresent()
    {
        QFETCH(QString, sql);
        // Greater than 0 also rejects the -1 of a failed query.
        QVERIFY(count(*m_first.db, sql) > 0);
    }

    // For every keyed table the generator must stand at or past the largest key present, so later
    // inserts cannot reuse a key.
    void generatorsContinueAfterTheRows()
    {
        for (const DataGenerator::KeyedTable& k : DataGenerator::keyedTables()) {
            // COALESCE turns the max of an empty table into 0.
            const qint64 max =
                count(*m_first.db, QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(k.keyColumn, k.table));
            auto gen = Keys::generatorValue(*m_first.db, k.generator, false);
            // The failure messages name the generator when it cannot be read and the table when it
            // lags.
            QVERIFY2(gen, qPrintable(k.generator));
            QVERIFY2(gen.value() >= max, qPrintable(k.table));
        }
        // A worker added by the program takes the next key.
        const qint64 max = count(*m_first.db, QStringLiteral("SELECT MAX(NOMEID) FROM CADASTRO"));
        // NOMEID is left out and RETURNING reads back the key the database assigned. The insert
        // changes m_first for later tests; the row-count and content comparisons run earlier,
        // since QTest runs slots in declaration order.
        auto q = m_first.db->exec(QStringLiteral("INSERT INTO CADASTRO (NOME) VALUES ('NOVO') RETURNING NOMEID"));
        QVERIFY(q);
        QVERIFY(q.value().next());
        QCOMPARE(q.value().value(0).toLongLong(), max + 1);
    }

    // Audiometers keyed past 9 are named by audiometries like the others.
    void audiometersPastTheNinth()
    {
        QStringList setup;
        // Twelve audiometers exist before generation, so keys 10 to 12 are available for
        // audiometries.
        for (int id = 1; id <= 12; ++id)
            setup << QStringLiteral("INSERT INTO AUDIOMETRO (AUDIOMETROID, MARCA) VALUES (%1, 'MARCA %1')").arg(id);
        // A separate practice with its own connection, so m_first stays as it was.
        Generated g = generate(7, QStringLiteral("QVX_AUDIOMETERS"), setup);
        QVERIFY2(g.error.isEmpty(), qPrintable(g.error));
        // AUDIO.AVALIACAO holds the audiometer key as text; at least one must be above 9.
        QVERIFY(count(*g.db, QStringLiteral("SELECT COUNT(*) FROM AUDIO WHERE CAST(AVALIACAO AS INTEGER) > 9")) > 0);
        // Every such text must equal some audiometer key cast to text, so keys of two digits have
        // to match too.
        QCOMPARE(count(*g.db, QStringLiteral("SELECT COUNT(*) FROM AUDIO A WHERE NOT EXISTS (SELECT 1 FROM AUDIOMETRO "
                                             "M WHERE CAST(M.AUDIOMETROID AS VARCHAR(10)) = A.AVALIACAO)")),
                 0LL);
    }

    // Pairs of spellings that should both appear among the generated names.
    void soundAlikeSpellings_data()
    {
        QTest::addColumn<QString>("one");
        QTest::addColumn<QString>("other");
        QTest::newRow("SOUZA / SOUSA") << QStringLiteral("SOUZA") << QStringLiteral("SOUSA");
        QTest::newRow("LUIZ / LUIS") << QStringLiteral("LUIZ") << QStringLiteral("LUIS");
        QTest::newRow("THIAGO / TIAGO") << QStringLiteral("THIAGO") << QStringLiteral("TIAGO");
        QTest::newRow("ELLEN / HELEN") << QStringLiteral("ELLEN") << QStringLiteral("HELEN");
    }
    void soundAlikeSpellings()
    {
        QFETCH(QString, one);
        QFETCH(QString, other);
        // Spaces around NOME let '% WORD %' match whole words anywhere: ' ANA SOUZA ' matches '%
        // SOUZA %' but not '% SOUZ %'.
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM CADASTRO WHERE (' ' || NOME || ' ') LIKE ?");
        QVERIFY(count(*m_first.db, sql, {QStringLiteral("% ") + one + QStringLiteral(" %")}) > 0);
        QVERIFY(count(*m_first.db, sql, {QStringLiteral("% ") + other + QStringLiteral(" %")}) > 0);
        // The phonetic search finds both spellings with either one.
        const QString phonetic = QStringLiteral("SELECT COUNT(*) FROM CADASTRO WHERE FONEMA_NOME LIKE "
                                                "'%' || FCODIFONPT_BR(?) || '%' AND ((' ' || NOME || ' ') LIKE ? "
                                                "OR (' ' || NOME || ' ') LIKE ?)");
        // Keeps workers whose FONEMA_NOME contains FCODIFONPT_BR of the searched spelling and
        // whose name holds either spelling.
        const qint64 both = count(*m_first.db, phonetic,
                                  {one, QStringLiteral("% ") + one + QStringLiteral(" %"),
                                   QStringLiteral("% ") + other + QStringLiteral(" %")});
        // Searching with the other spelling must find the same workers, so both spellings must
        // give codes that match the same FONEMA_NOME values.
        QCOMPARE(count(*m_first.db, phonetic,
                       {other, QStringLiteral("% ") + one + QStringLiteral(" %"),
                        QStringLiteral("% ") + other + QStringLiteral(" %")}),
                 both);
        // At least 2 means the phonetic search found more than one such worker.
        QVERIFY(both >= 2);
    }

private:
    // Shared by all tests; generatorsContinueAfterTheRows adds a worker to m_first.
    Generated m_first;
    Generated m_second;
    Generated m_other;
};

QTEST_GUILESS_MAIN(DatagenTest)
#include "DatagenTest.moc"
