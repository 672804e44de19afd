/*
 * Opens, tracks and closes the program's child windows through one open(command) that checks the
 * registry's rights first. The patient window and Setup are built here, and the other windows come
 * from factories registered per command. Every window is held through a QPointer, so a deleted
 * window reads as absent. The worker record, job module and exam record are created on first use
 * and chained by signals: a worker change reopens the job module, a job change moves the exam
 * record, and exam events read the job or worker again. After the registry applies rights, windows
 * the user may no longer open are closed.
 */
#include "app/ChildWindows.h"

#include "app/CommandRegistry.h"
#include "app/MainWindow.h"
#include "app/ShellDialogs.h"
#include "appointments/DayBook.h"
#include "companies/SetupWindow.h"
#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/PasswordGate.h"
#include "data/RecordSet.h"
#include "exam/ExamCatalogueWindow.h"
#include "exam/ExamRecord.h"
#include "exam/ExamWindow.h"
#include "jobs/JobModule.h"
#include "jobs/JobWindow.h"
#include "registry/PatientRecord.h"
#include "registry/PatientSearchWindow.h"
#include "ui/NewPasswordDialog.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>

#include <utility>

namespace quelvo {

namespace {

// The widget that is shown and closed for a window: its frame inside the main window, or itself.
QWidget* containerOf(QWidget* w)
{
    // A widget placed in the frame's MDI area has a QMdiSubWindow as parent, and that frame, not
    // the widget, is what gets shown, moved and closed.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        return sub;
    return w;
}

// The window when it is there to be brought forward: not yet deleted and not closed (a
// closed window that deletes itself is hidden until its deletion comes).
template <class W> W* live(const QPointer<W>& w)
{
    if (!w)
        return nullptr;
    QWidget* container = containerOf(w.data());
    // A closed subwindow that deletes on close stays hidden until its deferred deletion, so a
    // hidden one with that attribute counts as gone. A hidden window without the attribute still
    // counts as live and is shown again.
    if (container->isHidden() && container->testAttribute(Qt::WA_DeleteOnClose))
        return nullptr;
    return w.data();
}

void bringForward(QWidget* container, QMdiArea* area)
{
    container->show();
    container->raise();
    // A subwindow is activated through the MDI area, and a free window through the window system.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(container))
        area->setActiveSubWindow(sub);
    else
        container->activateWindow();
}

} // namespace

ChildWindows::ChildWindows(AppContext& context, CommandRegistry& commands, MainWindow& frame, ShellDialogs& dialogs,
                           LocalTables* tables)
    : m_context(context), m_commands(commands), m_frame(frame), m_dialogs(dialogs), m_tables(tables)
{
    setObjectName(QStringLiteral("childWindows"));
    // On each frame resize the patient window's frame is put back at its fixed position.
    connect(&m_frame, &MainWindow::resized, this, [this] {
        if (PatientWindow* w = live(m_patients))
            containerOf(w)->move(PatientWindow::kFramePosition);
    });
    connect(&m_commands, &CommandRegistry::rightsApplied, this, &ChildWindows::followRights);
    // Ctrl+T and Ctrl+E anywhere in the frame: the patient window's "Trabalho" and "EMO".
    const QList<std::pair<QKeySequence, QAction* (PatientWindow::*)() const>> keys{
        {QKeySequence(Qt::CTRL | Qt::Key_T), &PatientWindow::actGoTrabalho},
        {QKeySequence(Qt::CTRL | Qt::Key_E), &PatientWindow::actGoEMO},
    };
    // Each shortcut belongs to the frame and triggers the patient window's own action. With no
    // live patient window the key does nothing.
    for (const auto& [key, action] : keys) {
        auto* shortcut = new QShortcut(key, &m_frame);
        connect(shortcut, &QShortcut::activated, this, [this, action] {
            if (PatientWindow* w = live(m_patients))
                (w->*action)()->trigger();
        });
    }
}

// Deleting a subwindow frame also deletes the widget in it. The records are unique_ptr members
// destroyed after this body, so every window that uses them is gone first.
ChildWindows::~ChildWindows()
{
    // The windows that edit the worker go before the record they edit.
    if (m_patients)
        delete containerOf(m_patients.data());
    for (Registration& r : m_registered)
        if (r.window)
            delete containerOf(r.window.data());
    if (m_setup)
        delete m_setup.data();
}

PatientRecord& ChildWindows::patientRecord()
{
    // Created on first use, after which every call returns the same record for the whole run.
    if (!m_patientRecord)
        m_patientRecord = std::make_unique<PatientRecord>(m_context);
    return *m_patientRecord;
}

JobModule& ChildWindows::jobModule()
{
    if (!m_jobModule) {
        // Each workerChanged reopens the job module on the new worker. A failure is reported only
        // when prompts exist.
        m_jobModule = std::make_unique<JobModule>(m_context, m_tables);
        connect(&patientRecord(), &PatientRecord::workerChanged, m_jobModule.get(), [this](const QVariant& nomeId) {
            // The same worker read again (his flags saved) keeps the job shown.
            const QVariant shown = m_jobModule->workerId();
            // Compared as integers, so the same worker carried with a different QVariant type (12
            // as int and 12 as long long) still counts as the same.
            if (!nomeId.isNull() && !shown.isNull() && nomeId.toLongLong() == shown.toLongLong())
                return;
            if (const Status st = m_jobModule->openWorker(nomeId); !st && m_context.prompts)
                m_context.prompts->error(st.error().text());
        });
        // Whether the worker has a job decides what the patient window's "EMO" does.
        connect(m_jobModule.get(), &JobModule::currentJobChanged, this, &ChildWindows::updatePatientLinks);
    }
    return *m_jobModule;
}

ExamRecord& ChildWindows::examRecord()
{
    if (!m_examRecord) {
        // The job module is built first because the exam record is wired to its signals.
        JobModule& jobs = jobModule();
        m_examRecord = std::make_unique<ExamRecord>(m_context);
        ExamRecord* record = m_examRecord.get();
        connect(&jobs, &JobModule::currentJobChanged, record, &ExamRecord::followJob);
        // The first exam of a job moved its admission date: the job is read again.
        connect(record, &ExamRecord::admissionMoved, &jobs, [this, &jobs](const QVariant& trabalhoId) {
            // A job being edited or holding unsaved changes is not read again, so the user's edits
            // are not overwritten.
            if (jobs.isEditing() || jobs.hasPendingChanges())
                return;
            if (const Status st = jobs.reopen(trabalhoId); !st && m_context.prompts)
                m_context.prompts->error(st.error().text());
        });
        // A new evaluation protected the worker: his flags are read again.
        connect(record, &ExamRecord::workerProtected, this, [this] {
            PatientRecord& patient = patientRecord();
            // Skipped while the worker is being edited or when no worker is loaded.
            if (patient.isEditing() || !patient.hasWorker())
                return;
            if (const Status st = patient.openWorker(patient.currentId()); !st && m_context.prompts)
                m_context.prompts->error(st.error().text());
        });
        // A new exam books the worker on the day's appointment book.
        m_dayBook = std::make_unique<DayBook>(m_context);
        // Books the current worker with the current job's company, or a null company when he has
        // no job. With no worker it books nothing and reports success.
        record->bookWorker = [this, &jobs](const QString& contato) -> Status {
            PatientRecord& patient = patientRecord();
            RecordSet* worker = patient.cdsCliente();
            if (!patient.hasWorker())
                return {};
            DayBook::Worker booked;
            booked.nomeId = patient.currentId().toInt();
            booked.nome = worker->text(QStringLiteral("NOME"));
            booked.sexo = worker->text(QStringLiteral("SEXO"));
            booked.firmaId = jobs.hasJob() ? jobs.cdsTrabalho()->value(QStringLiteral("FIRMAID")) : QVariant();
            // Read anew: another workstation may have booked since.
            if (const Status st = m_dayBook->openDay(); !st)
                return st;
            return m_dayBook->bookWorker(booked, contato);
        };
        // Starts the exam record on the job current now, since the currentJobChanged connection
        // only covers later changes.
        record->followJob(jobs.currentJobId());
    }
    return *m_examRecord;
}

void ChildWindows::install()
{
    // The three built-in windows get their handlers here, and registerWindow refuses these names.
    for (const QString& command : {kPatients, kSetup, kCoordinator})
        m_commands.setHandler(command, [this, command] { open(command); });
    // The job window: one, in the frame, over the jobs of the patient window's worker.
    JobModule& jobs = jobModule();
    registerWindow(kJobs, [this, &jobs](QWidget* parent) {
        auto* window = new JobWindow(m_context, jobs, m_tables, parent);
        // F9 opens the exam window; the job's own conducts 9 to 15 start unticked.
        window->setExamOpener([this] {
            if (!open(kExams))
                return;
            // Stops at the first conduct that fails to clear and reports it; the conducts cleared
            // before it stay cleared.
            for (int conduct = 9; conduct <= 15; ++conduct)
                if (const Status st = examRecord().setConduct(conduct, false); !st) {
                    if (m_context.prompts)
                        m_context.prompts->error(st.error().text());
                    return;
                }
        });
        return window;
    });
    // "Outro" for a dismissed worker's new exam: the job window on a new function.
    m_examRegistry.setNewFunctionOpener([this, &jobs] {
        // Opens or brings forward the job window, shows its function page and starts a new
        // function. Nothing happens when the window did not open.
        auto* window = qobject_cast<JobWindow*>(open(kJobs));
        if (!window)
            return;
        window->showPage(JobWindow::Page::Function);
        if (const Status st = jobs.newFunction(); !st && m_context.prompts)
            m_context.prompts->error(st.error().text());
    });
    // The exam window: one, in the frame, over the exams of the current job. Closing it
    // closes the job window too.
    ExamRecord& exams = examRecord();
    registerWindow(kExams, [this, &jobs, &exams](QWidget* parent) {
        auto* window = new ExamWindow(m_context, exams, jobs, patientRecord(), m_tables, m_examRegistry, parent);
        // Closing the exam window also closes the job window, through that window's own close
        // rules.
        connect(window, &ExamWindow::closed, this, [this] { close(kJobs); });
        return window;
    });
}

void ChildWindows::registerWindow(const QString& command, Factory factory, Placement placement, Reopen reopen)
{
    // Unknown commands and the three built-in windows cannot be registered.
    if (!m_commands.isKnown(command) || command == kPatients || command == kSetup || command == kCoordinator)
        return;
    // A null factory unregisters the command and removes its handler. A window of it that is
    // already open stays open but is no longer tracked.
    if (!factory) {
        m_registered.remove(command);
        m_commands.setHandler(command, nullptr);
    } else {
        Registration& r = m_registered[command];
        r.factory = std::move(factory);
        r.placement = placement;
        r.reopen = reopen;
        m_commands.setHandler(command, [this, command] { open(command); });
    }
    // The patient window's links are rebuilt because they depend on whether the job and exam
    // windows are registered.
    updatePatientLinks();
}

bool ChildWindows::isRegistered(const QString& command) const
{
    return m_registered.contains(command);
}

QWidget* ChildWindows::open(const QString& command)
{
    if (!m_commands.isKnown(command))
        return nullptr;
    // The right is checked for every caller, so a window opened from another window obeys the same
    // rights as one opened from the menu.
    if (!m_commands.allows(command)) {
        if (m_context.prompts)
            PasswordGate::warnNotAuthorised(*m_context.prompts);
        return nullptr;
    }
    if (command == kPatients)
        return openPatients();
    if (command == kSetup)
        return openSetup(-1);
    // The coordinator command opens Setup on its page 5, while plain Setup passes -1 and keeps the
    // page already shown.
    if (command == kCoordinator)
        return openSetup(kCoordinatorPage);
    return openRegistered(command);
}

QWidget* ChildWindows::window(const QString& command) const
{
    if (command == kPatients)
        return live(m_patients);
    if (command == kSetup || command == kCoordinator)
        return live(m_setup);
    const auto r = m_registered.constFind(command);
    return r == m_registered.constEnd() ? nullptr : live(r->window);
}

bool ChildWindows::closeWidget(QWidget* w)
{
    // A null window counts as closed. Otherwise the window itself may refuse its container's
    // close.
    return !w || containerOf(w)->close();
}

bool ChildWindows::close(const QString& command)
{
    return closeWidget(window(command));
}

PatientWindow* ChildWindows::openPatients()
{
    // The frame's password display is hidden before the patient window comes up.
    if (m_frame.isPasswordDisplayShown())
        m_frame.togglePasswordDisplay();
    // Setup and the patient window are never open together: Setup must close first, and a refusal
    // cancels the opening.
    if (!closeWidget(live(m_setup)))
        return nullptr;
    if (!live(m_patients)) {
        m_patients = new PatientWindow(m_context, patientRecord(), m_tables);
        m_patients->setLinks(patientLinks());
        // The product logo gives way to the patient window while it is shown.
        connect(m_patients, &PatientWindow::shown, &m_frame, [this] { m_frame.setProductLogoShown(false); });
        connect(m_patients, &PatientWindow::closed, &m_frame, [this] { m_frame.setProductLogoShown(true); });
        // Both the closed signal and destruction restore the logo and announce that the window is
        // closed.
        connect(m_patients, &QObject::destroyed, &m_frame, [this] { m_frame.setProductLogoShown(true); });
        connect(m_patients, &PatientWindow::closed, this, [this] { Q_EMIT patientWindowChanged(false); });
        connect(m_patients, &QObject::destroyed, this, [this] { Q_EMIT patientWindowChanged(false); });
        QMdiSubWindow* sub = m_frame.mdiArea()->addSubWindow(m_patients);
        // The subwindow deletes itself on close, so each opening after a close builds a new
        // patient window.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->move(PatientWindow::kFramePosition);
    }
    bringForward(containerOf(m_patients), m_frame.mdiArea());
    Q_EMIT patientWindowChanged(true);
    return m_patients;
}

SetupWindow* ChildWindows::openSetup(int page)
{
    // Setup edits what the patient window and the reports read: they close first.
    if (!closeWidget(live(m_patients)))
        return nullptr;
    if (!live(m_setup)) {
        // Reports stay suspended while a Setup exists and are resumed only when the last one
        // opened is destroyed.
        m_commands.setSuspended(kReports, true);
        auto* setup = new SetupWindow(m_context, m_tables, &m_frame);
        m_setup = setup;
        // Kept as a plain pointer so the destroyed handler can tell whether the Setup going away
        // is the one last opened.
        m_setupObject = setup;
        m_setup->setNewPasswordAsker(
            [this](const QString& name) { return m_dialogs.newPassword(NewPasswordDialog::kCoordinator, name); });
        connect(m_setup, &SetupWindow::sessionChanged, &m_frame, &MainWindow::refreshSessionLabels);
        m_setup->setExamCatalogueOpener([this](QWidget* parent, std::function<Status(int)> add) {
            ExamCatalogueWindow catalogue(m_context, m_tables, std::move(add), parent);
            catalogue.exec();
        });
        connect(m_setup, &QObject::destroyed, this, [this](QObject* gone) {
            // A Setup opened again meanwhile keeps the reports closed. Compared as objects:
            // the window being destroyed is no longer a SetupWindow, and nothing the change
            // of the reports' state sets off may reach it.
            if (m_setupObject == gone) {
                m_setupObject = nullptr;
                m_setup.clear();
            }
            m_commands.setSuspended(kReports, m_setupObject != nullptr);
        });
    }
    // A negative page leaves Setup on whatever page it already shows.
    if (page >= 0)
        m_setup->selectPage(page);
    bringForward(m_setup, m_frame.mdiArea());
    return m_setup;
}

QWidget* ChildWindows::openRegistered(const QString& command)
{
    const auto found = m_registered.find(command);
    if (found == m_registered.end())
        return nullptr;
    Registration& r = *found;
    // An open toggling window is closed and null is returned; any other open window is brought
    // forward.
    if (QWidget* open = live(r.window)) {
        if (r.reopen == Reopen::Toggle) {
            closeWidget(open);
            return nullptr;
        }
        bringForward(containerOf(open), m_frame.mdiArea());
        return open;
    }
    // Free windows are parented to the frame and made top-level with Qt::Window. Frame windows get
    // no parent and are wrapped in a self-deleting subwindow.
    QWidget* w = r.factory(r.placement == Placement::Free ? &m_frame : nullptr);
    // A factory that returns null opens nothing and leaves the registration as it was.
    if (!w)
        return nullptr;
    r.window = w;
    if (r.placement == Placement::InFrame) {
        QMdiSubWindow* sub = m_frame.mdiArea()->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        w->setWindowFlag(Qt::Window);
    }
    bringForward(containerOf(w), m_frame.mdiArea());
    return w;
}

void ChildWindows::moveTo(const QString& command, const QPoint& framePosition)
{
    QWidget* w = window(command);
    if (!w)
        return;
    QWidget* container = containerOf(w);
    // Subwindows move in frame coordinates. A free window's point is mapped from the MDI viewport
    // to the screen, so (0,0) lands on the viewport's top-left corner.
    if (container != w)
        container->move(framePosition);
    else
        w->move(m_frame.mdiArea()->viewport()->mapToGlobal(framePosition));
}

void ChildWindows::setPatientLinks(PatientWindow::Links links)
{
    m_patientExtras = std::move(links);
    updatePatientLinks();
}

PatientWindow::Links ChildWindows::patientLinks()
{
    PatientWindow::Links links = m_patientExtras;
    // The window-opening links are always rebuilt here, overriding any that a caller supplied; a
    // caller's workerHasJob is kept.
    links.openJobs = nullptr;
    links.openExams = nullptr;
    if (isRegistered(kJobs))
        links.openJobs = [this](std::optional<QPoint> at) {
            if (open(kJobs) && at)
                moveTo(kJobs, *at);
        };
    if (isRegistered(kExams))
        links.openExams = [this] { open(kExams); };
    // Set only once the job module exists, so until then the patient window has no job test unless
    // a caller supplied one.
    if (m_jobModule && !links.workerHasJob)
        links.workerHasJob = [this] { return m_jobModule->hasJob(); };
    links.closeJobAndExamWindows = [this] {
        close(kExams);
        close(kJobs);
    };
    links.search = [this]() -> std::optional<int> {
        // The search dialog is modal over the patient window. A typed record number shows that
        // worker at once, and acceptance returns the chosen id.
        PatientSearchWindow search(m_context, m_patients);
        search.setLocalTables(m_tables);
        connect(&search, &PatientSearchWindow::recordNumberTyped, m_patients, &PatientWindow::showWorker);
        if (search.exec() != QDialog::Accepted)
            return std::nullopt;
        return search.chosenNomeId();
    };
    return links;
}

void ChildWindows::updatePatientLinks()
{
    if (m_patients)
        m_patients->setLinks(patientLinks());
}

void ChildWindows::followRights()
{
    // A window stays open only for a user who may open it.
    if (!m_commands.allows(kPatients))
        close(kPatients);
    if (SetupWindow* setup = live(m_setup)) {
        if (!m_commands.allows(kSetup) && !m_commands.allows(kCoordinator))
            closeWidget(setup);
        else
            setup->applyRights();
    }
    for (auto r = m_registered.cbegin(); r != m_registered.cend(); ++r)
        if (!m_commands.allows(r.key()))
            close(r.key());
}

} // namespace quelvo
