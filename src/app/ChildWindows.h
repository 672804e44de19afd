#pragma once

#include "companies/SetupWindow.h"
#include "registry/PatientWindow.h"
#include <QObject>

#include <QPointer>

#include <memory>

namespace quelvo {

class AppContext;
class LocalTables;
class MainWindow;
class PatientRecord;
class ShellDialogs;

// The program's child windows as the main window opens them: each exists at most once,
// is created on first use and brought forward afterwards. Registers the commands that open
// them with the main window, which checks the user's rights before running any of them.
class ChildWindows : public QObject
{
    Q_OBJECT
public:
    ChildWindows(AppContext& context, MainWindow& main, ShellDialogs& dialogs, LocalTables* tables);
    ~ChildWindows() override;

    // Registers the handlers of the commands whose windows exist.
    void install();

    // Setup, opened on a page (-1 = the page it shows) — "ActSetup" and "ActCoordenador".
    SetupWindow* openSetup(int page = -1);
    SetupWindow* setup() const { return m_setup; }

    // The patient window ("actCliente"): closes Setup, then creates the window once, at the
    // top-left corner of the frame, and shows it.
    PatientWindow* openPatients();
    PatientWindow* patients() const { return m_patients; }
    // The worker record of the run (the current worker of the whole program).
    PatientRecord& patientRecord();

    static constexpr int kCoordinatorPage = 5;

private:
    AppContext& m_context;
    MainWindow& m_main;
    ShellDialogs& m_dialogs;
    LocalTables* m_tables = nullptr;
    std::unique_ptr<PatientRecord> m_patientRecord;
    QPointer<SetupWindow> m_setup;
    QPointer<PatientWindow> m_patients;
};

} // namespace quelvo
