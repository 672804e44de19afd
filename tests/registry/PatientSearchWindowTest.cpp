/*
 * Tests the patient search window against a database seeded once with one company and thirteen
 * workers. initTestCase writes the rows, builds an AppContext whose questions go to
 * ScriptedPrompts, and fills the local company tables. Before each test, init builds and shows a
 * new window; cleanup destroys it, while the database, context and tables last for the whole run.
 * Tests type into the search line, then poll the window's list model until its ids match. Answers
 * to questions are queued before the click that asks them, and the recorded questions are checked
 * afterwards.
 */
#include "registry/PatientSearchWindow.h"
#include "core/AppContext.h"
#include "data/Database.h"
#include "reference/LocalTables.h"
#include "registry/PatientSearchJobs.h"
#include "registry/PatientSearchModel.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

namespace {

// One CADASTRO row to insert. A default QDate is given where the birth date plays no part in any
// test.
struct Worker
{
    int id;
    const char* name;
    QDate birth;
    // The CADASTRO_APAGADO text flag. Worker 7 is the only "S", so no listing in these tests may
    // contain 7, even where PAULO SOUZA matches the typed text.
    const char* deleted;
};

// The register of these tests. Workers 3 and 4 are one person recorded twice; 5 and 6 share
// a name but not a birth date; 20 to 24 sort differently in Portuguese than by their bytes.
const Worker kWorkers[] = {
    {1, "JOÃO DE SOUZA", QDate(1970, 1, 2), "N"},
    {2, "MARIA APARECIDA SILVA", QDate(1980, 3, 4), "N"},
    {3, "ANA PAULA SOUZA", QDate(1990, 5, 6), "N"},
    {4, "ANA PAULA SOUZA", QDate(1990, 5, 6), "N"},
    {5, "ANA SILVA", QDate(1985, 7, 8), "N"},
    {6, "ANA SILVA", QDate(1986, 7, 8), "N"},
    {7, "PAULO SOUZA", QDate(1960, 9, 10), "S"},
    {12, "CARLOS ALBERTO", QDate(1975, 11, 12), "N"},
    {20, "FRANCISCO PEREIRA", QDate(), "N"},
    {21, "ÉLEN PEREIRA", QDate(), "N"},
    {22, "FÁBIO PEREIRA", QDate(), "N"},
    {23, "EDSON PEREIRA", QDate(), "N"},
    {24, "ELIANE PEREIRA", QDate(), "N"},
};

} // namespace

class PatientSearchWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Points QStandardPaths at Qt's test locations, so files the window writes stay out of the
        // user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_file.isValid(), qPrintable(m_file.error()));
        m_db = m_file.connect();
        QVERIFY(m_db);
        // FIRMAID 1 is the company that movingAJob's job row refers to, and its name is what the
        // jobs table must show.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (1, 'METALÚRGICA')")));
        // Values are bound rather than spliced into the SQL, and names are read as UTF-8, so
        // accented names such as JOÃO and ÉLEN are stored as written.
        for (const Worker& w : kWorkers)
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME, DNASCIMENTO, CADASTRO_APAGADO) "
                                              "VALUES (?, ?, ?, ?)"),
                               {w.id, QString::fromUtf8(w.name), w.birth, QString::fromLatin1(w.deleted)}));
        m_context = std::make_unique<AppContext>(HomePaths(m_home.path()), &m_prompts);
        // A raw pointer. m_db keeps ownership and is declared before m_context, so it is destroyed
        // after the context.
        m_context->database = m_db.get();
        m_context->session.lblSenhaLiberada = Session::kSenhaLiberadaMarker;
        m_tables = std::make_unique<LocalTables>(*m_context);
        // The Outcome converts to true on success. The ternary calls error() only on failure, so a
        // successful refresh never asks for an error.
        const LocalTables::Outcome written = m_tables->refreshCompanies();
        QVERIFY2(written, written ? "" : qPrintable(written.error().text()));
    }

    void init()
    {
        // Empties both the queued answers and the record of questions asked, so each test counts
        // only its own prompts.
        m_prompts.clear();
        m_window = std::make_unique<PatientSearchWindow>(*m_context);
        m_window->setLocalTables(m_tables.get());
        // Showing the window matters: QWidget::isVisible() is false for children of a hidden
        // window, so the visibility checks below need it.
        m_window->show();
    }

    void cleanup() { m_window.reset(); }

    // The list after typing: nothing under three characters, pieces of names from three,
    // by sound from nine; deleted workers never.
    void typingLists_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QList<int>>("listed");
        // Under three characters nothing is searched, but the row still expects listShown, so the
        // window must announce an empty list.
        QTest::newRow("two letters") << QStringLiteral("an") << QStringLiteral("NOME") << QList<int>{};
        // "ouz" matches three live names and deleted PAULO SOUZA. The list is 3, 4, 1 because ANA
        // PAULA sorts before JOÃO and 7 is left out.
        QTest::newRow("three letters, any case, anywhere")
            << QStringLiteral("ouz") << QStringLiteral("NOME") << QList<int>{3, 4, 1};
        // Eight characters still search by piece: "NA SILVA" lies inside both ANA SILVA rows but
        // not inside MARIA APARECIDA SILVA.
        QTest::newRow("eight characters") << QStringLiteral("NA SILVA") << QStringLiteral("NOME") << QList<int>{5, 6};
        // At nine characters the mode button switches to FONEMA by itself, and the plain JOAO SOUS
        // finds JOÃO DE SOUZA.
        QTest::newRow("nine characters by sound")
            << QStringLiteral("JOAO SOUS") << QStringLiteral("FONEMA") << QList<int>{1};
        QTest::newRow("nothing matches") << QStringLiteral("XYZ") << QStringLiteral("NOME") << QList<int>{};
    }

    void typingLists()
    {
        QFETCH(QString, typed);
        QFETCH(QString, mode);
        QFETCH(QList<int>, listed);
        // The spy exists before the first key, so an emission caused by the typing cannot be
        // missed.
        QSignalSpy shown(m_window.get(), &PatientSearchWindow::listShown);
        QTest::keyClicks(edit(), typed);
        // Checked with no wait, because the mode follows the text length as soon as the keys are
        // typed.
        QCOMPARE(button(QStringLiteral("modePushButton"))->text(), mode);
        QCOMPARE(edit()->text(), typed.toUpper());
        // Three conditions must hold together: listShown fired, the query is the full typed text,
        // and the ids match. Without the query check, a result from an earlier prefix could pass
        // by chance.
        QTRY_VERIFY_WITH_TIMEOUT(shown.size() > 0 && m_window->query().text == edit()->text() && listedIds() == listed,
                                 20000);
    }

    // Names come in Portuguese order: accented letters among their plain ones.
    void listInPortugueseOrder()
    {
        QTest::keyClicks(edit(), QStringLiteral("PEREIRA"));
        // Byte order would put FRANCISCO before FÁBIO (R is below the UTF-8 bytes of Á) and ÉLEN
        // last. Portuguese order instead places ÉLEN between EDSON and ELIANE, and FÁBIO before
        // FRANCISCO.
        QTRY_COMPARE_WITH_TIMEOUT(listedIds(), (QList<int>{23, 21, 24, 22, 20}), 20000);
    }

    // F1 finds the window's own help page by its name.
    void helpPage()
    {
        // The help lookup builds the resource path from the objectName, so renaming the window
        // breaks F1.
        QCOMPARE(m_window->objectName(), QStringLiteral("frmPesquisaCliente"));
        QFile page(QStringLiteral(":/help/frmPesquisaCliente.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        QVERIFY(html.contains(QStringLiteral("<title>Pesquisar Funcionários</title>")));
    }

    // The mode button searches by sound whatever the length: SOUSA finds SOUZA.
    void soundAlikeByHand()
    {
        QTest::keyClicks(edit(), QStringLiteral("SOUSA"));
        // SOUSA is only five characters, so it is searched as a piece, and no stored name contains
        // it.
        QTRY_COMPARE_WITH_TIMEOUT(listedIds(), QList<int>{}, 20000);
        QTest::mouseClick(button(QStringLiteral("modePushButton")), Qt::LeftButton);
        QCOMPARE(button(QStringLiteral("modePushButton"))->text(), QStringLiteral("FONEMA"));
        // By sound, SOUSA matches the SOUZA names; the deleted worker 7 is still left out.
        QTRY_COMPARE_WITH_TIMEOUT(listedIds(), (QList<int>{3, 4, 1}), 20000);
    }

    // Digits switch the patient window at once and shrink the window to its search line.
    void recordNumberDigits()
    {
        QSignalSpy typedNumbers(m_window.get(), &PatientSearchWindow::recordNumberTyped);
        auto* table = m_window->findChild<QTableView*>(QStringLiteral("patientTableView"));
        QTest::keyClick(edit(), Qt::Key_1);
        QTest::keyClick(edit(), Qt::Key_2);
        // Each digit emits at once with no wait, carrying the whole number typed so far: "1" gives
        // 1, then "12" gives 12.
        QCOMPARE(typedNumbers.size(), 2);
        QCOMPARE(typedNumbers.at(0).at(0).toInt(), 1);
        QCOMPARE(typedNumbers.at(1).at(0).toInt(), 12);
        QVERIFY(m_window->isShrunk());
        QVERIFY(!table->isVisible());
        // Shrunk mode shows "Prontuário" in mixed case. The header click in ordering yields
        // "PRONTUÁRIO" in capitals.
        QCOMPARE(m_window->findChild<QLabel*>(QStringLiteral("orderLabel"))->text(), QStringLiteral("Prontuário"));
        QTest::keyClick(edit(), Qt::Key_Backspace);
        // Backspace from "12" back to "1" emits again with 1.
        QCOMPARE(typedNumbers.size(), 3);
        QCOMPARE(typedNumbers.at(2).at(0).toInt(), 1);
        QTest::keyClick(edit(), Qt::Key_Backspace);
        // Clearing the last digit emits nothing more. It only restores the table and the name
        // order.
        QCOMPARE(typedNumbers.size(), 3);
        QVERIFY(!m_window->isShrunk());
        QVERIFY(table->isVisible());
        QCOMPARE(m_window->findChild<QLabel*>(QStringLiteral("orderLabel"))->text(), QStringLiteral("NOME"));
    }

    // Clicking a name ends the search with that worker; OK with nothing typed ends without one.
    void choosing()
    {
        QTest::keyClicks(edit(), QStringLiteral("CARLOS"));
        QTRY_COMPARE_WITH_TIMEOUT(listedIds(), QList<int>{12}, 20000);
        auto* table = m_window->findChild<QTableView*>(QStringLiteral("patientTableView"));
        // The cell rectangle comes from the view, so the click lands on row 0 whatever the column
        // widths are.
        const QRect cell = table->visualRect(table->model()->index(0, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        // One click on a name is enough to accept; no double click or OK is needed.
        QCOMPARE(m_window->result(), int(QDialog::Accepted));
        QCOMPARE(m_window->chosenNomeId(), std::optional<int>(12));

        // A fresh window in the middle of the test. Reassigning m_window destroys the first
        // window, and the queued prompts are cleared again.
        init();
        QTest::mouseClick(button(QStringLiteral("okPushButton")), Qt::LeftButton);
        QCOMPARE(m_window->result(), int(QDialog::Rejected));
        QCOMPARE(m_window->chosenNomeId(), std::nullopt);
    }

    // The order label follows the column titles; Shift adds columns up to the index name's limit.
    void ordering()
    {
        auto* header = m_window->findChild<QTableView*>(QStringLiteral("patientTableView"))->horizontalHeader();
        auto* label = m_window->findChild<QLabel*>(QStringLiteral("orderLabel"));
        QCOMPARE(label->text(), QStringLiteral("NOME"));
        QTest::keyClicks(edit(), QStringLiteral("SOUZA"));
        QTRY_COMPARE_WITH_TIMEOUT(listedIds(), (QList<int>{3, 4, 1}), 20000);
        // Emitting the header's signal runs the window's handler as a click would, without needing
        // section geometry.
        Q_EMIT header->sectionClicked(PatientSearchModel::ProntuarioColumn);
        QCOMPARE(label->text(), QStringLiteral("PRONTUÁRIO"));
        QTRY_COMPARE_WITH_TIMEOUT(listedIds(), (QList<int>{1, 3, 4}), 20000);
        // A second click on the same column flips it to descending, and the label gains "
        // [Descendente]".
        Q_EMIT header->sectionClicked(PatientSearchModel::ProntuarioColumn);
        QCOMPARE(label->text(), QStringLiteral("PRONTUÁRIO [Descendente]"));
        QTRY_COMPARE_WITH_TIMEOUT(listedIds(), (QList<int>{4, 3, 1}), 20000);

        // Tests the order object alone. click(column, true) is the Shift case and adds a column
        // rather than replacing the order.
        PatientSearchOrder order = PatientSearchOrder::byName();
        QVERIFY(order.click(PatientSearchOrder::kNascimento, true));
        QCOMPARE(order.label(), QStringLiteral("NOME;DNASCIMENTO"));
        // Shift-clicking a column already in the order does not add it again; it sets the order to
        // descending.
        QVERIFY(order.click(PatientSearchOrder::kNome, true));
        QCOMPARE(order.label(), QStringLiteral("NOME;DNASCIMENTO [Descendente]"));
        // Adding NOMEID would give the label in the trailing comment, which is past the index
        // name's limit. click returns false and the order is left unchanged.
        QVERIFY(!order.click(PatientSearchOrder::kNomeId, true)); // "NOME;DNASCIMENTO;NOMEID [Descendente]"
        QCOMPARE(order.label(), QStringLiteral("NOME;DNASCIMENTO [Descendente]"));
    }

    // The duplicate repair: a job moves to the row above or below only when both rows are
    // the same person (name and birth date).
    void movingAJob_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("down");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("refusal");
        // ANA PAULA SOUZA rows 3 and 4 share name and birth date, so the job moves in either
        // direction.
        QTest::newRow("same person, down") << QStringLiteral("ANA PAULA") << 3 << true << 4 << QString();
        QTest::newRow("same person, up") << QStringLiteral("ANA PAULA") << 4 << false << 3 << QString();
        // The two ANA SILVA rows differ only in birth year (1985 and 1986), so each move is
        // refused with the message for its direction.
        QTest::newRow("other birth date, down")
            << QStringLiteral("ANA SILVA") << 5 << true << 6 << PatientSearchJobs::kNotSameDown;
        QTest::newRow("other birth date, up")
            << QStringLiteral("ANA SILVA") << 6 << false << 5 << PatientSearchJobs::kNotSameUp;
    }

    void movingAJob()
    {
        QFETCH(QString, typed);
        QFETCH(int, from);
        QFETCH(bool, down);
        QFETCH(int, to);
        QFETCH(QString, refusal);
        // Every data row reuses TRABALHOID 1 in the shared database, so the previous row's job is
        // removed first.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM TRABALHO")));
        // Admission 2020-02-03 must appear as 03/02/2020 in the jobs table, checked below.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID, ADMISSAO, "
                                          "TRABALHO_APAGADO) VALUES (1, ?, 1, '2020-02-03', 'N')"),
                           {from}));
        QTest::keyClicks(edit(), typed);
        QTRY_COMPARE_WITH_TIMEOUT(listedIds().size(), 2, 20000);
        auto* table = m_window->findChild<QTableView*>(QStringLiteral("patientTableView"));
        // Makes the worker who owns the job the current row, because the repair panel acts on the
        // current row.
        table->setCurrentIndex(table->model()->index(listedIds().indexOf(from), 0));

        // Ctrl+Shift over the list shows the button; the coordinator password opens the panel.
        auto* repair = button(QStringLiteral("repairPushButton"));
        QVERIFY(!repair->isVisible());
        // Only the modifiers matter: a button-less move with Ctrl+Shift held, sent straight to the
        // list's viewport.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                         Qt::ControlModifier | Qt::ShiftModifier);
        QApplication::sendEvent(table->viewport(), &move);
        QVERIFY(repair->isVisible());
        // The text the password prompt returns when the repair click asks for it.
        m_prompts.answerNext(QStringLiteral("SENHA"));
        QTest::mouseClick(repair, Qt::LeftButton);
        QVERIFY(m_window->findChild<QWidget*>(QStringLiteral("jobsGroupBox"))->isVisible());
        auto* jobs = m_window->findChild<QTableView*>(QStringLiteral("jobsTableView"));
        QCOMPARE(jobs->model()->rowCount(), 1);
        QCOMPARE(jobs->model()->index(0, 0).data().toString(), QStringLiteral("METALÚRGICA"));
        QCOMPARE(jobs->model()->index(0, 1).data().toString(), QStringLiteral("03/02/2020"));

        // "Sim" is queued only where the transfer question is expected. The refusals offer only
        // Cancelar.
        if (refusal.isEmpty())
            m_prompts.answerButton(0); // "Sim"
        QTest::mouseClick(button(down ? QStringLiteral("moveDownPushButton") : QStringLiteral("moveUpPushButton")),
                          Qt::LeftButton);
        const auto owner = m_db->scalar(QStringLiteral("SELECT NOMEID FROM TRABALHO WHERE TRABALHOID = 1"));
        QVERIFY(!m_prompts.asked().isEmpty());
        // The last question asked is either the transfer question or the refusal.
        const auto& asked = m_prompts.asked().last();
        if (refusal.isEmpty()) {
            QCOMPARE(asked.text, PatientSearchJobs::kTransferQuestion);
            QCOMPARE(asked.buttons, (QStringList{QStringLiteral("Sim"), QStringLiteral("Cancelar")}));
            QCOMPARE(owner.value().toInt(), to);
            // Once the job is moved, the worker shown no longer owns it, so the panel empties.
            QCOMPARE(jobs->model()->rowCount(), 0);
        } else {
            QCOMPARE(asked.text, refusal);
            QCOMPARE(asked.buttons, QStringList{QStringLiteral("Cancelar")});
            QCOMPARE(owner.value().toInt(), from);
            QCOMPARE(jobs->model()->rowCount(), 1);
        }
        // The password is asked once per opening of the window.
        QTest::mouseClick(repair, Qt::LeftButton);
        QTest::mouseClick(repair, Qt::LeftButton);
        int passwords = 0;
        for (const auto& a : m_prompts.asked())
            passwords += a.kind == QLatin1String("password") ? 1 : 0;
        QCOMPARE(passwords, 1);
    }

private:
    // Widgets are found by object name on each call and come back null if a name changes.
    QLineEdit* edit() const { return m_window->findChild<QLineEdit*>(QStringLiteral("searchLineEdit")); }
    QPushButton* button(const QString& name) const { return m_window->findChild<QPushButton*>(name); }
    // Ids are read in model order, so comparisons check the order of the list as well as its
    // contents.
    QList<int> listedIds() const
    {
        QList<int> ids;
        for (const PatientSearchRow& r : m_window->listModel().rows())
            ids << r.nomeId;
        return ids;
    }

    // Members are destroyed in reverse order: window, then tables, context, prompts, temporary
    // home, database and file. Objects that use the context are therefore gone before what the
    // context points to.
    TestDatabase m_file;
    std::unique_ptr<Database> m_db;
    QTemporaryDir m_home;
    ScriptedPrompts m_prompts;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<LocalTables> m_tables;
    std::unique_ptr<PatientSearchWindow> m_window;
};

QTEST_MAIN(PatientSearchWindowTest)
#include "PatientSearchWindowTest.moc"
