/*
 * Seeds ten jobs with a CONDUTAS row for all of them except job 5, then runs ConductsCompletion
 * twice. The first run must add one row, filled with 'N', end its progress at done equal to total,
 * and leave the nine existing 'Y' rows alone. The second run adds nothing.
 */
#include "exam/ConductsCompletion.h"

#include "support/TestContext.h"

#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

// Every job gets its conducts row, a gap in the middle included; a second run adds none.
class ConductsCompletionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void gapInTheMiddleIsCompleted()
    {
        TestContext t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (1, 'ANA')")));
        for (int job = 1; job <= 10; ++job) {
            QVERIFY(
                t.run(QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, TRABALHO_APAGADO) VALUES (?, 1, 'N')"),
                      {job}));
            // Job 5 alone is left without a row, so the gap lies between complete jobs.
            if (job != 5)
                QVERIFY(t.run(QStringLiteral("INSERT INTO CONDUTAS (TRABALHOID, CB1) VALUES (?, 'Y')"), {job}));
        }
        ConductsCompletion completion(*t.db);
        QList<QPair<int, int>> steps;
        // Each progress call is recorded as a (done, total) pair.
        auto added = completion.run([&steps](int done, int total) { steps.append({done, total}); });
        QVERIFY(added);
        QCOMPARE(added.value(), 1);
        // The progress ends full.
        QVERIFY(steps.last().second > 0);
        QCOMPARE(steps.last().first, steps.last().second);
        QCOMPARE(t.count(QStringLiteral("SELECT COUNT(*) FROM CONDUTAS WHERE TRABALHOID = 5 AND CB1 = 'N' AND "
                                        "CB15 = 'N'")),
                 1);
        QCOMPARE(t.count(QStringLiteral("SELECT COUNT(*) FROM CONDUTAS WHERE CB1 = 'Y'")), 9); // the others untouched

        // Run without a callback; it must find no job missing a row.
        auto again = completion.run();
        QVERIFY(again);
        QCOMPARE(again.value(), 0);
        QCOMPARE(t.count(QStringLiteral("SELECT COUNT(*) FROM CONDUTAS")), 10);
    }
};

QTEST_GUILESS_MAIN(ConductsCompletionTest)
#include "ConductsCompletionTest.moc"
