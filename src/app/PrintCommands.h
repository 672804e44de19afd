#pragma once

#include "exam/ExamWindowRegistry.h"
#include "printing/DocumentCatalogue.h"

#include <QMetaObject>
#include <QString>

namespace quelvo {

class AppContext;
class AudioModule;
class ChildWindows;
class CommandRegistry;
class PrintService;
class ScreenTexts;

// The printing commands of the frame, each through the document catalogue: "E.M.O." prints
// the blank anamnesis form; "Envelope" prints the envelope of the patient window's worker,
// with the company of the job shown and, while the exam window is open, its exam's tests
// marked, and then closes the exam window. Both are disabled while the patient window is
// closed. The patient window's "Imprimir" prints the worker sheet of its worker; the exam
// window's documents are registered with its registry.
class PrintCommands
{
public:
    static inline const QString kBlankForm = QStringLiteral("Act_EMO");
    static inline const QString kEnvelopeCommand = QStringLiteral("actPtEnvelope");
    // The frame's printer set-up, which the audiometry window's printer button runs too.
    static inline const QString kPrinterSetup = QStringLiteral("FilePrintSetup1");
    static inline const QString kNoWorkerSelected = QStringLiteral("Nenhum funcionário selecionado.");

    PrintCommands(AppContext& context, CommandRegistry& commands, ChildWindows& windows);
    ~PrintCommands();
    PrintCommands(const PrintCommands&) = delete;
    PrintCommands& operator=(const PrintCommands&) = delete;

    // Registers the handlers. Commands wait for setPrintService() to have a printer.
    void install();
    void setPrintService(PrintService* printing, const ScreenTexts* screens);

    // Makes the document `name` for `request` and prints it (printer, preview or PDF).
    void printDocument(const QString& name, const DocumentRequest& request = {});

private:
    void printBlankForm();
    Status printAso(const ExamWindowRegistry::PrintJob& job);
    Status printExamRequest(const ExamWindowRegistry::PrintJob& job);
    Status printExamSheet(const ExamWindowRegistry::PrintJob& job);
    void printWorkerSheet();
    void printAudiometry(const AudioModule& module);
    Status printCatForm(const ExamWindowRegistry::PrintJob& job);
    void printEnvelope();
    static Status printed(const Status& status);

    AppContext& m_context;
    CommandRegistry& m_commands;
    ChildWindows& m_windows;
    DocumentCatalogue m_catalogue;
    PrintService* m_printing = nullptr;
    const ScreenTexts* m_screens = nullptr;
    QMetaObject::Connection m_patientWindowWatch;
};

} // namespace quelvo
