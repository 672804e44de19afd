/*
 * Checks how ExamRequestDocument lays out its exam checklist on a landscape page recorded by
 * RecordingCanvas. Each test builds request data from a fixed ten-entry catalogue and may add rows
 * or screen settings. It then draws through the draw helper and reads back the checkbox texts
 * found in the first column of each half. The cases cover which rows tick an entry, the second
 * copy that a settings value asks for, the X-ray layout, the shrinking pitch of a long catalogue
 * and the error returned for a non-numeric setting.
 */
#include "exam/ExamRequestDocument.h"
#include "core/Session.h"
#include "printing/RecordingCanvas.h"
#include "printing/ScreenTextMap.h"

#include <QApplication>
#include <QTest>

using namespace quelvo;

namespace {

// Landscape A4 at 600 dpi: half 3507, L = 3507 − 3204 + 3u = 375, R = 3507 + 10u = 3747.
constexpr int kL = 375;
// Since 3u = 375 − 303 = 72, u is 24 pixels, and R lies 240 pixels right of the middle.
constexpr int kR = 3747;

// The catalogue is in neither key order nor name order, so the check that ACUIDADE VISUAL prints
// first can only pass if entries are sorted by name.
ExamRequestData request()
{
    ExamRequestData d;
    d.name = QStringLiteral("JOSÉ DA SILVA");
    d.recordNumber = QStringLiteral("4711");
    d.company = QStringLiteral("Metalúrgica Boa Vista");
    d.today = QDate(2025, 3, 10);
    d.catalogue = {{89, QStringLiteral("HEMOGRAMA")},
                   {87, QStringLiteral("AUDIOMETRIA")},
                   {88, QStringLiteral("ACUIDADE VISUAL")},
                   {93, QStringLiteral("ESPIROMETRIA")},
                   {97, QStringLiteral("ECG")},
                   {98, QStringLiteral("RX TÓRAX PA")},
                   {99, QStringLiteral("EEG")},
                   {120, QStringLiteral("GLICEMIA")},
                   {121, QStringLiteral("CONSULTA CARDIO")},
                   {122, QStringLiteral("URINA TIPO I")}};
    return d;
}

// Checkbox texts are split by exact x position. Texts in any other column, such as the second
// column of a long list, go into neither list.
struct Drawn
{
    QStringList left;  // texts at L (the first column of the left half)
    QStringList right; // texts at R
    // Every text item drawn, checkbox or not, kept for checks on font and position.
    QList<RecordedItem> items;
};

// Draws the document as one landscape job and splits the recorded texts. When draw returns an
// error the result stays empty, so the callers' size checks fail instead of reading a half-drawn
// page.
Drawn draw(ExamRequestDocument& doc, RecordingCanvas& canvas)
{
    canvas.setOrientation(QPageLayout::Landscape);
    canvas.beginJob(doc.title());
    const Status st = doc.draw(canvas);
    canvas.endJob();
    Drawn d;
    if (!st.ok())
        return d;
    d.items = canvas.itemsOfKind(RecordedItem::Kind::Text);
    for (const RecordedItem& item : d.items) {
        // Only checkbox entries begin with '['; titles, names and captions are skipped.
        if (!item.text.startsWith(u'['))
            continue;
        if (item.x1 == kL)
            d.left.append(item.text);
        else if (item.x1 == kR)
            d.right.append(item.text);
    }
    return d;
}

} // namespace

class ExamRequestDocumentTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The key alone does not decide the tick: key 121 stays unticked with buttons 71 and 82. Keys
    // 120 and 122 are ticked with buttons 0 and 70, while each listed key with button 1 is not.
    void ticks_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("laboratory exam") << 89 << 5 << true;
        QTest::newRow("no button counts as 0") << 120 << 0 << true;
        QTest::newRow("button 70") << 122 << 70 << true;
        QTest::newRow("procedure button 71") << 121 << 71 << false;
        QTest::newRow("procedure button 82") << 121 << 82 << false;
        for (int key : {87, 88, 93, 97, 98, 99})
            QTest::newRow(qPrintable(QStringLiteral("key %1").arg(key))) << key << 1 << false;
    }
    // Compares the static isTicked with the printed page for a single row. The left half shows the
    // entry's box ticked or blank, in bold when ticked, while the right half stays an unticked
    // copy of the whole catalogue.
    void ticks()
    {
        QFETCH(int, key);
        QFETCH(int, button);
        QFETCH(bool, ticked);
        ExamRequestData data = request();
        QString name;
        // Looks up the catalogue name for the key so that the expected box text can be built from
        // it.
        for (const auto& e : data.catalogue)
            if (e.key == key)
                name = e.name;
        // The X-ray exam under another name, so that the right half stays the blank form.
        data.rows = {{key, key == ExamRequestDocument::kXRayKey ? QStringLiteral("TÓRAX PA") : name, button}};
        QCOMPARE(ExamRequestDocument::isTicked(data, key), ticked);

        ExamRequestDocument doc(data, Session(), QString(), nullptr);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        const Drawn d = draw(doc, canvas);
        // All ten entries fit in the first column, so none moves to a second column out of the
        // helper's reach.
        QCOMPARE(d.left.size(), data.catalogue.size());
        // Walked by name: ACUIDADE VISUAL first.
        QVERIFY(d.left.first().endsWith(QStringLiteral("ACUIDADE VISUAL")));
        const QString tickedText = QStringLiteral("[  X  ] ") + name;
        QCOMPARE(d.left.contains(tickedText), ticked);
        QCOMPARE(d.left.contains(QStringLiteral("[       ] ") + name), !ticked);
        // The blank form's right half never carries ticks.
        QVERIFY(!d.right.contains(tickedText));
        QCOMPARE(d.right.size(), data.catalogue.size());
        if (ticked)
            QVERIFY(canvas.firstText(tickedText).font.bold);
    }

    // With no rows at all, every entry of the left half prints with the blank box.
    void noRowNoTick()
    {
        ExamRequestDocument doc(request(), Session(), QString(), nullptr);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        const Drawn d = draw(doc, canvas);
        QCOMPARE(d.left.size(), 10);
        for (const QString& text : d.left)
            QVERIFY(text.startsWith(QStringLiteral("[       ] ")));
    }

    // A copies value of 2, padded with spaces, in the settings row turns the right half into a
    // second copy of the left with the same ticks. This happens even though the rows hold the
    // X-ray row that xRayAlone uses.
    void twoCopiesBeatAnXRayRow()
    {
        ExamRequestData data = request();
        data.rows = {{98, QStringLiteral("RX TÓRAX PA"), 1}, {89, QStringLiteral("HEMOGRAMA"), 5}};
        ScreenTextMap screens;
        screens.set(ExamRequestDocument::kSettingsRow, ScreenField::PrtPosV, QStringLiteral(" 2 "));
        ExamRequestDocument doc(data, Session(), QString(), &screens);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        const Drawn d = draw(doc, canvas);
        QCOMPARE(d.right, d.left);
        QVERIFY(d.right.contains(QStringLiteral("[  X  ] HEMOGRAMA")));
        // The copy captions: the laboratory one appears once, and the employee one, carrying the
        // worker's name, starts at R.
        QCOMPARE(canvas.textItems(QStringLiteral("1ª via do laboratório.")).size(), 1);
        QCOMPARE(canvas.firstText(QStringLiteral("2ª via do funcionário JOSÉ DA SILVA")).x1, kR);
        // No large X-ray name.
        for (const RecordedItem& item : d.items)
            QVERIFY(item.font.size != 11);
    }

    // An X-ray row on its own switches the mode to XRay. Its checkbox stays blank at L and the
    // right half has no checklist. Instead the right half shows the exam name once, in size 11, at
    // a fixed point, while the worker's name line appears in both halves.
    void xRayAlone()
    {
        ExamRequestData data = request();
        data.rows = {{98, QStringLiteral("RX TÓRAX PA"), 1}};
        ExamRequestDocument doc(data, Session(), QString(), nullptr);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        const Drawn d = draw(doc, canvas);
        QCOMPARE(ExamRequestDocument::mode(data, 0), ExamRequestDocument::Mode::XRay);
        QVERIFY(d.left.contains(QStringLiteral("[       ] RX TÓRAX PA")));
        QVERIFY(d.right.isEmpty());
        const QList<RecordedItem> large = canvas.textItems(QStringLiteral("RX TÓRAX PA"));
        QCOMPARE(large.size(), 1);
        QCOMPARE(QPoint(large.first().x1, large.first().y1), QPoint(4404, 2481));
        QCOMPARE(large.first().font.size, 11);
        QCOMPARE(canvas.textItems(QStringLiteral("NOME: JOSÉ DA SILVA")).size(), 2);
    }

    // At the stored pitch the 126 entries would need seven columns, four of them over the
    // other half; the pitch comes down until three columns of 42 hold them.
    void longCatalogueKeepsToItsHalf()
    {
        // Names are zero-padded, so sorting by name keeps the index order.
        ExamRequestData data = request();
        data.catalogue.clear();
        for (int i = 0; i < 126; ++i)
            data.catalogue.append({200 + i, QStringLiteral("EXAME %1").arg(i, 3, 10, QLatin1Char('0'))});
        ExamRequestDocument doc(data, Session(), QString(), nullptr);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        const Drawn d = draw(doc, canvas);
        // A pitch of 44 gives three columns of 42. The columns stand 960 pixels apart, which is
        // 40u at u = 24.
        QCOMPARE(doc.pitch(), 44);
        QCOMPARE(doc.leftOutEntries(), 0);
        QVERIFY(doc.leftOutMessage().isEmpty());
        // Counts left-half entries per column x. The test x1 < 3507 keeps the right half's copy
        // out of the count.
        QMap<int, int> columns;
        for (const RecordedItem& item : d.items)
            if (item.text.startsWith(u'[') && item.x1 < 3507)
                ++columns[item.x1];
        QCOMPARE(columns.keys(), (QList<int>{kL, kL + 960, kL + 1920}));
        QCOMPARE(columns.values(), (QList<int>{42, 42, 42}));

        // Far more than fits even at the smallest pitch: the rest is counted, not printed.
        for (int i = 126; i < 400; ++i)
            data.catalogue.append({200 + i, QStringLiteral("EXAME %1").arg(i)});
        ExamRequestDocument crowded(data, Session(), QString(), nullptr);
        RecordingCanvas canvas2(600, 600, RecordingCanvas::a4PrintableArea(600));
        const Drawn d2 = draw(crowded, canvas2);
        QVERIFY(crowded.leftOutEntries() > 0);
        // Each printed entry must end at least 240 pixels (10u) before the middle, and printed
        // plus left-out entries must add up to all 400.
        int printedLeft = 0;
        for (const RecordedItem& item : d2.items)
            if (item.text.startsWith(u'[') && item.x1 < 3507) {
                ++printedLeft;
                QVERIFY(item.x1 + item.textWidth <= 3507 - 240);
            }
        QCOMPARE(printedLeft + crowded.leftOutEntries(), 400);
        QVERIFY(crowded.leftOutMessage().contains(QString::number(crowded.leftOutEntries())));
    }

    // A non-numeric screen-position value makes draw fail with a message that names the field in
    // capitals. The job is run by hand here because the draw helper drops the status.
    void nonNumericSettingStops()
    {
        ScreenTextMap screens;
        screens.set(ExamRequestDocument::kSettingsRow, ScreenField::ScrPosV, QStringLiteral("cem"));
        ExamRequestDocument doc(request(), Session(), QString(), &screens);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        canvas.setOrientation(QPageLayout::Landscape);
        canvas.beginJob(doc.title());
        const Status st = doc.draw(canvas);
        canvas.endJob();
        QVERIFY(!st.ok());
        QVERIFY(st.error().text().contains(QStringLiteral("SCRPOSV")));
    }
};

QTEST_MAIN(ExamRequestDocumentTest)
#include "ExamRequestDocumentTest.moc"
