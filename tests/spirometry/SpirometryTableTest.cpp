/*
 * Tests how SpirometryTable cuts device output into rows. row(n, line) reads fixed character
 * columns chosen by the row number, giving a label, a unit and two values, and rows() applies it
 * to each line of stored RTF text. Labels and units follow from the row number, except row 0,
 * whose label and values are read from the line.
 */
#include "spirometry/SpirometryTable.h"

#include "core/RtfText.h"

#include <QTest>

using namespace quelvo;

// Lets SpirometryRow be used as a QTest data column.
Q_DECLARE_METATYPE(SpirometryRow)

class SpirometryTableTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rows_data()
    {
        // The ruler below counts columns from 1. Row 0 has no unit, takes its label from the line
        // and reads a date and a time; the trailing XYZ lies past its columns and is ignored.
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("line");
        QTest::addColumn<SpirometryRow>("expected");
        //                                  1234567890123456789012345678901234567890
        QTest::newRow("0") << 0 << QStringLiteral("Pre  12/03/2024  08:15:00    XYZ")
                           << SpirometryRow{QStringLiteral("Pre"), QString(), QStringLiteral("12/03/2024"),
                                            QStringLiteral("08:15:00")};
        // FEV1 is row 4, in litres, with its two values read apart.
        QTest::newRow("4") << 4 << QStringLiteral("FEV1  3,21 3,45")
                           << SpirometryRow{QStringLiteral("FEV1"), QStringLiteral("L"), QStringLiteral("3,21"),
                                            QStringLiteral("3,45")};
        // Rows 15-19 share a character between their two values.
        QTest::newRow("15") << 15 << QStringLiteral("FEF25     ABCDEFGHI")
                            << SpirometryRow{QStringLiteral("FEF25"), QStringLiteral("L/s"), QStringLiteral("ABCDE"),
                                             QStringLiteral("EFGHI")};
        // As in row 15, A sits at column 11, so the first value is columns 11 to 15 (ABCDE) and
        // the second is 15 to 19 (EFGHI); both hold E.
        QTest::newRow("16") << 16 << QStringLiteral("FEF50     ABCDEFGHI")
                            << SpirometryRow{QStringLiteral("FEF50"), QStringLiteral("L/s"), QStringLiteral("ABCDE"),
                                             QStringLiteral("EFGHI")};
        QTest::newRow("17") << 17 << QStringLiteral("FEF75     ABCDEFGHI")
                            << SpirometryRow{QStringLiteral("FEF75"), QStringLiteral("L/s"), QStringLiteral("ABCDE"),
                                             QStringLiteral("EFGHI")};
        // Row 18 is in mL. With A at column 9, the values are columns 9 to 12 and 12 to 15,
        // sharing D.
        QTest::newRow("18") << 18 << QStringLiteral("EVol    ABCDEFG")
                            << SpirometryRow{QStringLiteral("EVol"), QStringLiteral("mL"), QStringLiteral("ABCD"),
                                             QStringLiteral("DEFG")};
        // Row 19 starts its values at column 7: they are columns 7 to 10 and 10 to 13, sharing D.
        QTest::newRow("19") << 19 << QStringLiteral("FIVC  ABCDEFG")
                            << SpirometryRow{QStringLiteral("FIVC"), QStringLiteral("L"), QStringLiteral("ABCD"),
                                             QStringLiteral("DEFG")};
        // The decimal comma of the maximum ventilation stays with its value.
        QTest::newRow("23 comma") << 23 << QStringLiteral("MVV(cal)        98,7 ")
                                  << SpirometryRow{QStringLiteral("MVV(cal)"), QStringLiteral("L/min"),
                                                   QStringLiteral("98,7"), QStringLiteral(",7")};
        // Without a comma, row 23 reads two separate whole values, 123 and 140.
        QTest::newRow("23 whole") << 23 << QStringLiteral("MVV(cal)      123 140")
                                  << SpirometryRow{QStringLiteral("MVV(cal)"), QStringLiteral("L/min"),
                                                   QStringLiteral("123"), QStringLiteral("140")};
        // A line that ends early gives what is there: "4," and an empty second value, with no
        // failure.
        QTest::newRow("short line") << 3 << QStringLiteral("FVC  4,")
                                    << SpirometryRow{QStringLiteral("FVC"), QStringLiteral("L"), QStringLiteral("4,"),
                                                     QString()};
        // An empty line on row 9 still gets the fixed PEF label and L/s unit, with empty values.
        QTest::newRow("empty line") << 9 << QString()
                                    << SpirometryRow{QStringLiteral("PEF"), QStringLiteral("L/s"), QString(),
                                                     QString()};
        // A row number past 23 gives an all-empty row, whatever the line holds.
        QTest::newRow("past the table") << 24 << QStringLiteral("anything at all") << SpirometryRow{};
    }

    void rows()
    {
        QFETCH(int, n);
        QFETCH(QString, line);
        QFETCH(SpirometryRow, expected);
        const SpirometryRow r = SpirometryTable::row(n, line);
        QCOMPARE(r.label, expected.label);
        QCOMPARE(r.unit, expected.unit);
        QCOMPARE(r.first, expected.first);
        QCOMPARE(r.second, expected.second);
    }

    // Line n of the stored rich text is row n.
    void storedTextLines()
    {
        // The blank third line still counts, so FVC's values land on row 3, not row 2.
        const QString stored = RtfText::fromPlainText(QStringLiteral("Pre  12/03/2024\nTEMPO 1\n\nFVC  4,50 4,20"));
        const QList<SpirometryRow> rows = SpirometryTable::rows(stored);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0).label, QStringLiteral("Pre"));
        QCOMPARE(rows.at(2).first, QString());
        QCOMPARE(rows.at(3).first, QStringLiteral("4,50"));
        QCOMPARE(rows.at(3).second, QStringLiteral("4,20"));
    }
};

QTEST_GUILESS_MAIN(SpirometryTableTest)
#include "SpirometryTableTest.moc"
