#include "AppTestSupport.h"

#include "app/ChildWindows.h"
#include "app/MainWindow.h"
#include "companies/SetupWindow.h"
#include "reference/LocalTables.h"

#include <QAction>
#include <QMdiArea>

using namespace quelvo;
using namespace quelvo::test;

class ChildWindowsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void coordinatorCommandOpensSetupOnce()
    {
        clearWorkstationSettings();
        AppFixture f;
        QVERIFY(f.isValid());
        AccessControl access(f.context, f.dialogs);
        QVERIFY(f.logInAsAdmin(access));
        LocalTables tables(f.context);
        MainWindow window(f.context, access, f.dialogs, &tables);
        ChildWindows children(f.context, window, f.dialogs, &tables);
        children.install();
        QVERIFY(window.action(QStringLiteral("ActCoordenador"))->isEnabled());

        QCOMPARE(window.runAction(QStringLiteral("ActCoordenador")), MainWindow::ActionResult::Ran);
        QPointer<SetupWindow> setup = children.setup();
        QVERIFY(setup);
        QCOMPARE(setup->currentPage(), ChildWindows::kCoordinatorPage);
        QVERIFY(!window.action(QStringLiteral("actRelatorios"))->isEnabled());

        QCOMPARE(window.runAction(QStringLiteral("ActSetup")), MainWindow::ActionResult::Ran);
        QCOMPARE(children.setup(), setup.data()); // the same window, brought forward
        // The patient window closes Setup and opens once, at the frame's top-left corner.
        QCOMPARE(window.runAction(QStringLiteral("actCliente")), MainWindow::ActionResult::Ran);
        QTRY_VERIFY(!setup);
        PatientWindow* patients = children.patients();
        QVERIFY(patients);
        QCOMPARE(patients->parentWidget()->pos(), PatientWindow::kFramePosition);
        QCOMPARE(window.runAction(QStringLiteral("actCliente")), MainWindow::ActionResult::Ran);
        QCOMPARE(children.patients(), patients);
        QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
        QAction* search = patients->findChild<QAction*>(QStringLiteral("actPesquisa"));
        QVERIFY(search);
        QVERIFY(search->isEnabled());
    }
};

QTEST_MAIN(ChildWindowsTest)
#include "ChildWindowsTest.moc"
