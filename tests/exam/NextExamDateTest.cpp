/*
 * Table-driven checks of two pure functions, with no window or database. NextExamDate::compute
 * derives the return date from a period name, the exam date and the date already chosen, and
 * preview turns the result into the text the window shows. ExamConclusion::complete takes an exam
 * type with its typed conclusion and period, and returns the completed conclusion and period plus
 * two flags: whether to withdraw and whether to clear conducts.
 */
#include "exam/NextExamDate.h"
#include "exam/ExamConclusion.h"

#include <QTest>

using namespace quelvo;

class NextExamDateTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dates_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QDate>("exam");
        QTest::addColumn<QDate>("current");
        QTest::addColumn<QDate>("expected");
        // An arbitrary date already chosen, which must come back unchanged for "Outro" and "Nao"
        // and be ignored by every other period.
        const QDate held(2030, 1, 1);
        // In the plain cases the result is the day before the same calendar date one period later:
        // 10/03/2024 gives 09/09/2024 semiannually, 09/03/2025 yearly and 09/03/2026 every two
        // years.
        QTest::newRow("Semestral") << "Semestral" << QDate(2024, 3, 10) << held << QDate(2024, 9, 9);
        QTest::newRow("Anual") << "Anual" << QDate(2024, 3, 10) << held << QDate(2025, 3, 9);
        QTest::newRow("Bienal") << "Bienal" << QDate(2024, 3, 10) << held << QDate(2026, 3, 9);
        // The leap-year rows show that calendar rule does not hold alone: 01/03/2023 yearly gives
        // 28/02/2024, not 29/02, and 29/02/2024 gives 27/02/2025.
        QTest::newRow("Anual 01/03/2023") << "Anual" << QDate(2023, 3, 1) << held << QDate(2024, 2, 28);
        QTest::newRow("Anual 29/02/2024") << "Anual" << QDate(2024, 2, 29) << held << QDate(2025, 2, 27);
        QTest::newRow("Outro keeps the chosen date") << "Outro" << QDate(2024, 3, 10) << held << held;
        QTest::newRow("Nao leaves it") << "Nao" << QDate(2024, 3, 10) << held << held;
        // An invalid current date passes through unchanged as well, and preview then returns an
        // empty string.
        QTest::newRow("Nao without a date") << "Nao" << QDate(2024, 3, 10) << QDate() << QDate();
    }
    void dates()
    {
        QFETCH(QString, period);
        QFETCH(QDate, exam);
        QFETCH(QDate, current);
        QFETCH(QDate, expected);
        const QDate next = NextExamDate::compute(period, exam, current);
        QCOMPARE(next, expected);
        // What the window shows is the date stored, never a day later.
        QCOMPARE(NextExamDate::preview(next),
                 expected.isValid() ? QStringLiteral(" Retorno: ") + expected.toString(QStringLiteral("dd/MM/yyyy"))
                                    : QString());
    }

    void conclusions_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("conclusion");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("expectedConclusion");
        QTest::addColumn<QString>("expectedPeriod");
        QTest::addColumn<bool>("withdraw");
        QTest::addColumn<bool>("clear");
        // An empty conclusion on a "Per" exam is filled with fitness for the function and a yearly
        // return, and neither flag is set.
        QTest::newRow("Per empty") << "Per"
                                   << ""
                                   << ""
                                   << "Apto para a função"
                                   << "Anual" << false << false;
        QTest::newRow("Per keeps its period") << "Per"
                                              << "Apto com restrinções"
                                              << "Semestral"
                                              << "Apto com restrinções"
                                              << "Semestral" << false << false;
        // A dismissal conclusion on a "Per" exam is replaced, and its "Bienal" period is reset to
        // "Anual".
        QTest::newRow("Per fit for dismissal") << "Per"
                                               << "Apto para o desligamento"
                                               << "Bienal"
                                               << "Apto para a função"
                                               << "Anual" << false << false;
        // On "Dem", an empty or fit conclusion becomes fit for dismissal with period "Nao", and
        // both withdraw and clear are set.
        QTest::newRow("Dem empty") << "Dem"
                                   << ""
                                   << "Anual"
                                   << "Apto para o desligamento"
                                   << "Nao" << true << true;
        QTest::newRow("Dem fit") << "Dem"
                                 << "Apto para a função"
                                 << "Anual"
                                 << "Apto para o desligamento"
                                 << "Nao" << true << true;
        // An unfit conclusion on "Dem" is kept, its period becomes "Anual" whatever was given
        // ("Nao", empty or "Semestral"), and no flag is set.
        QTest::newRow("Dem unfit for dismissal") << "Dem"
                                                 << "Inapto para o desligamento"
                                                 << "Nao"
                                                 << "Inapto para o desligamento"
                                                 << "Anual" << false << false;
        QTest::newRow("Dem temporarily unfit") << "Dem"
                                               << "Inapto temporariamente"
                                               << ""
                                               << "Inapto temporariamente"
                                               << "Anual" << false << false;
        QTest::newRow("Dem unfit for work") << "Dem"
                                            << "Inapto para o trabalho"
                                            << "Semestral"
                                            << "Inapto para o trabalho"
                                            << "Anual" << false << false;
    }
    void conclusions()
    {
        QFETCH(QString, type);
        QFETCH(QString, conclusion);
        QFETCH(QString, period);
        QFETCH(QString, expectedConclusion);
        QFETCH(QString, expectedPeriod);
        QFETCH(bool, withdraw);
        QFETCH(bool, clear);
        const ExamConclusion::Outcome out = ExamConclusion::complete(type, conclusion, period);
        QCOMPARE(out.conclusion, expectedConclusion);
        QCOMPARE(out.period, expectedPeriod);
        QCOMPARE(out.withdraw, withdraw);
        QCOMPARE(out.clearConducts, clear);
    }
};

QTEST_GUILESS_MAIN(NextExamDateTest)
#include "NextExamDateTest.moc"
