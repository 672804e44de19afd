/*
 * Drives Setup's company page through its buttons and tool-bar actions against a seeded test
 * database, then checks the rows written and the prompts shown. Each test starts from init, which
 * seeds one company with one sector and one function, builds LocalTables and a SetupWindow on that
 * context, selects the Empresas page and makes the seeded company current. Answers to questions
 * are scripted on m_t->prompts before the click that asks them, and the recorded prompt texts are
 * compared afterwards.
 */
#include "companies/CompanyPage.h"
#include "companies/CompanyCoordinatorForm.h"
#include "companies/CompanyExamsPage.h"
#include "companies/CompanyModule.h"
#include "companies/CompanySectorsPage.h"
#include "companies/SetupWindow.h"
#include "data/RecordSet.h"
#include "reference/LocalTables.h"
#include "support/TestContext.h"
#include "ui/RecordGrid.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace quelvo;
using namespace quelvo::test;

namespace {

using Page = CompanyModule::Page;

// Keys of the seeded company, sector and function; the function key is also the one the exam list
// rows are checked against.
constexpr int kCompany = 10;
constexpr int kSector = 20;
constexpr int kFunction = 30;
// Exam key passed to the catalogue's add callback and then looked up in MP_EXAMEPER.
constexpr int kAlbumin = 2;

// Builds a QString from a UTF-8 source literal; used for the texts with accented letters.
QString sv(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The company page as the coordinator uses it: through Setup's tool bar, its sub-page buttons
// and the exam catalogue's "Adicionar".
class CompanyPageTest : public QObject
{
    Q_OBJECT
private:
    // Recreated in every init, so no test sees rows written by another.
    std::unique_ptr<TestContext> m_t;
    std::unique_ptr<LocalTables> m_local;
    // Owned here and deleted in cleanup before m_local and m_t, which it was built on.
    SetupWindow* m_window = nullptr;

    CompanyPage* page() const { return m_window->companyPage(); }

    // Finds a push button by object name; returns null when no child has that name.
    QPushButton* button(const char* name) const { return m_window->findChild<QPushButton*>(QString::fromLatin1(name)); }

private Q_SLOTS:
    // Points standard locations at test directories, so the tests leave the user's own files
    // alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_t = std::make_unique<TestContext>();
        // QVERIFY2 returns from init on failure, so no insert runs on an unusable context.
        QVERIFY2(m_t->isValid(), qPrintable(m_t->error()));
        QVERIFY(
            m_t->run(QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (?, ?)"), {kCompany, sv("AÇO FORTE")}));
        QVERIFY(m_t->run(QStringLiteral("INSERT INTO SETOR (SETORID, FIRMAID, SETOR) VALUES (?, ?, ?)"),
                         {kSector, kCompany, sv("Expedição")}));
        QVERIFY(m_t->run(QStringLiteral("INSERT INTO FUNCAO (FUNCAOID, SETORID, FUNCAO, NFUNC) VALUES (?, ?, ?, 3)"),
                         {kFunction, kSector, sv("Conferente")}));
        m_local = std::make_unique<LocalTables>(m_t->context);
        m_window = new SetupWindow(m_t->context, m_local.get());
        QVERIFY(m_window->selectPage(SetupWindow::Empresas));
        // Makes the seeded company current; every sub-page below works on kCompany's rows.
        QVERIFY(page()->module().cdsEmpresas()->locate(QStringLiteral("FIRMAID"), kCompany));
    }

    // Deletes the window first because it holds pointers into m_local and m_t's context.
    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        m_local.reset();
        m_t.reset();
    }

    // "Novo" and "Salvar": the company is written, the five company files are stored for the
    // other workstations and this workstation's lists show it.
    void saveWritesAndPublishes()
    {
        m_window->actNovo()->trigger();
        RecordGrid* grid = page()->companyGrid();
        // After "Novo" the current record is the new row, so its recNo is the grid row to type
        // into.
        const int row = page()->module().cdsEmpresas()->recNo();
        QVERIFY(grid->model()->setData(grid->model()->index(row, 0), sv("Nova Ótica")));
        QVERIFY(page()->isEditing());
        QVERIFY(m_window->actSalva()->isEnabled());
        m_window->actSalva()->trigger();
        // An empty prompt list means the save raised no message.
        QCOMPARE(m_t->prompts.texts(), QStringList());
        QVERIFY(!page()->isEditing());
        QCOMPARE(m_t->count(QStringLiteral("SELECT COUNT(*) FROM FIRMA WHERE FIRMA = ?"), {sv("Nova Ótica")}), 1);
        // Each of the five listed handles must have a stored file, so the count must be exactly 5.
        QCOMPARE(m_t->count(QStringLiteral("SELECT COUNT(*) FROM FILES_SYS WHERE HANDLE IN (6, 7, 11, 16, 19) AND "
                                           "FILE_ IS NOT NULL")),
                 5);
        // The workstation's local company list, not just the database, shows the new company.
        QVERIFY(m_local->cdsFirmas()->locate(QStringLiteral("FIRMA"), sv("Nova Ótica")));
    }

    // A sub-page with unsaved changes is not left: the user saves or drops them and stays.
    void unsavedChangesKeepTheSubPage_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        // Answer 0 ("OK") writes the typed name; answer 1 ("Cancelar") leaves the stored
        // "Expedição".
        QTest::newRow("OK grava") << 0 << sv("Expedição Sul");
        QTest::newRow("Cancelar descarta") << 1 << sv("Expedição");
    }

    void unsavedChangesKeepTheSubPage()
    {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        // This button leads to the Sectors sub-page, where the sector grid is edited.
        button("btnFuncoesRisco")->click();
        QCOMPARE(page()->subPage(), Page::Sectors);
        RecordGrid* sectors = page()->sectorsPage()->sectorGrid();
        QVERIFY(sectors->model()->setData(sectors->model()->index(0, 0), sv("Expedição Sul")));
        m_t->prompts.answerButton(answer);
        button("btnExames")->click();
        QCOMPARE(m_t->prompts.texts(), QStringList{CompanyPage::kLeaveQuestion});
        QCOMPARE(page()->subPage(), Page::Sectors);
        QVERIFY(!page()->isEditing());
        QCOMPARE(m_t->scalar(QStringLiteral("SELECT SETOR FROM SETOR WHERE SETORID = ?"), {kSector}).toString(),
                 stored);
        button("btnExames")->click();
        QCOMPARE(page()->subPage(), Page::Exams);
    }

    // The company's coordinator: "Inserir" starts one (the question says whether it is the
    // practice's); the sub-page is not left while it is edited, and leaving Setup's page asks
    // about the coordinator, "Sim" writing it.
    void coordinatorEditedKeepsThePage()
    {
        button("btnCoordenador")->click();
        // Answering 1 marks the new coordinator as not the practice's, which is why IMPRIME starts
        // as 'N'.
        m_t->prompts.answerButton(1); // not the practice's coordinator
        button("inserirCoordenadorPushButton")->click();
        RecordSet* coordinator = page()->module().cdsCoordenador();
        QVERIFY(coordinator->isEditing());
        QCOMPARE(coordinator->text(QStringLiteral("IMPRIME")), QStringLiteral("N"));
        QVERIFY(coordinator->setValue(QStringLiteral("NOME"), sv("DRA. LÚCIA")));

        // Answering 1 to the leave question keeps the edit pending and the Coordinator sub-page
        // shown.
        m_t->prompts.answerButton(1);
        button("btnFirmas")->click();
        QCOMPARE(page()->subPage(), Page::Coordinator);
        QCOMPARE(m_t->prompts.texts().last(), CompanyPage::kLeaveCoordinatorQuestion);

        // Answer 0 ("Sim") to the question asked on leaving Setup's page writes the coordinator
        // row.
        m_t->prompts.answerButton(0);
        QVERIFY(m_window->selectPage(SetupWindow::Aviso));
        QCOMPARE(m_t->prompts.texts().last(), CompanyCoordinatorForm::kLeaveQuestion);
        QCOMPARE(m_t->scalar(QStringLiteral("SELECT NOME FROM FCOORDENADOR WHERE FIRMAID = ?"), {kCompany}).toString(),
                 sv("DRA. LÚCIA"));
    }

    // Typing the other data starts the company's row; leaving the sub-page writes it.
    void otherDataWrittenOnLeaving()
    {
        button("btnOutrosDados")->click();
        auto* legalName = m_window->findChild<QLineEdit*>(QStringLiteral("empresaLineEdit"));
        // Typing into the field alone starts editing of the company's cdsEmp2 row.
        QTest::keyClicks(legalName, QStringLiteral("Aco Forte Ltda"));
        QVERIFY(page()->module().cdsEmp2()->isEditing());
        auto* cnpj = m_window->findChild<QLineEdit*>(QStringLiteral("cnpjLineEdit"));
        QTest::keyClicks(cnpj, QStringLiteral("12345678000190"));
        // Leaving for the list writes both typed fields, checked below as EMPRESA and NIT.
        button("btnFirmas")->click();
        QCOMPARE(page()->subPage(), Page::List);
        QCOMPARE(
            m_t->scalar(QStringLiteral("SELECT EMPRESA FROM EMPRESA_DOIS WHERE FIRMAID = ?"), {kCompany}).toString(),
            QStringLiteral("Aco Forte Ltda"));
        QCOMPARE(m_t->scalar(QStringLiteral("SELECT NIT FROM EMPRESA_DOIS WHERE FIRMAID = ?"), {kCompany}).toString(),
                 QStringLiteral("12345678000190"));
    }

    // "PCMSO" opens the catalogue; its "Adicionar" fills the list shown ("Outros" here).
    void catalogueAddsToTheListShown()
    {
        auto* pcmso = button("pcmsoPushButton");
        // PCMSO stays disabled until one of the exam lists is chosen.
        QVERIFY(!pcmso->isEnabled());
        int opened = 0;
        // Replaces the catalogue dialog: the callback calls add once with kAlbumin, as "Adicionar"
        // would, and counts the openings.
        m_window->setExamCatalogueOpener([&opened](QWidget*, std::function<Status(int)> add) {
            ++opened;
            QVERIFY(add(kAlbumin));
        });
        button("btnExames")->click();
        button("outrosPushButton")->click();
        QVERIFY(pcmso->isEnabled());
        pcmso->click();
        QCOMPARE(opened, 1);
        QCOMPARE(m_t->count(QStringLiteral("SELECT COUNT(*) FROM MP_EXAMEPER WHERE FUNCAOID = ? AND EXAMEID = ?"),
                            {kFunction, kAlbumin}),
                 1);
        // The "Outros" list lives in MP_EXAMEPER; MP_EXAMEFUNC must stay empty.
        QCOMPARE(m_t->count(QStringLiteral("SELECT COUNT(*) FROM MP_EXAMEFUNC")), 0);

        // The tool bar's delete on this sub-page empties the list shown, and only it.
        QVERIFY(
            m_t->run(QStringLiteral("INSERT INTO MP_EXAMEFUNC (MP_EXAMEFUNCID, FUNCAOID, EXAMEID) VALUES (1, ?, ?)"),
                     {kFunction, kAlbumin}));
        // Runs with "Outros" still shown, so only MP_EXAMEPER may be emptied; the MP_EXAMEFUNC row
        // inserted just before must survive.
        m_window->actDeleta()->trigger();
        QCOMPARE(m_t->count(QStringLiteral("SELECT COUNT(*) FROM MP_EXAMEPER")), 0);
        QCOMPARE(m_t->count(QStringLiteral("SELECT COUNT(*) FROM MP_EXAMEFUNC")), 1);
    }

    // The list page refuses to delete a company that still has sectors.
    void companyWithSectorsIsKept()
    {
        // Runs on the list sub-page that init leaves shown; the seeded sector makes the delete
        // refused.
        m_window->actDeleta()->trigger();
        QCOMPARE(m_t->prompts.texts(), QStringList{sv("Esta empresa não pode ser apagada!")});
        QCOMPARE(m_t->count(QStringLiteral("SELECT COUNT(*) FROM FIRMA WHERE FIRMAID = ?"), {kCompany}), 1);
    }
};

// QTEST_MAIN creates the application object that the widgets under test need.
QTEST_MAIN(CompanyPageTest)
#include "CompanyPageTest.moc"
