#pragma once

#include "audiometry/AudioWindow.h"
#include "companies/SetupWindow.h"
#include "exam/ExamWindowRegistry.h"
#include "registry/PatientWindow.h"

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

namespace quelvo {

class AppContext;
class CommandRegistry;
class DayBook;
class ExamRecord;
class JobModule;
class LocalTables;
class MainWindow;
class PatientRecord;
class ShellDialogs;

// The program's windows, and the one way a window opens another: open(command) checks the
// logged-in user's right to the command first, whether it comes from the main window's
// menus or from another window (the patient window's "Trabalho" and "EMO", Setup's
// coordinator page). Each window exists at most once: created on first use, brought forward
// afterwards.
//
// The patient window ("actCliente") and Setup ("ActSetup", "ActCoordenador") are built here.
// Windows of later parts of the program register a factory under their command; until one is
// registered the command and the buttons that lead to it stay disabled ("Disponível em breve").
// When the user or his rights change, the windows he may no longer open are closed.
class ChildWindows : public QObject
{
    Q_OBJECT
public:
    // Inside the frame (a child window) or a window of its own.
    enum class Placement { InFrame, Free };
    // What opening an open window does: bring it forward, or close it (calendar, editor).
    enum class Reopen { BringForward, Toggle };
    // Creates the window; `parent` is the frame for free windows, null for windows in the frame.
    using Factory = std::function<QWidget*(QWidget* parent)>;

    static inline const QString kPatients = QStringLiteral("actCliente");
    static inline const QString kSetup = QStringLiteral("ActSetup");
    static inline const QString kCoordinator = QStringLiteral("ActCoordenador");
    static inline const QString kJobs = QStringLiteral("actTrabalho");
    static inline const QString kExams = QStringLiteral("actEMO");
    static inline const QString kReports = QStringLiteral("actRelatorios");
    static inline const QString kAudiometry = QStringLiteral("frmAudio");
    static constexpr int kCoordinatorPage = 5;

    ChildWindows(AppContext& context, CommandRegistry& commands, MainWindow& frame, ShellDialogs& dialogs,
                 LocalTables* tables);
    ~ChildWindows() override;

    // Gives the registry the handlers of the commands whose windows are built here.
    void install();
    // A window of a later part of the program, opened by `command`.
    void registerWindow(const QString& command, Factory factory, Placement placement = Placement::InFrame,
                        Reopen reopen = Reopen::BringForward);
    bool isRegistered(const QString& command) const;

    // Opens the window of a command when the user may, and shows it. Null when the user may
    // not (after the "AÇÃO NÃO AUTORIZADA!!!" notice), when the command has no window, when
    // another window refused to close first, or when a toggling window was closed.
    QWidget* open(const QString& command);
    // The open window of a command, or null.
    QWidget* window(const QString& command) const;
    // Closes the window of a command through its own close rules; false when it refused.
    bool close(const QString& command);

    SetupWindow* setup() const { return m_setup; }
    PatientWindow* patients() const { return m_patients; }
    // The worker record of the run (the current worker of the whole program).
    PatientRecord& patientRecord();
    // The current worker's jobs (they follow the worker record).
    JobModule& jobModule();
    // The exams of the current job (they follow the job module), kept for the whole run.
    ExamRecord& examRecord();
    // What the exam window reaches in later parts of the program.
    ExamWindowRegistry& examRegistry() { return m_examRegistry; }
    // What the windows after the patient window supply to it (whether the worker has a job,
    // the appointment book, the record sheet). The links that open windows are set here.
    void setPatientLinks(PatientWindow::Links links);
    // What the audiometry window's "Imprimir" and printer set-up run; disabled without them.
    void setAudiometryPrinting(AudioWindow::Hook print, AudioWindow::Hook printerSetup);
    // The transfer list between exams' audiometries, kept for the whole run.
    QStringList& transferList() { return m_transfer; }
    // The links given so far (a caller adds its own to them).
    const PatientWindow::Links& givenPatientLinks() const { return m_patientExtras; }

Q_SIGNALS:
    // The patient window was opened (true) or closed (false).
    void patientWindowChanged(bool open);

private:
    struct Registration
    {
        Factory factory;
        Placement placement = Placement::InFrame;
        Reopen reopen = Reopen::BringForward;
        QPointer<QWidget> window;
    };

    PatientWindow* openPatients();
    SetupWindow* openSetup(int page);
    QWidget* openRegistered(const QString& command);
    void moveTo(const QString& command, const QPoint& framePosition);
    PatientWindow::Links patientLinks();
    void updatePatientLinks();
    void followRights();
    static bool closeWidget(QWidget* w);

    AppContext& m_context;
    CommandRegistry& m_commands;
    MainWindow& m_frame;
    ShellDialogs& m_dialogs;
    LocalTables* m_tables = nullptr;
    std::unique_ptr<PatientRecord> m_patientRecord;
    std::unique_ptr<JobModule> m_jobModule;
    std::unique_ptr<DayBook> m_dayBook;
    std::unique_ptr<ExamRecord> m_examRecord;
    ExamWindowRegistry m_examRegistry;
    QPointer<SetupWindow> m_setup;
    const QObject* m_setupObject = nullptr; // the Setup last opened, until it is destroyed
    QPointer<PatientWindow> m_patients;
    PatientWindow::Links m_patientExtras;
    QHash<QString, Registration> m_registered;
    QStringList m_transfer;
    AudioWindow::Hook m_audioPrint;
    AudioWindow::Hook m_audioPrinterSetup;
};

} // namespace quelvo
