/*
 * Tests the audiogram drawing: the mappings from click height to a dB text and from click x to a
 * column, the crosshair label, and the lines AudiogramPicture::draw emits. Drawing checks run draw
 * on a RecordingCanvas and inspect the recorded items, keeping only red lines, since these tests
 * set right-ear content only, and comparing them point for point. One check also draws empty
 * content on an ImageCanvas to see the frames as real pixels.
 */
#include "audiometry/AudiogramPicture.h"
#include "audiometry/AudiogramView.h"

#include "printing/ImageCanvas.h"
#include "printing/RecordingCanvas.h"

#include <QTest>

using namespace quelvo;

namespace {

using Kind = RecordedItem::Kind;
using Segment = std::pair<QPoint, QPoint>;

// Returns the recorded line items of one pen colour as endpoint pairs in recording order, so
// comparing against a list also checks drawing order.
QList<Segment> linesIn(const RecordingCanvas& canvas, const QColor& colour)
{
    QList<Segment> out;
    for (const RecordedItem& item : canvas.itemsOfKind(Kind::Line))
        if (item.pen.color == colour)
            out.append({QPoint(item.x1, item.y1), QPoint(item.x2, item.y2)});
    return out;
}

// Records one complete draw between beginJob and endJob on a canvas of kSize and returns it so
// callers can query its items.
RecordingCanvas drawn(const AudiogramPicture::Content& content)
{
    RecordingCanvas canvas(96, 96, AudiogramPicture::kSize);
    canvas.beginJob(QString());
    AudiogramPicture::draw(canvas, content);
    canvas.endJob();
    return canvas;
}

// Content with only the current exam's right-ear air and bone texts set; everything else keeps its
// defaults.
AudiogramPicture::Content rightEar(const AudioClassifier::EarTexts& air, const AudiogramPicture::BoneTexts& bone = {})
{
    AudiogramPicture::Content content;
    content.current.air[AudioClassifier::Right] = air;
    content.current.bone[AudioClassifier::Right] = bone;
    return content;
}

} // namespace

class AudiogramPictureTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The height of a click gives its value: one step of 5 dB every 10 pixels.
    void valueOfHeight_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("value");
        // Each band ends at 25 plus a multiple of 10. For example, y 100 lies past 95, eight steps
        // below -10, giving 30. Values stop at 110, and any y from 265 reads SR.
        QTest::newRow("0") << 0 << "-10";
        QTest::newRow("25") << 25 << "-10";
        QTest::newRow("26") << 26 << "-5";
        QTest::newRow("35") << 35 << "-5";
        QTest::newRow("36") << 36 << "0";
        QTest::newRow("100") << 100 << "30";
        QTest::newRow("255") << 255 << "105";
        QTest::newRow("256") << 256 << "110";
        QTest::newRow("264") << 264 << "110";
        QTest::newRow("265") << 265 << "SR";
        QTest::newRow("299") << 299 << "SR";
    }
    void valueOfHeight()
    {
        QFETCH(int, y);
        QFETCH(QString, value);
        QCOMPARE(AudiogramPicture::valueAt(y), value);
    }

    // The column under a click, both edges of a column included; nothing between columns.
    void columnOfX_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("column");
        // Columns 0 to 7 lie on the right panel, which ends after 213, and 8 to 15 on the left
        // panel from 285 to 468; a column minus 8 is the same frequency on the other ear.
        QTest::newRow("29 before 250 Hz") << 29 << -1;
        QTest::newRow("30 250 Hz right") << 30 << 0;
        QTest::newRow("40 250 Hz right") << 40 << 0;
        QTest::newRow("41 between") << 41 << -1;
        QTest::newRow("90 1 kHz") << 90 << 2;
        QTest::newRow("105 1 kHz") << 105 << 2;
        QTest::newRow("106 between") << 106 << -1;
        QTest::newRow("213 8 kHz right") << 213 << 7;
        QTest::newRow("214 past the panel") << 214 << -1;
        QTest::newRow("284 before left 250 Hz") << 284 << -1;
        QTest::newRow("285 250 Hz left") << 285 << 8;
        QTest::newRow("360 1 kHz left") << 360 << 10;
        QTest::newRow("468 8 kHz left") << 468 << 15;
        QTest::newRow("469 past the panel") << 469 << -1;
    }
    void columnOfX()
    {
        QFETCH(int, x);
        QFETCH(int, column);
        QCOMPARE(AudiogramPicture::columnAt(x), column);
    }

    void crossHairLabel()
    {
        // y 270 reads SR at x 100; at x 250, between the panels, no label is given even at that
        // height.
        QCOMPARE(AudiogramView::crossHairText(100, 100), QStringLiteral("30 dB"));
        QCOMPARE(AudiogramView::crossHairText(100, 270), QStringLiteral("SR"));
        QCOMPARE(AudiogramView::crossHairText(250, 270), QString());
    }

    // Bone 60 dB under air 30 dB is held at the air height (y 100), marked "v"; the right
    // ear's bone symbols stand at x 54, 84, 114, 138 and 160 (500 Hz to 4 kHz).
    void boneHeldAtAirHeight_data()
    {
        QTest::addColumn<int>("frequency");
        QTest::addColumn<int>("x");
        QTest::newRow("1 kHz") << int(AudioClassifier::F1k) << 84;
        QTest::newRow("2 kHz") << int(AudioClassifier::F2k) << 114;
    }
    void boneHeldAtAirHeight()
    {
        QFETCH(int, frequency);
        QFETCH(int, x);
        AudiogramPicture::BoneTexts bone;
        // Bone texts are indexed one lower than the air frequency, as the bone symbols begin at
        // 500 Hz.
        bone[frequency - 1] = QStringLiteral("60");
        AudioClassifier::EarTexts air;
        air[frequency] = QStringLiteral("30");
        const RecordingCanvas canvas = drawn(rightEar(air, bone));
        const QList<Segment> red = linesIn(canvas, Qt::red);
        const QPoint apex(x, 100);
        // Four red strokes at the air height: the symbol's two arms from the apex and the two
        // halves of the v mark under it.
        QVERIFY(red.contains(Segment(apex, QPoint(x + 4, 92))));
        QVERIFY(red.contains(Segment(apex, QPoint(x + 4, 108))));
        QVERIFY(red.contains(Segment(QPoint(x + 8, 107), QPoint(x + 4, 111))));
        QVERIFY(red.contains(Segment(QPoint(x + 4, 111), QPoint(x, 107))));
        // Nothing at the bone's own height.
        for (const Segment& s : red)
            QVERIFY(s.first.y() != 160 && s.second.y() != 160);
    }

    // Bone no worse than air by more than 15 dB keeps its height, without the mark.
    void boneAtItsHeight()
    {
        AudiogramPicture::BoneTexts bone;
        // 45 dB is only 15 worse than air 30, so the symbol stays at y 130, 30 pixels below the
        // air point, and the v stroke under it is absent.
        bone[1] = QStringLiteral("45");
        AudioClassifier::EarTexts air;
        air[AudioClassifier::F1k] = QStringLiteral("30");
        const QList<Segment> red = linesIn(drawn(rightEar(air, bone)), Qt::red);
        QVERIFY(red.contains(Segment(QPoint(84, 130), QPoint(88, 122))));
        QVERIFY(!red.contains(Segment(QPoint(92, 137), QPoint(88, 141))));
    }

    // The air line: a value off the levels keeps the height before it; "SR" goes to 260 (240 at
    // the edges); the current exam is left out when the changed field is empty.
    void airLine()
    {
        // Worked trace: 25 plots at x 35, y 90, and 20 at x 65, y 80. The off-level "7" at x 95
        // keeps y 80. "SR" at x 125 drops to 260. The empty fields are skipped, and the lower-case
        // "sr" in the last column goes to 240 at x 209.
        AudioClassifier::EarTexts air{QStringLiteral("25"),
                                      QStringLiteral("20"),
                                      QStringLiteral("7"),
                                      QStringLiteral("SR"),
                                      QString(),
                                      QString(),
                                      QString(),
                                      QStringLiteral("sr")};
        AudiogramPicture::Content content = rightEar(air);
        // With symbols off, the only red strokes are the air line's segments.
        content.symbols = false;
        QList<Segment> red = linesIn(drawn(content), Qt::red);
        const QList<Segment> expected{{QPoint(35, 90), QPoint(65, 80)},
                                      {QPoint(65, 80), QPoint(95, 80)},
                                      {QPoint(95, 80), QPoint(125, 260)},
                                      {QPoint(125, 260), QPoint(209, 240)}};
        QCOMPARE(red, expected);
        // With drawCurrent off, no red line is drawn at all.
        content.drawCurrent = false;
        QVERIFY(linesIn(drawn(content), Qt::red).isEmpty());
    }

    // The frames are rounded rectangles; the picture back end paints them.
    void framesOnPicture()
    {
        const RecordingCanvas canvas = drawn(AudiogramPicture::Content{});
        const QList<RecordedItem> frames = canvas.itemsOfKind(Kind::RoundedRect);
        // Two frames, one per panel; the first runs from (4,4) to (239,294) with radius 10.
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames[0].rect(), QRect(QPoint(4, 4), QPoint(239, 294)));
        QCOMPARE(frames[0].radius, 10);

        ImageCanvas image(AudiogramPicture::kSize);
        QVERIFY(image.beginJob(QString()));
        AudiogramPicture::draw(image, AudiogramPicture::Content{});
        image.endJob();
        QCOMPARE(image.image().size(), AudiogramPicture::kSize);
        // x 4 lies on the first frame's left edge, so it is dark; x 250 is past that frame's right
        // edge at 239 and stays white.
        QVERIFY(qGray(image.image().pixel(4, 150)) < 128);            // the frame's left edge
        QCOMPARE(image.image().pixel(250, 150), qRgb(255, 255, 255)); // between the panels
    }
};

QTEST_MAIN(AudiogramPictureTest)
#include "AudiogramPictureTest.moc"
