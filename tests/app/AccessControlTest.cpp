/*
 * Tests the access control on a fresh fixture database with scripted dialogs. The cases are
 * creating the administrator on first start, replacing passwords the program cannot verify or the
 * installation's initial one, the log-in loop with its attempt limit and inactive users, and how
 * granted rights decide what the main window shows and runs. Each test builds its own AppFixture,
 * so no state carries between tests. Answers are queued in f.dialogs before the call that consumes
 * them, and the messages shown are read back from f.prompts.
 */
#include "AppTestSupport.h"

#include "app/ActionCatalogue.h"
#include "app/AppShell.h"
#include "data/PasswordHash.h"
#include "reference/LocalTables.h"

#include <QFile>
#include <QMenu>
#include <QSqlQuery>
#include <QToolBar>

using namespace quelvo;
using namespace quelvo::test;

namespace {

// Returns the scalar result as an integer, or -1 when the query fails, so a failure cannot pass
// for an expected count of 0.
int count(const Database& db, const QString& sql, const QVariantList& values = {})
{
    auto v = db.scalar(sql, values);
    return v ? v.value().toInt() : -1;
}

} // namespace

class AccessControlTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstStartAsksAdministratorPassword()
    {
        AppFixture f;
        QVERIFY(f.isValid());
        AccessControl access(f.context, f.dialogs);
        // checkTables() must succeed first; on a fresh database the user table is there but empty.
        QVERIFY(access.checkTables());
        QCOMPARE(count(*f.db, QStringLiteral("SELECT COUNT(*) FROM UCTABUSERS")), 0);

        f.dialogs.answerNewPassword(QStringLiteral("SEGREDO"));
        auto created = access.ensureAdministrator();
        // The call succeeds and reports true, and its single password prompt supplies the
        // administrator's password.
        QVERIFY(created && created.value());
        QCOMPARE(f.dialogs.newPasswordsAsked.size(), 1);
        auto q = f.db->exec(QStringLiteral("SELECT UCLOGIN, UCPASSWORD, UCPRIVILEGED FROM UCTABUSERS"));
        QVERIFY(q && q.value().next());
        // The row holds login admin, a hashed password and privileged flag S; trimmed() allows for
        // a padded column.
        QCOMPARE(q.value().value(0).toString().trimmed(), QStringLiteral("admin"));
        const QString stored = q.value().value(1).toString();
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(!stored.contains(QStringLiteral("SEGREDO")));
        QCOMPARE(q.value().value(2).toString().trimmed(), QStringLiteral("S"));

        // The next start finds the administrator and asks nothing.
        QVERIFY(access.ensureAdministrator().value());
        QCOMPARE(f.dialogs.newPasswordsAsked.size(), 1);
        // The login is typed in upper case yet succeeds, and the session records the stored
        // lower-case login.
        f.dialogs.answerLogIn(QStringLiteral("ADMIN"), QStringLiteral("SEGREDO"));
        QVERIFY(access.logIn());
        QCOMPARE(f.context.session.lblUser, QStringLiteral("admin"));
    }

    void firstStartWithoutPasswordEnds()
    {
        AppFixture f;
        QVERIFY(f.isValid());
        AccessControl access(f.context, f.dialogs);
        // A cancelled password entry leaves the call successful but reporting false, shows the
        // missing-password message and creates no user.
        f.dialogs.answerNewPassword(std::nullopt);
        auto created = access.ensureAdministrator();
        QVERIFY(created);
        QVERIFY(!created.value());
        QVERIFY(f.prompts.texts().contains(AccessControl::kAdminPasswordMissing));
        QCOMPARE(count(*f.db, QStringLiteral("SELECT COUNT(*) FROM UCTABUSERS")), 0);
    }

    void olderUsersGetAnAdministratorPassword()
    {
        AppFixture f;
        QVERIFY(f.isValid());
        // Users of an older access control: passwords this program cannot verify.
        QVERIFY(f.db->exec(QStringLiteral("INSERT INTO UCTABUSERS (UCIDUSER, UCUSERNAME, UCLOGIN, UCPASSWORD, "
                                          "UCPRIVILEGED, UCTYPEREC) VALUES (-1, 'Administrador', 'Admin', "
                                          "'5F4DCC3B5AA765D61D8327DEB882CF99', 'S', 'U')")));
        AccessControl access(f.context, f.dialogs);
        // The stored value fails even when it is given as the password itself, so it is not
        // accepted as plain text.
        QVERIFY(!access.authenticate(QStringLiteral("admin"), QStringLiteral("5F4DCC3B5AA765D61D8327DEB882CF99")));
        f.dialogs.answerNewPassword(QStringLiteral("NOVA"));
        QVERIFY(access.ensureAdministrator().value());
        QCOMPARE(f.dialogs.newPasswordsAsked.size(), 1);
        // The existing row gets the new password; no second administrator is added.
        QCOMPARE(count(*f.db, QStringLiteral("SELECT COUNT(*) FROM UCTABUSERS")), 1);
        QVERIFY(access.authenticate(QStringLiteral("admin"), QStringLiteral("NOVA")));
    }

    void installationInitialPasswordMustBeReplaced()
    {
        AppFixture f;
        QVERIFY(f.isValid());
        // The installation supplies an initial password and an address, so the administrator is
        // created without asking for a password.
        QVERIFY(
            f.context.installation.setValue(QStringLiteral("ACESSO/ADMIN_SENHA_INICIAL"), QStringLiteral("inicial")));
        QVERIFY(
            f.context.installation.setValue(QStringLiteral("ACESSO/ADMIN_EMAIL"), QStringLiteral("ti@clinica.com.br")));
        AccessControl access(f.context, f.dialogs);
        QVERIFY(access.ensureAdministrator().value());
        QVERIFY(f.dialogs.newPasswordsAsked.isEmpty());
        // The address from the installation is copied into the new user row.
        QCOMPARE(f.db->scalar(QStringLiteral("SELECT UCEMAIL FROM UCTABUSERS")).value().toString(),
                 QStringLiteral("ti@clinica.com.br"));

        // The first log-in with the installation's password asks for a new one.
        f.dialogs.answerLogIn(QStringLiteral("admin"), QStringLiteral("INICIAL"));
        // The log-in is typed as INICIAL while the installation holds inicial, and it still
        // succeeds; the queued new password then replaces it.
        f.dialogs.answerNewPassword(QStringLiteral("NOVA"));
        QVERIFY(access.logIn());
        QCOMPARE(f.dialogs.newPasswordsAsked.size(), 1);
        access.logOff();
        QVERIFY(!access.authenticate(QStringLiteral("admin"), QStringLiteral("INICIAL")));
        QVERIFY(access.authenticate(QStringLiteral("admin"), QStringLiteral("NOVA")));
    }

    void logIn_data()
    {
        QTest::addColumn<QStringList>("attempts"); // "login:password", or "-" for cancel
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QStringList>("errors");
        const QString wrong = AccessControl::kWrongLogin;
        // Three wrong tries end the loop: the fourth answer, though correct, is never consumed,
        // and the too-many-attempts message follows the three wrong-login messages. An unknown
        // login counts the same as a wrong password.
        QTest::newRow("three wrong attempts end it")
            << QStringList{QStringLiteral("admin:X"), QStringLiteral("admin:Y"), QStringLiteral("ninguem:ADMIN1"),
                           QStringLiteral("admin:ADMIN1")}
            << false << QStringList{wrong, wrong, wrong, AccessControl::kTooManyAttempts};
        // Passwords are compared with case here: admin1 fails against ADMIN1, and success on the
        // third try leaves two error messages.
        QTest::newRow("right at the third")
            << QStringList{QStringLiteral("admin:X"), QStringLiteral("admin:admin1"), QStringLiteral("admin:ADMIN1")}
            << true << QStringList{wrong, wrong};
        // Cancelling ends the loop at once with no message.
        QTest::newRow("cancelled") << QStringList{QStringLiteral("-")} << false << QStringList();
        // An inactive user with the right password gets the inactive message, and the cancel after
        // it ends the loop.
        QTest::newRow("inactive user") << QStringList{QStringLiteral("maria:MARIA1"), QStringLiteral("-")} << false
                                       << QStringList{AccessControl::kInactive};
    }
    void logIn()
    {
        QFETCH(QStringList, attempts);
        QFETCH(bool, loggedIn);
        QFETCH(QStringList, errors);
        AppFixture f;
        QVERIFY(f.isValid());
        {
            // The inner block destroys the access control before the last check, which then shows
            // that the open session row is gone.
            AccessControl access(f.context, f.dialogs);
            f.dialogs.answerNewPassword(QStringLiteral("ADMIN1"));
            QVERIFY(access.ensureAdministrator().value());
            UserAccount maria;
            maria.name = QStringLiteral("Maria");
            maria.login = QStringLiteral("maria");
            maria.inactive = true;
            // The second account is saved inactive for the inactive-user row; the prompts are
            // cleared so that only log-in messages are compared.
            QVERIFY(access.saveAccount(maria, QStringLiteral("MARIA1")));
            f.prompts.clear();

            // Each attempt queues one scripted answer, or a cancel for -, in the order the loop
            // will ask for them.
            for (const QString& a : attempts) {
                if (a == QLatin1String("-"))
                    f.dialogs.cancelLogIn();
                else
                    f.dialogs.answerLogIn(a.section(QLatin1Char(':'), 0, 0), a.section(QLatin1Char(':'), 1));
            }
            QCOMPARE(access.logIn(), loggedIn);
            // The loop asks once per queued answer up to kMaxAttempts; in the first row the fourth
            // answer stays unasked.
            QCOMPARE(f.dialogs.logInsAsked, std::min<int>(attempts.size(), AccessControl::kMaxAttempts));
            QCOMPARE(f.prompts.texts(), errors);
            QCOMPARE(f.context.session.lblUser, loggedIn ? QStringLiteral("admin") : QString());
            // A successful log-in leaves one open session row for this application.
            QCOMPARE(count(*f.db, QStringLiteral("SELECT COUNT(*) FROM UCTABUSERSLOGGED WHERE UCAPPLICATIONID = ?"),
                           {AccessControl::kApplicationId}),
                     loggedIn ? 1 : 0);
        }
        // Leaving ends the open session.
        QCOMPARE(count(*f.db, QStringLiteral("SELECT COUNT(*) FROM UCTABUSERSLOGGED")), 0);
    }

    void rightsAreEnforced_data()
    {
        QTest::addColumn<QString>("grantedTo"); // "user", "profile" or "" (nobody)
        QTest::addColumn<bool>("allowed");
        QTest::newRow("no right") << QString() << false;
        QTest::newRow("own right") << QStringLiteral("user") << true;
        QTest::newRow("right of the profile") << QStringLiteral("profile") << true;
    }
    void rightsAreEnforced()
    {
        QFETCH(QString, grantedTo);
        QFETCH(bool, allowed);
        AppFixture f;
        QVERIFY(f.isValid());
        AccessControl access(f.context, f.dialogs);
        QVERIFY(f.logInAsAdmin(access));

        // A profile and a user belonging to it are created; the rights go to the user, to the
        // profile or to neither, according to the row.
        UserAccount profile;
        profile.name = QStringLiteral("Recepção");
        profile.isProfile = true;
        auto profileId = access.saveAccount(profile);
        QVERIFY(profileId);
        UserAccount maria;
        maria.name = QStringLiteral("Maria");
        maria.login = QStringLiteral("maria");
        maria.profileId = profileId.value();
        auto mariaId = access.saveAccount(maria, QStringLiteral("MARIA1"));
        QVERIFY(mariaId);
        // Both accounts get their rights set in every row, so the account the row does not name
        // receives an empty set.
        const QSet<QString> rights{QStringLiteral("actRelatorios"), QStringLiteral("ActTabFirmas")};
        QVERIFY(access.setRights(mariaId.value(), grantedTo == QLatin1String("user") ? rights : QSet<QString>()));
        QVERIFY(access.setRights(profileId.value(), grantedTo == QLatin1String("profile") ? rights : QSet<QString>()));

        LocalTables tables(f.context);
        // The shell builds the main window and its commands before the change of user; the checks
        // below show the new user's rights in effect.
        AppShell shell(f.context, access, f.dialogs, &tables);
        MainWindow& window = shell.window();
        f.dialogs.answerLogIn(QStringLiteral("maria"), QStringLiteral("MARIA1"));
        QVERIFY(access.changeUser());
        QCOMPARE(f.context.session.lblUser, QStringLiteral("maria"));
        window.show();
        // The window must be active for the Ctrl+F key sent below to reach it.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        f.prompts.clear();

        // Menu and tool bar: a command the user may not run is not there.
        QAction* reports = shell.commands().action(QStringLiteral("actRelatorios"));
        // A denied command is hidden; on the tool bar it counts only if it is both present and
        // visible.
        QCOMPARE(reports->isVisible(), allowed);
        QCOMPARE(window.toolBar()->actions().contains(reports) && reports->isVisible(), allowed);
        // Direct call (another window, a key handler): the right is checked again.
        QCOMPARE(shell.commands().run(QStringLiteral("actRelatorios")),
                 allowed ? CommandRegistry::Outcome::Unavailable : CommandRegistry::Outcome::Denied);
        // Only the denied run shows the not-authorised message, and only once.
        QCOMPARE(f.prompts.texts().count(QStringLiteral("AÇÃO NÃO AUTORIZADA!!!")), allowed ? 0 : 1);

        // Shortcut: Ctrl+F refreshes the companies only for a user who may.
        const QString firmas = tables.filePath(LocalTables::kFirmas);
        // The companies table file is removed first, so its presence afterwards shows whether the
        // refresh ran.
        QFile::remove(firmas);
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QFile::exists(firmas), allowed);
        QFile::remove(firmas);
        // A trigger that bypasses menu and keys goes through the check too.
        shell.commands().action(QStringLiteral("ActTabFirmas"))->trigger();
        // Triggering the action directly also writes the file only for a user who is allowed.
        QCOMPARE(QFile::exists(firmas), allowed);
        QCOMPARE(shell.commands().run(QStringLiteral("ActTabFirmas")),
                 allowed ? CommandRegistry::Outcome::Ran : CommandRegistry::Outcome::Denied);

        // Modules ask the same rights through the context; without a user nothing is allowed.
        QCOMPARE(f.context.allows(QStringLiteral("actRelatorios")), allowed);
        // ActSair needs no granted right, so it is allowed in every row.
        QVERIFY(f.context.allows(QStringLiteral("ActSair")));

        // Commands everyone may run stay.
        QVERIFY(shell.commands().action(QStringLiteral("ActSair"))->isVisible());
        // UCDefineSenha stays visible and UCEditaUsuario is hidden for this user in every row.
        QVERIFY(shell.commands().action(QStringLiteral("UCDefineSenha"))->isVisible());
        QVERIFY(!shell.commands().action(QStringLiteral("UCEditaUsuario"))->isVisible());
        window.hide();
        access.logOff();
        // After log-off no user is set, so a right granted earlier is refused.
        QVERIFY(!f.context.allows(QStringLiteral("ActTabFirmas")));
    }
};

QUELVO_APP_TEST_MAIN(AccessControlTest)
#include "AccessControlTest.moc"
