/*
 * Drives the job window against a test database. Each test starts from a fresh context with a
 * fixed clock and one worker, company, sector and function already inserted. It then builds the
 * local tables, the job module opened on that worker, and the window on top of both. Prompts are
 * scripted through the context: a test queues the button to answer, triggers an action, and checks
 * the questions asked and the rows counted in the database. The window takes the module and the
 * local tables, so init builds them in that order and cleanup destroys them in reverse.
 */
#include "jobs/JobWindow.h"
#include "jobs/JobModule.h"

#include "data/RecordSet.h"
#include "reference/LocalTables.h"
#include "support/TestContext.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace quelvo;
using namespace quelvo::test;

namespace {

// Fixed keys for the rows inserted in init: the sector points at the company and the function at
// the sector, and the combo lookup and count queries use these values.
constexpr int kWorker = 601;
constexpr int kCompany = 610;
constexpr int kSector = 620;
constexpr int kFunction = 630;
// The fixed clock and the dates written by onlyFunctionIsKept both use this day, so they agree.
const QDate kToday(2024, 6, 10);

// Turns UTF-8 literals into QString so accented names such as the company and sector reach the
// database as written.
QString sv(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The job window as the receptionist uses it: the questions of "Novo" and "Deletar", the
// company that must be chosen, and a re-hire told but kept.
class JobWindowTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestContext> m_t;
    std::unique_ptr<LocalTables> m_local;
    std::unique_ptr<JobModule> m_module;
    std::unique_ptr<JobWindow> m_window;

    // Looks up a child combo box of the window by object name; findChild yields null when no child
    // has that name.
    QComboBox* combo(const char* name) const { return m_window->findChild<QComboBox*>(QString::fromLatin1(name)); }

private Q_SLOTS:
    // Test mode points QStandardPaths at test-only locations, so nothing here writes to the user's
    // real settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // A new context for every test keeps rows written by one test out of the next.
        m_t = std::make_unique<TestContext>();
        QVERIFY2(m_t->isValid(), qPrintable(m_t->error()));
        m_t->fixClock(QDateTime(kToday, QTime(9, 0)));
        QVERIFY(m_t->run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (?, ?)"), {kWorker, sv("JOSÉ")}));
        QVERIFY(
            m_t->run(QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (?, ?)"), {kCompany, sv("AÇO FORTE")}));
        QVERIFY(m_t->run(QStringLiteral("INSERT INTO SETOR (SETORID, FIRMAID, SETOR) VALUES (?, ?, ?)"),
                         {kSector, kCompany, sv("Expedição")}));
        QVERIFY(m_t->run(QStringLiteral("INSERT INTO FUNCAO (FUNCAOID, SETORID, FUNCAO) VALUES (?, ?, ?)"),
                         {kFunction, kSector, sv("Conferente")}));
        // The local tables are created and refreshed after the FIRMA insert, so the refreshed
        // company list can include that company.
        m_local = std::make_unique<LocalTables>(m_t->context);
        QVERIFY(m_local->refreshCompanies());
        m_module = std::make_unique<JobModule>(m_t->context, m_local.get());
        // Opening the worker before the window is built gives the window a module that is already
        // on this worker.
        QVERIFY(m_module->openWorker(kWorker));
        m_window = std::make_unique<JobWindow>(m_t->context, *m_module, m_local.get());
    }

    void cleanup()
    {
        // The window holds the module and the local tables, so it goes first, then the module,
        // then the tables, then the context they all use.
        m_window.reset();
        m_module.reset();
        m_local.reset();
        m_t.reset();
    }

    // The window opens on "  FUNÇÃO"; "Novo" asks which, "TRABALHO" starts a job; saving
    // without a company is refused, with one the job is written; the same company again is
    // told and kept.
    void newJobNeedsItsCompany()
    {
        QCOMPARE(m_window->windowTitle(), JobWindow::kCaption);
        QCOMPARE(m_window->page(), JobWindow::Page::Function);
        // Two rounds: the first also checks that a save without a company is refused; the second
        // hires the same worker at the same company again, which must give the re-hire notice and
        // still write a second row, so the count reaches round + 1.
        for (int round = 0; round < 2; ++round) {
            // Clearing at the start of each round makes asked().first() this round's Novo
            // question.
            m_t->prompts.clear();
            // Button 0 answers the Novo question, which must leave the job record set editing.
            m_t->prompts.answerButton(0); // TRABALHO
            m_window->actNovo()->trigger();
            QCOMPARE(m_t->prompts.asked().first().title, JobWindow::kConfirmationTitle);
            QCOMPARE(m_t->prompts.asked().first().text, JobModule::kNewQuestion);
            QVERIFY(m_module->cdsTrabalho()->isEditing());
            QVERIFY(m_window->actSalva()->isEnabled());
            if (round == 0) {
                m_window->actSalva()->trigger();
                // A refused save shows the missing-company text and leaves the record in edit, so
                // the same record can still be completed.
                QCOMPARE(m_t->prompts.texts().last(), JobModule::kCompanyMissing);
                QVERIFY(m_module->cdsTrabalho()->isEditing());
            }
            QComboBox* company = combo("empresaComboBox");
            // findData matches item data, so the combo must carry company ids as data; -1 means
            // the company is not listed.
            const int index = company->findData(kCompany);
            QVERIFY(index >= 0);
            company->setCurrentIndex(index);
            m_window->actSalva()->trigger();
            QVERIFY(!m_module->cdsTrabalho()->isEditing());
            QCOMPARE(m_t->count(QStringLiteral("SELECT COUNT(*) FROM TRABALHO WHERE NOMEID = ?"), {kWorker}),
                     round + 1);
        }
        // Prompts were cleared at the start of the second round, so this notice must come from
        // that round's save of the same company.
        QVERIFY(m_t->prompts.texts().contains(JobModule::kWorkedHereBefore));

        // Kept with the run's artifacts for a look at the window.
        const QDir artifacts(qEnvironmentVariable("QUELVO_TEST_ARTIFACTS", QDir::tempPath()));
        // mkpath(".") creates the artifacts directory itself when it does not exist yet.
        artifacts.mkpath(QStringLiteral("."));
        // A fixed size gives every run's screenshot the same dimensions.
        m_window->resize(900, 720);
        m_window->grab().save(artifacts.filePath(QStringLiteral("frmTrabalho.png")));
    }

    // "Deletar" asks which; the only function of a job is kept.
    void onlyFunctionIsKept()
    {
        // One job not marked deleted, with exactly one function row, written directly; the worker
        // is then reopened so the module reads them.
        QVERIFY(
            m_t->run(QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID, ADMISSAO, TRABALHO_APAGADO) "
                                    "VALUES (1, ?, ?, ?, 'N')"),
                     {kWorker, kCompany, kToday}));
        QVERIFY(m_t->run(QStringLiteral("INSERT INTO FUNCAOANT (FUNCAOANTID, TRABALHOID, SETORID, FUNCAOID, DINICIO) "
                                        "VALUES (1, 1, ?, ?, ?)"),
                         {kSector, kFunction, kToday}));
        QVERIFY(m_module->openWorker(kWorker));
        m_t->prompts.clear();
        // Button 1 picks FUNÇÃO as what to delete.
        m_t->prompts.answerButton(1); // FUNÇÃO
        m_window->actDeleta()->trigger();
        // Exactly two prompts: the question, then the refusal; the function row count stays at 1.
        QCOMPARE(m_t->prompts.texts(), (QStringList{JobModule::kDeleteQuestion, JobModule::kCannotDeleteFunction}));
        QCOMPARE(m_t->count(QStringLiteral("SELECT COUNT(*) FROM FUNCAOANT")), 1);
    }
};

QTEST_MAIN(JobWindowTest)
#include "JobWindowTest.moc"
