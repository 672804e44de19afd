#include "printing/PageGeometry.h"
#include "core/Session.h"
#include "printing/PrintBlocks.h"
#include "printing/PrintDocument.h"
#include "printing/PrintFonts.h"
#include "printing/PrintMath.h"
#include "printing/PrintSettings.h"
#include "printing/PrintTexts.h"
#include "printing/RecordingCanvas.h"
#include "printing/ScreenTextMap.h"

#include <QFontInfo>
#include <QTest>

#include <cmath>

using namespace quelvo;

namespace {

// A two-copy landscape page made of the shared blocks, placed as the certificate places them.
class TwoCopySample : public PrintDocument
{
public:
    // Sets only what the drawing reads: city and examiner for the place-and-date and signature
    // lines, and the offset text at screen 77, which draw reads back through PrintSettings.
    TwoCopySample()
    {
        session.lbl_Cidade = QStringLiteral("CURITIBA");
        session.L_Examinador = QStringLiteral("Dra. Ana Souza");
        session.L_ExaminadorCRM = QStringLiteral("CRM 12345");
        screen.set(77, ScreenField::PrtPosH, QStringLiteral("-1"));
    }

    QString title() const override { return QStringLiteral("Atestado de Saúde Ocupacional"); }
    QPageLayout::Orientation orientation() const override { return QPageLayout::Landscape; }

    Status draw(PrintCanvas& canvas) override
    {
        // Settings are read at draw time; if the offset or title size cannot be read, draw returns
        // that error as its status and stops.
        const PrintSettings settings(screen);
        const Result<int> offset = settings.integer(77, ScreenField::PrtPosH, -1);
        if (!offset)
            return offset.error();
        const Result<int> titleSize = settings.titleSize();
        if (!titleSize)
            return titleSize.error();

        // The geometry is built with the offset read from the screen; every position below is
        // taken from it, so all of them scale with the canvas resolution.
        PageGeometry g(canvas, offset.value());
        canvas.setFontFace(PrintFonts::kArial);
        PrintBlocks::drawTwoCopyFrames(g);
        g.setY(4 * g.v());
        PrintBlocks::drawTitleInCopies(g, title(), titleSize.value(), false);

        canvas.setFontSize(10);
        g.setY(13 * g.v());
        // Each copy gets the same pair of texts: one left-aligned at its textStart, one
        // right-aligned at one u inside its frame's right edge.
        for (const PageGeometry::Copy& copy : g.copies()) {
            canvas.drawText(copy.textStart, g.y(), QStringLiteral("EMPRESA MODELO LTDA"));
            canvas.drawTextRight(copy.frameRight - g.u(), g.y(), QStringLiteral("Prontuário: 1234"));
        }
        canvas.setFontSize(8);
        // advance(2) moves y down by one line plus half a line, rounded, as landscapeA4At600
        // checks.
        g.advance(2);
        for (const PageGeometry::Copy& copy : g.copies())
            canvas.drawText(copy.textStart, g.y(),
                            QStringLiteral("CNPJ: ") + PrintTexts::formatCnpj(QStringLiteral("12345678000195")));

        canvas.setFontSize(7);
        g.setY(168 * g.v());
        for (const PageGeometry::Copy& copy : g.copies())
            PrintBlocks::drawPlaceAndDate(g, copy.textStart, session, QDate(2024, 3, 10));

        // Measured up from the bottom: half an inch (dpiY / 2, rounded) plus 6v plus two lines of
        // the current font.
        g.setY(g.pageHeight() - (divRound(g.dpiY(), 2) + 6 * g.v() + 2 * g.line()));
        // One signature x per copy, four columns to the right of c1 and c2; at 600 dpi that is
        // 1753 + 876 = 2629 and 5259 + 876 = 6135.
        PrintBlocks::drawSignatureBlock(g, {g.c1() + 4 * g.col(), g.c2() + 4 * g.col()},
                                        PrintTexts::physicianLine(session, PrintTexts::PhysicianStyle::Examiner));

        g.setY(g.pageHeight() - 5 * g.line() - 2 * g.v());
        PrintBlocks::drawCopyTexts(g);
        return {};
    }

    Session session;
    ScreenTextMap screen;
};

// Draws the sample at the given dpi on both axes over an A4 printable area. The status is only
// checked by Q_ASSERT, which release builds drop, so a failed draw then returns whatever was
// recorded.
RecordingCanvas drawSample(int dpi)
{
    RecordingCanvas canvas(dpi, dpi, RecordingCanvas::a4PrintableArea(dpi));
    TwoCopySample doc;
    canvas.setOrientation(doc.orientation());
    canvas.beginJob(doc.title());
    const Status st = doc.draw(canvas);
    canvas.endJob();
    Q_ASSERT(st.ok());
    return canvas;
}

} // namespace

class PageGeometryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Ties go to the even neighbour for either sign: 5/2 → 2, 7/2 → 4, -1/2 → 0. The other rows
    // are ratios the geometry uses, e.g. 3506/16 = 219.125 → 219.
    void rounding_data()
    {
        QTest::addColumn<int>("numerator");
        QTest::addColumn<int>("denominator");
        QTest::addColumn<int>("expected");
        QTest::newRow("tie down to even") << 5 << 2 << 2;
        QTest::newRow("tie up to even") << 7 << 2 << 4;
        QTest::newRow("half of 3507") << 3507 << 2 << 1754;
        QTest::newRow("half of 3505") << 3505 << 2 << 1752;
        QTest::newRow("negative tie") << -3 << 2 << -2;
        QTest::newRow("negative tie to zero") << -1 << 2 << 0;
        QTest::newRow("u at 600") << 600 << 25 << 24;
        QTest::newRow("u at 300") << 300 << 25 << 12;
        QTest::newRow("frame pen at 600") << 600 << 80 << 8;
        QTest::newRow("fine rule at 600") << 600 << 240 << 2;
        QTest::newRow("col") << 3506 << 16 << 219;
        QTest::newRow("above half") << 2 << 3 << 1;
    }
    void rounding()
    {
        QFETCH(int, numerator);
        QFETCH(int, denominator);
        QFETCH(int, expected);
        QCOMPARE(divRound(numerator, denominator), expected);
        // divRound on integers and roundHalfEven on the double quotient must agree on every row.
        QCOMPARE(roundHalfEven(double(numerator) / denominator), expected);
    }

    void landscapeA4At600()
    {
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        canvas.setOrientation(QPageLayout::Landscape);
        // At 600 dpi the landscape A4 printable area is 7014 × 4962 pixels.
        QCOMPARE(canvas.pageSize(), QSize(7014, 4962));

        // Expected values as ratios: u = 600/25 = 24; c1 = 3506/2; c2 = 3506 + 1753; col =
        // round(3506/16) = 219; frame pen 600/80 = 7.5 → 8; fine rule 600/240 = 2.5 → 2, both ties
        // going to even.
        PageGeometry g(canvas, -1);
        QCOMPARE(g.u(), 24);
        QCOMPARE(g.v(), 24);
        QCOMPARE(g.half(), 3506);
        QCOMPARE(g.c1(), 1753);
        QCOMPARE(g.c2(), 5259);
        QCOMPARE(g.col(), 219);
        QCOMPARE(g.framePenWidth(), 8);
        QCOMPARE(g.fineRuleWidth(), 2);
        // The left text starts at 6u = 144; the right one starts 8u = 192 past half.
        QCOMPARE(g.leftCopy().textStart, 144);
        QCOMPARE(g.rightCopy().textStart, 3506 + 192);

        canvas.beginJob(QStringLiteral("teste"));
        PrintBlocks::drawTwoCopyFrames(g);
        const QList<RecordedItem> rects = canvas.itemsOfKind(RecordedItem::Kind::Rect);
        QCOMPARE(rects.size(), 2);
        // A QRect built from two points includes its bottom-right corner, hence the -1: the left
        // frame spans x 120–3338 and y 288–4638 with exclusive ends, i.e. 5u to 12v.
        QCOMPARE(rects[0].rect(), QRect(QPoint(120, 288), QPoint(3338 - 1, 4638 - 1)));
        QCOMPARE(rects[1].rect(), QRect(QPoint(3674, 288), QPoint(6894 - 1, 4638 - 1)));
        QCOMPARE(rects[0].pen.width, 8);
        const QList<RecordedItem> folds = canvas.itemsOfKind(RecordedItem::Kind::Line);
        // Three fold marks, all at x = half: one from the top edge, one centred on the page middle
        // (4962 / 2 = 2481 ± 120), and one running to the bottom edge at 4962.
        QCOMPARE(folds.size(), 3);
        const QList<QList<int>> expected = {{3506, 0, 3506, 336}, {3506, 2361, 3506, 2601}, {3506, 4722, 3506, 4962}};
        for (int i = 0; i < 3; ++i)
            QCOMPARE((QList<int>{folds[i].x1, folds[i].y1, folds[i].x2, folds[i].y2}), expected[i]);

        // Line height follows the font; the running position advances by it.
        canvas.setFontSize(10);
        // line() follows whatever font size the canvas has at the moment of the call, so a smaller
        // size must give a shorter line.
        const int line10 = g.line();
        canvas.setFontSize(5);
        QVERIFY(g.line() < line10);
        g.setY(100);
        g.advance(2);
        QCOMPARE(g.y(), 100 + g.line() + divRound(g.line(), 2));
        canvas.endJob();
    }

    void fontsStandIn_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("family");
        // Each requested face maps to a Liberation family, and the lookup ignores case. The
        // QFontInfo check also needs those families installed where the test runs.
        QTest::newRow("Arial") << QStringLiteral("Arial") << QStringLiteral("Liberation Sans");
        QTest::newRow("Arial Narrow") << QStringLiteral("arial narrow") << QStringLiteral("Liberation Sans Narrow");
        QTest::newRow("Courier") << QStringLiteral("Courier") << QStringLiteral("Liberation Mono");
        QTest::newRow("Courier New") << QStringLiteral("Courier New") << QStringLiteral("Liberation Mono");
        QTest::newRow("Times") << QStringLiteral("Times New Roman") << QStringLiteral("Liberation Serif");
    }
    void fontsStandIn()
    {
        QFETCH(QString, face);
        QFETCH(QString, family);
        QCOMPARE(PrintFonts::family(face), family);
        PrintFont f;
        f.face = face;
        // Only the face is set, so the size is the PrintFont default: 10 × 600 / 72 = 83.3, which
        // becomes 83 pixels.
        const QFont font = PrintFonts::font(f, 600);
        QCOMPARE(QFontInfo(font).family(), family);
        QCOMPARE(font.pixelSize(), 83); // 10 pt at 600 dpi
    }

    void metricsFollowResolution()
    {
        RecordingCanvas at600(600, 600, RecordingCanvas::a4PrintableArea(600));
        RecordingCanvas at1200(1200, 1200, RecordingCanvas::a4PrintableArea(1200));
        const QString text = QStringLiteral("Atestado de Saúde Ocupacional");
        for (RecordingCanvas* c : {&at600, &at1200})
            c->setFontSize(9); // 75 and 150 pixels: an exact double
        // Heights must double exactly; widths may differ from an exact double by one pixel.
        QCOMPARE(at1200.textHeight(), 2 * at600.textHeight());
        QVERIFY(std::abs(at1200.textWidth(text) - 2 * at600.textWidth(text)) <= 1);

        const int arialWidth = at600.textWidth(text);
        at600.setFontFace(PrintFonts::kArialNarrow);
        QVERIFY(at600.textWidth(text) < arialWidth);
    }

    void physicalLayoutKept_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("half");
        QTest::addColumn<int>("u");
        // half does not scale exactly with dpi: 2 × 1753 = 3506 at 600, but 1200 dpi gives 7013
        // rather than 7012.
        QTest::newRow("300 dpi") << 300 << 1753 << 12;
        QTest::newRow("1200 dpi") << 1200 << 7013 << 48;
    }
    void physicalLayoutKept()
    {
        QFETCH(int, dpi);
        QFETCH(int, half);
        QFETCH(int, u);

        RecordingCanvas probe(dpi, dpi, RecordingCanvas::a4PrintableArea(dpi));
        probe.setOrientation(QPageLayout::Landscape);
        const PageGeometry g(probe, -1);
        QCOMPARE(g.half(), half);
        QCOMPARE(g.u(), u);

        const RecordingCanvas reference = drawSample(600);
        const RecordingCanvas other = drawSample(dpi);
        // Equal item counts mean both runs drew the same sequence, so items can be paired by
        // index.
        QCOMPARE(other.items().size(), reference.items().size());
        QVERIFY(reference.texts().contains(QStringLiteral("CURITIBA, 10/03/2024")));
        QVERIFY(reference.texts().contains(QStringLiteral("EXAMINADOR: Dra. Ana Souza - CRM 12345")));

        // Every item lands within half a millimetre of where the 600-dpi page puts it.
        const double scale = 600.0 / dpi;
        // 600 / 25.4 is pixels per millimetre at 600 dpi, so the tolerance is about 11.8 pixels.
        // scale maps the other page back to 600 dpi; at 300 dpi it is 2.
        const double tolerance = 600 / 25.4 / 2;
        for (qsizetype i = 0; i < reference.items().size(); ++i) {
            const RecordedItem& a = reference.items()[i];
            const RecordedItem& b = other.items()[i];
            QCOMPARE(b.kind, a.kind);
            QCOMPARE(b.text, a.text);
            // Each endpoint coordinate is compared separately, and the first one out of tolerance
            // fails with the item, its text and both values.
            for (auto [p, q] : {std::pair{a.x1, b.x1}, {a.y1, b.y1}, {a.x2, b.x2}, {a.y2, b.y2}}) {
                if (std::abs(q * scale - p) > tolerance)
                    QFAIL(qPrintable(QStringLiteral("item %1 (%2): %3 at %4 dpi against %5 at 600 dpi")
                                         .arg(i)
                                         .arg(a.text)
                                         .arg(q)
                                         .arg(dpi)
                                         .arg(p)));
            }
        }
    }
};

QTEST_MAIN(PageGeometryTest)
#include "PageGeometryTest.moc"
