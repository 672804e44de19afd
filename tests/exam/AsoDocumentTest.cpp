/*
 * Tests that AsoDocument draws the certificate on a landscape A4 recording canvas as two copies,
 * one starting at x 144 and one at x 3698, and that each piece lands at fixed pixel positions.
 * Each test copies periodicExam, changes the fields under test, builds an AsoDocument with a
 * default Session, draws through drawOn and then picks recorded items by text, kind and position.
 * The cases cover the validity, next-audiometry and conduct texts chosen by the conclusion, the
 * exam-type mark, the name's font, a certificate with every list at its longest, PDF output read
 * back with pdftotext, and the error from a non-numeric screen offset.
 */
#include "exam/AsoDocument.h"
#include "core/Session.h"
#include "exam/AsoLoader.h"
#include "printing/PageGeometry.h"
#include "printing/PrintDialogs.h"
#include "printing/PrintService.h"
#include "printing/RecordingCanvas.h"
#include "printing/ScreenTextMap.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quelvo;

namespace {

// Landscape A4 at 600 dpi: 7014 × 4962, half = 3507 − 1 (the offset of an empty row 77),
// u = v = 24, col = 219; text starts 144 and 3698.
constexpr int kLeftStart = 144;
// Start of the second copy's text; every expected position of the left copy recurs 3554 px further
// right (3698 − 144), as the paired mark points 1896 and 5450 show.
constexpr int kRightStart = 3698;
// Positions are written as a copy's start plus whole kCol columns plus whole kU units, e.g. the
// validity text at 144 + 5·219 + 10·24 = 1479 and 3698 + 5·219 + 10·24 = 5033.
constexpr int kU = 24;
constexpr int kCol = 219;

// Baseline periodic exam ("Per") on 10/03/2025 with an annual period and no return date, so each
// test either sets returnDate itself or lets AsoLoader::returnDateToSave complete it.
AsoData periodicExam()
{
    AsoData d;
    d.companyName = QStringLiteral("Metalúrgica Boa Vista");
    d.taxNumber = QStringLiteral("12345678000195");
    d.sector = QStringLiteral("Caldeiraria");
    d.function = QStringLiteral("Soldador");
    d.examType = QStringLiteral("Per");
    d.examDate = QDate(2025, 3, 10);
    d.recordNumber = QStringLiteral("4711");
    d.name = QStringLiteral("JOSÉ DA SILVA");
    d.conclusion = QStringLiteral("Apto para a função");
    d.period = QStringLiteral("Anual");
    return d;
}

// Both overrides do nothing visible: choosePrinter refuses and preview returns at once, so the PDF
// test can run PrintService without a window.
class NoDialogs : public PrintDialogs
{
public:
    bool choosePrinter(QPrinter&, const QString&) override { return false; }
    void preview(QPrinter&, const QString&, const std::function<void(QPrinter&)>&) override {}
};

// Orientation goes to the canvas before beginJob, and endJob runs before the status is checked, so
// the job is closed even when draw fails. A failing QVERIFY here returns only from this helper;
// QTest still records the failure.
void drawOn(RecordingCanvas& canvas, AsoDocument& aso)
{
    canvas.setOrientation(QPageLayout::Landscape);
    QVERIFY(canvas.beginJob(aso.title()));
    const Status st = aso.draw(canvas);
    canvas.endJob();
    // error() is read only when the status is not ok, so a good status never has its error
    // queried.
    QVERIFY2(st.ok(), qPrintable(st.ok() ? QString() : st.error().text()));
}

// Returns, in drawing order, the text items whose text begins with prefix; names are matched on
// their first 20 letters so the match doesn't require the whole name as one item.
QList<RecordedItem> textsStartingWith(const RecordingCanvas& canvas, const QString& prefix)
{
    QList<RecordedItem> found;
    for (const RecordedItem& item : canvas.itemsOfKind(RecordedItem::Kind::Text))
        if (item.text.startsWith(prefix))
            found.append(item);
    return found;
}

} // namespace

class AsoDocumentTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Rows give the exam type, conclusion, period, exam date, stored return date, the expected
    // validity text, next-audiometry text and the job conduct lines. In the first row an annual
    // exam on 10/03/2025 with no return date expects validity to 09/03/2026 and a next audiometry
    // of 10/09/2025; a dismissal on 15/01/2025 expects 15/04/2025. The two unfit rows expect no
    // conduct lines.
    void conclusion_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("conclusion");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QDate>("examDate");
        QTest::addColumn<QDate>("returnDate");
        QTest::addColumn<QString>("validity");
        QTest::addColumn<QString>("nextAudiometry");
        QTest::addColumn<QStringList>("conducts");

        // A default QDate is invalid, standing for a return date not yet saved.
        const QDate none;
        QTest::newRow("annual, empty date completed")
            << "Per"
            << "Apto para a função"
            << "Anual" << QDate(2025, 3, 10) << none << "ASO válido até  09/03/2026"
            << "10/09/2025" << QStringList{"01 - Incluir no PCA", "02 - Controle Laboratorial."};
        QTest::newRow("semestral keeps its date")
            << "Per"
            << "Apto para a função"
            << "Semestral" << QDate(2025, 3, 10) << QDate(2025, 9, 1) << "ASO válido até  01/09/2025"
            << "01/09/2025" << QStringList{"01 - Incluir no PCA", "02 - Controle Laboratorial."};
        QTest::newRow("fit for dismissal") << "Dem"
                                           << "Apto para o desligamento"
                                           << "Nao" << QDate(2025, 1, 15) << none << "ASO válido até  15/04/2025"
                                           << "" << QStringList{"01 - Excluir do PCA"};
        QTest::newRow("temporarily unfit") << "Per"
                                           << "Inapto temporariamente"
                                           << "Anual" << QDate(2025, 3, 10) << QDate(2026, 3, 9) << "Indeterminado."
                                           << "" << QStringList{};
        QTest::newRow("unfit for dismissal")
            << "Dem"
            << "Inapto para o desligamento"
            << "Anual" << QDate(2025, 1, 15) << QDate(2026, 1, 14) << "Ver ASO anterior"
            << "Ver ASO anterior" << QStringList{};
    }
    void conclusion()
    {
        QFETCH(QString, type);
        QFETCH(QString, conclusion);
        QFETCH(QString, period);
        QFETCH(QDate, examDate);
        QFETCH(QDate, returnDate);
        QFETCH(QString, validity);
        QFETCH(QString, nextAudiometry);
        QFETCH(QStringList, conducts);

        AsoData data = periodicExam();
        data.examType = type;
        data.conclusion = conclusion;
        data.period = period;
        data.examDate = examDate;
        data.returnDate = returnDate;
        // One audiometry on the exam date, so the next-audiometry column has a procedure to
        // follow.
        data.procedures = {{QStringLiteral("AUDIOMETRIA"), examDate}};
        data.jobConducts[1] = true; // laboratory control
        data.jobConducts[3] = true; // hearing programme
        // The preparation the loader makes before drawing.
        if (const QDate date = AsoLoader::returnDateToSave(data); date.isValid())
            data.returnDate = date;

        // Default Session, empty string and no screen map: only AsoData drives what is printed.
        AsoDocument aso(data, Session(), QString(), nullptr);
        // A preview draws more than once: the same page each time.
        for (int pass = 0; pass < 2; ++pass) {
            // A fresh canvas on each pass, so the second pass is compared on its own records and
            // shows that drawing again changes nothing.
            RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
            drawOn(canvas, aso);
            // The validity text is kept only at the two validity columns (1479 and 5033), so the
            // same words drawn elsewhere aren't counted; the left copy must come first.
            QList<RecordedItem> valid;
            for (const RecordedItem& item : canvas.textItems(validity))
                if (item.x1 == kLeftStart + 5 * kCol + 10 * kU || item.x1 == kRightStart + 5 * kCol + 10 * kU)
                    valid.append(item);
            QCOMPARE(valid.size(), 2);
            QCOMPARE(valid.at(0).x1, kLeftStart + 5 * kCol + 10 * kU);
            QCOMPARE(valid.at(1).x1, kRightStart + 5 * kCol + 10 * kU);

            // Next-audiometry column at 144 + 10·219 + 10·24 = 2574; items there below the label
            // and no more than 10 px below the validity line are its values, and an empty
            // expectation means nothing is drawn there.
            const int nextX = kLeftStart + 10 * kCol + 10 * kU;
            const RecordedItem label = canvas.firstText(QStringLiteral("PRÓXIMA AUDIOMETRIA:"));
            QStringList next;
            for (const RecordedItem& item : canvas.itemsOfKind(RecordedItem::Kind::Text))
                if (item.x1 == nextX && item.y1 > label.y1 && item.y1 < valid.at(0).y1 + 10)
                    next.append(item.text);
            QCOMPARE(next, nextAudiometry.isEmpty() ? QStringList() : QStringList{nextAudiometry});

            // Conduct lines are read from the left copy only, at 144 + 8·219 = 1896, and must
            // match the expected list in order; jobConducts[1] and [3] give "01 - Incluir no PCA"
            // and "02 - Controle Laboratorial." for a fit worker.
            QStringList printed;
            for (const RecordedItem& item : canvas.itemsOfKind(RecordedItem::Kind::Text))
                if (item.x1 == kLeftStart + 8 * kCol)
                    printed.append(item.text);
            QCOMPARE(printed, conducts);
        }
    }

    // The mark "X" appears once per copy at the box of its exam type, 3554 px apart in x; "Aud"
    // expects no mark at all.
    void examTypeMark_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QList<QPoint>>("marks");
        QTest::newRow("Adm") << "Adm" << QList<QPoint>{{1896, 437}, {5450, 437}};
        QTest::newRow("Ret") << "Ret" << QList<QPoint>{{2352, 550}, {5906, 550}};
        QTest::newRow("Aud has no box") << "Aud" << QList<QPoint>{};
    }
    void examTypeMark()
    {
        QFETCH(QString, type);
        QFETCH(QList<QPoint>, marks);
        AsoData data = periodicExam();
        data.examType = type;
        // A set return date keeps the loader's completion out of this test.
        data.returnDate = QDate(2026, 3, 9);
        AsoDocument aso(data, Session(), QString(), nullptr);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        drawOn(canvas, aso);
        QList<QPoint> found;
        for (const RecordedItem& item : canvas.textItems(QStringLiteral("X")))
            found.append(QPoint(item.x1, item.y1));
        QCOMPARE(found, marks);
        // The function line with "(que exerce)" is expected in both copies for every type but
        // admission.
        QCOMPARE(canvas.textItems(QStringLiteral("FUNÇÃO: Soldador (que exerce)")).size(), type == "Adm" ? 0 : 2);
    }

    // The mark's 12 pixels are 600-dpi pixels: 6 on a 300-dpi printer, so it keeps its place
    // in the box.
    void markKeepsItsPlaceAtOtherResolutions()
    {
        AsoData data = periodicExam();
        data.examType = QStringLiteral("Adm");
        data.returnDate = QDate(2026, 3, 9);
        AsoDocument aso(data, Session(), QString(), nullptr);
        RecordingCanvas canvas(300, 300, RecordingCanvas::a4PrintableArea(300));
        drawOn(canvas, aso);
        // Box and mark are found by their text, and the offsets are measured from the box's
        // recorded origin.
        const RecordedItem box = canvas.firstText(QStringLiteral("[    ] Admissional"));
        const RecordedItem mark = canvas.firstText(QStringLiteral("X"));
        QCOMPARE(mark.x1, box.x1 + 12);
        QCOMPARE(mark.y1, box.y1 + 6);
    }

    // Font choice by length: 31 letters stay in Arial 10, 35 letters switch to Arial Narrow 10 and
    // 45 letters need Arial Narrow 9. Beside a photo only the narrow face is pinned, size −1
    // leaving the point size unchecked.
    void nameFitsItsColumn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("photo");
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("size");
        QTest::newRow("31 letters") << QStringLiteral("Maria Aparecida dos Santos Lima") << false << "Arial" << 10;
        QTest::newRow("35 letters") << QStringLiteral("Maria Aparecida dos Santos Ferreira") << false << "Arial Narrow"
                                    << 10;
        QTest::newRow("45 letters") << QStringLiteral("Maria Aparecida dos Santos Ferreira de Souzas") << false
                                    << "Arial Narrow" << 9;
        QTest::newRow("26 capitals beside a photo")
            << QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWW") << true << "Arial Narrow" << -1;
    }
    void nameFitsItsColumn()
    {
        QFETCH(QString, name);
        QFETCH(bool, photo);
        QFETCH(QString, face);
        QFETCH(int, size);
        AsoData data = periodicExam();
        data.name = name;
        data.returnDate = QDate(2026, 3, 9);
        if (photo) {
            data.photo = QImage(30, 40, QImage::Format_RGB32);
            data.photo.fill(Qt::gray);
        }
        AsoDocument aso(data, Session(), QString(), nullptr);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        drawOn(canvas, aso);
        const QList<RecordedItem> items = textsStartingWith(canvas, name.left(20));
        QCOMPARE(items.size(), 2);
        const RecordedItem& item = items.first();
        QCOMPARE(item.font.face, face);
        if (size > 0)
            QCOMPARE(item.font.size, size);
        // A photo pushes the name right by 24 units, 576 px, and the name must still end before
        // 144 + 71·24 = 1848.
        QCOMPARE(item.x1, kLeftStart + (photo ? 24 * kU : 0));
        QVERIFY(item.x1 + item.textWidth < kLeftStart + 71 * kU);
        // One image per copy when a photo is given, none otherwise.
        QCOMPARE(canvas.itemsOfKind(RecordedItem::Kind::Image).size(), photo ? 2 : 0);
    }

    // With every list at its longest, no text prints over another and none leaves its copy.
    void fullCertificateHasNoOverlap()
    {
        AsoData data = periodicExam();
        data.name = QString(70, u'M');
        data.photo = QImage(300, 400, QImage::Format_RGB32);
        data.photo.fill(Qt::gray);
        data.workCard = QStringLiteral("1234567/00123");
        data.workCardIssuer = QStringLiteral("DRT-SP");
        data.identityCard = QStringLiteral("12.345.678-9");
        data.identityIssuer = QStringLiteral("SSP-SP");
        data.birthDate = QDate(1980, 5, 1);
        data.ageText = QStringLiteral("44");
        data.address = QString(60, u'R');
        data.district = QString(60, u'B');
        data.postalCode = QStringLiteral("01234-567");
        data.town = QString(35, u'C');
        data.state = QStringLiteral("SP");
        data.bloodType = QStringLiteral("AB+");
        data.sector = QString(35, u'S');
        data.function = QString(35, u'F');
        data.companyName = QString(35, u'E');
        // 15 risks, 40 procedures, 12 long evaluation lines, every conduct flag set and 8 captions
        // per list fill each section past its room.
        for (int i = 0; i < 15; ++i)
            data.risks.append({QStringLiteral("Químico"), QString(35, u'A')});
        for (int i = 0; i < 40; ++i)
            data.procedures.append({QStringLiteral("HEMOGRAMA COMPLETO COM PLAQUETAS %1").arg(i), data.examDate});
        data.evaluationText =
            QStringList(12, QString(40, u'W') + QStringLiteral(" palavra longa ") + QString(40, u'W')).join(u'\n');
        data.jobConducts.fill(true);
        data.examConducts.fill(true);
        data.workerConducts.fill(true);
        for (int i = 0; i < 8; ++i) {
            data.jobCaptions.append(QString(60, u'J'));
            data.examCaptions.append(QString(60, u'K'));
            data.workerCaptions.append(QString(60, u'N'));
        }
        data.coordinator = {true,
                            QString(50, u'D'),
                            QStringLiteral("123456"),
                            QStringLiteral("654321"),
                            QStringLiteral("(11) 5555-1234"),
                            QStringLiteral("(11) 5555-4321"),
                            QString(40, u'm')};
        data.returnDate = QDate(2026, 3, 9);
        Session session;
        session.lbl_Cidade = QStringLiteral("SÃO PAULO");
        session.L_Examinador = QString(50, u'X');
        session.L_ExaminadorCRM = QStringLiteral("99999");

        AsoDocument aso(data, session, QString(), nullptr);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        drawOn(canvas, aso);

        // Recorded text items carry a width but no height, so a second canvas with the same font
        // supplies the height of each box.
        RecordingCanvas measure(600, 600, RecordingCanvas::a4PrintableArea(600));
        QList<QPair<QRect, QString>> boxes;
        for (const RecordedItem& item : canvas.itemsOfKind(RecordedItem::Kind::Text)) {
            measure.setFont(item.font);
            boxes.append({QRect(item.x1, item.y1, item.textWidth, measure.textHeight()), item.text});
        }
        // Left copy items must end before 3506 − 7·24 = 3338 and right copy items before the page
        // width less 5·24 (7014 − 120 = 6894).
        const int half = 3506;
        for (const auto& [box, text] : boxes) {
            const int right = box.left() < half ? half - 7 * kU : canvas.pageWidth() - 5 * kU;
            QVERIFY2(box.right() < right, qPrintable(text));
            QVERIFY2(box.bottom() < canvas.pageHeight(), qPrintable(text));
        }
        // Every pair of text boxes is compared once; only the exam-type mark may overlap, since it
        // is drawn inside its box.
        for (int i = 0; i < boxes.size(); ++i)
            for (int j = i + 1; j < boxes.size(); ++j) {
                // The exam type's mark stands inside its box on purpose.
                if (boxes.at(i).second == QLatin1String("X") || boxes.at(j).second == QLatin1String("X"))
                    continue;
                QVERIFY2(!boxes.at(i).first.intersects(boxes.at(j).first),
                         qPrintable(boxes.at(i).second + QStringLiteral(" / ") + boxes.at(j).second));
            }
        // The lists that did not fit say how much was left out.
        QVERIFY(!textsStartingWith(canvas, QStringLiteral("(+ ")).isEmpty());
        // Risks print in pairs across the copies, and 30 means all 15 risks appear in each copy.
        QCOMPARE(textsStartingWith(canvas, QStringLiteral("Químico")).size() % 2, 0);
        QCOMPARE(textsStartingWith(canvas, QStringLiteral("Químico")).size(), 30);
    }

    // Skipped when pdftotext is not on the PATH.
    void pdfCarriesTheCertificate()
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        AsoData data = periodicExam();
        data.returnDate = QDate(2026, 3, 9);
        data.bloodType = QStringLiteral("O+");
        data.birthDate = QDate(1980, 5, 1);
        data.ageText = QStringLiteral("44");
        data.workCard = QStringLiteral("1234567/00123");
        data.workCardIssuer = QStringLiteral("DRT-SP");
        data.address = QStringLiteral("Rua das Flores, 123");
        data.district = QStringLiteral("Centro");
        data.postalCode = QStringLiteral("01234-567");
        data.town = QStringLiteral("São Paulo");
        data.state = QStringLiteral("SP");
        data.risks = {{QStringLiteral("Físico"), QStringLiteral("Ruído contínuo")},
                      {QStringLiteral("Químico"), QStringLiteral("Fumos metálicos")}};
        for (int i = 0; i < 14; ++i)
            data.procedures.append(
                {i == 0 ? QStringLiteral("AUDIOMETRIA") : QStringLiteral("HEMOGRAMA %1").arg(i), data.examDate});
        // RTF evaluation text, drawn through the same path as stored evaluation text.
        data.evaluationText = QStringLiteral("{\\rtf1 Sem altera\\'e7\\'f5es cl\\'ednicas.\\par Uso de EPI.\\par}");
        data.jobConducts[3] = true;
        data.jobConducts[1] = true;
        Session session;
        session.lbl_Cidade = QStringLiteral("SÃO PAULO");
        session.L_Examinador = QStringLiteral("Dr. Carlos Souza");
        session.L_ExaminadorCRM = QStringLiteral("12345");
        AsoDocument aso(data, session, QString(), nullptr);
        test::ScriptedPrompts prompts;
        NoDialogs dialogs;
        PrintService service(prompts, dialogs);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("aso.pdf"));
        // Printing goes through PrintService with scripted prompts and NoDialogs, writing the PDF
        // into a temporary directory removed with dir.
        QVERIFY(service.printToPdf(aso, path).ok());

        QProcess tool;
        tool.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
        // Up to 60 s for pdftotext; "-" sends the text to standard output, read as UTF-8.
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        const QString text = QString::fromUtf8(tool.readAllStandardOutput());
        // Kept with the run's artifacts for a look at the page.
        const QDir artifacts(qEnvironmentVariable("QUELVO_TEST_ARTIFACTS", QDir::tempPath()));
        artifacts.mkpath(QStringLiteral("."));
        // QFile::copy does not overwrite an existing file, so the previous run's copy is removed
        // first.
        QFile::remove(artifacts.filePath(QStringLiteral("aso.pdf")));
        QFile::copy(path, artifacts.filePath(QStringLiteral("aso.pdf")));
        // The title appears once per copy.
        QCOMPARE(text.count(AsoDocument::kTitle), 2);
        QVERIFY2(text.contains(QStringLiteral("JOSÉ DA SILVA")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("ASO válido até")), qPrintable(text));
    }

    void nonNumericOffsetStopsThePrinting()
    {
        ScreenTextMap screens;
        // "1O" holds a letter O, not a zero, so the offset can't be read as a number.
        screens.set(AsoDocument::kOffsetRow, ScreenField::PrtPosH, QStringLiteral("1O"));
        AsoDocument aso(periodicExam(), Session(), QString(), &screens);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        canvas.setOrientation(QPageLayout::Landscape);
        QVERIFY(canvas.beginJob(aso.title()));
        const Status st = aso.draw(canvas);
        canvas.endJob();
        // The error must name the offset row and the PRTPOSH field, and no text may be recorded:
        // drawing stops before anything reaches the canvas.
        QVERIFY(!st.ok());
        QVERIFY(st.error().text().contains(QStringLiteral("77")));
        QVERIFY(st.error().text().contains(QStringLiteral("PRTPOSH")));
        QVERIFY(canvas.texts().isEmpty());
    }
};

// QTEST_MAIN with QApplication included creates a QApplication, giving the canvas fonts to measure
// text.
QTEST_MAIN(AsoDocumentTest)
#include "AsoDocumentTest.moc"
