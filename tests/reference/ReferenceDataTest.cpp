/*
 * Checks the reference data of a newly created database: row counts, key ranges set by generators,
 * length and encoding rules on disease texts, and spot values. It also checks that counts in the
 * database match the rows ReferenceData reads from its own resources. One connection is opened in
 * initTestCase and shared by all slots. Every slot only reads except the last, which calls fill
 * again and expects nothing to change.
 */
#include "reference/ReferenceData.h"
#include "data/Database.h"
#include "support/TestDatabase.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

// The reference tables of a new database (the test template is made by "quelvo --create-database").
class ReferenceDataTest : public QObject
{
    Q_OBJECT
private:
    // Provides the template database; isValid and error report whether it could be prepared.
    TestDatabase m_testDb;
    // Connection made once from m_testDb and used by every slot.
    std::unique_ptr<Database> m_db;

    // Runs a one-value query with bound values and returns it as a number. On failure it logs the
    // error and returns -1, so the comparison fails instead of matching.
    qlonglong number(const QString& sql, const QVariantList& values = {})
    {
        auto v = m_db->scalar(sql, values);
        if (!v)
            qWarning() << v.error().text();
        return v ? v.value().toLongLong() : -1;
    }

    // Number of rows ReferenceData reads for the named resource, or -1 when the resource cannot be
    // read.
    qsizetype resourceRows(const QString& name)
    {
        auto rows = ReferenceData::table(name);
        return rows ? rows.value().size() : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_testDb.isValid(), qPrintable(m_testDb.error()));
        m_db = m_testDb.connect();
        QVERIFY(m_db);
    }

    void diseaseCodes()
    {
        // 12451 codes, with keys starting at 15001, so the last key is 15000 + 12451 = 27451.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM CID10")), 12451LL);
        // Keys come from the table's generator through its trigger.
        QCOMPARE(number(QStringLiteral("SELECT MIN(CIDID) FROM CID10")), 15001LL);
        QCOMPARE(number(QStringLiteral("SELECT MAX(CIDID) FROM CID10")), 15000LL + 12451);

        auto q = m_db->exec(QStringLiteral("SELECT CID, TEXTO, TEXTOCOMPLETO FROM CID10"));
        QVERIFY(q);
        // A code is a capital letter and two digits, optionally followed by a dot and one digit:
        // "A09" and "A00.0" both match.
        static const QRegularExpression code(QStringLiteral("^[A-Z][0-9]{2}(\\.[0-9])?$"));
        int rows = 0;
        while (q.value().next()) {
            ++rows;
            const QString cid = q.value().value(0).toString();
            const QString text = q.value().value(1).toString();
            const QString full = q.value().value(2).toString();
            QVERIFY2(code.match(cid).hasMatch(), qPrintable(cid));
            // The short text is never empty and fits in 63 characters; the full description is
            // never empty.
            QVERIFY2(!text.isEmpty() && text.size() <= 63, qPrintable(cid));
            QVERIFY2(!full.isEmpty(), qPrintable(cid));
            // A shortened text that starts the description ends where a word ends.
            if (full.size() > text.size() && full.startsWith(text))
                QVERIFY2(!full.at(text.size()).isLetterOrNumber(), qPrintable(cid + QLatin1Char(' ') + text));
            // A description that already fits in 63 characters is stored unchanged as the short
            // text.
            if (full.size() <= 63)
                QCOMPARE(text, full);
        }
        QCOMPARE(rows, 12451);
    }

    void diseaseSpotChecks_data()
    {
        QTest::addColumn<QString>("cid");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("full");
        // Each row gives a code, its expected short text and its full description. The rows cover
        // unchanged texts, an abbreviated text, a dropped bracketed part and a shortened middle
        // that keeps the place.
        QTest::newRow("first code") << "A00.0"
                                    << "Cólera devida a Vibrio cholerae 01, biótipo cholerae"
                                    << "Cólera devida a Vibrio cholerae 01, biótipo cholerae";
        QTest::newRow("category without subdivisions") << "A09"
                                                       << "Diarréia e gastroenterite de origem infecciosa presumível"
                                                       << "Diarréia e gastroenterite de origem infecciosa presumível";
        QTest::newRow("abbreviated") << "A15.0"
                                     << "Tuberc pulm c/conf p/ex micr expec c/s/cult"
                                     << "Tuberculose pulmonar, com confirmação por exame microscópico da expectoração, "
                                        "com ou sem cultura";
        QTest::newRow("bracketed supplement dropped")
            << "B65.0"
            << "Esquistossomose devida ao Schistosoma haematobium"
            << "Esquistossomose devida ao Schistosoma haematobium [esquistossomose urinária]";
        QTest::newRow("place kept") << "W01.0"
                                    << "Queda no mesmo nível por escorregão, tropeção - residência"
                                    << "Queda no mesmo nível por escorregão, tropeção ou passos em falsos [traspés] - "
                                       "residência";
        QTest::newRow("noise") << "H83.3"
                               << "Efeitos do ruído sobre o ouvido interno"
                               << "Efeitos do ruído sobre o ouvido interno";
    }

    void diseaseSpotChecks()
    {
        QFETCH(QString, cid);
        QFETCH(QString, texto);
        QFETCH(QString, full);
        // OCTET_LENGTH counts the bytes of TEXTO, so equality with the character count means one
        // byte per character.
        auto q = m_db->exec(QStringLiteral("SELECT TEXTO, TEXTOCOMPLETO, OCTET_LENGTH(TEXTO) FROM CID10 WHERE CID = ?"),
                            {cid});
        QVERIFY(q);
        QVERIFY(q.value().next());
        QCOMPARE(q.value().value(0).toString(), texto);
        QCOMPARE(q.value().value(1).toString(), full);
        // Stored in Windows-1252: one byte per character, each accent at its code there.
        QCOMPARE(q.value().value(2).toLongLong(), qlonglong(texto.size()));
        QVERIFY(!q.value().next());
        // Only non-ASCII characters are checked; ASCII characters take the same byte in
        // Windows-1252.
        for (qsizetype i = 0; i < texto.size(); ++i) {
            if (texto.at(i).unicode() < 0x80)
                continue;
            // Firebird's SUBSTRING counts from 1, hence i + 1, and the position is cast to INTEGER
            // so the bound parameter has a type.
            auto code = m_db->scalar(
                QStringLiteral(
                    "SELECT ASCII_VAL(SUBSTRING(TEXTO FROM CAST(? AS INTEGER) FOR 1)) FROM CID10 WHERE CID = ?"),
                {int(i + 1), cid});
            QVERIFY2(code, code ? "" : qPrintable(code.error().text()));
            // For these accented letters the Windows-1252 byte equals the Unicode code point,
            // since both agree with Latin-1 from 0xA0 to 0xFF.
            QCOMPARE(code.value().toInt(), int(texto.at(i).unicode()));
        }
    }

    void states()
    {
        // All 27 states are present, and SP is stored with its accented name.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM ESTADOS")), 27LL);
        auto name = m_db->scalar(QStringLiteral("SELECT NOME FROM ESTADOS WHERE SIGLA = ?"), {QStringLiteral("SP")});
        QVERIFY(name);
        QCOMPARE(name.value().toString(), QStringLiteral("São Paulo"));
    }

    // A new practice offers the work-card and identity issuers of every state at once.
    void issuers()
    {
        // One DRT- and one SSP- issuer for each of the 27 states, and every issuer key is above
        // 1000.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM EMISSOR WHERE EMISSOR STARTING WITH 'DRT-'")), 27LL);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM EMISSOR WHERE EMISSOR STARTING WITH 'SSP-'")), 27LL);
        QVERIFY(number(QStringLiteral("SELECT MIN(EMISSORID) FROM EMISSOR")) > 1000);
    }

    void occupationsAndActivities()
    {
        // The table holds exactly the rows of the occupations resource, 2672 of them.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM QVXCBO")),
                 qlonglong(resourceRows(ReferenceData::kOccupations)));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM QVXCBO")), 2672LL);
        auto title =
            m_db->scalar(QStringLiteral("SELECT TITULO FROM QVXCBO WHERE CBO = ?"), {QStringLiteral("2251-40")});
        QVERIFY(title);
        QCOMPARE(title.value().toString(), QStringLiteral("Médico do trabalho"));

        // The activities table likewise matches its resource, with 1359 rows.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM CENAE")),
                 qlonglong(resourceRows(ReferenceData::kActivities)));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM CENAE")), 1359LL);
        auto activity =
            m_db->scalar(QStringLiteral("SELECT ATIVIDADE FROM CENAE WHERE CENAE = ?"), {QStringLiteral("8630-5/03")});
        QVERIFY(activity);
        QCOMPARE(activity.value().toString(), QStringLiteral("Atividade médica ambulatorial restrita a consultas"));
    }

    void medications()
    {
        // At least 80 medications, the same count as the resource, with keys running from 1 up to
        // that count.
        const qlonglong count = number(QStringLiteral("SELECT COUNT(*) FROM REMEDIOS"));
        QVERIFY(count >= 80);
        QCOMPARE(count, qlonglong(resourceRows(ReferenceData::kMedications)));
        QCOMPARE(number(QStringLiteral("SELECT MIN(MEDID) FROM REMEDIOS")), 1LL);
        QCOMPARE(number(QStringLiteral("SELECT MAX(MEDID) FROM REMEDIOS")), count);
        // Names are unique (a prescription button finds its medication by name), and so are buttons.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(DISTINCT NOME) FROM REMEDIOS")), count);
        // COUNT(BOTAO) skips nulls, so a medication may lack a button but no two may share one.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(DISTINCT BOTAO) FROM REMEDIOS")),
                 number(QStringLiteral("SELECT COUNT(BOTAO) FROM REMEDIOS")));
        // Only the pages the prescription window shows (1-100); the page of 101-125 is never shown.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM REMEDIOS WHERE BOTAO < 1 OR BOTAO > 100")), 0LL);
        // A medication added later gets the next key.
        QVERIFY(number(QStringLiteral("SELECT GEN_ID(SEQ_REMEDIOS_MEDID, 0) FROM RDB$DATABASE")) >= count);
    }

    void screenTable()
    {
        // 262 screens numbered 1 to 262, and the generator stands at 262, so the next screen gets
        // 263.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM QVX20SCR")), 262LL);
        QCOMPARE(number(QStringLiteral("SELECT MAX(SCREENID) FROM QVX20SCR")), 262LL);
        QCOMPARE(number(QStringLiteral("SELECT MIN(SCREENID) FROM QVX20SCR")), 1LL);
        QCOMPARE(number(QStringLiteral("SELECT GEN_ID(SEQ_QVX20SCR_SCREENID, 0) FROM RDB$DATABASE")), 262LL);
        // Spot texts for a few screen ids, with accents and punctuation kept as stored.
        const QList<std::pair<int, QString>> texts = {{1, QStringLiteral("HPP")},
                                                      {6, QStringLiteral("Observações")},
                                                      {52, QStringLiteral("Dados Clínicos Preliminares")},
                                                      {66, QStringLiteral("LOGO")},
                                                      {189, QStringLiteral("ASO")},
                                                      {193, QStringLiteral("Outros")},
                                                      {239, QStringLiteral("Pressão alta? Doenças do coração?")}};
        for (const auto& [id, text] : texts) {
            auto v = m_db->scalar(QStringLiteral("SELECT TEXTO FROM QVX20SCR WHERE SCREENID = ?"), {id});
            QVERIFY(v);
            QCOMPARE(v.value().toString(), text);
        }
    }

    void municipalities()
    {
        // The municipalities resource has 5570 rows, each with three fields, the third being a
        // state abbreviation.
        auto rows = ReferenceData::table(ReferenceData::kMunicipalities);
        QVERIFY(rows);
        QCOMPARE(rows.value().size(), 5570);
        auto states = ReferenceData::table(ReferenceData::kStates);
        QVERIFY(states);
        QSet<QString> abbreviations;
        // The abbreviation is column 1 of each state row.
        for (const QStringList& s : states.value())
            abbreviations.insert(s.at(1));
        for (const QStringList& m : rows.value()) {
            QCOMPARE(m.size(), 3);
            // Every municipality's state must be one the states resource lists; a failing row is
            // printed joined by '|'.
            QVERIFY2(abbreviations.contains(m.at(2)), qPrintable(m.join(QLatin1Char('|'))));
        }
        QVERIFY(rows.value().contains(
            QStringList{QStringLiteral("3550308"), QStringLiteral("São Paulo"), QStringLiteral("SP")}));
    }

    // Filling a database that already has its tables changes nothing.
    void fillAgainChangesNothing()
    {
        // fill runs on a database that already holds every table, and the counts for disease
        // codes, states and screens must stay as they were.
        const qlonglong before = number(QStringLiteral("SELECT COUNT(*) FROM CID10"));
        const Status st = ReferenceData::fill(*m_db);
        // A Status tests true on success; otherwise its error text is shown.
        QVERIFY2(st, st ? "" : qPrintable(st.error().text()));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM CID10")), before);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM ESTADOS")), 27LL);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM QVX20SCR")), 262LL);
    }
};

QTEST_GUILESS_MAIN(ReferenceDataTest)
#include "ReferenceDataTest.moc"
