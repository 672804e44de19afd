/*
 * Exercises the print service between a document and a canvas. It checks how a failed or throwing
 * draw is reported, that a print started during another print is refused, and that cancelling any
 * choice returns without drawing. Documents are LambdaDocuments whose draw body each test
 * supplies. Prompts are scripted, and NoDialogs counts every dialog the service tries to open
 * while refusing the printer choice, so no test shows a window. The last test prints to PDF and
 * reads the file back with pdftotext to check that accented text survives.
 */
#include "printing/PrintService.h"
#include "core/Session.h"
#include "printing/PageGeometry.h"
#include "printing/PrintBlocks.h"
#include "printing/PrintDialogs.h"
#include "printing/PrintDocument.h"
#include "printing/PrintSettings.h"
#include "printing/PrintTexts.h"
#include "printing/RecordingCanvas.h"
#include "printing/ScreenTextMap.h"
#include "support/ScriptedPrompts.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <stdexcept>

using namespace quelvo;

namespace {

// A landscape document whose drawing the test decides.
class LambdaDocument : public PrintDocument
{
public:
    explicit LambdaDocument(std::function<Status(PrintCanvas&)> body) : m_body(std::move(body)) {}
    QString title() const override { return QStringLiteral("Atestado de Saúde Ocupacional"); }
    QPageLayout::Orientation orientation() const override { return QPageLayout::Landscape; }
    // draw only forwards to the stored body, so anything the body throws leaves draw unchanged.
    Status draw(PrintCanvas& canvas) override { return m_body(canvas); }

private:
    std::function<Status(PrintCanvas&)> m_body;
};

class NoDialogs : public PrintDialogs
{
public:
    // Refuses every printer choice and counts each attempt, so a run that reaches this dialog ends
    // as cancelled.
    bool choosePrinter(QPrinter&, const QString&) override
    {
        ++opened;
        return false;
    }
    void preview(QPrinter&, const QString&, const std::function<void(QPrinter&)>&) override { ++opened; }
    int opened = 0;
};

} // namespace

class PrintServiceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void failedDrawingEndsTheJob_data()
    {
        QTest::addColumn<QString>("offset");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QString>("message");
        // "x1" is not a number, so reading the offset fails with an error naming the screen and
        // field; message is matched as a substring of the single prompt shown.
        QTest::newRow("offset not a number")
            << QStringLiteral("x1") << false << QStringLiteral("tela 77, campo PRTPOSH");
        QTest::newRow("drawing throws") << QStringLiteral("-1") << true << QStringLiteral("falhou");
    }
    void failedDrawingEndsTheJob()
    {
        QFETCH(QString, offset);
        QFETCH(bool, throws);
        QFETCH(QString, message);

        ScreenTextMap screen;
        screen.set(77, ScreenField::PrtPosH, offset);
        test::ScriptedPrompts prompts;
        NoDialogs dialogs;
        PrintService service(prompts, dialogs);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));

        LambdaDocument doc([&](PrintCanvas& c) -> Status {
            // The frames are drawn before the setting is read, so the job is already open and has
            // output when the failure comes.
            PageGeometry g(c, 0);
            PrintBlocks::drawTwoCopyFrames(g);
            const Result<int> off = PrintSettings(screen).integer(77, ScreenField::PrtPosH, -1);
            if (!off)
                return off.error();
            if (throws)
                throw std::runtime_error("sem papel");
            return {};
        });
        const Status st = service.run(doc, canvas);

        QVERIFY(!st.ok());
        // A returned error keeps its own code, 0 here, while a thrown exception is reported as
        // kFailed.
        QCOMPARE(st.error().code, throws ? PrintService::kFailed : 0);
        // Either way exactly one job is begun and ended, and the canvas is left inactive; its
        // orientation was landscape during the job and is portrait again afterwards.
        QCOMPARE(canvas.jobsBegun(), 1);
        QCOMPARE(canvas.jobsEnded(), 1);
        QVERIFY(!canvas.isActive());
        QCOMPARE(canvas.jobOrientation(), QPageLayout::Landscape);
        QCOMPARE(canvas.orientation(), QPageLayout::Portrait);
        QVERIFY(!service.isPrinting());
        // The failure is reported to the user through one prompt.
        QCOMPARE(prompts.asked().size(), 1);
        QVERIFY2(prompts.asked().first().text.contains(message), qPrintable(prompts.asked().first().text));
    }

    void secondPrintingDoesNothing()
    {
        test::ScriptedPrompts prompts;
        NoDialogs dialogs;
        PrintService service(prompts, dialogs);
        RecordingCanvas outer(600, 600, RecordingCanvas::a4PrintableArea(600));
        RecordingCanvas inner(600, 600, RecordingCanvas::a4PrintableArea(600));

        LambdaDocument second([](PrintCanvas& c) -> Status {
            c.drawText(0, 0, QStringLiteral("segunda"));
            return {};
        });
        Status innerStatus;
        Status chosen;
        LambdaDocument first([&](PrintCanvas& c) -> Status {
            c.drawText(0, 0, QStringLiteral("primeira"));
            // Both calls happen inside first's draw, while the service is still printing.
            innerStatus = service.run(second, inner);
            chosen = service.print(second);
            return {};
        });

        QVERIFY(service.run(first, outer).ok());
        // Both nested calls are refused with kBusy without touching the inner canvas, asking
        // anything or opening a dialog, and the outer run still succeeds with only its own text.
        QCOMPARE(innerStatus.error().code, PrintService::kBusy);
        QCOMPARE(chosen.error().code, PrintService::kBusy);
        QCOMPARE(inner.jobsBegun(), 0);
        QVERIFY(inner.items().isEmpty());
        QCOMPARE(outer.texts(), QStringList{QStringLiteral("primeira")});
        QVERIFY(prompts.asked().isEmpty());
        QCOMPARE(dialogs.opened, 0);
    }

    void choiceCancelled()
    {
        test::ScriptedPrompts prompts;
        NoDialogs dialogs;
        PrintService service(prompts, dialogs);
        bool drawn = false;
        LambdaDocument doc([&](PrintCanvas&) -> Status {
            drawn = true;
            return {};
        });

        // Button 3 is Cancelar among the four choices the service offers.
        prompts.answerButton(3); // "Cancelar"
        QCOMPARE(service.print(doc).error().code, PrintService::kCancelled);
        QCOMPARE(prompts.asked().first().buttons,
                 (QStringList{QStringLiteral("Imprimir"), QStringLiteral("Visualizar"), QStringLiteral("Salvar em PDF"),
                              QStringLiteral("Cancelar")}));
        // The printer target reaches NoDialogs, which refuses, and the PDF target gets no file.
        // Both come back as kCancelled, and no body ever runs.
        QCOMPARE(service.print(doc, PrintTarget::Printer).error().code, PrintService::kCancelled);
        QCOMPARE(service.print(doc, PrintTarget::Pdf).error().code, PrintService::kCancelled); // no file chosen
        QVERIFY(!drawn);
        // None of the cancelled attempts leaves the document's landscape orientation on the
        // service's printer.
        QCOMPARE(service.printer().pageLayout().orientation(), QPageLayout::Portrait);
    }

    void pdfHasAccentedTexts()
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // Without the tool the test is skipped rather than failed.
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");

        test::ScriptedPrompts prompts;
        NoDialogs dialogs;
        PrintService service(prompts, dialogs);
        Session session;
        session.lbl_Cidade = QStringLiteral("SÃO PAULO");
        int pageWidth = 0;
        LambdaDocument doc([&](PrintCanvas& c) -> Status {
            PageGeometry g(c, -1);
            pageWidth = g.pageWidth();
            PrintBlocks::drawTwoCopyFrames(g);
            g.setY(4 * g.v());
            PrintBlocks::drawTitleInCopies(g, QStringLiteral("Atestado de Saúde Ocupacional"), 13, false);
            c.setFontSize(8);
            g.setY(40 * g.v());
            c.drawText(g.leftCopy().textStart, g.y(), QStringLiteral("AVALIAÇÃO: Apto para a função"));
            g.setY(168 * g.v());
            PrintBlocks::drawPlaceAndDate(g, g.leftCopy().textStart, session, QDate(2024, 3, 10));
            g.setY(g.pageHeight() - 3 * g.line());
            PrintBlocks::drawCopyTexts(g);
            return {};
        });

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("aso.pdf"));
        // With a path given directly, printing to PDF asks nothing.
        QVERIFY(service.printToPdf(doc, path).ok());
        QVERIFY(prompts.asked().isEmpty());
        QVERIFY(pageWidth > 6000); // landscape at 600 dpi

        QProcess tool;
        // "-enc UTF-8" keeps the accents in the output, and "-" sends the extracted text to
        // standard output.
        tool.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        const QString text = QString::fromUtf8(tool.readAllStandardOutput());
        // The two copy lines at the end are drawn by drawCopyTexts; the other texts come from the
        // body above.
        for (const QString& expected :
             {QStringLiteral("Atestado de Saúde Ocupacional"), QStringLiteral("AVALIAÇÃO: Apto para a função"),
              QStringLiteral("SÃO PAULO, 10/03/2024"), QStringLiteral("1ª via da empresa."),
              QStringLiteral("2ª via do funcionário.")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
    }
};

QTEST_MAIN(PrintServiceTest)
#include "PrintServiceTest.moc"
