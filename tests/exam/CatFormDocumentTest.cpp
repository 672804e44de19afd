/*
 * Draws the work-accident communication form onto a RecordingCanvas, which records each text,
 * rotated text and rectangle with its position and font, and then checks those records. Fixtures
 * build a filled form and a session. drawOn opens a job, draws and closes it, and a separate
 * measuring canvas takes widths and heights in an item's own font. Screen rows move the rotated
 * section titles; they are either set by hand or read from the installed reference table.
 * Positions are checked in grid units derived from the page: u across, v down, and e, the margin
 * that centres eight inches.
 */
#include "exam/CatFormDocument.h"

#include "printing/RecordingCanvas.h"
#include "printing/ScreenTextMap.h"
#include "reference/ReferenceData.h"

#include <QTest>

using namespace quelvo;

namespace {

// Portrait A4 at 600 dpi, 4962 × 7014: half 2481, u = v = 23, the 8 inches start at e = 81,
// the frame runs from 141 to 4881.
constexpr int kE = 81;
// At 600 dpi eight inches are 4800 dots, so e = (4962 - 4800) / 2 = 81 and the frame's right edge
// is 4881 = 81 + 4800. The tests use these constants only at that resolution.
constexpr int kU = 23;
constexpr int kV = 23;

CatFormData accident()
{
    // Every answer the tests look for is filled: sex and marital status, internment 'Não' and
    // leave 'Sim', a duration, and a communication date for the place line that differs from
    // today.
    CatFormData d;
    d.company.name = QStringLiteral("Metalúrgica Boa Vista");
    d.company.taxNumber = QStringLiteral("12.345.678/0001-95");
    d.company.address = QStringLiteral("Rua das Indústrias, 100");
    d.company.district = QStringLiteral("Distrito Industrial");
    d.company.postalCode = QStringLiteral("13000-000");
    d.company.town = QStringLiteral("Campinas");
    d.company.state = QStringLiteral("SP");
    d.company.phone = QStringLiteral("(19) 3333-4444");
    d.worker.name = QStringLiteral("Maria Souza");
    d.worker.sex = QStringLiteral("Feminino");
    d.worker.maritalStatus = QStringLiteral("Solteiro");
    d.worker.birthDate = QDate(1990, 4, 2);
    d.worker.function = QStringLiteral("Operadora de prensa");
    d.accident.recorded = true;
    d.accident.placeOfCare = QStringLiteral("HOSPITAL SÃO LUCAS");
    d.accident.date = QDate(2025, 2, 3);
    d.accident.time = QTime(14, 30);
    d.accident.internment = QStringLiteral("Não");
    d.accident.leave = QStringLiteral("Sim");
    d.accident.duration = QStringLiteral("15");
    d.accident.catDate = QDate(2025, 2, 4);
    d.today = QDate(2025, 3, 1);
    return d;
}

Session session()
{
    // The city goes into the place line, and the coordinator's name and register go into the
    // signature, joined as 'name - register'.
    Session s;
    s.lbl_Cidade = QStringLiteral("Campinas");
    s.L_Coordenador = QStringLiteral("Dra. Ana Lima");
    s.L_CRM = QStringLiteral("12345");
    return s;
}

void drawOn(RecordingCanvas& canvas, CatFormDocument& form)
{
    // QVERIFY returns only from this helper, so a failure here is logged while the calling test
    // keeps running. endJob comes before the status check, so the job is closed even when drawing
    // fails.
    QVERIFY(canvas.beginJob(form.title()));
    const Status st = form.draw(canvas);
    canvas.endJob();
    QVERIFY(st.ok());
}

// The text items drawn at (x, y).
QStringList textsAt(const RecordingCanvas& canvas, int x, int y)
{
    // Both coordinates must match exactly, so an item off by one dot is not found.
    QStringList found;
    for (const RecordedItem& item : canvas.itemsOfKind(RecordedItem::Kind::Text))
        if (item.x1 == x && item.y1 == y)
            found << item.text;
    return found;
}

// Whether a one-letter answer stands inside the box "[      ]" of a label.
bool insideBox(const RecordedItem& label, const RecordedItem& answer)
{
    RecordingCanvas measure(600, 600, RecordingCanvas::a4PrintableArea(600));
    measure.setFont(label.font);
    // The box interior runs from the width of the label up to and including its last '[' to the
    // width up to its last ']'. Both are measured in the label's font from the label's x, and the
    // answer must start and end between them.
    const int left = label.x1 + measure.textWidth(label.text.left(label.text.lastIndexOf(u'[') + 1));
    const int right = label.x1 + measure.textWidth(label.text.left(label.text.lastIndexOf(u']')));
    return answer.x1 >= left && answer.x1 + answer.textWidth <= right;
}

// The screen table's installed rows.
ScreenTextMap installedScreens()
{
    ScreenTextMap screens;
    // A missing table leaves the map empty; installedTitlesLieInTheirStrips then fails on screen
    // 102's empty text.
    const auto rows = ReferenceData::table(ReferenceData::kScreenRows);
    if (!rows)
        return screens;
    const ScreenField fields[] = {ScreenField::Texto, ScreenField::ScrPosV, ScreenField::ScrPosH, ScreenField::PrtPosV,
                                  ScreenField::PrtPosH};
    // Column 0 is the screen number and columns 1 to 5 follow the order of fields; short rows stop
    // early, and empty cells are left unset.
    for (const QStringList& row : rows.value())
        for (int i = 0; i < 5 && i + 1 < row.size(); ++i)
            if (!row.at(i + 1).isEmpty())
                screens.set(row.at(0).toInt(), fields[i], row.at(i + 1));
    return screens;
}

} // namespace

// The work-accident communication: what the form fills in, where the physician's part and the
// section titles go, and a page where nothing prints over anything else.
class CatFormDocumentTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fillsTheWorkerAndThePhysiciansPart()
    {
        CatFormDocument form(accident(), session(), nullptr);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        drawOn(canvas, form);
        RecordingCanvas measure(600, 600, RecordingCanvas::a4PrintableArea(600));
        measure.setFontSize(9);
        // d is a fifth of the 9-point text height. The sex and status texts sit d below 48v =
        // 1104.
        const int d = measure.textHeight() / 5;
        // The sex in the box of field 13, the marital status in full beside field 14.
        const RecordedItem sex = canvas.firstText(QStringLiteral("F"));
        QCOMPARE(sex.y1, d + 48 * kV);
        QVERIFY(insideBox(canvas.firstText(QStringLiteral("13 - Sexo  [      ]")), sex));
        const RecordedItem status = canvas.firstText(QStringLiteral("Solteiro"));
        const RecordedItem field14 = canvas.firstText(QStringLiteral("14 - Estado Civil  [      ]"));
        QCOMPARE(status.y1, d + 48 * kV);
        // The status starts past the end of field 14's label, not inside its box.
        QVERIFY(status.x1 > field14.x1 + field14.textWidth);
        // Row 112 at 172v: "Não" for the internment, "Sim" for the leave, in the boxes of
        // fields 56 and 58, 6v lower.
        const int care = 172 * kV;
        // care = 172 × 23 = 3956, and the place of care starts at 81 + 19 × 23 = 518.
        QCOMPARE(textsAt(canvas, kE + 19 * kU, care), QStringList{QStringLiteral("HOSPITAL SÃO LUCAS")});
        // The answers print as codes, 2 for 'Não' and 1 for 'Sim', so the test finds them by those
        // digits; 6v puts them 138 dots below care.
        const RecordedItem internment = canvas.firstText(QStringLiteral("2"));
        QCOMPARE(internment.y1, care + 6 * kV);
        QVERIFY(insideBox(canvas.firstText(QStringLiteral("56 -  Houve internação?  [      ]")), internment));
        const RecordedItem leave = canvas.firstText(QStringLiteral("1"));
        QCOMPARE(leave.y1, care + 6 * kV);
        QVERIFY(insideBox(
            canvas.firstText(QStringLiteral("58 -  Deverá afastar-se do trabalho durante o tratamento?  [      ]")),
            leave));
        // The duration gains ' dias' and prints 10v = 230 dots below the care row, at 81 + 75 × 23
        // = 1806.
        QCOMPARE(textsAt(canvas, kE + 75 * kU, care + 10 * kV), QStringList{QStringLiteral("15 dias")});
        // The place line takes the communication's own date.
        const RecordedItem place = canvas.firstText(QStringLiteral("Campinas, 04/02/2025"));
        // 219 × 23 = 5037, and the line is centred on e + 1200 = 1281, within one dot to allow for
        // rounding of the half width.
        QCOMPARE(place.y1, 219 * kV);
        QVERIFY(qAbs(place.x1 + place.textWidth / 2 - (kE + 1200)) <= 1);
        // Each appears once: the signature, and the two state fields 8 and 16, whose labels differ
        // only in the number.
        QCOMPARE(canvas.textItems(QStringLiteral("Dra. Ana Lima - 12345")).size(), 1);
        QCOMPARE(canvas.textItems(QStringLiteral("16 - UF")).size(), 1);
        QVERIFY(canvas.textItems(QStringLiteral("8 - UF")).size() == 1); // the company's, field 8
    }

    void longTownsPrintSmaller_data()
    {
        QTest::addColumn<int>("letters");
        QTest::addColumn<int>("size");
        // Up to 26 letters keep 8 points, 27 letters drop to 7 and 30 to 6; x stays at 81 + 134 ×
        // 23 = 3163.
        QTest::newRow("26 letters") << 26 << 8;
        QTest::newRow("27 letters") << 27 << 7;
        QTest::newRow("30 letters") << 30 << 6;
    }
    void longTownsPrintSmaller()
    {
        QFETCH(int, letters);
        QFETCH(int, size);
        CatFormData data = accident();
        data.company.town = QString(letters, u'i');
        CatFormDocument form(data, session(), nullptr);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        drawOn(canvas, form);
        const QList<RecordedItem> town = canvas.textItems(data.company.town);
        QCOMPARE(town.size(), 1);
        QCOMPARE(town.first().font.size, size);
        QCOMPARE(town.first().x1, kE + 134 * kU);
    }

    // Without an accident row the physician's part stays empty and the place line shows the
    // day of the printing.
    void withoutAnAccidentRow()
    {
        CatFormData data = accident();
        // Replacing the accident with a default-constructed one drops the communication date, so
        // the place line shows the fixture's today instead.
        data.accident = CatFormData::Accident();
        CatFormDocument form(data, session(), nullptr);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        drawOn(canvas, form);
        for (const RecordedItem& item : canvas.itemsOfKind(RecordedItem::Kind::Text)) {
            // The physician's part spans 167v = 3841 to 217v = 4991. Only labels (with ' - ') and
            // the '1.Sim' legends may be drawn there.
            const bool medicalPart = item.y1 > 167 * kV && item.y1 < 217 * kV;
            // Only the labels and legends of fields 53 to 62 are there.
            if (medicalPart)
                QVERIFY2(item.text.contains(QLatin1String(" - ")) || item.text.startsWith(QLatin1String("1.Sim")),
                         qPrintable(item.text));
        }
        QCOMPARE(canvas.textItems(QStringLiteral("Campinas, 01/03/2025")).size(), 1);
    }

    void titleAdjustmentsReadTheirLeadingDigits_data()
    {
        QTest::addColumn<QString>("prtPosH");
        QTest::addColumn<QString>("scrPosH");
        QTest::addColumn<int>("x");
        // Screen 103 places 'Empresa' at x = e + PrtPosH × u - ScrPosH, each read from its leading
        // digits with the spaces around them ignored. '12' and '0' give 81 + 276 = 357, and
        // '12abc' with ' 5 ' gives 352. Text without leading digits counts 0, giving e, and empty
        // cells leave the form's default 8u, which gives 265.
        QTest::newRow("digits") << "12"
                                << "0" << kE + 12 * kU;
        QTest::newRow("digits and letters") << "12abc"
                                            << " 5 " << kE + 12 * kU - 5;
        QTest::newRow("letters only") << "abc"
                                      << "x1" << kE;
        QTest::newRow("empty takes the form's place") << ""
                                                      << "" << kE + 8 * kU;
    }
    void titleAdjustmentsReadTheirLeadingDigits()
    {
        QFETCH(QString, prtPosH);
        QFETCH(QString, scrPosH);
        QFETCH(int, x);
        ScreenTextMap screens;
        screens.set(103, ScreenField::Texto, QStringLiteral("Empresa"));
        screens.set(103, ScreenField::PrtPosV, QStringLiteral("37"));
        screens.set(103, ScreenField::PrtPosH, prtPosH);
        screens.set(103, ScreenField::ScrPosH, scrPosH);
        CatFormDocument form(accident(), session(), &screens);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        drawOn(canvas, form);
        const QList<RecordedItem> title = canvas.textItems(QStringLiteral("Empresa"));
        QCOMPARE(title.size(), 1);
        QCOMPARE(title.first().kind, RecordedItem::Kind::RotatedText);
        QCOMPARE(title.first().x1, x);
        // PrtPosV 37 puts the title at 37v = 851.
        QCOMPARE(title.first().y1, 37 * kV);
    }

    // The installed titles stand inside their boxes, and the frame on the page, at any
    // resolution.
    void installedTitlesLieInTheirStrips_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("600 dpi") << 600;
        QTest::newRow("300 dpi") << 300;
    }
    void installedTitlesLieInTheirStrips()
    {
        QFETCH(int, dpi);
        const ScreenTextMap screens = installedScreens();
        QVERIFY(!screens.text(102).isEmpty());
        CatFormDocument form(accident(), session(), &screens);
        RecordingCanvas canvas(dpi, dpi, RecordingCanvas::a4PrintableArea(dpi));
        drawOn(canvas, form);
        // geometry works from the canvas alone, so the test calls it again to get the frame the
        // form used.
        const CatFormDocument::Geometry g = CatFormDocument::geometry(canvas);
        RecordingCanvas measure(dpi, dpi, RecordingCanvas::a4PrintableArea(dpi));
        // The boxes of the strip (top, bottom); the main titles go in the column before it.
        const QList<QPair<int, int>> strips = {{24 * g.v, 40 * g.v},   {40 * g.v, 80 * g.v},   {80 * g.v, 120 * g.v},
                                               {120 * g.v, 167 * g.v}, {167 * g.v, 187 * g.v}, {187 * g.v, 207 * g.v},
                                               {207 * g.v, g.bottom}};
        const QList<RecordedItem> titles = canvas.itemsOfKind(RecordedItem::Kind::RotatedText);
        // The installed table yields ten rotated titles, main and section ones together.
        QCOMPARE(titles.size(), 10);
        for (const RecordedItem& t : titles) {
            measure.setFont(t.font);
            // Rotated text runs upward from y1, so its horizontal extent is the text height and
            // its vertical extent ends textWidth above y1.
            const int x2 = t.x1 + measure.textHeight();
            const bool main = t.text.contains(QLatin1String(" - "));
            // Titles containing ' - ' are main titles and go within the first 5u from the frame's
            // left; the rest go in the next 4u.
            const int from = main ? g.left : g.left + 5 * g.u;
            const int to = main ? g.left + 5 * g.u : g.left + 9 * g.u;
            QVERIFY2(t.x1 > from && x2 < to, qPrintable(t.text));
            if (main)
                continue;
            bool inside = false;
            for (const auto& [top, bottom] : strips)
                inside = inside || (t.y1 - t.textWidth > top && t.y1 < bottom);
            QVERIFY2(inside, qPrintable(t.text));
        }
        QVERIFY(g.right < canvas.pageWidth());
        const QList<RecordedItem> rects = canvas.itemsOfKind(RecordedItem::Kind::Rect);
        // The first rectangle is the frame. QRect's bottom-right corner is inclusive, hence right
        // - 1 and bottom - 1.
        QCOMPARE(rects.first().rect(), QRect(QPoint(g.left, 24 * g.v), QPoint(g.right - 1, g.bottom - 1)));
        // Exact values are checked only at 600 dpi; at 300 dpi the test checks containment alone.
        if (dpi == 600) {
            QCOMPARE(g.e, kE);
            QCOMPARE(g.left, 141);
            QCOMPARE(g.right, 4881);
        }
    }

    // The frame starts at the page's edge on a page of 8 inches or less.
    void narrowPageHasNoEdge()
    {
        // 4700 dots is less than the 4800 that eight inches take at 600 dpi, so no margin is left:
        // e = 0, and the frame's right edge plus half its line width still fits on the page.
        RecordingCanvas canvas(600, 600, QSize(4700, 6600));
        const CatFormDocument::Geometry g = CatFormDocument::geometry(canvas);
        QCOMPARE(g.e, 0);
        QVERIFY(g.right <= canvas.pageWidth() - g.thick / 2);
    }

    // A form filled to every field's limit: no two texts overlap, and every text stays on
    // the page.
    void fullFormHasNoOverlap()
    {
        // Every field is filled to its length limit with a repeated letter, so each field draws
        // its longest text.
        CatFormData data = accident();
        data.company.name = QString(35, u'E');
        data.company.taxNumber = QString(19, u'9');
        data.company.address = QString(40, u'R');
        data.company.district = QString(40, u'B');
        data.company.postalCode = QStringLiteral("13000-000");
        data.company.town = QString(30, u'M');
        data.company.phone = QString(14, u'8');
        data.company.activityCode = QStringLiteral("2599-3/99");
        data.company.occupationCode = QStringLiteral("7243-15");
        data.worker.name = QString(70, u'W');
        data.worker.workCard = QString(16, u'7');
        data.worker.workCardIssuer = QString(30, u'D');
        data.worker.identityCard = QString(16, u'6');
        data.worker.identityIssuer = QString(30, u'S');
        data.worker.nit = QString(15, u'5');
        data.worker.address = QString(60, u'A');
        data.worker.district = QString(60, u'B');
        data.worker.postalCode = QStringLiteral("13000-000");
        data.worker.town = QString(35, u'C');
        data.worker.state = QStringLiteral("SP");
        data.worker.phone = QString(15, u'4');
        data.worker.maritalStatus = QStringLiteral("Divorciado");
        data.worker.function = QString(35, u'F');
        data.accident.placeOfCare = QString(70, u'H');
        data.accident.duration = QString(30, u'9');
        data.accident.injury = QString(130, u'L');
        data.accident.diagnosis = QString(100, u'G');
        data.accident.cidCode = QStringLiteral("S62.3");
        data.accident.remarks = QString(130, u'O');
        Session s = session();
        s.L_Coordenador = QString(50, u'N');
        s.lbl_Cidade = QString(35, u'Z');
        const ScreenTextMap screens = installedScreens();
        CatFormDocument form(data, s, &screens);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        drawOn(canvas, form);

        RecordingCanvas measure(600, 600, RecordingCanvas::a4PrintableArea(600));
        const QList<RecordedItem> items = canvas.itemsOfKind(RecordedItem::Kind::Text);
        QList<QRect> boxes;
        for (const RecordedItem& item : items) {
            measure.setFont(item.font);
            // Each text's box is its recorded width by its font's height from the measuring
            // canvas, with y1 taken as the top; its right edge must stay left of the frame's 4881.
            boxes.append(QRect(item.x1, item.y1, item.textWidth, measure.textHeight()));
            QVERIFY2(item.x1 >= 0 && boxes.last().right() < 4881, qPrintable(item.text));
            QVERIFY2(boxes.last().bottom() < canvas.pageHeight(), qPrintable(item.text));
        }
        // The one-letter answers stand in their labels' boxes on purpose.
        auto answerOf = [&](int label, int answer) {
            return items.at(answer).text.size() == 1 && items.at(label).text.contains(u'[') &&
                   insideBox(items.at(label), items.at(answer));
        };
        // Checks every pair once, i before j, and names both texts on failure.
        for (int i = 0; i < boxes.size(); ++i)
            for (int j = i + 1; j < boxes.size(); ++j)
                QVERIFY2(!boxes.at(i).intersects(boxes.at(j)) || answerOf(i, j) || answerOf(j, i),
                         qPrintable(items.at(i).text + QStringLiteral(" / ") + items.at(j).text));
        QCOMPARE(canvas.textItems(QStringLiteral("(        )")).size(), 2); // the witnesses' guides
    }
};

// QTEST_MAIN creates a full application object before the slots run.
QTEST_MAIN(CatFormDocumentTest)
#include "CatFormDocumentTest.moc"
