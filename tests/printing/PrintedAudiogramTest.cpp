#include "printing/PrintedAudiogram.h"

#include "printing/RecordingCanvas.h"

#include <QTest>

using namespace quelvo;

namespace {

constexpr int kU = 24;
constexpr int kOrigin = 81;

PrintedAudiogram::Placement placement()
{
    return {kOrigin, 3000, kU, kU, 4, 2};
}

QList<RecordedItem> linesIn(const RecordingCanvas& canvas, const QColor& colour)
{
    QList<RecordedItem> found;
    for (const RecordedItem& item : canvas.itemsOfKind(RecordedItem::Kind::Line))
        if (item.pen.color == colour)
            found.append(item);
    return found;
}

bool hasLine(const QList<RecordedItem>& lines, QPoint from, QPoint to)
{
    for (const RecordedItem& line : lines)
        if (QPoint(line.x1, line.y1) == from && QPoint(line.x2, line.y2) == to)
            return true;
    return false;
}

} // namespace

// The small audiogram of the exam documents: levels on the grid, "SR" at its fixed levels with
// an arrow, empty air thresholds at 0 dB, bone thresholds only where present.
class PrintedAudiogramTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noResponseIsPlottedAtItsLevelWithAnArrow_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("level");
        QTest::newRow("right 250 Hz") << 0 << 100;
        QTest::newRow("right 1 kHz") << 2 << 110;
        QTest::newRow("right 8 kHz") << 7 << 105;
        QTest::newRow("left 250 Hz") << 8 << 105;
        QTest::newRow("left 8 kHz") << 15 << 100;
    }
    void noResponseIsPlottedAtItsLevelWithAnArrow()
    {
        QFETCH(int, index);
        QFETCH(int, level);
        QCOMPARE(PrintedAudiogram::noResponseLevel(index), level);
        PrintedAudiogram::Thresholds thresholds;
        thresholds.air.fill(QStringLiteral("sr"));
        const PrintedAudiogram chart(thresholds, placement());
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        QVERIFY(canvas.beginJob(QStringLiteral("audiograma")));
        const int gridTop = chart.draw(canvas);
        canvas.endJob();

        const bool right = index < 8;
        const int x = chart.columnX(right, index % 8);
        const int y = chart.levelY(gridTop, level);
        const int b = kU - 4;
        if (right) {
            const QList<RecordedItem> circles = canvas.itemsOfKind(RecordedItem::Kind::Ellipse);
            QCOMPARE(circles.size(), 8);
            QCOMPARE(circles.at(index).rect(), QRect(x - b, y - b, 2 * b, 2 * b));
        }
        // The arrow's shaft: 10 pixels down from the symbol's foot.
        QVERIFY(hasLine(linesIn(canvas, right ? Qt::red : Qt::blue), QPoint(x, y + b), QPoint(x, y + b + 10)));
        QCOMPARE(canvas.pen().color, QColor(Qt::black));
    }

    // (trunc(G / v) + 2 × (level + 10) / 5) × v + p, held within −10 … 120.
    void levelsMapToTheGrid_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("steps"); // of 2v / 5 dB below −10
        QTest::newRow("-10") << -10 << 0;
        QTest::newRow("25") << 25 << 14;
        QTest::newRow("120") << 120 << 52;
        QTest::newRow("beyond the chart") << 130 << 52;
        QTest::newRow("above the chart") << -20 << 0;
    }
    void levelsMapToTheGrid()
    {
        QFETCH(int, level);
        QFETCH(int, steps);
        const PrintedAudiogram chart({}, placement());
        QCOMPARE(chart.levelY(1000, level), 1000 / kU * kU + steps * kU + 2);
    }

    void emptyAirAtZeroAndBoneOnlyWherePresent()
    {
        PrintedAudiogram::Thresholds thresholds;
        thresholds.bone[0] = QStringLiteral("30");
        thresholds.bone[4] = QStringLiteral("SR");
        const PrintedAudiogram chart(thresholds, placement());
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        QVERIFY(canvas.beginJob(QStringLiteral("audiograma")));
        const int gridTop = chart.draw(canvas);
        canvas.endJob();

        const int zero = chart.levelY(gridTop, 0);
        for (const RecordedItem& circle : canvas.itemsOfKind(RecordedItem::Kind::Ellipse))
            QCOMPARE((circle.y1 + circle.y2) / 2, zero);
        const QList<RecordedItem> red = linesIn(canvas, Qt::red);
        // "<" at 500 Hz, 30 dB; the 4 kHz "SR" 36v below the grid top, with its arrow.
        const int x500 = kOrigin + 11 * kU;
        const int y30 = chart.levelY(gridTop, 30);
        QVERIFY(hasLine(red, QPoint(x500, y30), QPoint(x500 + kU, y30 - kU)));
        const int x4k = kOrigin + 27 * kU;
        const int ySr = gridTop + 2 + 36 * kU;
        QVERIFY(hasLine(red, QPoint(x4k, ySr), QPoint(x4k + kU, ySr - kU)));
        // 7 joins of the air points, two strokes for each of the two bone symbols, one arrow.
        QCOMPARE(red.size(), 7 + 4 + 3);
        // The left ear has no bone threshold: its crosses and joins only.
        QCOMPARE(linesIn(canvas, Qt::blue).size(), 7 + 8 * 2);
    }
};

QTEST_MAIN(PrintedAudiogramTest)
#include "PrintedAudiogramTest.moc"
