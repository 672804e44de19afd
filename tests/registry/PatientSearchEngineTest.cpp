/*
 * Checks the patient search engine against the two SELECTs the search window runs, over a register
 * of generated workers built once in initTestCase. For each text and mode, windowSelect runs the
 * plain SELECT and engineRows drains the engine page by page. Both lists, sorted by id, must be
 * equal, the engine's own order must follow the Portuguese name order from namePlaces, and its
 * first page must be the head of that order. Data rows vary the engine's limits, pack the index
 * pieces or rebuild the index through the schema upgrade. Further tests cover text typed on an
 * open list, LIKE matching, later inserts and renames, and stale answers in the service.
 */
#include "registry/PatientSearchEngine.h"
#include "core/InstallationSettings.h"
#include "data/Database.h"
#include "data/SchemaUpgrade.h"
#include "registry/PatientSearchService.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <random>

using namespace quelvo;
using namespace quelvo::test;

namespace {

using Mode = PatientSearchQuery::Mode;

// A register of generated names (fixed seed): common Brazilian first names and surnames
// with their particles, accented and unaccented spellings, sound-alikes, a few very short
// and oddly spaced names, some workers deleted and some renamed after they were written.
constexpr int kWorkers = 3000;

// Splits on spaces and drops empty parts, so the UTF-8 literals may be spaced freely.
QStringList words(const char* list)
{
    return QString::fromUtf8(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Builds one name from the caller's generator: a first name, a second first name when rng() % 3 is
// 0, then 1 + rng() % 3 surnames, each preceded by a particle when rng() % 3 is 0. For example, a
// draw of 1 for the second name and 1 for the count gives two surnames after a single first name.
QString generatedName(std::mt19937& rng)
{
    // The word lists are static, so they are built once on the first call and shared by every
    // later call.
    static const QStringList first =
        words("MARIA JOSÉ JOSE JOÃO JOAO ANA ANTÔNIO ANTONIO FRANCISCO FRANCISCA CARLOS PAULO LUCAS LUIZ LUIS "
              "THIAGO TIAGO ELLEN HELEN CONCEIÇÃO CONCEICAO RAIMUNDA SEBASTIÃO WILLIAM JÚLIA JULIA PATRÍCIA");
    static const QStringList surname =
        words("SILVA SANTOS OLIVEIRA SOUZA SOUSA RODRIGUES FERREIRA ALVES PEREIRA LIMA GOMES COSTA RIBEIRO "
              "MARTINS CARVALHO ARAÚJO ARAUJO GONÇALVES GONCALVES NASCIMENTO D'ÁVILA DAVILA XAVIER MELLO MELO");
    static const QStringList particle = words("DA DE DO DOS E");
    // Draws uniformly over 0..size-1 from the same generator, so the sequence of names depends
    // only on the seed the caller used.
    auto pick = [&](const QStringList& l) {
        return l.at(std::uniform_int_distribution<int>(0, int(l.size()) - 1)(rng));
    };
    QStringList parts{pick(first)};
    if (rng() % 3 == 0)
        parts << pick(first);
    const int surnames = 1 + int(rng() % 3);
    for (int i = 0; i < surnames; ++i) {
        if (rng() % 3 == 0)
            parts << pick(particle);
        parts << pick(surname);
    }
    // Anything longer than 70 characters is cut with left(70), which can end the name in the
    // middle of a word.
    return parts.join(QLatin1Char(' ')).left(70);
}

// One database for the whole class: the file, the connection that fills it and runs the reference
// SELECTs, and every hundredth name as inserted.
struct Register
{
    TestDatabase file;
    std::unique_ptr<Database> db;
    QStringList samples; // names to take search texts from
};

// The searches compared, as (text, mode): fixed texts and pieces of generated names.
QList<QPair<QString, Mode>> searchTexts(const QStringList& samples)
{
    // Returns (text, mode) pairs for searchTexts' callers; pieces of sample names follow the fixed
    // and hand-written texts.
    QList<QPair<QString, Mode>> out;
    // The fixed texts mix prefixes, accented and unaccented forms, lowercase, the LIKE wildcards %
    // and _, apostrophes, digits and texts that match nothing.
    const QStringList fixed =
        words("A AB SIL SILV MAR MARI MARIA JOS JOSE JOSÉ SOUZA SOUSA XAV ÇÃO ÃO 'ÁV D'Á QQQ ZZZ XYZXYZ KWY "
              "silva mélo MAR_A SIL%A %%% ___ 123 12345678 ELLENX");
    for (const QString& t : fixed) {
        out << qMakePair(t, PatientSearchQuery::modeFor(t));
        // Each fixed text is also run in the mode chosen by its length against kPhoneticLength
        // (Nome when at least that long, Fonema below it), beside the mode modeFor picks.
        out << qMakePair(t, t.size() >= PatientSearchQuery::kPhoneticLength ? Mode::Nome : Mode::Fonema);
    }
    // Multi-word texts, doubled and leading spaces, particles alone, a character outside Latin-1
    // and an all-blank text are each run in both modes.
    for (const char* t :
         {"MARIA DA", "MARIA DA SILVA", "JOSE  DA", " DA ", "A S", "A  ", "DA DE DO ", "ANA MARIA ", "CONCEIÇÃO",
          "JOSE CARLOS", "THIAGO SOUSA", "HELEN MELLO", "SOUZA ARAÚJO", "É", "Ω SILVA", "         "})
        for (const Mode m : {Mode::Nome, Mode::Fonema})
            out << qMakePair(QString::fromUtf8(t), m);
    // A separate fixed seed picks where each piece starts. For a 20-character name and length 8,
    // from lies in 0..12, so the piece always fits; lengths greater than the name are skipped.
    std::mt19937 rng(7);
    for (const QString& name : samples)
        for (const int length : {3, 4, 8, 9, 12}) {
            if (name.size() < length)
                continue;
            const int from = int(rng() % (name.size() - length + 1));
            const QString piece = name.mid(from, length);
            out << qMakePair(piece, PatientSearchQuery::modeFor(piece));
        }
    return out;
}

// The rows of the window's own SELECT, by id; nothing when the database refuses the text.
std::optional<QVector<PatientSearchRow>> windowSelect(Database& db, const PatientSearchQuery& q)
{
    // The query's parameter is bound under the name NOME to whichever of the two SELECTs its mode
    // selects; a failed exec means the database refused the text.
    const QString sql = q.mode == Mode::Nome ? PatientSearchQuery::kNomeSelect : PatientSearchQuery::kFonemaSelect;
    auto query = db.exec(sql, QVariantMap{{QStringLiteral("NOME"), q.parameter()}});
    if (!query)
        return std::nullopt;
    QVector<PatientSearchRow> rows;
    // Columns are read by position: name, birth date, id, phonetic name, deleted flag.
    while (query.value().next()) {
        PatientSearchRow r;
        r.nome = query.value().value(0).toString();
        r.nascimento = query.value().value(1).toDate();
        r.nomeId = query.value().value(2).toInt();
        r.fonemaNome = query.value().value(3).toString();
        r.apagado = query.value().value(4).toString();
        rows << r;
    }
    // Sorted by id because this list answers which rows match; order is checked separately, in
    // engineRows.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.nomeId < b.nomeId; });
    return rows;
}

// Each worker's place in the Portuguese order of names (WIN_PTBR: blind to case and accents;
// equal names share their place).
QHash<int, int> namePlaces(Database& db)
{
    QHash<int, int> places;
    // DENSE_RANK gives equal names one place with no gap after it: names A, A, B get places 1, 1,
    // 2. If the query fails the hash stays empty, which the caller's size check catches.
    auto q = db.exec(QStringLiteral("SELECT NOMEID, DENSE_RANK() OVER (ORDER BY NOME COLLATE WIN_PTBR) FROM CADASTRO"));
    if (q)
        while (q.value().next())
            places.insert(q.value().value(0).toInt(), q.value().value(1).toInt());
    return places;
}

// Ids missing from places get -1, which engineRows counts as out of order.
QList<int> placesOf(const QVector<PatientSearchRow>& rows, const QHash<int, int>& places)
{
    QList<int> out;
    for (const PatientSearchRow& r : rows)
        out << places.value(r.nomeId, -1);
    return out;
}

// Every row of the engine's list (all pages), its first page, and whether the list came in
// the Portuguese order of names.
QVector<PatientSearchRow> engineRows(PatientSearchEngine& engine, const PatientSearchQuery& q,
                                     const QHash<int, int>& places, QVector<PatientSearchRow>* firstPage, bool* ordered)
{
    // start gives the first page, then more(37) is called until a page reports complete or carries
    // an error, so an error ends the draining with the rows gathered so far.
    PatientSearchPage page = engine.start(q);
    *firstPage = page.rows;
    QVector<PatientSearchRow> rows = page.rows;
    while (!page.complete && page.error.isEmpty()) {
        page = engine.more(37);
        rows += page.rows;
    }
    // Ordered means the places, in the engine's order, never go down and none is -1; rows with
    // equal places may come in any order among themselves.
    const QList<int> order = placesOf(rows, places);
    *ordered = std::is_sorted(order.begin(), order.end()) && !order.contains(-1);
    // Re-sorted by id so the list can be compared with windowSelect's.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.nomeId < b.nomeId; });
    return rows;
}

} // namespace

class PatientSearchEngineTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_reg.file.isValid(), qPrintable(m_reg.file.error()));
        // The class's one filling connection; each test that runs the engine opens a separate
        // connection for it.
        m_reg.db = m_reg.file.connect();
        QVERIFY(m_reg.db);
        Database& db = *m_reg.db;
        // A fixed seed gives the same register on every run.
        std::mt19937 rng(20241214);
        // All inserts go through one prepared statement in one transaction, committed once at the
        // end.
        QVERIFY(db.beginTransaction());
        QSqlQuery insert(db.connection());
        QVERIFY(insert.prepare(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME, DNASCIMENTO, CADASTRO_APAGADO) "
                                              "VALUES (?, ?, ?, ?)")));
        for (int id = 1; id <= kWorkers; ++id) {
            QString name = generatedName(rng);
            // These override the generated name: ids 397, 794 and so on become DE, and ids 401,
            // 802 and so on get runs of spaces.
            if (id % 397 == 0)
                name = QStringLiteral("DE"); // no letter left for the phonetic code but '?'
            if (id % 401 == 0)
                name = QStringLiteral("ANA  MARIA   SILVA "); // spaces kept as typed
            insert.addBindValue(id);
            insert.addBindValue(name);
            // Ids that are multiples of 13 get a null birth date, the others a drawn date within
            // 20000 days of a fixed start; multiples of 17 are marked deleted with 'S'.
            insert.addBindValue(id % 13 == 0 ? QVariant(QMetaType(QMetaType::QDate))
                                             : QVariant(QDate(1950, 1, 1).addDays(int(rng() % 20000))));
            insert.addBindValue(id % 17 == 0 ? QStringLiteral("S") : QStringLiteral("N"));
            QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
            // Keeps 30 samples, from ids 100, 200 up to 3000, as inserted.
            if (id % 100 == 0)
                m_reg.samples << name;
        }
        QVERIFY(db.commit());
        // Renamed workers leave pieces of their old names behind in the index.
        for (int id = 5; id <= kWorkers; id += 101)
            QVERIFY(db.exec(QStringLiteral("UPDATE CADASTRO SET NOME = ? WHERE NOMEID = ?"), {generatedName(rng), id}));
    }

    // The rows listed are exactly those of the window's two SELECTs, whichever way the
    // engine finds them: from few candidates, by walking the names, or by the SELECT itself;
    // with the index pieces loose, partly packed or all packed.
    void sameRowsAsTheWindowSelects_data()
    {
        // Data rows: the engine's two limits, whether to pack between searches, whether to rebuild
        // the index through the schema upgrade, and whether every time limit is zero.
        QTest::addColumn<int>("fetchLimit");
        QTest::addColumn<int>("looseLimit");
        QTest::addColumn<bool>("packFirst");
        QTest::addColumn<bool>("upgradeFirst");
        QTest::addColumn<bool>("walksGivenNoTime");
        QTest::newRow("defaults") << 5000 << 1000 << false << false << false;
        QTest::newRow("large lists walked by name, common pieces unread") << 40 << 25 << false << false << false;
        QTest::newRow("after packing") << 200 << 20 << true << false << false;
        // Every walk for many candidates gives up at once: they are read after all.
        QTest::newRow("walks given no time") << 5000 << 1000 << false << false << true;
        // Last: it replaces the index by the one the schema upgrade builds.
        QTest::newRow("index built by the schema upgrade") << 5000 << 1000 << false << true << false;
    }

    void sameRowsAsTheWindowSelects()
    {
        QFETCH(int, fetchLimit);
        QFETCH(int, looseLimit);
        QFETCH(bool, packFirst);
        QFETCH(bool, upgradeFirst);
        QFETCH(bool, walksGivenNoTime);
        // Removes the trigger, the procedure and the four index tables, so the upgrade below has
        // to create them again.
        if (upgradeFirst) {
            for (const char* sql : {"DROP TRIGGER TRIG_CADASTRO_TRIGRAMA", "DROP PROCEDURE PROC_CADASTRO_TRIGRAMA",
                                    "DROP TABLE NOME_TRIGRAMA", "DROP TABLE FONEMA_TRIGRAMA",
                                    "DROP TABLE NOME_TRIGRAMA_LISTA", "DROP TABLE FONEMA_TRIGRAMA_LISTA"})
                QVERIFY2(m_reg.db->execDirect(QLatin1String(sql)), sql);
            // The installation file lives in a temporary directory that is removed when this block
            // ends.
            QTemporaryDir home;
            InstallationSettings installation(home.filePath(QStringLiteral("Instalacao.ini")));
            SchemaUpgrade upgrade(*m_reg.db, installation);
            // The upgrade must succeed and run exactly steps 41 and 42, leaving NOME_TRIGRAMA with
            // no rows.
            const Status st = upgrade.run(QDate(2024, 5, 2));
            QVERIFY2(st, st ? "" : qPrintable(st.error().text()));
            QCOMPARE(upgrade.stepsRun(), (QList<int>{41, 42}));
            QCOMPARE(m_reg.db->scalar(QStringLiteral("SELECT COUNT(*) FROM NOME_TRIGRAMA")).value().toInt(), 0);
        }
        // The engine searches on its own connection, apart from m_reg.db, which runs the reference
        // SELECTs and the ranking.
        auto searchDb = m_reg.file.connect(QStringLiteral("QVX_TEST_SEARCH"));
        QVERIFY(searchDb);
        PatientSearchEngine::Limits limits;
        limits.fetchLimit = fetchLimit;
        limits.looseLimit = looseLimit;
        // A threshold of 1 sets the lowest limit packPending is given.
        limits.packThreshold = 1;
        // With readAtOnce and both time limits at zero, every walk for many candidates gives up at
        // once, so the candidates are read instead.
        if (walksGivenNoTime) {
            limits.readAtOnce = 0;
            limits.candidateReadNs = 0;
            limits.walkOnNs = 0;
        }
        PatientSearchEngine engine(*searchDb, limits);
        const auto texts = searchTexts(m_reg.samples);
        // Must be more than 200 searches, counting the fixed texts, the hand-written ones and the
        // sample pieces.
        QVERIFY(texts.size() > 200);
        int compared = 0;
        int nonEmpty = 0;
        // The register does not change here: one transaction for all the SELECTs.
        QVERIFY(m_reg.db->beginTransaction());
        // Places are ranked inside the same transaction as the reference SELECTs, so both see the
        // same register; more than half the workers must get a place.
        const QHash<int, int> places = namePlaces(*m_reg.db);
        QVERIFY(places.size() > kWorkers / 2);
        // With packFirst the texts run twice: the first round packs pending pieces after each
        // search, and the second searches again after that packing.
        for (int round = 0; round < (packFirst ? 2 : 1); ++round) {
            for (const auto& [text, mode] : texts) {
                PatientSearchQuery q;
                q.text = text;
                q.mode = mode;
                const auto expected = windowSelect(*m_reg.db, q);
                bool ordered = false;
                QVector<PatientSearchRow> firstPage;
                const QVector<PatientSearchRow> got = engineRows(engine, q, places, &firstPage, &ordered);
                // A label with the text and the mode's caption for failure messages.
                const QString what = QStringLiteral("'%1' %2").arg(text, PatientSearchQuery::modeCaption(mode));
                if (!expected) {
                    // Only a character the database cannot hold makes the SELECT fail.
                    QVERIFY2(got.isEmpty(), qPrintable(what));
                    continue;
                }
                QVERIFY2(
                    got == *expected,
                    qPrintable(
                        QStringLiteral("%1: %2 rows, the SELECT %3").arg(what).arg(got.size()).arg(expected->size())));
                QVERIFY2(ordered, qPrintable(what));
                // The first page is the head of the whole list in its order: the same places,
                // as many rows as a screenful holds.
                QList<int> all = placesOf(got, places);
                std::sort(all.begin(), all.end());
                // The first page holds min(total, kFirstRows) rows: a 3-row list gives a 3-row
                // first page.
                QCOMPARE(firstPage.size(), std::min<qsizetype>(got.size(), PatientSearchEngine::kFirstRows));
                // The first page's places, in engine order, must equal the smallest places
                // overall. With places 4, 1, 1, 9 and a two-row page, the page must hold places 1
                // and 1.
                QVERIFY2(placesOf(firstPage, places) == all.mid(0, firstPage.size()), qPrintable(what));
                ++compared;
                nonEmpty += got.isEmpty() ? 0 : 1;
                // Only in the first round: the open list is closed before packPending runs on the
                // engine's connection.
                if (packFirst && round == 0) {
                    engine.close();
                    engine.packPending(*searchDb);
                }
            }
        }
        // Ends the read-only transaction; nothing in it was written.
        m_reg.db->rollback();
        // More than half the compared searches must find rows, so the equality checks are not
        // mostly between empty lists.
        QVERIFY(nonEmpty > compared / 2);
        if (packFirst) {
            auto loose = m_reg.db->scalar(QStringLiteral("SELECT COUNT(*) FROM NOME_TRIGRAMA"));
            auto packed = m_reg.db->scalar(QStringLiteral("SELECT COUNT(*) FROM NOME_TRIGRAMA_LISTA"));
            // After packing, the packed table holds rows while the loose table still holds some.
            QVERIFY(packed.value().toInt() > 0);
            QVERIFY(loose.value().toInt() > 0); // pieces no search used stay loose
        }
    }

    // A text typed on while the last list is still being read lists exactly the rows of its
    // own SELECT, in order, whether it is answered from the last list or anew.
    void textTypedOnWhileTheListIsOpen_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("firstRows");
        // Modes go into the data as ints and are cast back with Mode(mode) in the test.
        const int nome = int(Mode::Nome);
        const int fonema = int(Mode::Fonema);
        const int screenful = PatientSearchQuery::kScreenful;
        QTest::newRow("name") << "MAR"
                              << "MARIA" << nome << screenful;
        QTest::newRow("name, a wildcard typed") << "SIL"
                                                << "SIL_A S" << nome << screenful;
        QTest::newRow("name, across words") << "A D"
                                            << "A DA S" << nome << screenful;
        QTest::newRow("sound") << "SILVA"
                               << "SILVA SOUZA" << fonema << screenful;
        QTest::newRow("not typed on: another text") << "SOUZA"
                                                    << "SOUSA" << nome << screenful;
        QTest::newRow("name, few candidates read at once") << "MAR"
                                                           << "MARTINS XAVIER" << nome << screenful;
        // A list that shows few rows at once asks for few first.
        QTest::newRow("name, 5 rows shown") << "MAR"
                                            << "MARIA" << nome << 5;
        QTest::newRow("name, 5 rows shown, read anew") << "SOUZA"
                                                       << "SOUSA" << nome << 5;
        QTest::newRow("sound, 5 rows shown") << "SILVA"
                                             << "SILVA SOUZA" << fonema << 5;
    }
    void textTypedOnWhileTheListIsOpen()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, mode);
        QFETCH(int, firstRows);
        auto searchDb = m_reg.file.connect(QStringLiteral("QVX_TEST_TYPED_ON"));
        QVERIFY(searchDb);
        PatientSearchEngine engine(*searchDb);
        PatientSearchQuery first;
        first.text = before;
        first.mode = Mode(mode);
        first.firstRows = firstRows;
        // The first text must leave its list open, not complete, so the second text meets a list
        // that is still being read.
        const PatientSearchPage opened = engine.start(first);
        QVERIFY(opened.error.isEmpty());
        QVERIFY2(!opened.complete, "the last list must still be open");

        PatientSearchQuery q = first;
        q.text = after;
        // The reference rows and places come from a short transaction on the filling connection,
        // rolled back at once.
        QVERIFY(m_reg.db->beginTransaction());
        const QHash<int, int> places = namePlaces(*m_reg.db);
        const auto expected = windowSelect(*m_reg.db, q);
        m_reg.db->rollback();
        QVERIFY(expected);
        bool ordered = false;
        QVector<PatientSearchRow> firstPage;
        const QVector<PatientSearchRow> got = engineRows(engine, q, places, &firstPage, &ordered);
        QCOMPARE(got, *expected);
        QVERIFY(ordered);
        QList<int> all = placesOf(got, places);
        std::sort(all.begin(), all.end());
        // The first page holds min(total, firstRows) rows; with 5 rows shown, a 40-row list gives
        // a first page of 5.
        QCOMPARE(firstPage.size(), std::min<qsizetype>(got.size(), firstRows));
        QCOMPARE(placesOf(firstPage, places), all.mid(0, firstPage.size()));
    }

    // The database's LIKE: % any run of characters, _ any one, everything else itself.
    void likePatterns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("inside") << "MARIA DA SILVA"
                                << "%DA S%" << true;
        QTest::newRow("not inside") << "MARIA DA SILVA"
                                    << "%DAS%" << false;
        QTest::newRow("one character") << "MARIA"
                                       << "%M_RIA%" << true;
        QTest::newRow("one character is not none") << "MRIA"
                                                   << "%M_RIA%" << false;
        QTest::newRow("runs") << "JOSÉ CARLOS"
                              << "%JOS%CAR%" << true;
        QTest::newRow("to the end") << "ANA"
                                    << "%ANA" << true;
        // Without a leading %, MARIA% must match from the first character, and ANA MARIA begins
        // with ANA.
        QTest::newRow("from the start") << "ANA MARIA"
                                        << "MARIA%" << false;
        QTest::newRow("after a false start") << "AAB"
                                             << "%AB%" << true;
        // %A M% needs A, one space, then M, but ANA  MARIA has two spaces there.
        QTest::newRow("spaces count") << "ANA  MARIA"
                                      << "%A M%" << false;
        QTest::newRow("empty text, only %") << ""
                                            << "%%" << true;
        QTest::newRow("empty text, a character") << ""
                                                 << "%_%" << false;
        // In %0%% the last two % are both wildcards: the first % takes 5, then 0 matches, then the
        // trailing %% take the literal %.
        QTest::newRow("a literal percent in the text") << "50%"
                                                       << "%0%%" << true;
        QTest::newRow("accents are letters of their own") << "JOSÉ"
                                                          << "%JOSE%" << false;
    }
    void likePatterns()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        // Compares the engine's own LIKE matcher with each row's expected answer.
        QCOMPARE(PatientSearchEngine::likeMatches(text, pattern), matches);
    }

    // A worker written after the search connection was opened is found, and one renamed
    // is found by his new name only.
    void followsTheRegister()
    {
        auto searchDb = m_reg.file.connect(QStringLiteral("QVX_TEST_FOLLOW"));
        QVERIFY(searchDb);
        PatientSearchEngine engine(*searchDb);
        PatientSearchQuery q;
        q.text = QStringLiteral("QUELVINA");
        // QUELVINA is absent at first; the insert runs on the filling connection, and the next
        // start on the engine's connection must find it.
        QCOMPARE(engine.start(q).rows.size(), 0);
        QVERIFY(m_reg.db->exec(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (?, ?)"),
                               {kWorkers + 1, QStringLiteral("QUELVINA DE SOUZA")}));
        QCOMPARE(engine.start(q).rows.size(), 1);
        // The list is closed and pending pieces are packed before the rename, so the rename comes
        // after that packing.
        engine.close();
        engine.packPending(*searchDb);
        QVERIFY(m_reg.db->exec(QStringLiteral("UPDATE CADASTRO SET NOME = ? WHERE NOMEID = ?"),
                               {QStringLiteral("QUELVONIA DE SOUSA"), kWorkers + 1}));
        // After the rename the old text finds nothing and a piece of the new name finds the
        // worker. In Fonema mode QUELVONIA SOUZA finds him and QUELVINHA SOUZA does not.
        QCOMPARE(engine.start(q).rows.size(), 0);
        q.text = QStringLiteral("QUELVON");
        QCOMPARE(engine.start(q).rows.size(), 1);
        q.text = QStringLiteral("QUELVINHA SOUZA");
        q.mode = Mode::Fonema;
        QCOMPARE(engine.start(q).rows.size(), 0);
        q.text = QStringLiteral("QUELVONIA SOUZA");
        QCOMPARE(engine.start(q).rows.size(), 1);
    }

    // An answer that arrives after a newer request was made is not shown.
    void staleAnswerDropped()
    {
        // The service opens its own connection from the file's settings under the name given.
        PatientSearchService service(m_reg.file.settings(), QStringLiteral("QVX_TEST_SERVICE"));
        QSignalSpy shown(&service, &PatientSearchService::resultsReady);
        PatientSearchQuery souza;
        souza.text = QStringLiteral("SOUZA");
        // Generation numbers grow with each request, so the second is greater than the first.
        const int first = service.search(souza);
        PatientSearchQuery nothing;
        nothing.text = QStringLiteral("XYZXYZ");
        const int second = service.search(nothing);
        QVERIFY(second > first);
        // The first request's answer, late.
        PatientSearchPage late;
        // A page built by hand with the first request's generation and one row stands for the late
        // answer.
        late.generation = first;
        late.rows << PatientSearchRow{
            QStringLiteral("JOAO SOUZA"), {}, 1, QStringLiteral("JOAO SOUSA"), QStringLiteral("N")};
        service.deliver(late);
        // The late page delivered for the older generation must not emit resultsReady.
        QCOMPARE(shown.size(), 0);
        // Waits up to 20 seconds for the second request's real answer: its generation, and no rows
        // for XYZXYZ.
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 20000);
        const auto page = shown.at(0).at(0).value<PatientSearchPage>();
        QCOMPARE(page.generation, second);
        QVERIFY(page.rows.isEmpty());
        // Nothing else comes for the first request.
        QTest::qWait(200);
        QCOMPARE(shown.size(), 1);
    }

private:
    Register m_reg;
};

QTEST_GUILESS_MAIN(PatientSearchEngineTest)
#include "PatientSearchEngineTest.moc"
