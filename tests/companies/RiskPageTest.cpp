/*
 * Drives the risk page of SetupWindow through its actions, grid editors and buttons, and checks
 * what reaches the database, the FILES_SYS rows, and this workstation's local files kept by
 * LocalTables. initTestCase points QSettings and the standard paths at temporary places and seeds
 * one type with two agents, one of them named by a sector risk map. It then builds LocalTables
 * over that data. All tests share one database, so rows written by one test are seen by the next.
 * published reads a FILES_SYS row by handle and fileBytes reads the local copy, so tests can
 * compare the two byte for byte.
 */
#include "companies/RiskPage.h"
#include "companies/RiskModule.h"
#include "companies/SetupWindow.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "reference/LocalTables.h"
#include "support/TestContext.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quelvo;
using namespace quelvo::test;

namespace {

QString sv(const char* text)
{
    // Decodes UTF-8 source literals so accented names compare equal to database text.
    return QString::fromUtf8(text);
}

// The names a local set holds in one of its columns.
QStringList names(RecordSet* set, const QString& field)
{
    QStringList result;
    // A null or inactive set gives an empty list, so a later contains check fails instead of
    // crashing.
    if (!set || !set->isActive())
        return result;
    for (int row = 0; row < set->count(); ++row)
        result << set->valueAt(row, set->fieldIndex(field)).toString();
    return result;
}

} // namespace

class RiskPageTest : public QObject
{
    Q_OBJECT
private:
    // Holds the QSettings user files for the run; initTestCase points QSettings at it.
    QTemporaryDir m_settingsDir;
    TestContext m_t;
    // Created in initTestCase, after the seed rows exist, and shared by every window the tests
    // open.
    std::unique_ptr<LocalTables> m_tables;

    // Setup opened on the page "Riscos".
    SetupWindow* openSetup()
    {
        // The caller owns the window and wraps it in a unique_ptr. Turning off WA_DeleteOnClose
        // keeps a close from deleting it a second time.
        auto* window = new SetupWindow(m_t.context, m_tables.get());
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        // A failed page selection only warns. Tests then see the failure through currentPage or
        // through absent grids.
        if (!window->selectPage(SetupWindow::Riscos))
            qWarning("the page Riscos could not be chosen");
        return window;
    }

    static QTableView* grid(SetupWindow* window, const char* name)
    {
        return window->findChild<QTableView*>(QString::fromLatin1(name));
    }

    // Types into the current cell of a grid, as the user does (into its open editor).
    static bool type(QTableView* view, const QString& text)
    {
        // Returns false when the current cell has no QLineEdit set as its index widget, and the
        // caller's QVERIFY turns that into a failure.
        auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
        if (!editor)
            return false;
        editor->setText(text);
        return true;
    }

    QByteArray published(int handle, QString* fileName)
    {
        auto q = m_t.db->exec(QStringLiteral("SELECT FILE_NAME, FILE_ FROM FILES_SYS WHERE HANDLE = ?"), {handle});
        // If the query fails or finds no row, the result is empty bytes and fileName is left
        // unchanged.
        if (!q || !q.value().next())
            return {};
        *fileName = q.value().value(0).toString().trimmed();
        return q.value().value(1).toByteArray();
    }

    QByteArray fileBytes(const QString& name) const
    {
        QFile file(m_tables->filePath(name));
        // A local file that cannot be opened reads as empty bytes. That never equals a nonempty
        // published row, so the comparison fails.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode moves standard locations away from the user's real ones, and setPath does the
        // same for QSettings.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_settingsDir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
        QVERIFY2(m_t.isValid(), qPrintable(m_t.error()));
        QVERIFY(m_t.run(QStringLiteral("INSERT INTO RISCO (RISCOID, RISCO) VALUES (901, ?)"), {sv("Físico")}));
        QVERIFY(m_t.run(QStringLiteral("INSERT INTO AGENTE (AGENTEID, RISCOID, AGENTE) VALUES (9011, 901, ?)"),
                        {sv("Ruído")}));
        // Type 901 has Ruído (9011) and Vibração (9012). The MP_ESR row below names 9012, which
        // keeps that agent from being deleted.
        QVERIFY(m_t.run(QStringLiteral("INSERT INTO AGENTE (AGENTEID, RISCOID, AGENTE) VALUES (9012, 901, ?)"),
                        {sv("Vibração")}));
        QVERIFY(m_t.run(QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (10, 'AÇO FORTE')")));
        QVERIFY(m_t.run(QStringLiteral("INSERT INTO SETOR (SETORID, FIRMAID, SETOR) VALUES (20, 10, 'Forja')")));
        QVERIFY(m_t.run(
            QStringLiteral("INSERT INTO MP_ESR (ESR_ID, SETORID, RISCOID, AGENTEID) VALUES (1, 20, 901, 9012)")));
        // LocalTables is built last so that it starts from the seeded risks and agents.
        m_tables = std::make_unique<LocalTables>(m_t.context);
    }

    // Prompts are cleared before each test, so counting asked prompts counts only this test's.
    void init() { m_t.prompts.clear(); }

    // "Novo" inserts a type, "Deleta" means nothing here; "Salvar" writes, rewrites this
    // workstation's files and publishes them in rows 1 and 10 with the bytes written.
    void saveWritesAndPublishes()
    {
        std::unique_ptr<SetupWindow> window(openSetup());
        QCOMPARE(window->currentPage(), int(SetupWindow::Riscos));
        // On the risk page, Deleta starts disabled while Novo is available.
        QVERIFY(!window->actDeleta()->isEnabled());
        QVERIFY(window->actNovo()->isEnabled());

        // Novo adds a type row. Its name is then typed into the editor of the grid's current cell.
        window->actNovo()->trigger();
        QTableView* risks = grid(window.get(), "riscosTableView");
        QVERIFY(type(risks, sv("Químico")));
        auto* insertAgent = window->findChild<QPushButton*>(QStringLiteral("inserirAgentePushButton"));
        QVERIFY(!insertAgent->isEnabled()); // not while the type is being edited
        QVERIFY(window->actSalva()->isEnabled());
        // Saving the type first gives it a real key before any agent is added, and leaves nothing
        // pending.
        window->actSalva()->trigger();
        QVERIFY(!window->actSalva()->isEnabled());

        QVERIFY(insertAgent->isEnabled());
        insertAgent->click();
        QVERIFY(type(grid(window.get(), "agentesTableView"), sv("Benzeno")));
        QVERIFY(window->actSalva()->isEnabled());
        // The second save writes the agent. The empty prompt list afterwards shows that no error
        // was reported.
        window->actSalva()->trigger();
        QVERIFY2(m_t.prompts.asked().isEmpty(), qPrintable(m_t.prompts.texts().join(QLatin1Char('\n'))));
        QVERIFY(!window->actSalva()->isEnabled());

        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM AGENTE A JOIN RISCO R ON R.RISCOID = A.RISCOID "
                                          "WHERE R.RISCO = ? AND A.AGENTE = 'Benzeno'"),
                           {sv("Químico")}),
                 1);
        const QList<QPair<int, QString>> rows = {{RiskPage::kAgentFileHandle, LocalTables::kAgente},
                                                 {RiskPage::kRiskFileHandle, LocalTables::kRisco}};
        // Each handle must hold its file's name and the same nonempty bytes as this workstation's
        // copy.
        for (const auto& [handle, file] : rows) {
            QString name;
            const QByteArray bytes = published(handle, &name);
            QCOMPARE(name, file);
            QVERIFY(!bytes.isEmpty());
            QCOMPARE(bytes, fileBytes(file));
        }
        // The shared LocalTables sets were refreshed by the save and now list the new type and
        // agent.
        QVERIFY(names(m_tables->cdsRisco(), QStringLiteral("RISCO")).contains(sv("Químico")));
        QVERIFY(names(m_tables->cdsAgente(), QStringLiteral("AGENTE")).contains(sv("Benzeno")));
    }

    // The agent's delete button: an agent in use stays and the database's message is shown.
    void deletingAnAgentInUse()
    {
        std::unique_ptr<SetupWindow> window(openSetup());
        auto* page = qobject_cast<RiskPage*>(window->page(SetupWindow::Riscos));
        QVERIFY(page);
        RecordSet* agents = page->module()->cdsAgentes();
        QVERIFY(page->module()->cdsRiscos()->locate(QStringLiteral("RISCOID"), 901));
        QVERIFY(agents->locate(QStringLiteral("AGENTEID"), 9012));
        // The agent grid's current row follows the set's record, so the delete button acts on
        // agent 9012.
        QCOMPARE(grid(window.get(), "agentesTableView")->currentIndex().row(), agents->recNo());

        window->findChild<QPushButton*>(QStringLiteral("deletarAgentePushButton"))->click();
        // The single prompt carries the database's message, which names the MP_ESR table that
        // refers to the agent.
        QCOMPARE(m_t.prompts.asked().size(), 1);
        QVERIFY2(m_t.prompts.texts().first().contains(QStringLiteral("MP_ESR")),
                 qPrintable(m_t.prompts.texts().first()));
        QCOMPARE(agents->value(QStringLiteral("AGENTEID")).toInt(), 9012);
        QCOMPARE(agents->count(), 2);
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM AGENTE WHERE AGENTEID = 9012")), 1);
        // Salva stays disabled because the refused deletion leaves nothing pending.
        QVERIFY(!window->actSalva()->isEnabled());
    }

    // A deletion is written at once, so the lists of every workstation follow it at once.
    void deletedAgentLeavesThePublishedList()
    {
        // Agent 9013 is added straight to the database and published, so the "before" bytes still
        // list Frio.
        QVERIFY(m_t.run(QStringLiteral("INSERT INTO AGENTE (AGENTEID, RISCOID, AGENTE) VALUES (9013, 901, 'Frio')")));
        QVERIFY(m_tables->refreshRisksAndAgents());
        QVERIFY(m_tables->publish(RiskPage::kAgentFileHandle, LocalTables::kAgente));
        QVERIFY(names(m_tables->cdsAgente(), QStringLiteral("AGENTE")).contains(QStringLiteral("Frio")));
        QString name;
        const QByteArray before = published(RiskPage::kAgentFileHandle, &name);
        std::unique_ptr<SetupWindow> window(openSetup());
        auto* page = qobject_cast<RiskPage*>(window->page(SetupWindow::Riscos));
        QVERIFY(page->module()->cdsRiscos()->locate(QStringLiteral("RISCOID"), 901));
        QVERIFY(page->module()->cdsAgentes()->locate(QStringLiteral("AGENTEID"), 9013));

        window->findChild<QPushButton*>(QStringLiteral("deletarAgentePushButton"))->click();
        // Deleting an unused agent asks nothing; an empty prompt list means no confirmation and no
        // error.
        QVERIFY2(m_t.prompts.asked().isEmpty(), qPrintable(m_t.prompts.texts().join(QLatin1Char('\n'))));
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM AGENTE WHERE AGENTEID = 9013")), 0);
        const QByteArray after = published(RiskPage::kAgentFileHandle, &name);
        // The published row changed and matches the rewritten local file, so the deletion was
        // republished at once.
        QVERIFY(after != before);
        QCOMPARE(after, fileBytes(LocalTables::kAgente));
        QVERIFY(!names(m_tables->cdsAgente(), QStringLiteral("AGENTE")).contains(QStringLiteral("Frio")));
        // Only the deleted agent left; the other agents of the type remain in the local list.
        QVERIFY(names(m_tables->cdsAgente(), QStringLiteral("AGENTE")).contains(sv("Ruído")));
    }
};

// QTEST_MAIN is used because the window and its widgets need a GUI application.
QTEST_MAIN(RiskPageTest)
#include "RiskPageTest.moc"
