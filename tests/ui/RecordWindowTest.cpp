/*
 * Checks the record window base class against a local RecordSet: its toolbar actions and captions,
 * how their enabled states follow the set's state, which overridable operation each action
 * reaches, keyboard moves between form fields, the question asked when closing with unsaved edits,
 * and where window placements are stored and restored. NotingWindow records which operation ran
 * and still forwards new, edit, cancel and save to the base, so the set's state really changes.
 * RefiningWindow and FormWindow build on NotingWindow. One AppContext, made in initTestCase over
 * scripted prompts and temporary folders, serves every test, and init empties the prompt record
 * before each one.
 */
#include "ui/RecordWindow.h"
#include "core/AppContext.h"
#include "data/RecordSet.h"
#include "support/ScriptedPrompts.h"
#include "ui/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

using namespace quelvo;
using namespace quelvo::test;

namespace {

// A record window that notes which of its operations ran and otherwise does what the base does.
class NotingWindow : public RecordWindow
{
public:
    using RecordWindow::RecordWindow;
    // Operation names in the order they ran; actionsRunTheOperations compares the whole list, so
    // an operation reached twice or not at all fails the row.
    QStringList ran;

protected:
    // Search, delete and print only record and never call the base, so triggering them leaves the
    // set's state as it was, as the "delete" and "print" rows expect with Browse.
    void search() override { ran << QStringLiteral("search"); }
    void deleteRecord() override { ran << QStringLiteral("delete"); }
    void newRecord() override
    {
        ran << QStringLiteral("new");
        RecordWindow::newRecord();
    }
    void editRecord() override
    {
        ran << QStringLiteral("edit");
        RecordWindow::editRecord();
    }
    void cancelEdit() override
    {
        ran << QStringLiteral("cancel");
        RecordWindow::cancelEdit();
    }
    void saveRecord() override
    {
        ran << QStringLiteral("save");
        RecordWindow::saveRecord();
    }
    void print() override { ran << QStringLiteral("print"); }
};

// A window that narrows the base's actions: nothing deletes JOSE, and it prints while editing.
class RefiningWindow : public NotingWindow
{
public:
    using NotingWindow::NotingWindow;

protected:
    // Runs after the base's update, so its setEnabled calls override the base's; the active check
    // keeps it from reading a field of a missing or closed set.
    void refineActions() override
    {
        if (recordSet() && recordSet()->isActive() &&
            recordSet()->text(QStringLiteral("NOME")) == QLatin1String("JOSE"))
            actDeleta()->setEnabled(false);
        // Enabled unconditionally, so print stays available even while editing, when the base
        // turns the browse actions off; the "editing" row checks that delete and new are off while
        // print is on.
        actImprimir()->setEnabled(true);
    }
};

// A window whose form holds line edits and pickers, in this tab order.
class FormWindow : public NotingWindow
{
public:
    explicit FormWindow(AppContext& context) : NotingWindow(context)
    {
        // Widgets go into the content area's layout in this order: line edit, picker, line edit,
        // editable picker, line edit; the targets expected in fieldNavigation follow this order.
        auto* layout = new QVBoxLayout(contentArea());
        auto add = [&](QWidget* w, const char* name) {
            w->setObjectName(QLatin1String(name));
            layout->addWidget(w);
        };
        add(new QLineEdit, "firstLineEdit");
        auto* picker = new QComboBox;
        // Two items, so Down from index 0 in this picker moves to index 1, which fieldNavigation
        // checks.
        picker->addItems({QStringLiteral("Sim"), QStringLiteral("Não")});
        add(picker, "pickerComboBox");
        add(new QLineEdit, "secondLineEdit");
        auto* editable = new QComboBox;
        // Being editable, this picker takes focus through an inner line edit, which
        // fieldNavigation maps back to the picker.
        editable->setEditable(true);
        editable->addItems({QStringLiteral("A+"), QStringLiteral("O-")});
        add(editable, "editableComboBox");
        add(new QLineEdit, "thirdLineEdit");
        // Called once all five fields are in the layout.
        installFieldNavigation();
    }
};

// Actions expected on exactly while the set is not editing; kEditActions holds those expected on
// exactly while it is.
const QStringList kBrowseActions = {QStringLiteral("actPesquisa"), QStringLiteral("actFecha"),
                                    QStringLiteral("actNovo"),     QStringLiteral("actEdita"),
                                    QStringLiteral("actDeleta"),   QStringLiteral("actImprimir")};
const QStringList kEditActions = {QStringLiteral("actSalva"), QStringLiteral("actCancela")};

// Puts a local two-field set into the state a case names.
void prepare(RecordSet& set, const QString& setup)
{
    // Steps build on each other: "closed" stops before beginLocal, leaving the set inactive;
    // "empty" is active with no rows; every other setup loads two rows and sits on the first, and
    // "browse", matching no branch below, stays there in Browse. A failed QVERIFY here returns
    // from prepare only; the calling test is marked failed but keeps running.
    set.setFields({FieldDef(QStringLiteral("ID"), QMetaType::Int), FieldDef(QStringLiteral("NOME"))});
    if (setup == QLatin1String("closed"))
        return;
    set.beginLocal();
    if (setup == QLatin1String("empty"))
        return;
    set.appendLoadedRow({1, QStringLiteral("ANA")});
    set.appendLoadedRow({2, QStringLiteral("JOSE")});
    set.first();
    if (setup == QLatin1String("edit"))
        QVERIFY(set.edit());
    else if (setup == QLatin1String("insert"))
        QVERIFY(set.append());
    else if (setup == QLatin1String("posted")) {
        // Editing and posting with no change leaves Browse after a completed edit, the state the
        // "after post" rows need.
        QVERIFY(set.edit());
        QVERIFY(set.post());
    } else if (setup == QLatin1String("cancelled")) {
        // Appending then cancelling returns to Browse without keeping the new row.
        QVERIFY(set.append());
        set.cancel();
    }
}

} // namespace

class RecordWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Placements go to a folder of this run, never to the user's own settings.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_settingsDir.isValid());
        // QSettings objects created after this call use the temporary folder for user-scope native
        // settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
        QVERIFY(m_homeDir.isValid());
        // The context takes the prompts by address, so any question a window asks is answered from
        // m_prompts' script; m_prompts is declared before m_context, so it outlives the context.
        m_context = std::make_unique<AppContext>(HomePaths(m_homeDir.path()), &m_prompts);
    }
    // Counts of asked questions are per test because the record is emptied here.
    void init() { m_prompts.clear(); }

    void toolBarInOrderWithCaptions()
    {
        NotingWindow w(*m_context);
        // The toolbar's actions in display order; text() is the action caption and iconText() the
        // button label, which differ here (e.g. "&Edita" against "&Editar"), so both lists are
        // checked.
        const QList<QAction*> actions = w.toolBar()->actions();
        QStringList names, texts, buttons;
        for (QAction* a : actions) {
            names << a->objectName();
            texts << a->text();
            buttons << a->iconText();
        }
        QCOMPARE(names, QStringList({"actNovo", "actEdita", "actSalva", "actCancela", "actDeleta", "actImprimir",
                                     "actPesquisa", "actFecha"}));
        QCOMPARE(texts,
                 QStringList({"&Novo", "&Edita", "&Salva", "&Cancela", "&Deleta", "Imprimir", "&Pesquisa", "&Fecha"}));
        QCOMPARE(buttons, QStringList({"Novo", "&Editar", "&Salvar", "&Cancelar", "&Deletar", "Imprimir", "&Pesquisar",
                                       "&Fechar"}));
        // The search action also appears as its own tool button child named pesquisaToolButton.
        QVERIFY(w.findChild<QWidget*>(QStringLiteral("pesquisaToolButton")));
    }

    void actionsFollowTheSet_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("editing");
        QTest::newRow("browsing") << "browse" << false;
        QTest::newRow("editing") << "edit" << true;
        QTest::newRow("inserting") << "insert" << true;
        QTest::newRow("empty set") << "empty" << false;
        QTest::newRow("closed set") << "closed" << false;
        QTest::newRow("after post") << "posted" << false;
        QTest::newRow("insert cancelled") << "cancelled" << false;
    }
    void actionsFollowTheSet()
    {
        QFETCH(QString, setup);
        QFETCH(bool, editing);
        NotingWindow w(*m_context);
        RecordSet set;
        // The set is attached before prepare, so the window follows each state change as it
        // happens, and only the final states are checked. In the "empty set" row nothing is
        // editing, so all six browse actions, delete included, are expected on even with no rows.
        w.setRecordSet(&set);
        prepare(set, setup);
        for (const QString& name : kBrowseActions)
            QVERIFY2(w.findChild<QAction*>(name)->isEnabled() == !editing, qPrintable(name));
        for (const QString& name : kEditActions)
            QVERIFY2(w.findChild<QAction*>(name)->isEnabled() == editing, qPrintable(name));
    }

    void withoutASetTheActionsKeepTheirState()
    {
        NotingWindow w(*m_context);
        w.actNovo()->setEnabled(false);
        w.actSalva()->setEnabled(true);
        // With no set, updateActions leaves every action as it was: new stays off and save stays
        // on, though a browsing set would flip both.
        w.setRecordSet(nullptr);
        w.updateActions();
        QVERIFY(!w.actNovo()->isEnabled());
        QVERIFY(w.actSalva()->isEnabled());
        {
            RecordSet set;
            prepare(set, QStringLiteral("browse"));
            // Attaching a browsing set updates the actions at once, with no updateActions call.
            w.setRecordSet(&set);
            QVERIFY(w.actNovo()->isEnabled());
            QVERIFY(!w.actSalva()->isEnabled());
        }
        // The set is gone: nothing changes any more.
        w.updateActions();
        QVERIFY(w.actNovo()->isEnabled());
    }

    // The window's own refinement runs after the base has set the actions, on every change
    // of the set, whatever the order the signals were connected in.
    void windowRefinesTheActions_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("onJose");
        QTest::addColumn<bool>("deleteEnabled");
        QTest::addColumn<bool>("newEnabled");
        QTest::newRow("browsing ANA") << "browse" << false << true << true;
        QTest::newRow("browsing JOSE") << "browse" << true << false << true;
        QTest::newRow("JOSE after a post") << "posted" << true << false << true;
        QTest::newRow("editing") << "edit" << false << false << false;
    }
    void windowRefinesTheActions()
    {
        QFETCH(QString, setup);
        QFETCH(bool, onJose);
        QFETCH(bool, deleteEnabled);
        QFETCH(bool, newEnabled);
        RefiningWindow w(*m_context);
        RecordSet set;
        // As in actionsFollowTheSet, the set is attached first so the refinement runs on every
        // change up to the last.
        w.setRecordSet(&set);
        prepare(set, setup);
        if (onJose) {
            // Moves to the second row; for "posted", prepare already posted the first row, so an
            // edit and post here make the last change a post on the second row, which must still
            // leave delete off.
            set.next();
            if (setup == QLatin1String("posted")) {
                QVERIFY(set.edit());
                QVERIFY(set.post());
            }
        }
        // Delete is off either because the refinement removed it on the second row or because the
        // base turned it off while editing; new is off only while editing.
        QCOMPARE(w.actDeleta()->isEnabled(), deleteEnabled);
        QCOMPARE(w.actNovo()->isEnabled(), newEnabled);
        QVERIFY(w.actImprimir()->isEnabled()); // the window's word over the base's
    }

    // Enter moves to the next field, the arrows to the next or previous one, except in a
    // picker, where they choose in its list.
    void fieldNavigation_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("to");
        const int none = Qt::NoModifier;
        QTest::newRow("Enter") << "firstLineEdit" << int(Qt::Key_Return) << none << "pickerComboBox";
        QTest::newRow("Enter of the keypad")
            << "firstLineEdit" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "pickerComboBox";
        QTest::newRow("Down") << "firstLineEdit" << int(Qt::Key_Down) << none << "pickerComboBox";
        QTest::newRow("Up") << "secondLineEdit" << int(Qt::Key_Up) << none << "pickerComboBox";
        QTest::newRow("Enter in a picker") << "pickerComboBox" << int(Qt::Key_Return) << none << "secondLineEdit";
        QTest::newRow("Down in a picker") << "pickerComboBox" << int(Qt::Key_Down) << none << "pickerComboBox";
        QTest::newRow("Down in an editable picker")
            << "editableComboBox" << int(Qt::Key_Down) << none << "editableComboBox";
        QTest::newRow("Enter in an editable picker")
            << "editableComboBox" << int(Qt::Key_Return) << none << "thirdLineEdit";
        QTest::newRow("Ctrl+Enter") << "firstLineEdit" << int(Qt::Key_Return) << int(Qt::ControlModifier)
                                    << "firstLineEdit";
    }
    void fieldNavigation()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, to);
        FormWindow w(*m_context);
        // Shown and made active because keyboard focus only lands in an active window.
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* start = w.findChild<QWidget*>(from);
        start->setFocus();
        // An editable picker is typed into through its own line edit.
        QWidget* typedInto = QApplication::focusWidget();
        // For an editable picker the focus is its inner line edit, a child of the picker, so keys
        // are sent there.
        QVERIFY(typedInto == start || typedInto->parentWidget() == start);
        QTest::keyClick(typedInto, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        // Focus inside an editable picker is on its line edit, so it is mapped to the picker
        // before the object names are compared.
        if (qobject_cast<QComboBox*>(focused->parentWidget()))
            focused = focused->parentWidget();
        QCOMPARE(focused->objectName(), to);
        // Down in a plain picker leaves focus where it was and moves the choice from 0 to 1; the
        // "Ctrl+Enter" row shows that a modifier stops the move.
        if (from == QLatin1String("pickerComboBox") && key == Qt::Key_Down)
            QCOMPARE(w.findChild<QComboBox*>(from)->currentIndex(), 1); // chose in its list
    }

    void actionsRunTheOperations_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("ran");
        QTest::addColumn<int>("stateAfter");
        const int browse = int(RecordSet::State::Browse);
        const int inactive = int(RecordSet::State::Inactive);
        QTest::newRow("new") << "browse"
                             << "actNovo" << QStringList{"new"} << int(RecordSet::State::Insert);
        QTest::newRow("edit") << "browse"
                              << "actEdita" << QStringList{"edit"} << int(RecordSet::State::Edit);
        QTest::newRow("edit, set closed") << "closed"
                                          << "actEdita" << QStringList{} << inactive;
        QTest::newRow("delete") << "browse"
                                << "actDeleta" << QStringList{"delete"} << browse;
        QTest::newRow("delete, set empty") << "empty"
                                           << "actDeleta" << QStringList{} << browse;
        QTest::newRow("delete, set closed") << "closed"
                                            << "actDeleta" << QStringList{} << inactive;
        QTest::newRow("search") << "closed"
                                << "actPesquisa" << QStringList{"search"} << inactive;
        QTest::newRow("print") << "browse"
                               << "actImprimir" << QStringList{"print"} << browse;
        QTest::newRow("save") << "edit"
                              << "actSalva" << QStringList{"save"} << browse;
        QTest::newRow("cancel") << "insert"
                                << "actCancela" << QStringList{"cancel"} << browse;
    }
    void actionsRunTheOperations()
    {
        QFETCH(QString, setup);
        QFETCH(QString, action);
        QFETCH(QStringList, ran);
        QFETCH(int, stateAfter);
        NotingWindow w(*m_context);
        RecordSet set;
        // Here the set is prepared before it is attached, so the window first sees it in its final
        // state.
        prepare(set, setup);
        w.setRecordSet(&set);
        // An enabled action does not always reach its operation: edit on a closed set and delete
        // on an empty or closed set are enabled, yet those rows expect an empty list, so the
        // handler checks the set first and asks nothing.
        w.findChild<QAction*>(action)->trigger();
        QCOMPARE(w.ran, ran);
        // Compared as an int because the data table stores the state that way.
        QCOMPARE(int(set.state()), stateAfter);
        // No row may raise a question.
        QCOMPARE(m_prompts.asked().size(), 0);
    }

    void saveWritesTheControlsAndPosts()
    {
        NotingWindow w(*m_context);
        RecordSet set;
        prepare(set, QStringLiteral("browse"));
        w.setRecordSet(&set);
        // Edit goes through the action so the base's editRecord puts the set in Edit; the new
        // value is then written straight to the set.
        w.actEdita()->trigger();
        QVERIFY(set.setValue(QStringLiteral("NOME"), QStringLiteral("ANA MARIA")));
        w.actSalva()->trigger();
        QCOMPARE(set.state(), RecordSet::State::Browse);
        QCOMPARE(set.text(QStringLiteral("NOME")), QStringLiteral("ANA MARIA"));
        // After the post the row is marked Modified.
        QCOMPARE(set.rowState(), RowState::Modified);
    }

    void closingWhileEditingAsks_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("nameAfter");
        // Answers are button indexes, 0 for "Sim" and 1 for "Não"; a null QVariant stands for the
        // box closed without a choice.
        QTest::newRow("Sim saves") << QVariant(0) << true << "ANA MARIA";
        QTest::newRow("Não cancels") << QVariant(1) << true << "ANA";
        QTest::newRow("box closed keeps the window") << QVariant() << false << "ANA MARIA";
    }
    void closingWhileEditingAsks()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, closed);
        QFETCH(QString, nameAfter);
        NotingWindow w(*m_context);
        RecordSet set;
        prepare(set, QStringLiteral("browse"));
        w.setRecordSet(&set);
        w.show();
        QVERIFY(set.edit());
        QVERIFY(set.setValue(QStringLiteral("NOME"), QStringLiteral("ANA MARIA")));
        // The answer is queued before close, which must ask exactly once.
        m_prompts.answerNext(answer);
        // close() returns false when the window stays open.
        QCOMPARE(w.close(), closed);
        QCOMPARE(m_prompts.asked().size(), 1);
        QCOMPARE(m_prompts.asked().first().title, QStringLiteral("AVISO"));
        QCOMPARE(m_prompts.asked().first().text, QStringLiteral("Salvar as alterações efetuadas?"));
        QCOMPARE(m_prompts.asked().first().buttons, QStringList({"Sim", "Não"}));
        // "Sim" posts the new name, "Não" cancels back to the old one, and a dismissed box keeps
        // the edit pending.
        QCOMPARE(set.text(QStringLiteral("NOME")), nameAfter);
        // The set leaves editing exactly when the window closed.
        QCOMPARE(set.isEditing(), !closed);
    }

    void closingWhileBrowsingAsksNothing()
    {
        NotingWindow w(*m_context);
        RecordSet set;
        prepare(set, QStringLiteral("browse"));
        w.setRecordSet(&set);
        w.show();
        // A browsing set lets the window close at once with no question.
        QVERIFY(w.close());
        QCOMPARE(m_prompts.asked().size(), 0);
    }

    void placementRestoredOnSecondOpening()
    {
        QMdiArea area;
        area.resize(900, 700);
        area.show();
        const QString name = QStringLiteral("frmPlacementTest");
        // The temporary settings start empty, so nothing is stored under this name yet.
        QVERIFY(!WindowPlacement::read(name));

        // First opening: nothing stored, the window keeps the place it was given.
        auto* first = new NotingWindow(*m_context);
        first->setObjectName(name);
        QMdiSubWindow* sub = area.addSubWindow(first);
        const QRect design(5, 6, 300, 200);
        // With nothing stored, the window keeps the geometry set on its subwindow.
        sub->setGeometry(design);
        sub->show();
        QCOMPARE(sub->geometry(), design);

        const QRect moved(30, 40, 420, 310);
        sub->setGeometry(moved);
        QPointer<QMdiSubWindow> guard(sub);
        // Closing through the action stores the subwindow's current geometry under the form's
        // object name.
        first->actFecha()->trigger();
        QVERIFY(!sub->isVisible());
        const auto stored = WindowPlacement::read(name);
        QVERIFY(stored);
        // The stored rectangle is the moved one, not the design one.
        QCOMPARE(*stored, moved);

        // Second opening: back where it was left.
        auto* second = new NotingWindow(*m_context);
        // Same object name, so the second window reads the entry the first one left.
        second->setObjectName(name);
        QMdiSubWindow* sub2 = area.addSubWindow(second);
        sub2->show();
        QCOMPARE(sub2->geometry(), moved);
    }

    void storedValuesUseTheWorkstationNames()
    {
        // write stores the rectangle as four integer keys in a group named after the form.
        WindowPlacement::write(QStringLiteral("frmNames"), QRect(11, 22, 333, 444));
        auto settings = WindowPlacement::workstationSettings();
        QCOMPARE(settings->organizationName(), QStringLiteral("QuelvoMax"));
        // The file lies under the temporary folder set in initTestCase.
        QVERIFY(settings->fileName().startsWith(m_settingsDir.path()));
        settings->beginGroup(QStringLiteral("frmNames"));
        QCOMPARE(settings->value(QStringLiteral("Esquerda")).toInt(), 11);
        QCOMPARE(settings->value(QStringLiteral("Topo")).toInt(), 22);
        QCOMPARE(settings->value(QStringLiteral("Largura")).toInt(), 333);
        QCOMPARE(settings->value(QStringLiteral("Altura")).toInt(), 444);
        settings->endGroup();
        // An incomplete entry is not used.
        settings->setValue(QStringLiteral("frmHalf/Topo"), 5);
        // Flushed so that read sees the half entry; with only Topo present, read yields nothing.
        settings->sync();
        QVERIFY(!WindowPlacement::read(QStringLiteral("frmHalf")));
    }

    void placeInWorkArea_data()
    {
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<int>("vertical");
        QTest::addColumn<QString>("expected"); // l/c/r/k(eep) and t/m/b/k(eep)
        QTest::newRow("left top") << 1 << 1 << "lt";
        QTest::newRow("centre middle") << 2 << 2 << "cm";
        QTest::newRow("right bottom") << 3 << 3 << "rb";
        // 0 and 4 fall outside 1 to 3, so the window keeps its position on both axes.
        QTest::newRow("other values keep") << 0 << 4 << "kk";
    }
    void placeInWorkArea()
    {
        QFETCH(int, horizontal);
        QFETCH(int, vertical);
        QFETCH(QString, expected);
        QWidget w;
        w.resize(200, 100);
        w.move(17, 19);
        w.show();
        // The expected position is computed from the work area and the frame size, borders
        // included.
        const QRect area = WindowPlacement::workArea(&w);
        const QSize size = w.frameGeometry().size();
        const QPoint before = w.pos();
        WindowPlacement::placeInWorkArea(&w, horizontal, vertical);
        // Centring rounds down by integer division: a work area starting at x 0 and 1000 wide with
        // a frame 211 wide gives x = 0 + 789 / 2 = 394, and right gives 789.
        const int x = expected[0] == 'l'   ? area.left()
                      : expected[0] == 'c' ? area.left() + (area.width() - size.width()) / 2
                      : expected[0] == 'r' ? area.left() + area.width() - size.width()
                                           : before.x();
        const int y = expected[1] == 't'   ? area.top()
                      : expected[1] == 'm' ? area.top() + (area.height() - size.height()) / 2
                      : expected[1] == 'b' ? area.top() + area.height() - size.height()
                                           : before.y();
        // pos() of a top-level window is its frame's position, the same frame the size was taken
        // from.
        QCOMPARE(w.pos(), QPoint(x, y));
    }

private:
    // Both folders live as long as the test object, so their paths stay valid across all tests and
    // are removed at the end.
    QTemporaryDir m_settingsDir;
    QTemporaryDir m_homeDir;
    ScriptedPrompts m_prompts;
    // Made in initTestCase, once the home folder exists; being declared after m_prompts, it is
    // destroyed first.
    std::unique_ptr<AppContext> m_context;
};

// QTEST_MAIN creates the application object that widgets need and runs each private slot as a
// test.
QTEST_MAIN(RecordWindowTest)
#include "RecordWindowTest.moc"
