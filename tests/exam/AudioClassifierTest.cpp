/*
 * Checks the audiogram rules: reading a threshold text as decibels, each ear's low and high
 * averages and their category names, the suggested diagnosis from both ears, the comparison of a
 * current exam with a reference one, the code tables, and the analysis with its marks. Most cases
 * are data-driven: each *_data slot fills a table whose rows QFETCH hands to the slot of the same
 * name. Ears are built as eight texts. Averages and diagnosis are computed from AC::values of
 * those texts, while compare and analyse take the texts as given.
 */
#include "exam/AudioClassifier.h"

#include <QtTest>

using namespace quelvo;
namespace AC = AudioClassifier;

// Registers EarTexts with Qt's meta-type system, which addColumn and QFETCH need to keep it in a
// test table row.
Q_DECLARE_METATYPE(quelvo::AudioClassifier::EarTexts)

namespace {

// One ear from eight air thresholds (250 … 8000 Hz) written as text.
AC::EarTexts ear(std::initializer_list<const char*> texts)
{
    // Fills slots 0, 1, 2… in the order given, so the first text is 250 Hz and the eighth is 8000
    // Hz; every caller here passes exactly eight.
    AC::EarTexts out;
    int i = 0;
    for (const char* t : texts)
        out[i++] = QString::fromUtf8(t);
    return out;
}

AC::EarTexts flat(const char* t)
{
    return ear({t, t, t, t, t, t, t, t});
}

// Takes the ear by value, so each call returns a changed copy; nested calls set several
// frequencies while the ear passed in, such as twenty, stays as it was.
AC::EarTexts with(AC::EarTexts e, AC::Frequency f, const char* t)
{
    e[f] = QString::fromUtf8(t);
    return e;
}

} // namespace

class AudioClassifierTest : public QObject
{
    Q_OBJECT

private slots:
    void values_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("analysis");
        // 'SR' reads as 125 on the window scale and 105 on the analysis scale, whatever its case
        // and surrounding spaces. Empty text gives 0, and a minus after the digits makes the whole
        // text 0 rather than 45.
        QTest::newRow("SR") << "SR" << 125 << 105;
        QTest::newRow("sr padded") << " sr" << 125 << 105;
        QTest::newRow("number") << "45 " << 45 << 45;
        QTest::newRow("negative") << "-10" << -10 << -10;
        QTest::newRow("empty") << "" << 0 << 0;
        QTest::newRow("minus after digits") << "45-" << 0 << 0;
    }
    void values()
    {
        QFETCH(QString, text);
        QFETCH(int, window);
        QFETCH(int, analysis);
        // The one-argument call uses the window scale.
        QCOMPARE(AC::value(text), window);
        QCOMPARE(AC::value(text, AC::Scale::Analysis), analysis);
    }

    void averagesAndCategories_data()
    {
        QTest::addColumn<AC::EarTexts>("ear");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<QString>("category");
        // Low average is of 500, 1k and 2k (slots 1–3), high of 3k, 4k and 6k (slots 4–6), cut
        // toward zero: (35+30+30)/3 = 31.67 gives 31, just past the 30 that stays normal, and
        // (-10-10-5)/3 = -8.33 gives -8.
        QTest::newRow("31 is a reduction")
            << ear({"0", "35", "30", "30", "0", "0", "0", "0"}) << 31 << 0 << "Redução mínima";
        QTest::newRow("30 stays normal") << ear({"0", "30", "30", "30", "0", "0", "0", "0"}) << 30 << 0 << "CA Normal";
        QTest::newRow("26 truncated") << ear({"0", "25", "25", "30", "25", "25", "30", "0"}) << 26 << 26 << "CA Normal";
        QTest::newRow("-5") << ear({"0", "-10", "-5", "0", "-10", "-10", "-5", "0"}) << -5 << -8 << "CA Normal";
        // Rows 50/51, 70/71 and 90/91 fix each category's upper bound as inclusive: 50 is still
        // minimal, 51 already medium.
        QTest::newRow("50") << ear({"0", "50", "50", "50", "0", "0", "0", "0"}) << 50 << 0 << "Redução mínima";
        QTest::newRow("51") << ear({"0", "50", "50", "53", "0", "0", "0", "0"}) << 51 << 0 << "Redução média";
        QTest::newRow("70") << ear({"0", "70", "70", "70", "0", "0", "0", "0"}) << 70 << 0 << "Redução média";
        QTest::newRow("71") << ear({"0", "70", "70", "73", "0", "0", "0", "0"}) << 71 << 0 << "Redução máxima";
        QTest::newRow("90") << ear({"0", "90", "90", "90", "0", "0", "0", "0"}) << 90 << 0 << "Redução máxima";
        QTest::newRow("91") << ear({"0", "90", "90", "93", "0", "0", "0", "0"}) << 91 << 0 << "Perda da audição";
        // With SR counted as 125 the low average is 125, and the high one is (125+0+0)/3 = 41.
        QTest::newRow("SR at 125") << ear({"0", "SR", "SR", "SR", "SR", "0", "0", "0"}) << 125 << 41
                                   << "Perda da audição";
    }
    void averagesAndCategories()
    {
        QFETCH(AC::EarTexts, ear);
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(QString, category);
        const AC::EarValues v = AC::values(ear);
        QCOMPARE(AC::lowAverage(v), low);
        QCOMPARE(AC::highAverage(v), high);
        QCOMPARE(AC::category(low), category);
        // Analysis category names match the window ones except that the normal band reads
        // 'Normal'.
        if (category == QLatin1String("CA Normal"))
            QCOMPARE(AC::analysisCategory(low), QStringLiteral("Normal"));
        else
            QCOMPARE(AC::analysisCategory(low), category);
    }

    void diagnosis_data()
    {
        QTest::addColumn<AC::EarTexts>("right");
        QTest::addColumn<AC::EarTexts>("left");
        QTest::addColumn<QString>("text");
        // Every row starts from 20 dB at all frequencies in both ears, so each differs from the
        // normal case only in the thresholds it raises.
        const AC::EarTexts twenty = flat("20");
        QTest::newRow("normal") << twenty << twenty << "Normal";
        QTest::newRow("notch at 4 kHz") << with(twenty, AC::F4k, "40") << twenty << "Sugestiva de PAINPSE";
        QTest::newRow("loss at 500 Hz") << with(twenty, AC::F500, "40") << twenty << "Alterada";
        QTest::newRow("both, then mixed")
            << with(with(twenty, AC::F1k, "50"), AC::F4k, "40") << twenty << "Disacusia Mista";
        // The 'q' rows show that a raised 2 kHz together with a 4 kHz notch gives a mixed loss at
        // 40 but not when every value sits at 25, and that a 4 kHz equal to the 2 kHz value (both
        // 40) still reads as the notch.
        QTest::newRow("q from the other ear's 2 kHz")
            << with(with(twenty, AC::F2k, "40"), AC::F4k, "30") << twenty << "Disacusia Mista";
        QTest::newRow("q at 25 is no mixed loss")
            << with(flat("25"), AC::F4k, "30") << flat("25") << "Sugestiva de PAINPSE";
        QTest::newRow("notch equal to q")
            << with(with(twenty, AC::F2k, "40"), AC::F4k, "40") << twenty << "Sugestiva de PAINPSE";
        QTest::newRow("q at 120") << with(twenty, AC::F250, "120") << twenty << "Alterada";
        // SR at 250 Hz gives a different text from 120 there, even though SR reads as 125 on the
        // window scale.
        QTest::newRow("SR at 250 Hz") << with(twenty, AC::F250, "SR") << twenty << "Anormal não ocupaiconal";
        // The notch text also comes from the left ear alone, here at 6 kHz.
        QTest::newRow("left ear alone") << twenty << with(twenty, AC::F6k, "45") << "Sugestiva de PAINPSE";
    }
    void diagnosis()
    {
        QFETCH(AC::EarTexts, right);
        QFETCH(AC::EarTexts, left);
        QFETCH(QString, text);
        QCOMPARE(AC::suggestedDiagnosis(AC::values(right), AC::values(left)), text);
    }

    void comparison()
    {
        const AC::EarTexts ref = flat("20");
        // 10 dB worse at 4 kHz is not enough; 15 dB is, and it is a worsening.
        auto c = AC::compare({with(ref, AC::F4k, "30"), ref}, {ref, ref});
        QVERIFY(!c.blink[AC::Right][AC::F4k]);
        QVERIFY(c.red[AC::Right][AC::F4k]);
        QVERIFY(!c.worsening);
        c = AC::compare({with(ref, AC::F4k, "35"), ref}, {ref, ref});
        QVERIFY(c.blink[AC::Right][AC::F4k]);
        QVERIFY(c.worsening);

        // 8 kHz and the low average blink without making a worsening; 250 Hz never blinks.
        AC::EarTexts low = with(with(with(with(ref, AC::F8k, "40"), AC::F500, "30"), AC::F1k, "30"), AC::F2k, "30");
        // 250 Hz is raised by 40 dB yet only sets red. The low average (30+30+30)/3 = 30 against
        // 20 sets lowBlink, but neither it nor the 8 kHz blink makes worsening true, unlike the 4
        // kHz case above.
        low[AC::F250] = QStringLiteral("60");
        c = AC::compare({low, ref}, {ref, ref});
        QVERIFY(c.blink[AC::Right][AC::F8k]);
        QVERIFY(!c.blink[AC::Right][AC::F250]);
        QVERIFY(c.red[AC::Right][AC::F250]);
        QVERIFY(c.lowBlink[AC::Right]);
        QVERIFY(!c.worsening);

        // High averages 20 → 30 blink on both ears (the same rule for all four averages).
        const AC::EarTexts high = with(with(with(ref, AC::F3k, "30"), AC::F4k, "30"), AC::F6k, "30");
        c = AC::compare({high, high}, {ref, ref});
        // referenceHigh is the reference's high average, (20+20+20)/3 = 20. The current 30 is 10
        // above it and blinks, and here that does count as a worsening.
        QCOMPARE(c.referenceHigh[AC::Right], std::optional<int>(20));
        QVERIFY(c.highBlink[AC::Right]);
        QVERIFY(c.highBlink[AC::Left]);
        QVERIFY(c.worsening);

        // An empty reference value is not compared, and its average needs 2 and 6 kHz.
        AC::EarTexts gaps = with(with(ref, AC::F4k, ""), AC::F2k, "");
        // With 4 kHz and 2 kHz empty in the reference, the right 4 kHz gets neither flag and
        // referenceLow is absent. referenceHigh still exists as (20+0+20)/3 = 13, the empty 4 kHz
        // counting as 0, and the current (20+60+20)/3 = 33 blinks against it.
        c = AC::compare({with(ref, AC::F4k, "60"), ref}, {gaps, ref});
        QVERIFY(!c.blink[AC::Right][AC::F4k]);
        QVERIFY(!c.red[AC::Right][AC::F4k]);
        QVERIFY(!c.referenceLow[AC::Right]);
        QCOMPARE(c.referenceHigh[AC::Right], std::optional<int>(13));
        QVERIFY(c.highBlink[AC::Right]);

        // "SR" on both sides: 125 is not worse than 125 + 10.
        c = AC::compare({with(ref, AC::F4k, "SR"), ref}, {with(ref, AC::F4k, "sr"), ref});
        QVERIFY(!c.blink[AC::Right][AC::F4k]);
        QVERIFY(c.red[AC::Right][AC::F4k]);
    }

    void codes()
    {
        // originFor ignores case ('c' reads as 'C') and returns a null QChar for a letter outside
        // its table.
        QCOMPARE(AC::originFor(QLatin1Char('A')), QLatin1Char('M'));
        QCOMPARE(AC::originFor(QLatin1Char('c')), QLatin1Char('N'));
        QCOMPARE(AC::originFor(QLatin1Char('I')), QLatin1Char('O'));
        QVERIFY(AC::originFor(QLatin1Char('Z')).isNull());
        QCOMPARE(AC::situationAfterConclusion(1), QLatin1Char('I'));
        QCOMPARE(AC::situationAfterConclusion(2), QLatin1Char('E'));
        QCOMPARE(AC::situationAfterOrigin(1, true), QLatin1Char('I'));
        QCOMPARE(AC::situationAfterOrigin(3, true), QLatin1Char('A'));
        QCOMPARE(AC::situationAfterOrigin(3, false), QLatin1Char('E'));
        // The one-argument conclusionText uses its default place; the Analysis place can give a
        // different text, or none, for the same code.
        QCOMPARE(AC::conclusionText(QLatin1Char('B')), QStringLiteral("Anormal não ocupacional"));
        QCOMPARE(AC::conclusionText(QLatin1Char('E'), AC::Place::Analysis), QStringLiteral("PAINPSE Leve"));
        QVERIFY(AC::conclusionText(QLatin1Char('I'), AC::Place::Analysis).isEmpty());
        QCOMPARE(AC::situationText(QLatin1Char('I'), AC::Place::Report), QStringLiteral("Avaliação Incial"));
        QCOMPARE(AC::situationText(QLatin1Char('I'), AC::Place::Analysis), QStringLiteral("Avaliação Inicial"));
    }

    void analysis_data()
    {
        QTest::addColumn<QString>("at3k");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("situationMark");
        // Only the right 3 kHz changes from the reference 20: 35 reads as change '15' and 30 as
        // '.', and SR counts 105 on the analysis scale, so 105 - 20 = 85. situationMark is set for
        // a significant change under 'E' and stays off under 'A'.
        QTest::newRow("15 dB is significant") << "35"
                                              << "E"
                                              << "15" << true;
        QTest::newRow("10 dB is not") << "30"
                                      << "E"
                                      << "." << false;
        QTest::newRow("worsening recorded") << "35"
                                            << "A"
                                            << "15" << false;
        QTest::newRow("SR counts 105") << "SR"
                                       << "E"
                                       << "85" << true;
    }
    void analysis()
    {
        QFETCH(QString, at3k);
        QFETCH(QString, situation);
        QFETCH(QString, change);
        QFETCH(bool, situationMark);
        const AC::EarTexts ref = flat("20");
        AC::EarTexts now = ref;
        now[AC::F3k] = at3k;
        const AC::Analysis a = AC::analyse({now, ref}, {ref, ref}, situation.at(0));
        // change has no 250 Hz slot: its index counts from F500, so 3 kHz sits at F3k - F500.
        QCOMPARE(AC::Analysis::changeText(a.change[AC::Right][AC::F3k - AC::F500]), change);
        QCOMPARE(a.situationMark, situationMark);
    }

    void analysisAverageAlert()
    {
        const AC::EarTexts ref = flat("20");
        // High average 20 → 29 (9 dB) is no alert; 20 → 30 is, marked unless recorded.
        AC::EarTexts now = with(with(with(ref, AC::F3k, "29"), AC::F4k, "29"), AC::F6k, "29");
        // The raised values sit in the left ear, so the average alert is not limited to the right
        // one.
        QVERIFY(!AC::analyse({ref, now}, {ref, ref}, QLatin1Char('E')).averageAlert);
        now = with(with(with(ref, AC::F3k, "30"), AC::F4k, "30"), AC::F6k, "30");
        const AC::Analysis a = AC::analyse({ref, now}, {ref, ref}, QLatin1Char('E'));
        QVERIFY(a.averageAlert);
        QVERIFY(a.averageMark);
        // Under situation 'd' the same 10 dB alert gives no mark.
        QVERIFY(!AC::analyse({ref, now}, {ref, ref}, QLatin1Char('d')).averageMark);
    }
};

// QTEST_APPLESS_MAIN runs the slots without creating any Qt application object.
QTEST_APPLESS_MAIN(AudioClassifierTest)
#include "AudioClassifierTest.moc"
