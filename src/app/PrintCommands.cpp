#include "app/PrintCommands.h"

#include "app/ChildWindows.h"
#include "app/CommandRegistry.h"
#include "app/ProgramDocuments.h"
#include "audiometry/AudioReport.h"
#include "audiometry/AudioReportLoader.h"
#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/RecordSet.h"
#include "exam/AsoDocument.h"
#include "exam/AsoLoader.h"
#include "exam/CatFormDocument.h"
#include "exam/CatFormLoader.h"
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
#include "registry/EnvelopeDocument.h"
#include "registry/EnvelopeLoader.h"
#include "registry/PatientRecord.h"

#include <QPrinter>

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
    // The blank form and the envelope (of the patient window's worker) only while the patient
    // window is open.
    m_commands.setHandler(kBlankForm, [this] { printBlankForm(); });
    m_commands.setHandler(kEnvelopeCommand, [this] { printEnvelope(); });
    const auto follow = [this](bool open) {
        m_commands.setSuspended(kBlankForm, !open);
        m_commands.setSuspended(kEnvelopeCommand, !open);
    };
    follow(m_windows.patients() != nullptr);
    m_patientWindowWatch = QObject::connect(&m_windows, &ChildWindows::patientWindowChanged, &m_commands, follow);
    // The exam window's certificate and exam request.
    ExamWindowRegistry& exams = m_windows.examRegistry();
    exams.registerDocument(ExamWindowRegistry::Document::Aso,
                           [this](const ExamWindowRegistry::PrintJob& job, QWidget*) { return printAso(job); });
    exams.registerDocument(ExamWindowRegistry::Document::ExamRequest,
                           [this](const ExamWindowRegistry::PrintJob& job, QWidget*) { return printExamRequest(job); });
    exams.registerDocument(ExamWindowRegistry::Document::ExamSheet,
                           [this](const ExamWindowRegistry::PrintJob& job, QWidget*) { return printExamSheet(job); });
    exams.registerDocument(ExamWindowRegistry::Document::CatForm,
                           [this](const ExamWindowRegistry::PrintJob& job, QWidget*) { return printCatForm(job); });
    // The patient window's worker sheet.
    PatientWindow::Links links = m_windows.givenPatientLinks();
    links.printRecordSheet = [this] { printWorkerSheet(); };
    m_windows.setPatientLinks(std::move(links));
    // The audiometry window's report, from what its module holds; its printer button chooses the
    // program's printer as the frame's printer set-up does.
    m_windows.setAudiometryPrinting([this](AudioModule& module, QWidget*) { printAudiometry(module); },
                                    [this](AudioModule&, QWidget*) { m_commands.run(kPrinterSetup); });
}

void PrintCommands::printAudiometry(const AudioModule& module)
{
    if (!m_printing)
        return;
    Result<AudioReportData> data = AudioReportLoader::load(m_context, m_screens, module);
    if (!data) {
        if (m_context.prompts)
            m_context.prompts->error(data.error().text());
        return;
    }
    AudioReport document(std::move(data).value(), m_context.session, m_context.paths.home(), m_screens);
    // The print service shows its own failures; a cancelled choice is not one.
    const Status st = m_printing->print(document);
    Q_UNUSED(st);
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

Status PrintCommands::printCatForm(const ExamWindowRegistry::PrintJob& job)
{
    if (!job.record || !m_printing)
        return makeError(QStringLiteral("A impressão não está disponível."));
    const Status st = [&]() -> Status {
        Result<CatFormData> data = CatFormLoader::load(m_context, job.record->currentExamId());
        if (!data)
            return data.error();
        CatFormDocument document(std::move(data).value(), m_context.session, m_screens);
        return printed(m_printing->print(document));
    }();
    // The number of copies chosen for the form is not kept for the next printing, whatever
    // became of this one.
    m_printing->printer().setCopyCount(1);
    return st;
}

void PrintCommands::printEnvelope()
{
    PatientRecord& patient = m_windows.patientRecord();
    const QString name = m_windows.patients() && patient.hasWorker()
                             ? patient.cdsCliente()->text(QStringLiteral("NOME")).trimmed()
                             : QString();
    if (name.isEmpty()) {
        if (m_context.prompts)
            m_context.prompts->warning(kNoWorkerSelected);
        return;
    }
    if (!m_printing)
        return;
    Result<EnvelopeData> loaded = EnvelopeLoader::load(m_context, patient.currentId());
    if (!loaded) {
        if (m_context.prompts)
            m_context.prompts->error(loaded.error().text());
        return;
    }
    EnvelopeData data = std::move(loaded).value();
    // The job and the exam the windows show.
    JobModule& jobs = m_windows.jobModule();
    if (jobs.hasJob())
        data.companyName = jobs.companyName(jobs.cdsTrabalho()->value(QStringLiteral("FIRMAID")));
    if (m_windows.window(ChildWindows::kExams)) {
        data.examWindowOpen = true;
        RecordSet* tests = m_windows.examRecord().cdsExLab();
        const int column = tests->isActive() ? tests->fieldIndex(QStringLiteral("TIPOEXID")) : -1;
        for (int row = 0; column >= 0 && row < tests->count(); ++row)
            data.examKeys.append(tests->valueAt(row, column).toInt());
    }
    EnvelopeDocument document(std::move(data), m_context.paths.home(), m_screens);
    if (!m_printing->print(document).ok())
        return;
    // The exam window closes as its exit button closes it, with its own rules.
    m_windows.close(ChildWindows::kExams);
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
