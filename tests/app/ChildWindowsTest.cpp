/*
 * Qt tests of the application shell's child windows and of the rights and passwords that guard
 * them. Before each test, init builds an AppFixture with a fresh test database and home folder,
 * logs in as the administrator and clears the scripted prompts, so every test starts from the same
 * signed-in state. Each test then builds an AppShell over the fixture's context, AccessControl and
 * LocalTables, and drives it through its CommandRegistry, its ChildWindows and the actions of the
 * windows it opens. Answers are queued on the scripted prompts and dialogs ahead of the step that
 * asks for them. Checks read back the recorded prompts, the database or the MDI area.
 */
#include "AppTestSupport.h"

#include "app/AppShell.h"
#include "companies/CoordinatorModule.h"
#include "companies/SetupWindow.h"
#include "data/PasswordGate.h"
#include "data/PasswordHash.h"
#include "exam/ExamRecord.h"
#include "jobs/JobModule.h"
#include "printing/PrintDialogs.h"
#include "printing/PrintService.h"
#include "reference/LocalTables.h"
#include "reference/ScreenTable.h"
#include "registry/PatientRecord.h"
#include "ui/NewPasswordDialog.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>

using namespace quelvo;
using namespace quelvo::test;

namespace {

// The refusal text shown when a right is missing; tests count it in the recorded prompt texts or
// expect it in messages().
const QString kNotAuthorised = QStringLiteral("AÇÃO NÃO AUTORIZADA!!!");

// A window of a later part of the program, as its factory would make it.
ChildWindows::Factory fakeWindow(const QString& name)
{
    // The name is captured by value so the factory stays usable after the argument is gone; the
    // widget is parented to the given parent, which then owns it, and its objectName lets a test
    // tell which factory made a window.
    return [name](QWidget* parent) {
        auto* w = new QWidget(parent);
        w->setObjectName(name);
        return w;
    };
}

} // namespace

class ChildWindowsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_f;
    // Built from the fixture's context and dialogs, so it must be destroyed before m_f; cleanup
    // resets it first.
    std::unique_ptr<AccessControl> m_access;
    // Also holds the fixture's context and is reset before the fixture for the same reason.
    std::unique_ptr<LocalTables> m_tables;

    // A user with only the rights given, logged in in place of the administrator.
    void logInAs(const QString& login, const QSet<QString>& rights)
    {
        // The new account gets the password SENHA1 and exactly the given rights; a failing QVERIFY
        // returns from this helper only, and the calling test goes on.
        UserAccount user;
        user.name = login;
        user.login = login;
        auto id = m_access->saveAccount(user, QStringLiteral("SENHA1"));
        QVERIFY(id);
        QVERIFY(m_access->setRights(id.value(), rights));
        // changeUser takes this queued answer; the lblUser check confirms that the session really
        // switched to the new login.
        m_f->dialogs.answerLogIn(login, QStringLiteral("SENHA1"));
        QVERIFY(m_access->changeUser());
        QCOMPARE(m_f->context.session.lblUser, login);
    }

    // The message boxes shown, without the password dialogs.
    QStringList messages() const
    {
        // Only entries of kind "message" are kept, so password inputs and other prompts asked in
        // the same step do not change the expected list.
        QStringList out;
        for (const ScriptedPrompts::Asked& a : m_f->prompts.asked())
            if (a.kind == QLatin1String("message"))
                out << a.text;
        return out;
    }

    QString storedCoordinatorPassword(int id) const
    {
        // The id is bound as a parameter; trimmed() strips any surrounding whitespace so the text
        // can be compared with a hash.
        return m_f->db->scalar(QStringLiteral("SELECT SENHA FROM COORDENADOR WHERE COORDENADORID = ?"), {id})
            .value()
            .toString()
            .trimmed();
    }

private Q_SLOTS:
    void init()
    {
        // Cleared before the fixture is built so workstation settings written by an earlier test
        // cannot change this one.
        clearWorkstationSettings();
        m_f = std::make_unique<AppFixture>();
        QVERIFY(m_f->isValid());
        m_access = std::make_unique<AccessControl>(m_f->context, m_f->dialogs);
        // Queues the administrator's new password and log-in answers, then creates the account and
        // logs in with them.
        QVERIFY(m_f->logInAsAdmin(*m_access));
        m_tables = std::make_unique<LocalTables>(m_f->context);
        // Drops the prompts recorded while logging in, so each test sees only the prompts its own
        // steps raise.
        m_f->prompts.clear();
    }

    void cleanup()
    {
        // Reverse order of creation: the objects that hold the fixture's context go before the
        // fixture.
        m_tables.reset();
        m_access.reset();
        m_f.reset();
    }

    // "E.M.O." prints the blank anamnesis form only while the patient window is open: without it
    // the command is disabled and prints nothing.
    void blankFormPrintsWhileThePatientWindowIsOpen()
    {
        // The stub never picks a printer and its preview draws nothing, so the only output the
        // checks can see is the PDF file.
        struct NoPrintDialogs : PrintDialogs
        {
            bool choosePrinter(QPrinter&, const QString&) override { return false; }
            void preview(QPrinter&, const QString&, const std::function<void(QPrinter&)>&) override {}
        } printDialogs;
        PrintService printing(m_f->prompts, printDialogs);
        AppShell shell(m_f->context, *m_access, m_f->dialogs, m_tables.get());
        shell.setPrintService(&printing, &m_tables->screenTable());
        const QString pdf = m_f->home.filePath(QStringLiteral("anamnese.pdf"));

        // With no patient window open the command is disabled; running it anyway returns
        // Unavailable and asks nothing.
        QAction* blankForm = shell.commands().action(QStringLiteral("Act_EMO"));
        QVERIFY(!blankForm->isEnabled());
        QCOMPARE(shell.commands().run(QStringLiteral("Act_EMO")), CommandRegistry::Outcome::Unavailable);
        QVERIFY(m_f->prompts.asked().isEmpty());

        // Opening the patient window is what enables Act_EMO.
        QCOMPARE(shell.commands().run(QStringLiteral("actCliente")), CommandRegistry::Outcome::Ran);
        QVERIFY(blankForm->isEnabled());
        m_f->prompts.clear();
        // Button index 2 is the PDF choice; the next answer is the file path that gets asked for
        // after it.
        m_f->prompts.answerButton(2); // "Salvar em PDF"
        m_f->prompts.answerNext(pdf);
        QCOMPARE(shell.commands().run(QStringLiteral("Act_EMO")), CommandRegistry::Outcome::Ran);
        // A non-empty file proves that the form was really drawn into the PDF.
        QVERIFY(QFileInfo(pdf).size() > 0);

        QVERIFY(shell.windows().close(QStringLiteral("actCliente")));
        // The closed window is deleted with deleteLater; flushing the deferred deletes destroys it
        // now, and only then does the command turn disabled again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!blankForm->isEnabled());
    }

    // The patient window's "Imprimir" prints the worker sheet of the worker it shows.
    void patientWindowPrintsTheWorkerSheet()
    {
        struct NoPrintDialogs : PrintDialogs
        {
            bool choosePrinter(QPrinter&, const QString&) override { return false; }
            void preview(QPrinter&, const QString&, const std::function<void(QPrinter&)>&) override {}
        } printDialogs;
        PrintService printing(m_f->prompts, printDialogs);
        AppShell shell(m_f->context, *m_access, m_f->dialogs, m_tables.get());
        shell.setPrintService(&printing, &m_tables->screenTable());
        // A patient with id 801 and an accented name bound as a parameter, for the worker sheet to
        // print.
        QVERIFY(m_f->db
                    ->exec(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME, PRONTUARIO) VALUES (801, ?, '801')"),
                           {QStringLiteral("JOSÉ DA SILVA")})
                    .ok());
        const QString pdf = m_f->home.filePath(QStringLiteral("ficha.pdf"));

        QCOMPARE(shell.commands().run(QStringLiteral("actCliente")), CommandRegistry::Outcome::Ran);
        PatientWindow* patients = shell.windows().patients();
        QVERIFY(patients);
        // Showing a worker is what makes "Imprimir" enabled.
        patients->showWorker(801);
        QVERIFY(patients->actImprimir()->isEnabled());
        m_f->prompts.clear();
        m_f->prompts.answerButton(2); // "Salvar em PDF"
        m_f->prompts.answerNext(pdf);
        patients->actImprimir()->trigger();
        QVERIFY(QFileInfo(pdf).size() > 0);
        // Only the choice of how to print was asked.
        QCOMPARE(messages().size(), 1);
    }

    // "Envelope" is there only while the patient window is open, asks for a worker, prints his
    // envelope and then closes the exam window.
    void envelopeOfThePatientWindowsWorker()
    {
        // Worker 13 gets one job, id 80, at company 70, marked as not deleted ('N'), so that "EMO"
        // finds a job to open the exam window over.
        for (const char* sql : {"INSERT INTO CADASTRO (NOMEID, NOME) VALUES (13, 'PAULA')",
                                "INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (70, 'ACME')",
                                "INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID, ADMISSAO, TRABALHO_APAGADO) "
                                "VALUES (80, 13, 70, '2024-01-08', 'N')"})
            QVERIFY(m_f->db->exec(QString::fromLatin1(sql)));
        struct NoPrintDialogs : PrintDialogs
        {
            bool choosePrinter(QPrinter&, const QString&) override { return false; }
            void preview(QPrinter&, const QString&, const std::function<void(QPrinter&)>&) override {}
        } printDialogs;
        PrintService printing(m_f->prompts, printDialogs);
        AppShell shell(m_f->context, *m_access, m_f->dialogs, m_tables.get());
        shell.setPrintService(&printing, &m_tables->screenTable());
        ChildWindows& children = shell.windows();
        const QString envelope = QStringLiteral("actPtEnvelope");
        // Before the patient window opens, the envelope command is disabled and running it returns
        // Unavailable.
        QVERIFY(!shell.commands().action(envelope)->isEnabled());
        QCOMPARE(shell.commands().run(envelope), CommandRegistry::Outcome::Unavailable);

        QVERIFY(children.open(ChildWindows::kPatients));
        QVERIFY(shell.commands().action(envelope)->isEnabled());
        m_f->prompts.clear();
        // With no worker shown the command still runs, but the only thing it does is the one
        // message checked below.
        QCOMPARE(shell.commands().run(envelope), CommandRegistry::Outcome::Ran);
        QCOMPARE(messages(), QStringList{QStringLiteral("Nenhum funcionário selecionado.")});

        children.patients()->showWorker(13);
        // Opens the exam window for worker 13; the envelope printed next is for this worker.
        children.patients()->actGoEMO()->trigger();
        QVERIFY(children.window(ChildWindows::kExams));
        m_f->prompts.clear();
        const QString pdf = m_f->home.filePath(QStringLiteral("envelope.pdf"));
        m_f->prompts.answerButton(2); // "Salvar em PDF"
        m_f->prompts.answerNext(pdf);
        QCOMPARE(shell.commands().run(envelope), CommandRegistry::Outcome::Ran);
        QVERIFY(QFileInfo(pdf).size() > 0);
        // Printing closes the exam window through a deferred delete, so the events are flushed
        // before checking that it is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!children.window(ChildWindows::kExams));

        QVERIFY(children.close(ChildWindows::kPatients));
        QVERIFY(!shell.commands().action(envelope)->isEnabled());
    }

    void coordinatorCommandOpensSetupOnce()
    {
        AppShell shell(m_f->context, *m_access, m_f->dialogs, m_tables.get());
        ChildWindows& children = shell.windows();
        CommandRegistry& commands = shell.commands();
        // The administrator holds every right, so the coordinator command starts enabled.
        QVERIFY(commands.action(QStringLiteral("ActCoordenador"))->isEnabled());

        QCOMPARE(commands.run(QStringLiteral("ActCoordenador")), CommandRegistry::Outcome::Ran);
        // A QPointer turns null when the window is deleted, which is what the QTRY_VERIFY below
        // waits for.
        QPointer<SetupWindow> setup = children.setup();
        QVERIFY(setup);
        QCOMPARE(setup->currentPage(), ChildWindows::kCoordinatorPage);
        QVERIFY(setup->examCatalogueOpener()); // the company exams page can open the catalogue
        // Reports are disabled while Setup is open.
        QVERIFY(!commands.action(QStringLiteral("actRelatorios"))->isEnabled());

        QCOMPARE(commands.run(QStringLiteral("ActSetup")), CommandRegistry::Outcome::Ran);
        // Running Setup again gives back the same window instead of a second one.
        QCOMPARE(children.setup(), setup.data()); // the same window, brought forward
        // The patient window closes Setup and opens once, at the frame's top-left corner.
        QCOMPARE(commands.run(QStringLiteral("actCliente")), CommandRegistry::Outcome::Ran);
        // QTRY_VERIFY keeps the event loop running until Setup's deferred deletion has happened,
        // or the default timeout runs out.
        QTRY_VERIFY(!setup);
        PatientWindow* patients = children.patients();
        QVERIFY(patients);
        // parentWidget() is the MDI sub-window frame, so its position is the window's place in the
        // frame.
        QCOMPARE(patients->parentWidget()->pos(), PatientWindow::kFramePosition);
        // A second run does not add a window: the same pointer comes back and the MDI area still
        // holds one sub-window.
        QCOMPARE(commands.run(QStringLiteral("actCliente")), CommandRegistry::Outcome::Ran);
        QCOMPARE(children.patients(), patients);
        QCOMPARE(shell.window().mdiArea()->subWindowList().size(), 1);
        QAction* search = patients->findChild<QAction*>(QStringLiteral("actPesquisa"));
        QVERIFY(search);
        QVERIFY(search->isEnabled());
    }

    // The patient window keeps its corner of the frame and the product logo gives way to it;
    // Setup closes it.
    void patientWindowInTheFrame()
    {
        AppShell shell(m_f->context, *m_access, m_f->dialogs, m_tables.get());
        MainWindow& frame = shell.window();
        // The frame is shown and exposed because the patient window's repositioning on resize and
        // the Ctrl+T key shortcut are checked on a real window.
        frame.resize(900, 600);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QPointer<PatientWindow> patients = shell.windows().patients(); // opened with the frame
        QVERIFY(patients);
        QVERIFY(!frame.isProductLogoShown());

        QWidget* sub = patients->parentWidget();
        // Moved away on purpose; the frame resize that follows puts it back at kFramePosition.
        sub->move(200, 150);
        frame.resize(1000, 700);
        QCOMPARE(sub->pos(), PatientWindow::kFramePosition);

        // Ctrl+T in the frame is the patient window's "Trabalho" (no worker chosen yet).
        shell.windows().registerWindow(ChildWindows::kJobs, fakeWindow(QStringLiteral("frmTrabalho")));
        // The frame must be active for the key click to reach its shortcuts.
        QApplication::setActiveWindow(&frame);
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(&frame, Qt::Key_T, Qt::ControlModifier);
        // No worker is shown yet, so the only text prompted is the request to pick one.
        QCOMPARE(m_f->prompts.texts(), QStringList{PatientWindow::kSelectWorker});

        // Opening Setup closes the patient window and the product logo comes back.
        QCOMPARE(shell.commands().run(QStringLiteral("ActSetup")), CommandRegistry::Outcome::Ran);
        QVERIFY(shell.windows().setup());
        QTRY_VERIFY(!patients);
        QVERIFY(frame.isProductLogoShown());
        // Closing Setup by hand and hiding the frame keep the shown windows from lasting beyond
        // the test.
        QVERIFY(shell.windows().setup()->close());
        frame.hide();
    }

    // Windows opened from another window ("Trabalho" and "EMO" from the patient window) need
    // their own right, checked when they open.
    void windowOpenedFromAnotherNeedsItsRight_data()
    {
        // Each row gives or withholds one of the two rights; the patient window's right is always
        // given.
        QTest::addColumn<bool>("jobsRight");
        QTest::addColumn<bool>("examsRight");
        QTest::newRow("both rights") << true << true;
        QTest::newRow("without Trabalho") << false << true;
        QTest::newRow("without EMO") << true << false;
    }
    void windowOpenedFromAnotherNeedsItsRight()
    {
        QFETCH(bool, jobsRight);
        QFETCH(bool, examsRight);
        // Worker 12 has no job in the database; the job link below is faked.
        QVERIFY(m_f->db->exec(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (12, 'OTAVIO')")));
        // Rights are named by the ChildWindows keys, which the registry also runs as command
        // names.
        QSet<QString> rights{ChildWindows::kPatients};
        if (jobsRight)
            rights << ChildWindows::kJobs;
        if (examsRight)
            rights << ChildWindows::kExams;
        // The test runs as maria, with only these rights, in place of the administrator.
        logInAs(QStringLiteral("maria"), rights);

        AppShell shell(m_f->context, *m_access, m_f->dialogs, m_tables.get());
        ChildWindows& children = shell.windows();
        QVERIFY(children.open(ChildWindows::kPatients));
        PatientWindow* patients = children.patients();
        // The job window is part of the program; the exam window not yet: "EMO" waits for it
        // while the worker has a job.
        QVERIFY(patients->actGoTrabalho()->isEnabled());

        // Fake factories stand in for the job and exam windows, so the object names below tell
        // which factory made each window.
        children.registerWindow(ChildWindows::kJobs, fakeWindow(QStringLiteral("frmTrabalho")));
        children.registerWindow(ChildWindows::kExams, fakeWindow(QStringLiteral("frmEMO")));
        // workerHasJob always answers true, so "EMO" is enabled without a real job.
        PatientWindow::Links extras;
        extras.workerHasJob = [] { return true; };
        children.setPatientLinks(extras);
        QVERIFY(patients->actGoTrabalho()->isEnabled());
        QVERIFY(patients->actGoEMO()->isEnabled());
        patients->showWorker(12);
        m_f->prompts.clear();

        // Prompts are not cleared between the two triggers, so the refusal count adds up: in the
        // row "without Trabalho" it is 1 after this trigger and still 1 after the next.
        patients->actGoTrabalho()->trigger();
        QCOMPARE(children.window(ChildWindows::kJobs) != nullptr, jobsRight);
        QCOMPARE(m_f->prompts.texts().count(kNotAuthorised), jobsRight ? 0 : 1);
        patients->actGoEMO()->trigger();
        QCOMPARE(children.window(ChildWindows::kExams) != nullptr, examsRight);
        QCOMPARE(m_f->prompts.texts().count(kNotAuthorised), (jobsRight ? 0 : 1) + (examsRight ? 0 : 1));
        if (examsRight)
            QCOMPARE(children.window(ChildWindows::kExams)->objectName(), QStringLiteral("frmEMO"));

        // The registry refuses the same commands run directly.
        QCOMPARE(shell.commands().run(ChildWindows::kJobs),
                 jobsRight ? CommandRegistry::Outcome::Ran : CommandRegistry::Outcome::Denied);
        QCOMPARE(shell.commands().run(ChildWindows::kExams),
                 examsRight ? CommandRegistry::Outcome::Ran : CommandRegistry::Outcome::Denied);
        // The patient window plus each window allowed to open; for example, the row "without EMO"
        // expects 1 + 1 + 0 = 2 sub-windows.
        QCOMPARE(shell.window().mdiArea()->subWindowList().size(), 1 + int(jobsRight) + int(examsRight));
    }

    // "EMO" for a worker without a job says so and opens the job window 10/110 below the
    // patient window.
    void examWithoutJobOpensTheJobWindow()
    {
        // Worker 12 has no job, so "EMO" has no company to go with.
        QVERIFY(m_f->db->exec(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (12, 'OTAVIO')")));
        AppShell shell(m_f->context, *m_access, m_f->dialogs, m_tables.get());
        ChildWindows& children = shell.windows();
        QVERIFY(children.open(ChildWindows::kPatients));
        PatientWindow* patients = children.patients();
        patients->showWorker(12);
        // After showWorker(12) the job module holds no job, yet "EMO" stays enabled and refuses
        // only when triggered.
        QVERIFY(!children.jobModule().hasJob());
        QVERIFY(patients->actGoEMO()->isEnabled());
        m_f->prompts.clear();
        patients->actGoEMO()->trigger();
        QCOMPARE(messages(), QStringList{PatientWindow::kCompanyRequired});
        QWidget* jobs = children.window(ChildWindows::kJobs);
        QVERIFY(jobs);
        QCOMPARE(jobs->objectName(), QStringLiteral("frmTrabalho"));
        // The job window opens offset by (10, 110) from the patient window's sub-window frame.
        QCOMPARE(jobs->parentWidget()->pos(), patients->parentWidget()->pos() + QPoint(10, 110));
    }

    // "EMO" of a worker with a job opens the exam window over that job; the job window's F9
    // opens it too, with the job's conducts 9 to 15 unticked; closing it closes the job window.
    void examWindowFromPatientAndJobWindows()
    {
        // Job 80 for worker 13 starts with all fifteen conducts ticked ('Y'), so the check below
        // shows which ones opening the exam cleared.
        for (const char* sql :
             {"INSERT INTO CADASTRO (NOMEID, NOME) VALUES (13, 'PAULA')",
              "INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (70, 'ACME')",
              "INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID, ADMISSAO, TRABALHO_APAGADO) "
              "VALUES (80, 13, 70, '2024-01-08', 'N')",
              "INSERT INTO CONDUTAS (TRABALHOID, CB1, CB2, CB3, CB4, CB5, CB6, CB7, CB8, CB9, CB10, CB11, CB12, "
              "CB13, CB14, CB15) VALUES (80, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', "
              "'Y')"})
            QVERIFY(m_f->db->exec(QString::fromLatin1(sql)));
        AppShell shell(m_f->context, *m_access, m_f->dialogs, m_tables.get());
        ChildWindows& children = shell.windows();
        QVERIFY(children.open(ChildWindows::kPatients));
        PatientWindow* patients = children.patients();
        patients->showWorker(13);
        QVERIFY(children.jobModule().hasJob());
        m_f->prompts.clear();
        patients->actGoEMO()->trigger();
        QWidget* exams = children.window(ChildWindows::kExams);
        QVERIFY(exams);
        QCOMPARE(exams->objectName(), QStringLiteral("frmEMO"));
        // The exam record is tied to job 80, the worker's one job.
        QCOMPARE(children.examRecord().jobId().toInt(), 80);

        // open() returns the window's widget, whose own "EMO" action is searched for by name.
        QWidget* jobs = children.open(ChildWindows::kJobs);
        QVERIFY(jobs);
        auto* goExam = jobs->findChild<QAction*>(QStringLiteral("actGoEMO"));
        QVERIFY(goExam && goExam->isEnabled());
        goExam->trigger();
        QString flags;
        // Reads CB1 to CB15 in order and joins them: after the job window's "EMO" the first eight
        // stay 'Y' and 9 to 15 become 'N'.
        for (int i = 1; i <= 15; ++i)
            flags += m_f->db->scalar(QStringLiteral("SELECT CB%1 FROM CONDUTAS WHERE TRABALHOID = 80").arg(i))
                         .value()
                         .toString()
                         .trimmed();
        QCOMPARE(flags, QStringLiteral("YYYYYYYYNNNNNNN"));
        QVERIFY(messages().isEmpty());

        // Closing the exam window also closes the job window; the deferred deletes are flushed
        // before both are checked to be gone.
        QVERIFY(children.close(ChildWindows::kExams));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!children.window(ChildWindows::kExams));
        QVERIFY(!children.window(ChildWindows::kJobs));
    }

    // "Coordenador" opens Setup on its page and on that page only; another user's windows
    // close when he logs in without their rights.
    void coordinatorRightReachesOnlyItsPage()
    {
        // joana holds only the coordinator right.
        logInAs(QStringLiteral("joana"), {ChildWindows::kCoordinator});
        AppShell shell(m_f->context, *m_access, m_f->dialogs, m_tables.get());
        CommandRegistry& commands = shell.commands();
        // Without its right the Setup command is hidden and running it returns Denied.
        QVERIFY(!commands.action(ChildWindows::kSetup)->isVisible());
        QCOMPARE(commands.run(ChildWindows::kSetup), CommandRegistry::Outcome::Denied);
        QVERIFY(!shell.windows().setup());

        QCOMPARE(commands.run(ChildWindows::kCoordinator), CommandRegistry::Outcome::Ran);
        SetupWindow* setup = shell.windows().setup();
        QVERIFY(setup);
        QCOMPARE(setup->currentPage(), int(SetupWindow::Coordenador));
        // Top-level tree items are indexed by page number; only Aviso and Coordenador are both
        // shown and allowed.
        for (int page = 0; page < SetupWindow::PageCount; ++page) {
            const bool reachable = page == SetupWindow::Aviso || page == SetupWindow::Coordenador;
            QCOMPARE(!setup->tree()->topLevelItem(page)->isHidden(), reachable);
            QCOMPARE(setup->isPageAllowed(page), reachable);
        }
        // selectPage refuses a page outside the user's rights.
        QVERIFY(!setup->selectPage(SetupWindow::Tela));

        QPointer<SetupWindow> open = setup;
        // pedro holds no coordinator right, so logging in as him closes joana's Setup; the
        // QPointer sees the deletion.
        logInAs(QStringLiteral("pedro"), {ChildWindows::kPatients});
        QTRY_VERIFY(!open);
    }

    // Choosing a coordinator asks his password; a refused choice leaves the session's
    // coordinator, and every coordinator-password gate still asks the original password.
    void choosingCoordinatorAsksHisPassword()
    {
        // The row is written whether or not coordinator 1 exists, keyed on COORDENADORID, holding
        // the hash of TITULAR.
        const QString original = PasswordHash::hash(QStringLiteral("TITULAR"));
        QVERIFY(m_f->db->exec(QStringLiteral("UPDATE OR INSERT INTO COORDENADOR (COORDENADORID, NOME, SENHA) "
                                             "VALUES (1, 'DR. TITULAR', ?) MATCHING (COORDENADORID)"),
                              {original}));
        // The next coordinator takes the key after it.
        QVERIFY(m_f->db->exec(QStringLiteral("ALTER SEQUENCE SEQ_COORDENADORID RESTART WITH 1")));
        // joao holds Setup, Coordenador and the two password commands checked below.
        logInAs(QStringLiteral("joao"), {ChildWindows::kSetup, ChildWindows::kCoordinator, QStringLiteral("actSenha"),
                                         QStringLiteral("actCriarSenhaDeletar")});
        AppShell shell(m_f->context, *m_access, m_f->dialogs, m_tables.get());
        Session& s = m_f->context.session;
        // The session starts on coordinator 1, holding its stored hash.
        QCOMPARE(s.L_CoordenadorID, QStringLiteral("1"));
        QCOMPARE(s.lblSenhaCoordenador, original);

        // Joao creates a coordinator with a password of his own.
        QCOMPARE(shell.commands().run(ChildWindows::kCoordinator), CommandRegistry::Outcome::Ran);
        SetupWindow* setup = shell.windows().setup();
        setup->actNovo()->trigger();
        QTest::keyClicks(setup->findChild<QLineEdit*>(QStringLiteral("nameLineEdit")), QStringLiteral("DR. JOAO"));
        // Consumed when the new coordinator is saved; the owner that was recorded shows the dialog
        // was asked for a coordinator.
        m_f->dialogs.answerNewPassword(QStringLiteral("JOAO"));
        setup->actSalva()->trigger();
        QCOMPARE(m_f->dialogs.newPasswordOwners.last(), NewPasswordDialog::kCoordinator);
        const qlonglong joao = setup->coordinatorModule()->currentCoordinatorId();
        // The sequence restarted at 1, so the new coordinator's id is above coordinator 1's.
        QVERIFY(joao > 1);
        auto* choose = setup->findChild<QPushButton*>(QStringLiteral("coordenadorPushButton"));

        // Choosing him without his password is refused.
        m_f->prompts.clear();
        // Two answers are queued: TITULAR, which is not Joao's password, then an empty QVariant;
        // the expected messages are the wrong-password notice and then the refusal.
        m_f->prompts.answerNext(QStringLiteral("TITULAR"));
        m_f->prompts.answerNext(QVariant());
        choose->click();
        QCOMPARE(messages(), (QStringList{QStringLiteral("SENHA INCORRETA"), kNotAuthorised}));
        QCOMPARE(s.L_CoordenadorID, QStringLiteral("1"));
        QCOMPARE(s.lblSenhaCoordenador, original);

        // The gates still want the original coordinator's password: Joao's is refused.
        const int newPasswords = m_f->dialogs.newPasswordsAsked.size();
        for (const QString& command : {QStringLiteral("actSenha"), QStringLiteral("actCriarSenhaDeletar")}) {
            m_f->prompts.clear();
            m_f->prompts.answerNext(QStringLiteral("JOAO"));
            m_f->prompts.answerNext(QVariant());
            // Ran means only that the command ran; the refusal happens inside it and shows in the
            // messages.
            QCOMPARE(shell.commands().run(command), CommandRegistry::Outcome::Ran);
            QCOMPARE(messages(), (QStringList{QStringLiteral("SENHA INCORRETA"), kNotAuthorised}));
        }
        QCOMPARE(m_f->dialogs.newPasswordsAsked.size(), newPasswords);
        // Coordinator 1's stored hash is unchanged by the refused attempts.
        QCOMPARE(storedCoordinatorPassword(1), original);
        m_f->prompts.clear();
        m_f->prompts.answerNext(QStringLiteral("JOAO")); // the duplicate repair
        m_f->prompts.answerNext(QStringLiteral("TITULAR"));
        // With JOAO refused once and TITULAR accepted next, the gate returns Accepted after a
        // single wrong-password message.
        QCOMPARE(PasswordGate::ask(m_f->prompts, s, PasswordGate::Coordinator), int(PasswordGate::Accepted));
        QCOMPARE(messages(), QStringList{QStringLiteral("SENHA INCORRETA")});

        // With his password the choice is made; the session's password is the stored one.
        m_f->prompts.clear();
        // One answer, Joao's own password, is enough for the choice to go through.
        m_f->prompts.answerNext(QStringLiteral("JOAO"));
        choose->click();
        QCOMPARE(s.L_CoordenadorID, QString::number(joao));
        // The session holds the stored hash, and verifying it against JOAO confirms that it is
        // Joao's password.
        QCOMPARE(s.lblSenhaCoordenador, storedCoordinatorPassword(int(joao)));
        QVERIFY(PasswordHash::verify(s.lblSenhaCoordenador, QStringLiteral("JOAO")));
        // Setup is closed before the shell goes out of scope.
        QVERIFY(setup->close());
    }
};

// The macro's main() sets up the temporary HOME, config folder and Qt test paths before running
// these slots.
QUELVO_APP_TEST_MAIN(ChildWindowsTest)
#include "ChildWindowsTest.moc"
