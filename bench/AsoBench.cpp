// quelvo-bench-aso: the occupational health certificate written to PDF on a scale database.
//
//   quelvo-bench-aso <database> [runs]
//
// Works on a copy of the database. Takes twenty exams that have a certificate (each worker
// given a photo), then measures:
//
//  1. Each certificate read and written to its own PDF file, as `quelvo --pdf aso` does after
//     the log-in: the loader's SELECTs, the drawing, the file.
//  2. The drawing alone: the document drawn into a PDF file, next to a bare QPainter on a
//     QPdfWriter drawing the very same texts, lines, rectangles and photo in the same fonts
//     (taken from a recording of the document's drawing), same run.

#include "BareReplay.h"
#include "BenchPrinting.h"
#include "ScratchCopy.h"
#include "core/AppContext.h"
#include "core/HomePaths.h"
#include "core/Prompts.h"
#include "data/Database.h"
#include "exam/AsoDocument.h"
#include "exam/AsoLoader.h"
#include "printing/PrintDialogs.h"
#include "printing/PrintService.h"
#include "printing/RecordingCanvas.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

using namespace quelvo;
using namespace quelvo::bench;

namespace {

constexpr int kCertificates = 20;
constexpr int kDpi = 600;

// A portrait photo, as a workstation's camera would store it.
QByteArray photoJpeg()
{
    QImage image(480, 640, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), QColor(200, 180, 160));
    p.setBrush(QColor(120, 90, 70));
    p.drawEllipse(QRect(140, 120, 200, 260));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

QPdfWriter* newWriter(const QString& path)
{
    auto* writer = new QPdfWriter(path);
    writer->setResolution(kDpi);
    writer->setCreator(QStringLiteral("Quelvo"));
    writer->setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(4, 4, 4, 4), QPageLayout::Millimeter));
    return writer;
}

// The recorded items drawn by a bare painter into a PDF file of its own.
void drawBare(const QList<RecordedItem>& items, const QImage& photo, const QString& path)
{
    std::unique_ptr<QPdfWriter> writer(newWriter(path));
    QPainter painter(writer.get());
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    replay(painter, items, photo, [&] { writer->newPage(); });
    painter.end();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    ScratchCopy scratch;
    int runs = 0;
    if (const int failed =
            scratch.start(args, "quelvo-bench-aso <database> [runs]", QStringLiteral("QVX_BENCH_ASO"), 1, 3, runs))
        return failed;
    Database& db = scratch.db();
    AppContext context(HomePaths(scratch.folder(QStringLiteral("home"))));
    context.database = &db;

    // Twenty recent exams whose certificate loads.
    auto candidates = db.exec(QStringLiteral("SELECT FIRST 200 E.EMOID, T.NOMEID FROM EMO E "
                                             "JOIN TRABALHO T ON T.TRABALHOID = E.TRABALHOID "
                                             "WHERE E.EMO_APAGADO <> 'S' ORDER BY E.EMOID DESC"));
    if (!candidates) {
        out(QStringLiteral("ERROR: %1").arg(candidates.error().text()));
        return 1;
    }
    QList<std::pair<int, int>> rows;
    while (candidates.value().next())
        rows.append({candidates.value().value(0).toInt(), candidates.value().value(1).toInt()});
    const QByteArray photo = photoJpeg();
    QList<int> exams;
    for (const auto& [emoId, nomeId] : rows) {
        if (exams.size() == kCertificates)
            break;
        if (!AsoLoader::load(context, nullptr, emoId))
            continue;
        if (!db.executeWrite(QStringLiteral("DELETE FROM IMG WHERE NOMEID = ?"), {nomeId}) ||
            !db.executeWrite(QStringLiteral("INSERT INTO IMG (NOMEID, IMG) VALUES (?, ?)"), {nomeId, photo})) {
            out(QStringLiteral("ERROR: giving worker %1 a photo").arg(nomeId));
            return 1;
        }
        exams << emoId;
    }
    if (exams.size() < kCertificates) {
        out(QStringLiteral("ERROR: only %1 exams with a certificate").arg(exams.size()));
        return 1;
    }

    NoPrompts prompts;
    NoPrintDialogs dialogs;
    PrintService printing(prompts, dialogs);
    printing.setPdfResolution(kDpi);
    const QString folder = scratch.folder(QStringLiteral("pdf"));
    QDir().mkpath(folder);

    // 1. Read and written, one file each.
    Measurement whole;
    for (int run = 0; run < runs; ++run) {
        for (int emoId : exams) {
            const QString path = QStringLiteral("%1/aso-%2.pdf").arg(folder).arg(emoId);
            bool ok = false;
            whole.add(Measurement::time([&] {
                auto data = AsoLoader::load(context, nullptr, emoId);
                if (!data)
                    return;
                AsoDocument document(std::move(data).value(), context.session, context.paths.home(), nullptr);
                ok = printing.printToPdf(document, path).ok();
            }));
            if (!ok || QFileInfo(path).size() == 0) {
                out(QStringLiteral("ERROR: certificate of exam %1").arg(emoId));
                return 1;
            }
        }
    }

    // The reading alone, to tell the two parts of (1) apart.
    Measurement reading;
    for (int run = 0; run < runs; ++run)
        for (int emoId : exams)
            reading.add(Measurement::time([&] { (void)AsoLoader::load(context, nullptr, emoId); }));

    // 2. Drawing alone, next to the bare painter drawing what the document drew.
    Measurement drawing;
    Measurement bareDrawing;
    for (int emoId : exams) {
        auto data = AsoLoader::load(context, nullptr, emoId);
        if (!data) {
            out(QStringLiteral("ERROR: certificate of exam %1").arg(emoId));
            return 1;
        }
        const QImage image = data.value().photo;
        AsoDocument document(std::move(data).value(), context.session, context.paths.home(), nullptr);
        RecordingCanvas recording(kDpi, kDpi, RecordingCanvas::a4PrintableArea(kDpi));
        if (!printing.run(document, recording)) {
            out(QStringLiteral("ERROR: recording exam %1").arg(emoId));
            return 1;
        }
        const QList<RecordedItem> items = recording.items();
        const QString ours = QStringLiteral("%1/ours-%2.pdf").arg(folder).arg(emoId);
        const QString bare = QStringLiteral("%1/bare-%2.pdf").arg(folder).arg(emoId);
        for (int run = 0; run < runs; ++run) {
            drawing.add(Measurement::time([&] { (void)printing.printToPdf(document, ours); }));
            bareDrawing.add(Measurement::time([&] { drawBare(items, image, bare); }));
        }
    }

    out(QStringLiteral("== ASO to PDF: %1 exams, each with a photo, %2 runs (%3)")
            .arg(kCertificates)
            .arg(runs)
            .arg(args.at(1)));
    out(QStringLiteral("  read + drawn + written       %1   (goal: median <= 50 ms)").arg(whole.text()));
    out(QStringLiteral("  read alone                   %1").arg(reading.text()));
    out(QStringLiteral("  drawn + written              %1").arg(drawing.text()));
    out(QStringLiteral("  bare QPainter on QPdfWriter  %1   ratio %2 (goal <= 1.5x)")
            .arg(bareDrawing.text(), ratio(drawing, bareDrawing)));
    return 0;
}
