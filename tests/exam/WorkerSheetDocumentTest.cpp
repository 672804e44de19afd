/*
 * Draws WorkerSheetDocument onto a RecordingCanvas and checks what was recorded: the rectangles,
 * the count of lines, and the position and font size of chosen texts. worker() and session() build
 * the shared inputs, and drawOn brackets each draw with beginJob and endJob. Positions are device
 * pixels derived from the resolution through u = dpi / 25, so layout runs at 600 and 300 dpi to
 * show the same geometry scales. fallbacks covers empty values, and longValuesDoNotOverlap checks
 * that stretched values stay in their boxes.
 */
#include "exam/WorkerSheetDocument.h"

#include "printing/PrintMath.h"
#include "printing/RecordingCanvas.h"

#include <QTest>

using namespace quelvo;

namespace {

WorkerSheetData worker()
{
    WorkerSheetData d;
    // nomeId and recordNumber are the same here, so fallbacks blanks the record number to see
    // nomeId printed instead.
    d.worker.nomeId = QStringLiteral("4711");
    d.worker.recordNumber = QStringLiteral("4711");
    d.worker.name = QStringLiteral("JOSÉ DA SILVA");
    d.worker.workCard = QStringLiteral("1234567 123-4");
    d.worker.workCardIssuer = QStringLiteral("DRT-SP");
    d.job.companyName = QStringLiteral("Aço Forte");
    d.job.sector = QStringLiteral("Caldeiraria");
    d.job.function = QStringLiteral("Soldador");
    d.today = QDate(2025, 3, 12);
    return d;
}

Session session()
{
    Session s;
    s.L_CoordenadorFirma = QStringLiteral("Clínica São João");
    s.lbl_Cidade = QStringLiteral("SÃO PAULO");
    s.L_Examinador = QStringLiteral("Dra. Ana Lima");
    s.L_ExaminadorCRM = QStringLiteral("54321");
    s.L_CRM = QStringLiteral("11111");
    return s;
}

// endJob runs before the status is checked, so a failed draw still closes the job it opened.
void drawOn(RecordingCanvas& canvas, WorkerSheetDocument& sheet)
{
    QVERIFY(canvas.beginJob(sheet.title()));
    const Status st = sheet.draw(canvas);
    canvas.endJob();
    QVERIFY(st.ok());
}

} // namespace

// The worker sheet: identification and job with ruled space for an exam written by hand, the
// practice, place and signature of the session's coordinator and examiner.
class WorkerSheetDocumentTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layout_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("edge");
        // half 2481, W 2340, e 2481 − 2400; at 300 dpi half 1240, W 1170, e 40.
        QTest::newRow("600 dpi") << 600 << 141 << 81;
        QTest::newRow("300 dpi") << 300 << 70 << 40;
    }
    void layout()
    {
        QFETCH(int, dpi);
        QFETCH(int, left);
        QFETCH(int, edge);
        RecordingCanvas canvas(dpi, dpi, RecordingCanvas::a4PrintableArea(dpi));
        WorkerSheetDocument sheet(worker(), session());
        drawOn(canvas, sheet);
        // 24 pixels at 600 dpi, 12 at 300.
        const int u = dpi / 25;
        const int half = canvas.pageWidth() / 2;
        // The frame is symmetric about the centre: at 600 dpi 4962 - 141 = 4821, the right bound
        // used in longValuesDoNotOverlap.
        const int right = 2 * half - left;

        const QList<RecordedItem> rects = canvas.itemsOfKind(RecordedItem::Kind::Rect);
        QCOMPARE(rects.size(), 3); // frame, photo box, grid
        // A QRect built from two points includes both corners, hence the -1 on the far edges.
        QCOMPARE(rects.at(0).rect(), QRect(QPoint(left, 13 * u), QPoint(right - 1, canvas.pageHeight() - 1)));
        QCOMPARE(rects.at(1).rect(), QRect(QPoint(right - 24 * u, 25 * u), QPoint(right - 2 * u - 1, 56 * u - 1)));
        // The grid starts dpi / 50 inside the frame, 12 pixels at 600 dpi, and runs from 227u to
        // 267u down.
        QCOMPARE(rects.at(2).rect(), QRect(QPoint(left + dpi / 50, 227 * u), QPoint(half + 14 * u - 1, 267 * u - 1)));
        // 5 box rules, 41 writing rules, 7 short ones, the grid's 3 rules and 7 columns.
        QCOMPARE(canvas.itemsOfKind(RecordedItem::Kind::Line).size(), 5 + 41 + 7 + 3 + 7);

        const RecordedItem practice = canvas.firstText(QStringLiteral("CLÍNICA SÃO JOÃO"));
        QCOMPARE(practice.font.size, 16);
        // The practice is printed upper-cased and centred on half, with half its width rounded
        // half-to-even.
        QCOMPARE(practice.x1, half - roundHalfEven(practice.textWidth / 2.0));
        const RecordedItem number = canvas.firstText(QStringLiteral("4711"));
        QCOMPARE(number.font.size, 20);
        // The record number is right-aligned 3u inside the frame's right edge.
        QCOMPARE(number.x1 + number.textWidth, right - 3 * u);
        const RecordedItem card = canvas.firstText(QStringLiteral("CART.PROF.: 1234567 123-4 - DRT-SP"));
        // At 600 dpi this is (81 + 1800, 744) = (1881, 744).
        QCOMPARE(QPoint(card.x1, card.y1), QPoint(edge + 75 * u, 31 * u));
        QCOMPARE(card.font.size, 7);
        QCOMPARE(canvas.firstText(QStringLiteral("Exame")).x1, edge + 74 * u);
        QCOMPARE(canvas.firstText(QStringLiteral("12/03/2025")).x1, right - 50 * u);
        QCOMPARE(canvas.textItems(QStringLiteral("SÃO PAULO, 12/03/2025")).size(), 1);
        // The examiner's own council number, not the coordinator's.
        const RecordedItem signature = canvas.firstText(QStringLiteral("Dra. Ana Lima - 54321"));
        QCOMPARE(signature.font.size, 6);
        // The signature is centred 2.5 inches right of the page centre: 2481 + 1500 = 3981 at 600
        // dpi.
        const int centre = half + roundHalfEven(dpi * 2.5);
        QCOMPARE(signature.x1, centre - roundHalfEven(signature.textWidth / 2.0));
    }

    void fallbacks()
    {
        WorkerSheetData data = worker();
        data.worker.recordNumber.clear();
        // With the record number empty, the nomeId "9" is printed in its place in size 20, and an
        // empty Session gives the kNoPractice text, the plain signature caption and a date line
        // without a city.
        data.worker.nomeId = QStringLiteral("9");
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        WorkerSheetDocument sheet(data, Session());
        drawOn(canvas, sheet);
        QCOMPARE(canvas.textItems(WorkerSheetDocument::kNoPractice).size(), 1);
        QCOMPARE(canvas.firstText(QStringLiteral("9")).font.size, 20);
        QCOMPARE(canvas.textItems(QStringLiteral("Assinatura e Carimbo")).size(), 1);
        QCOMPARE(canvas.textItems(QStringLiteral("Em, 12/03/2025")).size(), 1);
    }

    // Long values stay in their columns: nothing prints over another text or leaves the frame.
    void longValuesDoNotOverlap()
    {
        WorkerSheetData data = worker();
        SheetWorker& w = data.worker;
        w.name = QString(70, u'M');
        w.recordNumber = QString(12, u'8');
        w.identityCard = QString(16, u'9');
        w.identityIssuer = QString(30, u'I');
        w.workCardIssuer = QString(30, u'D');
        w.sex = QStringLiteral("Masculino");
        w.race = QStringLiteral("Indígena");
        w.maritalStatus = QStringLiteral("Un.Estável");
        w.bloodType = QStringLiteral("AB+");
        w.birthDate = QDate(1980, 5, 1);
        w.ageText = QStringLiteral("44");
        w.smokes = QStringLiteral("Sim");
        w.cigarettes = QStringLiteral("40");
        w.drinks = QStringLiteral("Alcoolismo");
        w.birthState = QStringLiteral("SP");
        w.userField = QString(20, u'U');
        w.nit = QString(15, u'7');
        w.street = QString(60, u'R');
        w.district = QString(60, u'B');
        w.postalCode = QStringLiteral("01.234-567");
        w.town = QString(35, u'C');
        w.state = QStringLiteral("SP");
        w.phone1 = QStringLiteral("(11)99999-9999");
        w.phone2 = QStringLiteral("(11)98888-8888");
        w.contact = QString(20, u'K');
        w.userFieldCaption = QString(20, u'L');
        w.contactCaption = QString(20, u'N');
        data.job.companyName = QString(35, u'E');
        data.job.sector = QString(40, u'S');
        data.job.function = QString(40, u'F');
        Session s = session();
        s.L_CoordenadorFirma = QString(35, u'W');
        s.lbl_Cidade = QString(30, u'C');
        s.L_Examinador = QString(40, u'X');
        s.L_ExaminadorCRM = QString(15, u'9');

        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        WorkerSheetDocument sheet(data, s);
        drawOn(canvas, sheet);
        // A second canvas is used only to measure text height in each recorded font, leaving the
        // recorded items of the first untouched.
        RecordingCanvas measure(600, 600, RecordingCanvas::a4PrintableArea(600));
        QList<QPair<QRect, QString>> boxes;
        for (const RecordedItem& item : canvas.itemsOfKind(RecordedItem::Kind::Text)) {
            measure.setFont(item.font);
            // Each box takes (x1, y1) as its top-left corner, the recorded width and the measured
            // height.
            boxes.append({QRect(item.x1, item.y1, item.textWidth, measure.textHeight()), item.text});
        }
        for (const auto& [box, text] : boxes)
            QVERIFY2(box.left() > 141 && box.right() < 4821 && box.bottom() < canvas.pageHeight(), qPrintable(text));
        // Every pair is compared once, and a failure names both texts.
        for (int i = 0; i < boxes.size(); ++i)
            for (int j = i + 1; j < boxes.size(); ++j)
                QVERIFY2(!boxes.at(i).first.intersects(boxes.at(j).first),
                         qPrintable(boxes.at(i).second + QStringLiteral(" / ") + boxes.at(j).second));
    }
};

QTEST_MAIN(WorkerSheetDocumentTest)
#include "WorkerSheetDocumentTest.moc"
