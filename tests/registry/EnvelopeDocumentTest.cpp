/*
 * Tests how the envelope's front is drawn on a RecordingCanvas, which records each text, frame and
 * image with its device position so the tests can compare coordinates. Each test starts from
 * worker() and screens(), changes what it checks, builds an EnvelopeDocument and draws it through
 * drawOn(). Positions are in 600 dpi device units and are written as the text column kX plus
 * multiples of u and v. The screen rows supply both the printed contents list and the adjustments
 * for each block.
 */
#include "registry/EnvelopeDocument.h"

#include "printing/RecordingCanvas.h"
#include "printing/ScreenTextMap.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace quelvo;

namespace {

// Landscape A4 at 600 dpi, 7014 × 4962: centre 3507, the envelope from 303 to 6711, u = v = 24;
// with V = 45 and H = 50 the text column starts at 303 + 53 × 24.
constexpr int kX = 1575;
// Horizontal unit u in device pixels, so that 25 * kU is 600 pixels.
constexpr int kU = 24;
constexpr int kV = 24;

// Accented, mixed-case names check the upper-casing: "Aço Forte" must print as "AÇO FORTE". The
// empty seventh sender field makes the telephone line join the telephone and the e-mail.
EnvelopeData worker()
{
    EnvelopeData d;
    d.title = QStringLiteral("CLÍNICA SÃO JOÃO");
    d.sender = {QStringLiteral("Rua Barão de Jaguara, 1000"),
                QStringLiteral("Centro"),
                QStringLiteral("13015-001"),
                QStringLiteral("Campinas"),
                QStringLiteral("SP"),
                QStringLiteral("(19) 3232-0000"),
                QString(),
                QStringLiteral("contato@clinica.com.br")};
    d.workerName = QStringLiteral("JOSÉ DA SILVA");
    d.recordNumber = QStringLiteral("4711");
    d.companyName = QStringLiteral("Aço Forte");
    // Printed as "10/03/2025", with its left edge 25u short of the envelope's right end at 6711.
    d.date = QDate(2025, 3, 10);
    return d;
}

// The first screen row without adjustments and the contents rows as a new database has them.
ScreenTextMap screens()
{
    ScreenTextMap s;
    s.set(1, ScreenField::Texto, QStringLiteral("HPP"));
    s.set(189, ScreenField::Texto, QStringLiteral("ASO"));
    s.set(190, ScreenField::Texto, QStringLiteral("Audiometria (*)"));
    s.set(191, ScreenField::Texto, QStringLiteral("Espirometria (*)"));
    s.set(192, ScreenField::Texto, QStringLiteral("Eletrocardiograma (*)"));
    s.set(193, ScreenField::Texto, QStringLiteral("Outros"));
    return s;
}

// Sets the orientation before the job begins. When beginJob fails it returns an error without
// drawing. endJob runs even when draw fails, and wrongAdjustmentStopsThePrinting relies on this
// when it expects one ended job.
Status drawOn(RecordingCanvas& canvas, EnvelopeDocument& envelope)
{
    canvas.setOrientation(envelope.orientation());
    if (!canvas.beginJob(envelope.title()))
        return makeError(QStringLiteral("no job"));
    const Status st = envelope.draw(canvas);
    canvas.endJob();
    return st;
}

} // namespace

// The envelope's front: where its blocks go with the default adjustments, the worker beside
// his picture, the contents list in columns of five, and the marks of the open exam.
class EnvelopeDocumentTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultPlaces()
    {
        const ScreenTextMap s = screens();
        EnvelopeDocument envelope(worker(), QString(), &s);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        QVERIFY(drawOn(canvas, envelope).ok());

        const RecordedItem address = canvas.firstText(QStringLiteral("Rua Barão de Jaguara, 1000"));
        // The sender address's first line is at the text column.
        QCOMPARE(QPoint(address.x1, address.y1), QPoint(kX, 1416));
        const QList<RecordedItem> frames = canvas.itemsOfKind(RecordedItem::Kind::Rect);
        QCOMPARE(frames.size(), 1);
        // The only rectangle drawn is the frame. It starts 2u left of the text column (1575 - 48 =
        // 1527) and ends one pixel inside the envelope's right end at 6711.
        QCOMPARE(frames.first().rect(), QRect(QPoint(1527, 1800), QPoint(6710, 3479)));
        const RecordedItem note = canvas.firstText(EnvelopeDocument::kNote);
        // The note's y of 3336 is also the lower bound that contentsInColumnsOfFive keeps its rows
        // above.
        QCOMPARE(QPoint(note.x1, note.y1), QPoint(kX, 3336));
        // Without a logo the practice's name stands above the address; without a second
        // telephone the line is the telephone and the e-mail.
        QVERIFY(canvas.firstText(QStringLiteral("CLÍNICA SÃO JOÃO")).y1 < 1416);
        QCOMPARE(canvas.textItems(QStringLiteral("13015-001 - Campinas - SP")).size(), 1);
        QCOMPARE(canvas.textItems(QStringLiteral("(19) 3232-0000 - contato@clinica.com.br")).size(), 1);
        // No picture: the worker block starts at the text column.
        QVERIFY(canvas.itemsOfKind(RecordedItem::Kind::Image).isEmpty());
        QCOMPARE(canvas.firstText(QStringLiteral("JOSÉ DA SILVA")).x1, kX);
        QCOMPARE(canvas.firstText(QStringLiteral("AÇO FORTE")).x1, kX);
        // 6711 - 25 * 24 = 6111 is where the date starts.
        QCOMPARE(canvas.firstText(QStringLiteral("10/03/2025")).x1, 6711 - 25 * kU);
    }

    void pictureMovesTheWorkerBlock()
    {
        EnvelopeData data = worker();
        data.photo = QImage(300, 400, QImage::Format_RGB32);
        data.photo.fill(Qt::gray);
        const ScreenTextMap s = screens();
        EnvelopeDocument envelope(data, QString(), &s);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        QVERIFY(drawOn(canvas, envelope).ok());
        const QList<RecordedItem> images = canvas.itemsOfKind(RecordedItem::Kind::Image);
        QCOMPARE(images.size(), 1);
        // The picture always gets a fixed 22u × 31v box at kX, 77v, whatever the photo's own 300 ×
        // 400 size.
        QCOMPARE(images.first().rect(), QRect(kX, 77 * kV, 22 * kU, 31 * kV));
        // The worker block moves 25u right, which leaves 3u between the picture's right edge and
        // the text.
        QCOMPARE(canvas.firstText(QStringLiteral("JOSÉ DA SILVA")).x1, kX + 25 * kU);
        QCOMPARE(canvas.firstText(EnvelopeDocument::kNote).x1, kX + 25 * kU);
    }

    // Fourteen rows make columns of five, five and four, 60u apart; blank rows take no place,
    // and rows after 202 are not in the list.
    void contentsInColumnsOfFive_data()
    {
        QTest::addColumn<bool>("blanks");
        QTest::addColumn<int>("rows");
        // Rows 189 to 202 make fourteen entries, and the rows added up to 205 must not appear.
        QTest::newRow("fourteen rows") << false << 14;
        // Row 191 holds only spaces, and row 192 has an adjustment but no text. Both are dropped,
        // so twelve entries remain.
        QTest::newRow("two blank rows") << true << 12;
    }
    void contentsInColumnsOfFive()
    {
        QFETCH(bool, blanks);
        QFETCH(int, rows);
        ScreenTextMap s = screens();
        for (int id = 194; id <= 205; ++id)
            s.set(id, ScreenField::Texto, QStringLiteral("Item %1").arg(id));
        if (blanks) {
            s.set(191, ScreenField::Texto, QStringLiteral("  "));
            // The text field is removed, not emptied, so the row still exists through its PrtPosH
            // field.
            s.remove(192, ScreenField::Texto);
            s.set(192, ScreenField::PrtPosH, QStringLiteral("0"));
        }
        EnvelopeDocument envelope(worker(), QString(), &s);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        QVERIFY(drawOn(canvas, envelope).ok());
        QList<RecordedItem> printed;
        // Contents entries are told apart from other texts by the bracket prefix the document puts
        // before each of them.
        for (const RecordedItem& item : canvas.itemsOfKind(RecordedItem::Kind::Text))
            if (item.text.startsWith(EnvelopeDocument::kBrackets))
                printed << item;
        QCOMPARE(printed.size(), rows);
        // The list stops at row 202 even though rows 203 to 205 have text.
        QCOMPARE(printed.last().text, EnvelopeDocument::kBrackets + QStringLiteral("Item 202"));
        // Columns are 60u (1440 pixels) apart. Entries past the fifteenth stay in the third column
        // because of the qMin below.
        const QList<int> columns = {kX, kX + 1440, kX + 2880};
        for (int i = 0; i < printed.size(); ++i) {
            QCOMPARE(printed.at(i).x1, columns.at(qMin(i / 5, 2)));
            // Each entry shares its baseline with the entry in the same position of the first
            // column, for example entry 7 with entry 2.
            QCOMPARE(printed.at(i).y1, printed.at(i % 5).y1);
        }
        QVERIFY(printed.at(1).y1 > printed.at(0).y1);
        // The fifth row must end above the note's line at 3336.
        QVERIFY(printed.at(4).y1 < 3336);
    }

    void marksOnlyWithTheExamWindowOpen_data()
    {
        QTest::addColumn<bool>("windowOpen");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("open, audiometry and ECG")
            << true << QList<int>{87, 93} << QStringList{"Audiometria (*)", "Eletrocardiograma (*)"};
        // Key 5 marks nothing, so only spirometry is expected.
        QTest::newRow("open, spirometry") << true << QList<int>{88, 5} << QStringList{"Espirometria (*)"};
        // Marked keys are ignored while the exam window is closed.
        QTest::newRow("closed") << false << QList<int>{87, 88, 93} << QStringList{};
    }
    void marksOnlyWithTheExamWindowOpen()
    {
        QFETCH(bool, windowOpen);
        QFETCH(QList<int>, keys);
        QFETCH(QStringList, marked);
        EnvelopeData data = worker();
        data.examWindowOpen = windowOpen;
        data.examKeys = keys;
        const ScreenTextMap s = screens();
        EnvelopeDocument envelope(data, QString(), &s);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        QVERIFY(drawOn(canvas, envelope).ok());
        QStringList found;
        // An "X" is counted as a mark on the row that starts 3u to its left on the same baseline.
        // The text check keeps the X from matching itself, and mid() strips the brackets so the
        // row's own name is compared.
        for (const RecordedItem& x : canvas.textItems(QStringLiteral("X")))
            for (const RecordedItem& row : canvas.itemsOfKind(RecordedItem::Kind::Text))
                if (row.y1 == x.y1 && row.x1 + 3 * kU == x.x1 && row.text != x.text)
                    found << row.text.mid(EnvelopeDocument::kBrackets.size());
        QCOMPARE(found, marked);
    }

    // The practice's logo stands in place of its name, at V × v, with row 66's adjustments;
    // without a logo those adjustments are not read.
    void logoInPlaceOfTheName()
    {
        QTemporaryDir home;
        QImage logo(200, 100, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        // The logo is looked for as Logo.bmp in the directory passed to the constructor, here the
        // temporary dir.
        QVERIFY(logo.save(QDir(home.path()).filePath(QStringLiteral("Logo.bmp")), "BMP"));
        ScreenTextMap s = screens();
        s.set(66, ScreenField::PrtPosH, QStringLiteral("2"));
        s.set(66, ScreenField::PrtPosV, QStringLiteral("4"));
        EnvelopeDocument envelope(worker(), home.path(), &s);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        QVERIFY(drawOn(canvas, envelope).ok());
        const QList<RecordedItem> images = canvas.itemsOfKind(RecordedItem::Kind::Image);
        QCOMPARE(images.size(), 1);
        // The logo is drawn at the text column and 45v down, 2u wider and 2v taller than its 200 ×
        // 100 pixels.
        QCOMPARE(images.first().rect(), QRect(kX, 45 * kV, 200 + 2 * kU, 100 + 2 * kV));
        // With a logo, the practice's name is not printed at all.
        QVERIFY(canvas.textItems(QStringLiteral("CLÍNICA SÃO JOÃO")).isEmpty());

        // "x" is not a valid adjustment. The draw without a logo still succeeds, which shows that
        // row 66 is not read in that case.
        s.set(66, ScreenField::PrtPosV, QStringLiteral("x"));
        EnvelopeDocument withoutLogo(worker(), QString(), &s);
        RecordingCanvas plain(600, 600, RecordingCanvas::a4PrintableArea(600));
        QVERIFY(drawOn(plain, withoutLogo).ok());
    }

    // Every field at its longest, with a picture and fourteen contents rows: no two texts
    // overlap but the marks in their brackets, and everything stays on the envelope.
    void fullEnvelopeHasNoOverlap()
    {
        EnvelopeData data = worker();
        data.title = QString(35, u'T');
        // The second-telephone field is filled, unlike worker(), so the sender block takes its
        // longest form.
        data.sender = {QString(35, u'E'),    QString(35, u'B'), QString(16, u'9'), QString(30, u'C'),
                       QStringLiteral("SP"), QString(14, u'8'), QString(14, u'7'), QString(25, u'm')};
        data.workerName = QString(70, u'W');
        data.recordNumber = QStringLiteral("9999999");
        data.companyName = QString(35, u'F');
        data.photo = QImage(300, 400, QImage::Format_RGB32);
        data.photo.fill(Qt::gray);
        data.examWindowOpen = true;
        data.examKeys = {87, 88, 93};
        ScreenTextMap s = screens();
        for (int id = 194; id <= 202; ++id)
            s.set(id, ScreenField::Texto, QString(60, u'L'));
        EnvelopeDocument envelope(data, QString(), &s);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        QVERIFY(drawOn(canvas, envelope).ok());

        // A second canvas serves only to measure each recorded font's text height.
        RecordingCanvas measure(600, 600, RecordingCanvas::a4PrintableArea(600));
        const QList<RecordedItem> items = canvas.itemsOfKind(RecordedItem::Kind::Text);
        QList<QRect> boxes;
        for (const RecordedItem& item : items) {
            measure.setFont(item.font);
            boxes.append(QRect(item.x1, item.y1, item.textWidth, measure.textHeight()));
            // No text may reach the envelope's right end at 6711.
            QVERIFY2(boxes.last().right() < 6711, qPrintable(item.text));
        }
        // The picture is appended last, so any index from items.size() on refers to it.
        boxes.append(canvas.itemsOfKind(RecordedItem::Kind::Image).first().rect());
        for (int i = 0; i < boxes.size(); ++i)
            for (int j = i + 1; j < boxes.size(); ++j) {
                // The only overlap allowed is an "X" over a bracketed contents entry. The picture,
                // at j beyond the texts, never counts as a mark.
                const bool mark = j < items.size() && items.at(j).text == QLatin1String("X") &&
                                  items.at(i).text.startsWith(EnvelopeDocument::kBrackets);
                const QString names = items.at(i).text + QStringLiteral(" / ") +
                                      (j < items.size() ? items.at(j).text : QStringLiteral("picture"));
                QVERIFY2(mark || !boxes.at(i).intersects(boxes.at(j)), qPrintable(names));
            }
    }

    void wrongAdjustmentStopsThePrinting()
    {
        ScreenTextMap s = screens();
        // "4a" does not parse as a number in row 1's vertical adjustment.
        s.set(1, ScreenField::PrtPosV, QStringLiteral("4a"));
        EnvelopeDocument envelope(worker(), QString(), &s);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        const Status st = drawOn(canvas, envelope);
        QVERIFY(!st.ok());
        // The error names the screen and the field, in the form "tela 1, campo PRTPOSV".
        QVERIFY2(st.error().text().contains(QStringLiteral("tela 1, campo PRTPOSV")), qPrintable(st.error().text()));
        // The job was still ended once after the failed draw.
        QCOMPARE(canvas.jobsEnded(), 1);
    }
};

QTEST_MAIN(EnvelopeDocumentTest)
#include "EnvelopeDocumentTest.moc"
