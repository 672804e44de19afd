#include "app/ChildWindows.h"

#include "app/MainWindow.h"
#include "app/ShellDialogs.h"
#include "companies/SetupWindow.h"
#include "core/AppContext.h"
#include "registry/PatientRecord.h"
#include "registry/PatientSearchWindow.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace quelvo {

ChildWindows::ChildWindows(AppContext& context, MainWindow& main, ShellDialogs& dialogs, LocalTables* tables)
    : QObject(&main), m_context(context), m_main(main), m_dialogs(dialogs), m_tables(tables)
{
}

ChildWindows::~ChildWindows()
{
    // The windows that edit the worker go before the record they edit.
    if (m_patients) {
        if (QWidget* sub = m_patients->parentWidget())
            delete sub;
        else
            delete m_patients.data();
    }
}

PatientRecord& ChildWindows::patientRecord()
{
    if (!m_patientRecord)
        m_patientRecord = std::make_unique<PatientRecord>(m_context);
    return *m_patientRecord;
}

PatientWindow* ChildWindows::openPatients()
{
    if (m_main.isPasswordDisplayShown())
        m_main.togglePasswordDisplay();
    if (m_setup && !m_setup->close())
        return nullptr;
    if (!m_patients) {
        m_patients = new PatientWindow(m_context, patientRecord(), m_tables);
        PatientWindow::Links links;
        links.search = [this]() -> std::optional<int> {
            PatientSearchWindow search(m_context, m_patients);
            search.setLocalTables(m_tables);
            connect(&search, &PatientSearchWindow::recordNumberTyped, m_patients, &PatientWindow::showWorker);
            if (search.exec() != QDialog::Accepted)
                return std::nullopt;
            return search.chosenNomeId();
        };
        m_patients->setLinks(std::move(links));
        QMdiSubWindow* sub = m_main.mdiArea()->addSubWindow(m_patients);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->move(PatientWindow::kFramePosition);
    }
    QWidget* sub = m_patients->parentWidget();
    sub->show();
    sub->raise();
    m_main.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(sub));
    return m_patients;
}

void ChildWindows::install()
{
    m_main.setHandler(QStringLiteral("actCliente"), [this] { openPatients(); });
    m_main.setHandler(QStringLiteral("ActSetup"), [this] { openSetup(); });
    m_main.setHandler(QStringLiteral("ActCoordenador"), [this] { openSetup(kCoordinatorPage); });
}

SetupWindow* ChildWindows::openSetup(int page)
{
    if (!m_setup) {
        // While Setup is open the reports stay closed: they read what Setup edits.
        if (QAction* reports = m_main.action(QStringLiteral("actRelatorios")))
            reports->setEnabled(false);
        m_setup = new SetupWindow(m_context, &m_main);
        m_setup->setNewPasswordAsker([this](const QString& name) { return m_dialogs.newPassword(name); });
        connect(m_setup, &SetupWindow::sessionChanged, &m_main, &MainWindow::refreshSessionLabels);
        connect(m_setup, &QObject::destroyed, &m_main, [this] {
            if (QAction* reports = m_main.action(QStringLiteral("actRelatorios")))
                reports->setEnabled(m_main.hasHandler(QStringLiteral("actRelatorios")));
        });
    }
    if (page >= 0)
        m_setup->selectPage(page);
    m_setup->show();
    m_setup->raise();
    m_setup->activateWindow();
    return m_setup;
}

} // namespace quelvo
