#include "AppTestSupport.h"

#include "ChildWindows.h"
#include "LocalTables.h"
#include "MainWindow.h"
#include "SetupWindow.h"

#include <QAction>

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
        ChildWindows children(f.context, window, f.dialogs);
        children.install();
        QVERIFY(window.action(QStringLiteral("ActCoordenador"))->isEnabled());

        QCOMPARE(window.runAction(QStringLiteral("ActCoordenador")), MainWindow::ActionResult::Ran);
        QPointer<SetupWindow> setup = children.setup();
        QVERIFY(setup);
        QCOMPARE(setup->currentPage(), ChildWindows::kCoordinatorPage);
        QVERIFY(!window.action(QStringLiteral("actRelatorios"))->isEnabled());

        QCOMPARE(window.runAction(QStringLiteral("ActSetup")), MainWindow::ActionResult::Ran);
        QCOMPARE(children.setup(), setup.data()); // the same window, brought forward
        QVERIFY(setup->close());
        QTRY_VERIFY(!setup);
    }
};

QTEST_MAIN(ChildWindowsTest)
#include "ChildWindowsTest.moc"
