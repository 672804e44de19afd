#include "app/PrintCommands.h"

#include "app/ChildWindows.h"
#include "app/CommandRegistry.h"
#include "app/ProgramDocuments.h"
#include "core/AppContext.h"
#include "core/Prompts.h"
#include "exam/AsoDocument.h"
#include "exam/AsoLoader.h"
#include "exam/ExamRecord.h"
#include "exam/ExamRequestDocument.h"
#include "exam/ExamRequestLoader.h"
#include "exam/ExamSheetDocument.h"
#include "exam/ExamSheetLoader.h"
#include "exam/WorkerSheetDocument.h"
#include "exam/WorkerSheetLoader.h"
#include "jobs/JobModule.h"
#include "printing/PrintDocument.h"
#include "printing/PrintService.h"
#include "registry/PatientRecord.h"

namespace quelvo {

PrintCommands::PrintCommands(AppContext& context, CommandRegistry& commands, ChildWindows& windows)
    : m_context(context), m_commands(commands), m_windows(windows), m_catalogue(ProgramDocuments::catalogue())
{
}

PrintCommands::~PrintCommands()
{
    // The windows outlive these commands.
    QObject::disconnect(m_patientWindowWatch);
}

void PrintCommands::install()
{
    // The blank form is offered only while the patient window exists.
    m_commands.setHandler(kBlankForm, [this] { printBlankForm(); });
    m_commands.setSuspended(kBlankForm, !m_windows.patients());
    m_patientWindowWatch = QObject::connect(&m_windows, &ChildWindows::patientWindowExists, &m_commands,
                                            [this](bool exists) { m_commands.setSuspended(kBlankForm, !exists); });
    // The exam window's certificate and exam request.
    ExamWindowRegistry& exams = m_windows.examRegistry();
    exams.registerDocument(ExamWindowRegistry::Document::Aso,
                           [this](const ExamWindowRegistry::PrintJob& job, QWidget*) { return printAso(job); });
    exams.registerDocument(ExamWindowRegistry::Document::ExamRequest,
                           [this](const ExamWindowRegistry::PrintJob& job, QWidget*) { return printExamRequest(job); });
    exams.registerDocument(ExamWindowRegistry::Document::ExamSheet,
                           [this](const ExamWindowRegistry::PrintJob& job, QWidget*) { return printExamSheet(job); });
    // The patient window's worker sheet.
    PatientWindow::Links links = m_windows.givenPatientLinks();
    links.printRecordSheet = [this] { printWorkerSheet(); };
    m_windows.setPatientLinks(std::move(links));
}

Status PrintCommands::printAso(const ExamWindowRegistry::PrintJob& job)
{
    if (!job.record || !m_printing)
        return makeError(QStringLiteral("A impressão não está disponível."));
    const QVariant emoId = job.record->currentExamId();
    Result<AsoData> data = AsoLoader::load(m_context, m_screens, emoId, job.historyRowId);
    if (!data)
        return data.error();
    // An empty next-exam date was just written: the record shows it too.
    if (!job.record->hasPendingChanges())
        if (Status st = job.record->reopen(emoId); !st)
            return st;
    AsoDocument document(std::move(data).value(), m_context.session, m_context.paths.home(), m_screens);
    return printed(m_printing->print(document));
}

Status PrintCommands::printExamRequest(const ExamWindowRegistry::PrintJob& job)
{
    if (!job.record || !m_printing)
        return makeError(QStringLiteral("A impressão não está disponível."));
    Result<ExamRequestData> data = ExamRequestLoader::load(m_context, job.record->currentExamId());
    if (!data)
        return data.error();
    ExamRequestDocument document(std::move(data).value(), m_context.session, m_context.paths.home(), m_screens);
    const Status st = printed(m_printing->print(document));
    if (st && document.leftOutEntries() > 0 && m_context.prompts)
        m_context.prompts->warning(document.leftOutMessage());
    return st;
}

Status PrintCommands::printExamSheet(const ExamWindowRegistry::PrintJob& job)
{
    if (!job.record || !m_printing)
        return makeError(QStringLiteral("A impressão não está disponível."));
    Result<ExamSheetData> data = ExamSheetLoader::load(m_context, m_screens, job.record->currentExamId());
    if (!data)
        return data.error();
    ExamSheetDocument document(std::move(data).value(), m_context.session, m_context.paths.home(), m_screens);
    return printed(m_printing->print(document));
}

void PrintCommands::printWorkerSheet()
{
    if (!m_printing)
        return;
    const QVariant nomeId = m_windows.patientRecord().currentId();
    // The job shown in the job window when it is this worker's; otherwise his latest.
    JobModule& jobs = m_windows.jobModule();
    const QVariant trabalhoId = jobs.workerId() == nomeId && jobs.hasJob() ? jobs.currentJobId() : QVariant();
    Result<WorkerSheetData> data = WorkerSheetLoader::load(m_context, m_screens, nomeId, trabalhoId);
    if (!data) {
        if (m_context.prompts)
            m_context.prompts->error(data.error().text());
        return;
    }
    WorkerSheetDocument document(std::move(data).value(), m_context.session);
    // The print service shows its own failures; a cancelled choice is not one.
    const Status st = m_printing->print(document);
    Q_UNUSED(st);
}

// The print service shows its own failures: the failure goes back without a message, so that
// it is not shown twice. A choice the user cancelled is not one.
Status PrintCommands::printed(const Status& status)
{
    if (status.ok() || status.error().code == PrintService::kCancelled || status.error().code == PrintService::kBusy)
        return {};
    return makeError(QString(), status.error().message, PrintService::kFailed);
}

void PrintCommands::setPrintService(PrintService* printing, const ScreenTexts* screens)
{
    m_printing = printing;
    m_screens = screens;
}

void PrintCommands::printBlankForm()
{
    if (!m_windows.patients())
        return;
    printDocument(QStringLiteral("anamnese"));
}

void PrintCommands::printDocument(const QString& name, const DocumentRequest& request)
{
    const DocumentCatalogue::Kind* kind = m_catalogue.find(name);
    if (!kind || !m_printing)
        return;
    auto document = kind->make(m_context, m_screens, request);
    if (!document) {
        if (m_context.prompts)
            m_context.prompts->error(document.error().text());
        return;
    }
    // The print service shows its own failures; a cancelled choice is not one.
    const Status printed = m_printing->print(*document.value());
    Q_UNUSED(printed);
}

} // namespace quelvo
