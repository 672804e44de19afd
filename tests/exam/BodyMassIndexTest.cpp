/*
 * Checks the body-mass index read from typed weight and height texts: its formatted value, its
 * band name, and whether it was computed at all. It also pins the band limits and the checks that
 * flag an unusual height or weight. Each *_data table feeds its slot row by row through QFETCH.
 */
#include "exam/BodyMassIndex.h"

#include <QTest>

using namespace quelvo;

class BodyMassIndexTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reading_data()
    {
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        // 70 / 1,75² = 22,857 prints as 'IMC: 22,86', rounded to two places with a comma. 100 /
        // 2,00² = 25 prints with no decimals and already counts as Sobrepeso.
        QTest::newRow("normal") << "70"
                                << "1,75"
                                << "IMC: 22,86"
                                << "Peso normal";
        QTest::newRow("whole value") << "100"
                                     << "2,00"
                                     << "IMC: 25"
                                     << "Sobrepeso";
        // A point in the height reads the same as the comma.
        QTest::newRow("point typed") << "70"
                                     << "1.75"
                                     << "IMC: 22,86"
                                     << "Peso normal";
        // A zero, non-numeric or missing value gives no text, the kNotComputed label and no value.
        QTest::newRow("height 0") << "70"
                                  << "0"
                                  << "" << BodyMassIndex::kNotComputed;
        QTest::newRow("height not a number") << "70"
                                             << "abc"
                                             << "" << BodyMassIndex::kNotComputed;
        QTest::newRow("no weight") << ""
                                   << "1,75"
                                   << "" << BodyMassIndex::kNotComputed;
        // 45 / 1,80² = 13,89 and 140 / 1,70² = 48,44 reach the two end bands.
        QTest::newRow("severe thinness") << "45"
                                         << "1,80"
                                         << "IMC: 13,89"
                                         << "Magreza severa";
        QTest::newRow("severe obesity") << "140"
                                        << "1,70"
                                        << "IMC: 48,44"
                                        << "Obesidade severa";
    }
    void reading()
    {
        QFETCH(QString, weight);
        QFETCH(QString, height);
        QFETCH(QString, text);
        QFETCH(QString, label);
        const BodyMassIndex::Reading r = BodyMassIndex::compute(weight, height);
        QCOMPARE(r.text, text);
        QCOMPARE(r.label, label);
        // The optional value must be present exactly when a text was produced.
        QCOMPARE(r.value.has_value(), !text.isEmpty());
    }

    // Each band ends at its upper bound, inclusive.
    void bands_data()
    {
        QTest::addColumn<double>("imc");
        QTest::addColumn<QString>("label");
        // Limits are pinned from both sides: 15.99 is still severe and 16.00 moderate, 18.49 mild
        // and 18.50 normal, 39.99 obese and 40.00 severe.
        QTest::newRow("15.99") << 15.99 << "Magreza severa";
        QTest::newRow("16.00") << 16.00 << "Magreza moderada";
        QTest::newRow("16.99") << 16.99 << "Magreza moderada";
        QTest::newRow("18.49") << 18.49 << "Magreza branda";
        QTest::newRow("18.50") << 18.50 << "Peso normal";
        QTest::newRow("24.99") << 24.99 << "Peso normal";
        QTest::newRow("29.99") << 29.99 << "Sobrepeso";
        QTest::newRow("30.00") << 30.00 << "Obeso";
        QTest::newRow("39.99") << 39.99 << "Obeso";
        QTest::newRow("40.00") << 40.00 << "Obesidade severa";
    }
    void bands()
    {
        QFETCH(double, imc);
        QFETCH(QString, label);
        QCOMPARE(BodyMassIndex::bandName(BodyMassIndex::bandOf(imc)), label);
    }

    void typedValues_data()
    {
        QTest::addColumn<QString>("height");
        QTest::addColumn<bool>("tooTall");
        // Anything above 2,30 m is too tall, 2,31 included and 2,30 not; empty text isn't flagged.
        QTest::newRow("2,35") << "2,35" << true;
        QTest::newRow("2,31") << "2,31" << true;
        QTest::newRow("2,30") << "2,30" << false;
        QTest::newRow("1,75") << "1,75" << false;
        QTest::newRow("empty") << "" << false;
    }
    void typedValues()
    {
        QFETCH(QString, height);
        QFETCH(bool, tooTall);
        QCOMPARE(BodyMassIndex::heightTooTall(height), tooTall);
    }

    // Whole kilograms are the digits before the comma, however many there are.
    void weights_data()
    {
        QTest::addColumn<QString>("weight");
        QTest::addColumn<bool>("unusual");
        // Whole kilograms from 40 to 150 are usual: 38, 151, 1000 and 5,5 (5 kg) are flagged,
        // while 70,5 counts as 70 and empty text isn't flagged.
        QTest::newRow("38") << "38" << true;
        QTest::newRow("40") << "40" << false;
        QTest::newRow("70,5") << "70,5" << false;
        QTest::newRow("150") << "150" << false;
        QTest::newRow("151") << "151" << true;
        QTest::newRow("1000") << "1000" << true;
        QTest::newRow("5,5") << "5,5" << true;
        QTest::newRow("empty") << "" << false;
    }
    void weights()
    {
        QFETCH(QString, weight);
        QFETCH(bool, unusual);
        QCOMPARE(BodyMassIndex::weightUnusual(weight), unusual);
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication, without any GUI, before the slots run.
QTEST_GUILESS_MAIN(BodyMassIndexTest)
#include "BodyMassIndexTest.moc"
