/*
 * Checks SpirometryDisplay's text and colour helpers as pure functions. Data rows drive the
 * height, weight and shade conversions, and single calls cover the smoking line and a shade taken
 * from the palette. Height and weight take decimal-comma strings and return whole numbers as text,
 * or an empty string when the input does not parse.
 */
#include "spirometry/SpirometryDisplay.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTest>

using namespace quelvo;

class SpirometryDisplayTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void height_data()
    {
        QTest::addColumn<QString>("altura");
        QTest::addColumn<QString>("shown");
        // Metres become centimetres, so 1,75 shows as 175.
        QTest::newRow("1,75") << QStringLiteral("1,75") << QStringLiteral("175");
        // In binary floating point 2,20 x 100 is a hair above 220.
        QTest::newRow("2,20") << QStringLiteral("2,20") << QStringLiteral("220");
        QTest::newRow("1,10") << QStringLiteral("1,10") << QStringLiteral("110");
        // A dot is also read as the decimal point, and the third decimal carries 1.755 up to 176.
        QTest::newRow("rounded up") << QStringLiteral("1.755") << QStringLiteral("176");
        QTest::newRow("one decimal") << QStringLiteral("1,8") << QStringLiteral("180");
        // Blank or unparsable input gives a null string, not 0.
        QTest::newRow("empty") << QStringLiteral("    ") << QString();
        QTest::newRow("not a number") << QStringLiteral("1,7x") << QString();
    }

    void height()
    {
        QFETCH(QString, altura);
        QFETCH(QString, shown);
        QCOMPARE(SpirometryDisplay::heightText(altura), shown);
    }

    void weight_data()
    {
        QTest::addColumn<QString>("peso");
        QTest::addColumn<QString>("shown");
        // The fraction is dropped, so 72,5 shows as 72, while height's 1.755 rounds up.
        QTest::newRow("72,5") << QStringLiteral("72,5") << QStringLiteral("72");
        QTest::newRow("105,0") << QStringLiteral("105,0") << QStringLiteral("105");
        QTest::newRow("empty") << QString() << QString();
    }

    void weight()
    {
        QFETCH(QString, peso);
        QFETCH(QString, shown);
        QCOMPARE(SpirometryDisplay::weightText(peso), shown);
    }

    void smoking()
    {
        // Only "Sim" uses the count; "Ex." and "Não" give fixed sentences, and the 5 passed with
        // "Não" is ignored.
        QCOMPARE(SpirometryDisplay::smokingLine(QStringLiteral("Sim"), QStringLiteral("20")),
                 QStringLiteral("Fuma 20 cigarros/dia"));
        QCOMPARE(SpirometryDisplay::smokingLine(QStringLiteral("Ex."), QString()), QStringLiteral("Ex fumante."));
        QCOMPARE(SpirometryDisplay::smokingLine(QStringLiteral("Não"), QStringLiteral("5")),
                 QString::fromUtf8("Não fumante."));
    }

    // Each channel darkens by itself: nothing borrows from the next channel and nothing goes
    // below zero.
    void shades_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("groups");
        QTest::addColumn<QColor>("panel");
        // Groups are 16 darker and the panel 5 darker on each channel, so 255 gives 239 and 250.
        QTest::newRow("white") << QStringLiteral("clWhite") << QColor(239, 239, 239) << QColor(250, 250, 250);
        QTest::newRow("red") << QStringLiteral("clRed") << QColor(239, 0, 0) << QColor(250, 0, 0);
        // $00030A14: blue 3, green 10, red 20.
        QTest::newRow("near black") << QStringLiteral("$00030A14") << QColor(4, 0, 0) << QColor(15, 5, 0);
        // An empty colour name gives invalid colours for both shades.
        QTest::newRow("none") << QString() << QColor() << QColor();
    }

    void shades()
    {
        QFETCH(QString, text);
        QFETCH(QColor, groups);
        QFETCH(QColor, panel);
        const SpirometryDisplay::Shades s = SpirometryDisplay::shades(text);
        QCOMPARE(s.groups, groups);
        QCOMPARE(s.panel, panel);
    }

    void systemColourShade()
    {
        // clBtnFace resolves to the active Button colour of the application palette, so the
        // expected shades are worked out from that colour rather than fixed.
        const QColor window = QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
        const SpirometryDisplay::Shades s = SpirometryDisplay::shades(QStringLiteral("clBtnFace"));
        QVERIFY(s.groups.isValid());
        QCOMPARE(s.groups, SpirometryDisplay::darker(window, 16));
        // Only the panel's red channel is checked, with the same clamp at zero.
        QCOMPARE(s.panel.red(), std::max(window.red() - 5, 0));
    }
};

QTEST_MAIN(SpirometryDisplayTest)
#include "SpirometryDisplayTest.moc"
