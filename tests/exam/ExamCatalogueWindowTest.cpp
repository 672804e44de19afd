/*
 * Qt Test suite that drives ExamCatalogueWindow through its buttons, grid model, header and search
 * box, and checks the results in the window's record set and in the database of a TestContext.
 * init builds a fresh TestContext and LocalTables before each test, and cleanup resets them in the
 * reverse order. initTestCase runs once and redirects standard paths and user-scope QSettings into
 * a temporary directory, so anything the window stores per user stays inside the run. Helpers find
 * child widgets by object name and reach the catalogue's record set and the grid's model, so each
 * test asserts on state rather than on what is painted. Prompts the window raises are read from
 * m_t->prompts, which also supplies the scripted button answer.
 */
#include "exam/ExamCatalogueWindow.h"
#include "core/AppContext.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "exam/ExamCatalogue.h"
#include "exam/ExamCatalogueModel.h"
#include "reference/LocalTables.h"
#include "support/TestContext.h"
#include "ui/WindowPlacement.h"

#include <QFile>
#include <QFont>
#include <QHeaderView>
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

// Column names in the catalogue record set: the exam key and the exam name.
const QString kExameId = QStringLiteral("EXAMEID");
const QString kExame = QStringLiteral("EXAME");

} // namespace

class ExamCatalogueWindowTest : public QObject
{
    Q_OBJECT
private:
    // QSettings::setPath points into this directory, so it must stay alive for the whole run, not
    // just one test.
    QTemporaryDir m_settingsDir;
    // Created anew in init and reset in cleanup, so each test starts with its own context.
    std::unique_ptr<TestContext> m_t;
    // Built on m_t's context in init, and reset before m_t in cleanup.
    std::unique_ptr<LocalTables> m_tables;

    // The default, empty AddExam is what leaves "Adicionar" disabled in opensBrowsingByName.
    std::unique_ptr<ExamCatalogueWindow> makeWindow(ExamCatalogueWindow::AddExam add = {})
    {
        return std::make_unique<ExamCatalogueWindow>(m_t->context, m_tables.get(), std::move(add));
    }
    // Logs a warning and returns null when the name is absent, so a renamed widget shows up in the
    // log before a test dereferences it.
    template <class W> static W* child(QWidget& w, const QString& name)
    {
        W* found = w.findChild<W*>(name);
        if (!found)
            qWarning("missing widget %s", qPrintable(name));
        return found;
    }
    static QPushButton* button(QWidget& w, const QString& name) { return child<QPushButton>(w, name); }
    // The catalogue's record set; its recNo is compared with the grid's current row throughout.
    static RecordSet* set(ExamCatalogueWindow& w) { return w.catalogue().cdsExame(); }
    static ExamCatalogueModel* model(QWidget& w)
    {
        // qobject_cast yields null if the view holds a model of another type.
        return qobject_cast<ExamCatalogueModel*>(child<QTableView>(w, QStringLiteral("examesTableView"))->model());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode makes QStandardPaths return test locations instead of the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_settingsDir.isValid());
        // Native-format, user-scope settings written during the run land in the temporary
        // directory.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    }
    void init()
    {
        m_t = std::make_unique<TestContext>();
        // On failure the test reports the context's own error text.
        QVERIFY2(m_t->isValid(), qPrintable(m_t->error()));
        m_tables = std::make_unique<LocalTables>(m_t->context);
    }
    void cleanup()
    {
        m_tables.reset();
        m_t.reset();
    }

    // The window opens on the catalogue by name; while browsing only the commands that
    // need an entry being edited are off, and "Adicionar" is off when nobody takes the exam.
    void opensBrowsingByName()
    {
        auto w = makeWindow();
        QCOMPARE(w->objectName(), QStringLiteral("frmExames"));
        QCOMPARE(w->windowTitle(), QStringLiteral("EXAMES COMPLEMENTARES"));
        // The row count must match the whole EXAME table, so the catalogue opens unfiltered.
        QCOMPARE(model(*w)->rowCount(), m_t->count(QStringLiteral("SELECT COUNT(*) FROM EXAME")));
        // A bold title marks the ordering column; column 0 holds the name.
        QVERIFY(model(*w)->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        QCOMPARE(button(*w, QStringLiteral("novoPushButton"))->statusTip(), QStringLiteral("Acrescenta novo exame."));
        QCOMPARE(button(*w, QStringLiteral("adicionarPushButton"))->toolTip(), QStringLiteral("Adicionar"));
        QCOMPARE(button(*w, QStringLiteral("adicionarPushButton"))->statusTip(),
                 QStringLiteral("Adiciona este exame na lista de procedimentos"));
        // A sample of the commands is checked: the first and last letters stand in for the whole
        // letter row.
        for (const char* on : {"novoPushButton", "deletarPushButton", "primeiroPushButton", "ultimoPushButton",
                               "letraAPushButton", "letraZPushButton", "sairPushButton"})
            QVERIFY2(button(*w, QLatin1String(on))->isEnabled(), on);
        // "Adicionar" is off here only because makeWindow received no AddExam.
        for (const char* off : {"gravarPushButton", "cancelarPushButton", "adicionarPushButton"})
            QVERIFY2(!button(*w, QLatin1String(off))->isEnabled(), off);
    }

    // "Novo" opens an entry typed in the grid: save and cancel on, moving off; "Gravar"
    // saves it under its drawn key and writes the local copy.
    void newEntryTypedInTheGrid()
    {
        auto w = makeWindow();
        button(*w, QStringLiteral("novoPushButton"))->click();
        QVERIFY(w->catalogue().isEditing());
        for (const char* on : {"gravarPushButton", "cancelarPushButton"})
            QVERIFY2(button(*w, QLatin1String(on))->isEnabled(), on);
        for (const char* off :
             {"novoPushButton", "deletarPushButton", "proximoPushButton", "letraMPushButton", "adicionarPushButton"})
            QVERIFY2(!button(*w, QLatin1String(off))->isEnabled(), off);
        QVERIFY(!child<QLineEdit>(*w, QStringLiteral("pesquisaLineEdit"))->isEnabled());

        // recNo doubles as the model row of the new record. The key is read before saving so the
        // test can check it is unchanged afterwards.
        const int row = set(*w)->recNo();
        const int key = set(*w)->value(kExameId).toInt();
        ExamCatalogueModel* m = model(*w);
        // Column 2 shows the key, which stays read-only even for a new entry.
        QVERIFY(!(m->flags(m->index(row, 2)) & Qt::ItemIsEditable));
        QVERIFY(m->setData(m->index(row, 0), QStringLiteral("Teste de Romberg")));
        // The text "81" ends up in BOTAO, which the count query below matches as the number 81.
        QVERIFY(m->setData(m->index(row, 1), QStringLiteral("81")));
        button(*w, QStringLiteral("gravarPushButton"))->click();
        // No prompt at all means the typed entry passed every check.
        QCOMPARE(m_t->prompts.asked().size(), 0);
        QVERIFY(!w->catalogue().isEditing());
        QCOMPARE(m_t->count(QStringLiteral("SELECT COUNT(*) FROM EXAME WHERE EXAMEID = ? AND BOTAO = 81"), {key}), 1);
        // The local copy's cdsExLab must hold the new key, so "Gravar" also rewrote LocalTables.
        QVERIFY(m_tables->cdsExLab()->locate(kExameId, key));
        QVERIFY(button(*w, QStringLiteral("novoPushButton"))->isEnabled());
    }

    // Choosing another row while an entry is being edited saves the entry first, and the
    // chosen row becomes current even when the save moved the rows.
    void choosingAnotherRowSavesFirst()
    {
        auto w = makeWindow();
        auto* grid = child<QTableView>(*w, QStringLiteral("examesTableView"));
        ExamCatalogueModel* m = model(*w);
        const int firstKey = m->data(m->index(0, 2)).toInt();
        // Makes exam 20 current. Editing its name through the model starts editing, as the next
        // check confirms.
        QVERIFY(set(*w)->locate(kExameId, 20));
        QVERIFY(m->setData(m->index(set(*w)->recNo(), 0), QStringLiteral("Ureia sérica")));
        QVERIFY(w->catalogue().isEditing());
        // Moving the grid's current index is the only trigger for the save that follows.
        grid->setCurrentIndex(m->index(0, 0));
        QVERIFY(!w->catalogue().isEditing());
        QCOMPARE(m_t->scalar(QStringLiteral("SELECT EXAME FROM EXAME WHERE EXAMEID = 20")).toString(),
                 QStringLiteral("Ureia sérica"));
        // firstKey was read before the rename. The check finds that exam by key rather than by
        // row, because saving a renamed exam can move rows in the name order.
        QCOMPARE(set(*w)->value(kExameId).toInt(), firstKey);
        QCOMPARE(grid->currentIndex().row(), set(*w)->recNo());
    }

    // A title click orders the grid by that column and highlights that title alone.
    void titleClickOrdersAndHighlights()
    {
        auto w = makeWindow();
        auto* grid = child<QTableView>(*w, QStringLiteral("examesTableView"));
        // Emitting the header's signal directly runs whatever handler a real click would reach.
        Q_EMIT grid->horizontalHeader()->sectionClicked(2);
        ExamCatalogueModel* m = model(*w);
        // Keys 1 and 2 lead the grid, so the order is ascending by key.
        QCOMPARE(m->data(m->index(0, 2)).toInt(), 1);
        QCOMPARE(m->data(m->index(1, 2)).toInt(), 2);
        QVERIFY(m->headerData(2, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        QCOMPARE(m->headerData(2, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(),
                 ExamCatalogueModel::kOrderColour);
        // Column 0, bold when the window opened, loses both its bold font and its background.
        QVERIFY(!m->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        QVERIFY(!m->headerData(0, Qt::Horizontal, Qt::BackgroundRole).isValid());
    }

    // A letter goes to the first name starting with it (accented names among their letter)
    // and clears the search box; typing in the box goes to the first name starting with the text.
    void lettersAndSearchBox()
    {
        auto w = makeWindow();
        auto* search = child<QLineEdit>(*w, QStringLiteral("pesquisaLineEdit"));
        // keyClicks types one character at a time, so the search runs for every partial text.
        // After "glic", exam 94 is current.
        QTest::keyClicks(search, QStringLiteral("glic"));
        QCOMPARE(set(*w)->value(kExameId).toInt(), 94);

        // Pressing a letter also empties the search box.
        button(*w, QStringLiteral("letraAPushButton"))->click();
        QVERIFY(search->text().isEmpty());
        const int row = set(*w)->recNo();
        QVERIFY(row > 0);
        // The first A name starts with an accented "Á", so accented names sort together with their
        // plain letter.
        QCOMPARE(set(*w)->text(kExame), QStringLiteral("Ác. Metil Hipúrico"));
        // The row above must not start with 'A', which proves this is the first A row; row > 0
        // guarantees there is a row above.
        QVERIFY(!set(*w)->valueAt(row - 1, set(*w)->fieldIndex(kExame)).toString().startsWith(QLatin1Char('A')));
        auto* grid = child<QTableView>(*w, QStringLiteral("examesTableView"));
        QCOMPARE(grid->currentIndex().row(), row);
    }

    // "Deletar" asks first; "Cancelar" keeps the exam, OK deletes it. A fixed exam is refused
    // without asking.
    void deletionAsksFirst()
    {
        auto w = makeWindow();
        QVERIFY(set(*w)->locate(kExameId, 20));
        // Index 1 is "Cancelar" in the button list checked below, so exam 20 survives this click.
        m_t->prompts.answerButton(1);
        button(*w, QStringLiteral("deletarPushButton"))->click();
        QCOMPARE(m_t->prompts.asked().size(), 1);
        QCOMPARE(m_t->prompts.asked().first().text, QStringLiteral("Deseja mesmo apagar este exame laboratorial?"));
        QCOMPARE(m_t->prompts.asked().first().buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancelar")}));
        QCOMPARE(m_t->count(QStringLiteral("SELECT COUNT(*) FROM EXAME WHERE EXAMEID = 20")), 1);

        // Index 0 is "OK", so this click deletes exam 20.
        m_t->prompts.answerButton(0);
        button(*w, QStringLiteral("deletarPushButton"))->click();
        QCOMPARE(m_t->prompts.asked().size(), 2);
        QCOMPARE(m_t->count(QStringLiteral("SELECT COUNT(*) FROM EXAME WHERE EXAMEID = 20")), 0);

        // Emptying the prompt log means the check below sees only the refusal for exam 87.
        m_t->prompts.clear();
        QVERIFY(set(*w)->locate(kExameId, 87));
        button(*w, QStringLiteral("deletarPushButton"))->click();
        // For the fixed exam only the kFixedExam message appears; the OK/Cancelar question is
        // never asked.
        QCOMPARE(m_t->prompts.texts(), QStringList{ExamCatalogue::kFixedExam});
        QCOMPARE(m_t->count(QStringLiteral("SELECT COUNT(*) FROM EXAME WHERE EXAMEID = 87")), 1);
    }

    // "Adicionar" hands over the current exam; a refusal is shown.
    void addHandsTheExamOver()
    {
        QList<int> added;
        bool refuse = false;
        // The callback records every key it receives. While refuse is set, it returns an error
        // Status instead; an empty Status means success.
        auto w = makeWindow([&](int exameId) -> Status {
            if (refuse)
                return makeError(QStringLiteral("Exame já programado."));
            added << exameId;
            return {};
        });
        QVERIFY(set(*w)->locate(kExameId, 94));
        // Enabled now because an AddExam callback was supplied.
        QVERIFY(button(*w, QStringLiteral("adicionarPushButton"))->isEnabled());
        button(*w, QStringLiteral("adicionarPushButton"))->click();
        QCOMPARE(added, QList<int>{94});
        refuse = true;
        button(*w, QStringLiteral("adicionarPushButton"))->click();
        // The callback's error message is shown as a prompt, and added stays unchanged.
        QCOMPARE(m_t->prompts.texts(), QStringList{QStringLiteral("Exame já programado.")});
        QCOMPARE(added, QList<int>{94});
    }

    // "Sair" with an entry that the checks refuse stays; once saved, it publishes the local
    // copy in row 5, keeps the placement under frmExames and closes.
    void leavingPublishesAndCloses()
    {
        auto w = makeWindow();
        // The window must be shown and exposed before isVisible can prove, further down, that it
        // closed.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        button(*w, QStringLiteral("novoPushButton"))->click();
        // The new entry has no name, so "Sair" is refused with kNameMissing and the window stays
        // open.
        button(*w, QStringLiteral("sairPushButton"))->click();
        QCOMPARE(m_t->prompts.texts(), QStringList{ExamCatalogue::kNameMissing});
        QVERIFY(w->isVisible());

        set(*w)->setValue(kExame, QStringLiteral("Zinco sérico"));
        button(*w, QStringLiteral("sairPushButton"))->click();
        QVERIFY(!w->isVisible());
        // Leaving through "Sair" ends the dialog with Rejected.
        QCOMPARE(w->result(), int(QDialog::Rejected));
        // The FILES_SYS row with HANDLE 5 must match the local exames file byte for byte. The
        // lambda yields an empty array if the file cannot be opened.
        QCOMPARE(m_t->scalar(QStringLiteral("SELECT FILE_ FROM FILES_SYS WHERE HANDLE = 5")).toByteArray(), [this] {
            QFile file(m_tables->filePath(LocalTables::kExames));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }());
        // The placement is stored under the window's object name.
        QVERIFY(WindowPlacement::read(QStringLiteral("frmExames")).has_value());
    }
};

// QTEST_MAIN creates the QApplication the widgets need.
QTEST_MAIN(ExamCatalogueWindowTest)
#include "ExamCatalogueWindowTest.moc"
