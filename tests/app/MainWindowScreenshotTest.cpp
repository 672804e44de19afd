/*
 * Renders the main window after an administrator logs in and saves it as a PNG for a visual check.
 * A fixed clock and a seeded coordinator keep the picture the same from run to run. The image goes
 * to the folder named by QUELVO_TEST_ARTIFACTS, or to the system temp folder when that variable is
 * unset.
 */
#include "AppTestSupport.h"

#include "app/AppShell.h"
#include "reference/LocalTables.h"

#include <QDir>

using namespace quelvo;
using namespace quelvo::test;

class MainWindowScreenshotTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void afterLogIn()
    {
        AppFixture f;
        QVERIFY(f.isValid());
        f.context.clock = [] { return QDateTime(QDate(2026, 12, 14), QTime(10, 10, 30)); };
        QVERIFY(
            f.db->exec(QStringLiteral("UPDATE OR INSERT INTO COORDENADOR (COORDENADORID, NOME, FIRMA) "
                                      "VALUES (1, 'DR. PRIMEIRO', 'CLÍNICA DO TRABALHO') MATCHING (COORDENADORID)")));
        AccessControl access(f.context, f.dialogs);
        LocalTables tables(f.context);
        AppShell shell(f.context, access, f.dialogs, &tables);
        MainWindow& window = shell.window();
        QVERIFY(f.logInAsAdmin(access));
        window.resize(1024, 700);
        window.show();
        // The grab comes only after the window is exposed on screen, so the saved picture shows
        // the laid-out, painted window.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QString folder = qEnvironmentVariable("QUELVO_TEST_ARTIFACTS", QDir::tempPath());
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("frmPrincipal.png"));
        const QImage shot = window.grab().toImage();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(path));
        QVERIFY(QFile::exists(path));
        window.hide();
    }
};

QUELVO_APP_TEST_MAIN(MainWindowScreenshotTest)
#include "MainWindowScreenshotTest.moc"
