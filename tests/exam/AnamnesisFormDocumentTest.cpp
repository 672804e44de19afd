#include "exam/AnamnesisFormDocument.h"
#include "printing/PrintMath.h"
#include "printing/RecordingCanvas.h"

#include <QApplication>
#include <QTest>

using namespace quelvo;

// The blank anamnesis form keeps its physical layout on every printer: frames from
// half − 3.8 in to trunc(left + 7.8 in), labels and rules at whole units from the top and from
// the left end e of the 8 inches centred on the page, so they stay inside the frames.
class AnamnesisFormDocumentTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layout_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("edge");
        // A4 printable area 4962 px wide at 600 dpi: half 2481, left 2481 − 2280, R 201 + 4680,
        // e = 2481 − 2400.
        QTest::newRow("600 dpi") << 600 << 201 << 4881 << 24 << 81;
        // 2481 px at 300 dpi: half round(1240.5) = 1240 (to even), left 1240 − 1140, e 1240 − 1200.
        QTest::newRow("300 dpi") << 300 << 100 << 2440 << 12 << 40;
    }
    void layout()
    {
        QFETCH(int, dpi);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(int, unit);
        QFETCH(int, edge);
        RecordingCanvas canvas(dpi, dpi, RecordingCanvas::a4PrintableArea(dpi));
        AnamnesisFormDocument form(QStringLiteral("Clínica São João"));
        QVERIFY(canvas.beginJob(form.title()));
        QVERIFY(form.draw(canvas).ok());
        canvas.endJob();

        const QList<RecordedItem> frames = canvas.itemsOfKind(RecordedItem::Kind::Rect);
        QCOMPARE(frames.size(), 3);
        QCOMPARE(frames.at(0).rect(), QRect(QPoint(left, 18 * unit), QPoint(right - 1, 82 * unit - 1)));
        QCOMPARE(frames.at(1).y1, 90 * unit);
        QCOMPARE(frames.at(2).y2, canvas.pageHeight());
        QCOMPARE(frames.at(0).pen.width, qRound(dpi / 80.0));

        // 26 writing rules across the frames, then 15 separators.
        const QList<RecordedItem> lines = canvas.itemsOfKind(RecordedItem::Kind::Line);
        QCOMPARE(lines.size(), 26 + 15);
        QCOMPARE(lines.at(0).y1, 34 * unit);
        QCOMPARE(lines.at(0).x1, left);
        QCOMPARE(lines.at(0).x2, right);
        QCOMPARE(lines.at(25).y1, (162 + 8 * 13) * unit);
        const RecordedItem lastSeparator = lines.last();
        QCOMPARE(QRect(QPoint(lastSeparator.x1, lastSeparator.y1), QPoint(lastSeparator.x2, lastSeparator.y2)),
                 QRect(QPoint(edge + 175 * unit, 90 * unit), QPoint(edge + 175 * unit, 106 * unit)));

        const RecordedItem company = canvas.firstText(QStringLiteral("Empresa"));
        QCOMPARE(QPoint(company.x1, company.y1), QPoint(edge + 6 * unit, 22 * unit));
        // Every label starts inside the frames.
        for (const RecordedItem& item : canvas.itemsOfKind(RecordedItem::Kind::Text))
            if (item.font.size == 6)
                QVERIFY2(item.x1 > left && item.x1 + item.textWidth < right, qPrintable(item.text));
        QCOMPARE(company.font.size, 6);
        const RecordedItem others = canvas.firstText(QStringLiteral("Obs:"));
        QCOMPARE(QPoint(others.x1, others.y1), QPoint(edge + 6 * unit, 195 * unit));
        QCOMPARE(canvas.textItems(QStringLiteral("Cart. Profissional\\Expedidor")).size(), 1);

        // The practice's name one line (of 16 points) from the top, the title 1/20 line below it,
        // both centred on the page.
        const RecordedItem practice = canvas.firstText(QStringLiteral("Clínica São João"));
        const RecordedItem title = canvas.firstText(AnamnesisFormDocument::kTitle);
        QCOMPARE(practice.font.size, 16);
        QCOMPARE(title.font.size, 10);
        const int line16 = practice.y1;
        QVERIFY(line16 > 0);
        QCOMPARE(title.y1, line16 + line16 + qRound(line16 / 20.0));
        const int half = left + roundHalfEven(dpi * 3.8);
        QCOMPARE(title.x1, half - roundHalfEven(title.textWidth / 2.0));
    }

    void withoutPracticeNameOnlyTheTitle()
    {
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        AnamnesisFormDocument form{QString()};
        QVERIFY(canvas.beginJob(form.title()));
        QVERIFY(form.draw(canvas).ok());
        canvas.endJob();
        QCOMPARE(canvas.texts().first(), AnamnesisFormDocument::kTitle);
        QCOMPARE(canvas.texts().size(), AnamnesisFormDocument::labels().size() + 1);
    }
};

QTEST_MAIN(AnamnesisFormDocumentTest)
#include "AnamnesisFormDocumentTest.moc"
