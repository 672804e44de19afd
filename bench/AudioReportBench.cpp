// quelvo-bench-audioreport: the printed audiometry report written to PDF.
//
//   quelvo-bench-audioreport [runs]
//
// Draws the fullest report the page holds (every field long, every conduct, the speech tests,
// a report text of ten lines, eighteen observations that go on to a second page) into a PDF
// file at 600 dpi, next to a bare QPainter on a QPdfWriter drawing the very same texts, lines,
// rectangles, ellipses and photo in the same fonts (taken from a recording of the report's
// drawing), in the same run. The data are made here: the drawing never reads the database.

#include "BareReplay.h"
#include "BenchPrinting.h"
#include "Measurement.h"
#include "ScratchCopy.h"
#include "audiometry/AudioReport.h"
#include "core/Prompts.h"
#include "core/Session.h"
#include "printing/PrintDialogs.h"
#include "printing/PrintService.h"
#include "printing/RecordingCanvas.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

using namespace quelvo;
using namespace quelvo::bench;

namespace {

// One resolution for the print service, the recording canvas and the bare writer, so both PDFs and
// the recorded coordinates share one device scale.
constexpr int kDpi = 600;

// A 480 by 640 portrait image, a flat background with a darker ellipse, made in memory so the run
// needs no file or database.
QImage photo()
{
    QImage image(480, 640, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), QColor(200, 180, 160));
    p.setBrush(QColor(120, 90, 70));
    p.drawEllipse(QRect(140, 120, 200, 260));
    p.end();
    return image;
}

// Fills every field the report draws with long or full values: sixteen air and ten bone
// thresholds, every conduct set, all twelve speech entries, a ten-line report text and eighteen
// questions whose answer is true for the even ones, so the drawing has the most items the report
// can hold.
AudioReportData fullReport()
{
    AudioReportData d;
    d.examType = QStringLiteral("Per");
    d.examDate = QDate(2025, 3, 10);
    d.testDate = QDate(2025, 3, 10);
    d.worker.recordNumber = QStringLiteral("004711");
    d.worker.name = QStringLiteral("Maria Aparecida dos Santos Oliveira de Albuquerque");
    d.worker.photo = photo();
    d.worker.birthDate = QDate(1980, 5, 17);
    d.worker.ageText = QStringLiteral("44");
    d.worker.street = QStringLiteral("Avenida Presidente Juscelino Kubitschek de Oliveira, 12345");
    d.worker.district = QStringLiteral("Jardim das Acácias");
    d.worker.town = QStringLiteral("São José dos Campos");
    d.worker.state = QStringLiteral("SP");
    d.worker.phone1 = QStringLiteral("(12) 3456-7890");
    d.job.companyName = QStringLiteral("Companhia Siderúrgica do Vale");
    d.job.sector = QStringLiteral("Manutenção mecânica");
    d.job.function = QStringLiteral("Técnico de manutenção");
    d.air = {QStringLiteral("20"), QStringLiteral("25"), QStringLiteral("30"), QStringLiteral("35"),
             QStringLiteral("50"), QStringLiteral("60"), QStringLiteral("55"), QStringLiteral("SR"),
             QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("25"), QStringLiteral("30"),
             QStringLiteral("45"), QStringLiteral("55"), QStringLiteral("50"), QStringLiteral("40")};
    d.bone = {QStringLiteral("20"), QStringLiteral("25"), QStringLiteral("30"), QStringLiteral("45"),
              QStringLiteral("SR"), QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("25"),
              QStringLiteral("40"), QStringLiteral("50")};
    d.conclusion = QStringLiteral("E");
    d.situation = QStringLiteral("A");
    d.origin = QStringLiteral("O");
    d.restHours = 15;
    d.earCanal = QStringLiteral("M");
    d.audiometer = QStringLiteral("Interacoustics AD229");
    d.calibration = QDate(2024, 11, 5);
    d.conducts.fill(true);
    for (int i = 0; i < 12; ++i)
        d.speech[i] = QStringLiteral("100");
    QStringList lines;
    for (int i = 1; i <= 10; ++i)
        lines.append(QStringLiteral("Linha %1 do laudo audiológico com as observações do exame").arg(i));
    d.reportText = lines.join(u'\n');
    for (int i = 1; i <= 18; ++i)
        d.questions.append({QStringLiteral("Exposição a ruído extra-laboral %1").arg(i), i % 2 == 0,
                            QStringLiteral("Observação %1 do questionário").arg(i)});
    d.hasExaminer = true;
    d.examiner = QStringLiteral("Fga. Ana Beatriz");
    d.examinerCrm = QStringLiteral("CRFa 12345");
    return d;
}

// Replays the recording on an A4 portrait QPdfWriter with 4 mm margins and the same resolution and
// render hints; the callback gives replay a way to start a new PDF page, and painter.end()
// finishes the file inside the caller's timed call.
void drawBare(const QList<RecordedItem>& items, const QImage& image, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(kDpi);
    writer.setCreator(QStringLiteral("Quelvo"));
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(4, 4, 4, 4), QPageLayout::Millimeter));
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    replay(painter, items, image, [&] { writer.newPage(); });
    painter.end();
}

} // namespace

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless one is already chosen, so the QGuiApplication that
    // painting and fonts need starts without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The first argument is the run count, at least one: a value such as "abc" reads as 0 and
    // becomes 1, and with no argument there are 30 runs.
    const int runs = args.size() > 1 ? qMax(1, args.at(1).toInt()) : 30;
    // Holds both PDF files and is also passed to the report; it is removed when main returns.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        out(QStringLiteral("ERROR: no scratch folder"));
        return 1;
    }

    NoPrompts prompts;
    NoPrintDialogs dialogs;
    PrintService printing(prompts, dialogs);
    printing.setPdfResolution(kDpi);

    // Kept so the bare replay can draw the very same photo the report draws.
    const AudioReportData data = fullReport();
    AudioReport report(data, Session(), folder.path(), nullptr);
    // Drawing once onto a recording canvas captures the items the bare painter later repeats; the
    // recording is made only once, outside the timing.
    RecordingCanvas recording(kDpi, kDpi, RecordingCanvas::a4PrintableArea(kDpi));
    if (!printing.run(report, recording)) {
        out(QStringLiteral("ERROR: recording the report"));
        return 1;
    }
    const QList<RecordedItem> items = recording.items();

    Measurement drawing;
    Measurement bareDrawing;
    const QString ours = folder.filePath(QStringLiteral("ours.pdf"));
    const QString bare = folder.filePath(QStringLiteral("bare.pdf"));
    // Each run writes both files over the previous ones, ours then bare, so each pair meets the
    // same machine state; a failed PDF stops the bench with status 1 before that run's bare
    // drawing.
    for (int run = 0; run < runs; ++run) {
        bool ok = false;
        drawing.add(Measurement::time([&] { ok = printing.printToPdf(report, ours).ok(); }));
        if (!ok) {
            out(QStringLiteral("ERROR: report to PDF"));
            return 1;
        }
        bareDrawing.add(Measurement::time([&] { drawBare(items, data.worker.photo, bare); }));
    }

    // The item and page counts come from the single recording, so they describe what each bare run
    // redraws.
    out(QStringLiteral("== audiometry report to PDF: the fullest report, %1 items on %2 pages, %3 runs")
            .arg(items.size())
            .arg(recording.pageCount())
            .arg(runs));
    out(QStringLiteral("  drawn + written              %1").arg(drawing.text()));
    out(QStringLiteral("  bare QPainter on QPdfWriter  %1   ratio %2 (goal <= 1.5x)")
            .arg(bareDrawing.text(), ratio(drawing, bareDrawing)));
    return 0;
}
