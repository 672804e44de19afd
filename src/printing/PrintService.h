#pragma once

#include "core/Result.h"
#include "printing/PrintSettings.h"

#include <QString>

#include <memory>

class QPrinter;

namespace quelvo {

class Prompts;
class PrintCanvas;
class PrintDialogs;
class PrintDocument;
class ScreenTexts;

// Where a printing goes.
enum class PrintTarget { Printer, Preview, Pdf };

// Runs printings. A printing does nothing while another one of the program runs; otherwise
// the canvas is turned to the document's orientation, the job started, the document drawn
// and the job ended — also when drawing fails — and the orientation set back. Failures
// are shown through Prompts and returned.
class PrintService
{
public:
    // Error codes of the returned Status (the message is empty for the first two, which
    // are not failures and are not shown).
    static constexpr int kBusy = 1;
    static constexpr int kCancelled = 2;
    static constexpr int kFailed = 3;

    PrintService(Prompts& prompts, PrintDialogs& dialogs);
    ~PrintService();

    PrintService(const PrintService&) = delete;
    PrintService& operator=(const PrintService&) = delete;

    // Asks where to print ("Imprimir", "Visualizar", "Salvar em PDF", "Cancelar") and prints there.
    Status print(PrintDocument& document);
    // Printer: the printer dialog first. Preview: the print preview. Pdf: asks the file name.
    Status print(PrintDocument& document, PrintTarget target);
    // Writes the document to a PDF file, without dialogs. A failed printing leaves no file.
    Status printToPdf(PrintDocument& document, const QString& path);

    // One printing on `canvas`, which must not have a job running.
    Status run(PrintDocument& document, PrintCanvas& canvas);

    bool isPrinting() const { return m_running; }

    // The screen table documents read their print adjustments from; the program gives the
    // workstation's own at start-up. Without one every adjustment takes its default.
    void setScreenTexts(const ScreenTexts* screen) { m_screen = screen; }
    const ScreenTexts& screenTexts() const;
    // The print adjustments of the documents of this run.
    PrintSettings settings() const { return PrintSettings(screenTexts()); }

    // The printer kept for the whole run, so the choice made in the dialog is remembered.
    QPrinter& printer();

    // Resolution of the PDF files written (600 dpi unless changed).
    void setPdfResolution(int dpi) { m_pdfDpi = dpi; }
    int pdfResolution() const { return m_pdfDpi; }

private:
    Status busy() const;
    Status cancelled() const;

    Prompts& m_prompts;
    PrintDialogs& m_dialogs;
    std::unique_ptr<QPrinter> m_printer;
    const ScreenTexts* m_screen = nullptr;
    bool m_running = false;
    int m_pdfDpi = 600;
};

} // namespace quelvo
