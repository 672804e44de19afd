/*
 * Coordinates printing a document to a printer, a print preview or a PDF file, and refuses to
 * start while m_running says a printing is under way. print(document) asks the user for a target
 * and passes it to print(document, target). That picks a printer through the dialogs, opens the
 * preview, or asks a file name and calls printToPdf. Every path draws through run, which wraps the
 * canvas job and reports failures through Prompts. The QPrinter is created on first use and kept;
 * after each printer or preview job its orientation goes back to portrait.
 */
#include "printing/PrintService.h"

#include "core/Prompts.h"
#include "printing/PainterCanvas.h"
#include "printing/PrintDialogs.h"
#include "printing/PrintDocument.h"
#include "printing/ScreenTextMap.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QScopeGuard>

#include <exception>

namespace quelvo {

PrintService::PrintService(Prompts& prompts, PrintDialogs& dialogs) : m_prompts(prompts), m_dialogs(dialogs) {}

PrintService::~PrintService() = default;

QPrinter& PrintService::printer()
{
    // Created once, as A4 portrait at high resolution; later calls return the same object, so
    // settings chosen in the printer dialog carry over to the next printing.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setPageSize(QPageSize(QPageSize::A4));
        m_printer->setPageOrientation(QPageLayout::Portrait);
    }
    return *m_printer;
}

const ScreenTexts& PrintService::screenTexts() const
{
    // With no table set, every call returns this one default-constructed map; the header says each
    // adjustment then takes its default.
    static const ScreenTextMap kNothingCustomised;
    return m_screen ? *m_screen : kNothingCustomised;
}

Status PrintService::busy() const
{
    // Only the code tells callers apart; text and detail are left empty.
    return makeError(QString(), QString(), kBusy);
}

Status PrintService::cancelled() const
{
    return makeError(QString(), QString(), kCancelled);
}

Status PrintService::run(PrintDocument& document, PrintCanvas& canvas)
{
    if (m_running)
        return busy();
    m_running = true;
    // Clears the flag on every way out of run, including the early return after a failed beginJob
    // and exceptions thrown by endJob.
    const auto done = qScopeGuard([this] { m_running = false; });

    // Saved so the canvas is left in the orientation it had before, whether the job starts or not.
    const QPageLayout::Orientation previous = canvas.orientation();
    canvas.setOrientation(document.orientation());
    // When no job starts, endJob is not called; only the orientation is restored.
    if (!canvas.beginJob(document.title())) {
        canvas.setOrientation(previous);
        const Error error = makeError(
            QStringLiteral("Não foi possível iniciar a impressão de \"%1\".").arg(document.title()), {}, kFailed);
        m_prompts.error(error.text());
        return error;
    }

    Status status;
    // Exceptions from drawing become kFailed errors so that endJob and the orientation reset below
    // still run; a std::exception's what() text is kept as the detail.
    try {
        status = document.draw(canvas);
    } catch (const std::exception& e) {
        status = makeError(QStringLiteral("A impressão de \"%1\" falhou.").arg(document.title()),
                           QString::fromLocal8Bit(e.what()), kFailed);
    } catch (...) {
        status = makeError(QStringLiteral("A impressão de \"%1\" falhou.").arg(document.title()), {}, kFailed);
    }
    canvas.endJob();
    canvas.setOrientation(previous);

    // Only drawing failures reach here; a busy or cancelled status never passes through this
    // check.
    if (!status)
        m_prompts.error(status.error().text());
    return status;
}

Status PrintService::print(PrintDocument& document)
{
    // Checked before asking, so no dialog opens while a printing runs.
    if (m_running)
        return busy();
    // The answer is the index of the pressed button; 0 ("Imprimir") is the default.
    const int choice = m_prompts.ask({MessageRequest::Kind::Confirmation,
                                      QStringLiteral("I M P R E S S Ã O"),
                                      QStringLiteral("Como deseja imprimir \"%1\"?").arg(document.title()),
                                      {QStringLiteral("Imprimir"), QStringLiteral("Visualizar"),
                                       QStringLiteral("Salvar em PDF"), QStringLiteral("Cancelar")},
                                      0});
    switch (choice) {
    case 0:
        return print(document, PrintTarget::Printer);
    case 1:
        return print(document, PrintTarget::Preview);
    case 2:
        return print(document, PrintTarget::Pdf);
    // Index 3 ("Cancelar") and any other value give a cancelled status.
    default:
        return cancelled();
    }
}

Status PrintService::print(PrintDocument& document, PrintTarget target)
{
    if (m_running)
        return busy();

    switch (target) {
    case PrintTarget::Printer: {
        QPrinter& p = printer();
        if (!m_dialogs.choosePrinter(p, document.title()))
            return cancelled();
        Status status;
        {
            // The inner block destroys the canvas before the printer's orientation is reset.
            PainterCanvas canvas(p);
            status = run(document, canvas);
        }
        // Returned to portrait so the next printing starts as printer() first set it up.
        p.setPageOrientation(QPageLayout::Portrait);
        return status;
    }
    case PrintTarget::Preview: {
        QPrinter& p = printer();
        // The preview lays its pages out in the printer's orientation: keep the document's
        // while it is open.
        p.setPageOrientation(document.orientation());
        Status status;
        // status holds the result of the last time this callback ran; if it never runs, the
        // default-constructed Status is returned.
        m_dialogs.preview(p, document.title(), [&](QPrinter& target) {
            PainterCanvas canvas(target);
            status = run(document, canvas);
        });
        p.setPageOrientation(QPageLayout::Portrait);
        return status;
    }
    case PrintTarget::Pdf: {
        // Characters that separate path parts are replaced in the suggested name, e.g. a title
        // "ASO 1/2" suggests "ASO 1-2.pdf" in the home folder.
        QString name = document.title().trimmed();
        for (QChar& c : name)
            if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
                c = QLatin1Char('-');
        if (name.isEmpty())
            name = QStringLiteral("documento");
        QString path = m_prompts.saveFileName(QStringLiteral("Salvar como PDF"),
                                              QDir::home().filePath(name + QStringLiteral(".pdf")),
                                              QStringLiteral("Arquivos PDF (*.pdf)"));
        // An empty path means the file dialog was dismissed.
        if (path.isEmpty())
            return cancelled();
        // "exame" becomes "exame.pdf"; "Exame.PDF" is kept as it is.
        if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            path += QStringLiteral(".pdf");
        return printToPdf(document, path);
    }
    }
    // Reached only for a value outside the three enumerators.
    return cancelled();
}

Status PrintService::printToPdf(PrintDocument& document, const QString& path)
{
    if (m_running)
        return busy();
    {
        // Opening for writing first reports an unwritable path with QFile's reason before anything
        // is drawn; the probe closes at the end of the block, before QPdfWriter opens the same
        // path.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly)) {
            const Error error = makeError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path),
                                          probe.errorString(), kFailed);
            m_prompts.error(error.text());
            return error;
        }
    }
    Status status;
    {
        QPdfWriter writer(path);
        // 600 dpi unless setPdfResolution changed it.
        writer.setResolution(m_pdfDpi);
        writer.setCreator(QStringLiteral("Quelvo"));
        // Margins like a laser printer's unprintable border, so the page looks as printed.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(4, 4, 4, 4),
                                         QPageLayout::Millimeter));
        // The writer's block ends before the removal below, so the writer is destroyed before its
        // file is deleted.
        PainterCanvas canvas(writer);
        status = run(document, canvas);
    }
    // A busy call returned before the probe and created no file; any other failure deletes what
    // was written.
    if (!status)
        QFile::remove(path);
    return status;
}

} // namespace quelvo
