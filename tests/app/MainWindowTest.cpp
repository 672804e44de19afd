/*
 * Drives the main window of the application shell end to end against an AppFixture. Each test
 * builds an AppShell over the fixture's context, access control, dialogs and local tables, then
 * acts on the window or runs commands through the shell's registry. It then checks the session,
 * the shared database tables, this workstation's QSettings and files under the home folder.
 * Scripted answers are queued on the fixture's prompts and dialogs before the gesture or command
 * that asks for them. init gives every test a fresh fixture with two coordinators and two
 * examiners and an administrator logged in; cleanup destroys the access control before the fixture
 * it was built from.
 */
#include "AppTestSupport.h"

#include "app/ActionCatalogue.h"
#include "app/AppShell.h"
#include "app/AutoStart.h"
#include "app/ClockWidget.h"
#include "app/HelpWindow.h"
#include "app/WorkstationSettings.h"
#include "data/PasswordGate.h"
#include "data/PasswordHash.h"
#include "reference/LocalTables.h"
#include "reference/ScreenTable.h"
#include "ui/NewPasswordDialog.h"

#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QToolBar>

using namespace quelvo;
using namespace quelvo::test;

namespace {

// A user who may do everything but customise screens.
class NoCustomising : public Rights
{
public:
    // Every command but ActTelas is allowed. The comparison is exact and case-sensitive, so only
    // that spelling is refused.
    bool allows(const QString& command) const override { return command != QStringLiteral("ActTelas"); }
};

// Opens the per-user native settings store under the organisation and application names shown,
// which is where the tests look for the QuelvoPos group. On Windows that store is the registry;
// elsewhere it is a platform settings file.
QSettings workstation()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QuelvoMax"),
                     QStringLiteral("Quelvo"));
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_f;
    // Built from the fixture's context and dialogs, so cleanup resets it before m_f.
    std::unique_ptr<AccessControl> m_access;

    // Seeds two coordinators and two examiners with UPDATE OR INSERT ... MATCHING on their IDs, so
    // the rows end up the same whether or not the fixture already holds them. Coordinator 1 fills
    // every column the session reads, including address and mail. Coordinator 2 has only name,
    // firm, CRM and state; its other columns get typed QVariants without a value of their own.
    void seedPhysicians()
    {
        const Database& db = *m_f->db;
        for (const QVariantList& row :
             {QVariantList{1, QStringLiteral("DR. PRIMEIRO"), QStringLiteral("CLÍNICA UM"), QStringLiteral("1111"),
                           QStringLiteral("Campinas"), QStringLiteral("13000-000"), QStringLiteral("SP"),
                           QStringLiteral("smtp.um.com.br"), 587, QStringLiteral("um@um.com.br")},
              QVariantList{2, QStringLiteral("DRA. SEGUNDA"), QStringLiteral("CLÍNICA DOIS"), QStringLiteral("2222"),
                           QVariant(QMetaType::fromType<QString>()), QVariant(QMetaType::fromType<QString>()),
                           QStringLiteral("RJ"), QVariant(QMetaType::fromType<QString>()),
                           QVariant(QMetaType::fromType<int>()), QVariant(QMetaType::fromType<QString>())}})
            QVERIFY(
                db.exec(QStringLiteral("UPDATE OR INSERT INTO COORDENADOR (COORDENADORID, NOME, FIRMA, CRM, CIDADE, "
                                       "CEP, ESTADO, SMTP, PORTA, USUARIO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                       "MATCHING (COORDENADORID)"),
                        row));
        // Examiner 1 belongs to coordinator 1 and examiner 2 to coordinator 2, which is what the
        // stored-settings case relies on when it asks for ID 2 in both roles.
        for (const QVariantList& row :
             {QVariantList{1, QStringLiteral("DR. EXAMINADOR UM"), QStringLiteral("E1"), 1},
              QVariantList{2, QStringLiteral("DR. EXAMINADOR DOIS"), QStringLiteral("E2"), 2}})
            QVERIFY(db.exec(QStringLiteral("UPDATE OR INSERT INTO EXAMINADOR (EXAMINADORID, EXAMINADOR, CRM, "
                                           "COORDENADORID) VALUES (?, ?, ?, ?) MATCHING (EXAMINADORID)"),
                            row));
    }

    // Closing the main window ends the user's session, as leaving the program does.
    bool logInAgain()
    {
        // The credentials are queued before logIn, which takes them from the fixture's scripted
        // log-in dialog.
        m_f->dialogs.answerLogIn(QStringLiteral("admin"), QStringLiteral("ADMIN1"));
        return m_access->logIn();
    }

private Q_SLOTS:
    // Workstation settings are cleared before anything reads them, so every test starts as a first
    // start on this workstation.
    void init()
    {
        clearWorkstationSettings();
        m_f = std::make_unique<AppFixture>();
        QVERIFY(m_f->isValid());
        seedPhysicians();
        m_access = std::make_unique<AccessControl>(m_f->context, m_f->dialogs);
        QVERIFY(m_f->logInAsAdmin(*m_access));
        // Prompts raised during the log-in are dropped, so later checks see only what the test
        // itself caused.
        m_f->prompts.clear();
    }

    void cleanup()
    {
        m_access.reset();
        m_f.reset();
    }

    // There are three cases. With nothing stored, both roles fall back to physician 1. With stored
    // IDs of 2, the second coordinator and examiner are picked. With IDs that match no row, both
    // names stay empty.
    void sessionFromWorkstationSettings_data()
    {
        QTest::addColumn<QVariant>("usuario"); // null: nothing stored for this workstation yet
        QTest::addColumn<QVariant>("medico");
        QTest::addColumn<QString>("coordinator");
        QTest::addColumn<QString>("examiner");
        QTest::newRow("first start") << QVariant() << QVariant() << QStringLiteral("DR. PRIMEIRO")
                                     << QStringLiteral("DR. EXAMINADOR UM");
        QTest::newRow("stored") << QVariant(2) << QVariant(2) << QStringLiteral("DRA. SEGUNDA")
                                << QStringLiteral("DR. EXAMINADOR DOIS");
        QTest::newRow("not found") << QVariant(99) << QVariant(98) << QString() << QString();
    }
    void sessionFromWorkstationSettings()
    {
        QFETCH(QVariant, usuario);
        QFETCH(QVariant, medico);
        QFETCH(QString, coordinator);
        QFETCH(QString, examiner);
        // Settings are written only for rows with stored IDs. The first-start row relies on init
        // having cleared them.
        if (!usuario.isNull()) {
            QSettings s = workstation();
            s.setValue(QStringLiteral("QuelvoPos/Usuario"), usuario);
            s.setValue(QStringLiteral("QuelvoPos/Medico"), medico);
        }
        LocalTables tables(m_f->context);
        {
            // The shell lives in its own scope, so the window's close and the shell's destruction
            // both happen before the stored settings are read back below.
            AppShell shell(m_f->context, *m_access, m_f->dialogs, &tables);
            MainWindow& window = shell.window();
            const Session& s = m_f->context.session;
            QCOMPARE(s.L_Coordenador, coordinator);
            QCOMPARE(s.L_Examinador, examiner);
            // lblCoordenadorID holds the ID read from settings, or 1 when none was stored, even
            // when that ID names no coordinator: the not-found row keeps 99 here.
            QCOMPARE(s.lblCoordenadorID, usuario.isNull() ? QStringLiteral("1") : usuario.toString());
            // Only coordinator 1 has address and mail columns, so the detailed fields are checked
            // for that row alone.
            if (coordinator == QLatin1String("DR. PRIMEIRO")) {
                QCOMPARE(s.L_CoordenadorID, QStringLiteral("1"));
                QCOMPARE(s.L_CoordenadorFirma, QStringLiteral("CLÍNICA UM"));
                // The city is stored mixed-case but shows upper-case in lbl_Cidade. L_Endereco
                // keeps it as stored and joins postcode, city and state with " - ".
                QCOMPARE(s.lbl_Cidade, QStringLiteral("CAMPINAS"));
                QCOMPARE(s.L_Endereco, QStringLiteral("13000-000 - Campinas - SP"));
                // The mail settings are there from the start.
                QCOMPARE(s.lblSMTP, QStringLiteral("smtp.um.com.br"));
                // The port is stored as the integer 587 and appears in the session as the string
                // "587".
                QCOMPARE(s.lblPortaSMTP, QStringLiteral("587"));
                QCOMPARE(s.lblUSUARIO, QStringLiteral("um@um.com.br"));
            }
            QVERIFY(window.close());
        }
        // Leaving writes this workstation's settings: the physicians of the session, 1 when none.
        QSettings s = workstation();
        QVERIFY(s.childGroups().contains(QStringLiteral("QuelvoPos")));
        // Traced through the rows: first start writes 1 and 1, and stored writes back 2 and 2. Not
        // found writes 1 and 1 because the names stayed empty, not the 99 and 98 that were read at
        // start.
        QCOMPARE(s.value(QStringLiteral("QuelvoPos/Usuario")).toInt(),
                 coordinator.isEmpty() ? 1 : (usuario.isNull() ? 1 : usuario.toInt()));
        QCOMPARE(s.value(QStringLiteral("QuelvoPos/Medico")).toInt(),
                 examiner.isEmpty() ? 1 : (medico.isNull() ? 1 : medico.toInt()));
        // Window geometry is saved with the IDs: the width must be positive and the top position
        // key must exist.
        QVERIFY(s.value(QStringLiteral("QuelvoPos/Largura")).toInt() > 0);
        QVERIFY(s.contains(QStringLiteral("QuelvoPos/Topo")));
    }

    // Whitespace around an ID is ignored, so " 2 " is written as 2. An empty or blank ID falls
    // back to 1.
    void physicianIdsWrittenAtExit_data()
    {
        QTest::addColumn<QString>("coordinatorId");
        QTest::addColumn<QString>("examinerId");
        QTest::addColumn<int>("usuario");
        QTest::addColumn<int>("medico");
        QTest::newRow("empty") << QString() << QString() << 1 << 1;
        QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral(" ") << 1 << 1;
        QTest::newRow("chosen during the run") << QStringLiteral(" 2 ") << QStringLiteral("2") << 2 << 2;
    }
    void physicianIdsWrittenAtExit()
    {
        QFETCH(QString, coordinatorId);
        QFETCH(QString, examinerId);
        QFETCH(int, usuario);
        QFETCH(int, medico);
        LocalTables tables(m_f->context);
        AppShell shell(m_f->context, *m_access, m_f->dialogs, &tables);
        MainWindow& window = shell.window();
        // The session IDs are overwritten after the shell is built, so the values written at close
        // come from the session as it is at exit, not as it was at start.
        m_f->context.session.L_CoordenadorID = coordinatorId;
        m_f->context.session.L_ExaminadorID = examinerId;
        QVERIFY(window.close());
        QSettings s = workstation();
        QCOMPARE(s.value(QStringLiteral("QuelvoPos/Usuario")).toInt(), usuario);
        QCOMPARE(s.value(QStringLiteral("QuelvoPos/Medico")).toInt(), medico);
    }

    // The background colour is shared and outlives the run, while the clock colour lasts for one
    // run only. Three shells run in turn. The first sets both colours. The second sees only the
    // background again and restores the program's colours. The third confirms that this restore
    // was stored.
    void coloursAcrossRestarts()
    {
        const QColor background(10, 120, 200);
        const QColor clockFace(250, 240, 20);
        {
            LocalTables tables(m_f->context);
            AppShell shell(m_f->context, *m_access, m_f->dialogs, &tables);
            MainWindow& window = shell.window();
            // An invalid colour means none has been chosen, so the area shows its default
            // background.
            QVERIFY(!window.backgroundColour().isValid());
            // Ctrl+click on the background.
            m_f->prompts.answerNext(background);
            QTest::mouseClick(window.mdiArea()->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(20, 20));
            QCOMPARE(window.backgroundColour(), background);
            QCOMPARE(window.mdiArea()->background().color(), background);
            // Ctrl+click on the clock: a colour for this run only; the click also toggles the display.
            m_f->prompts.answerNext(clockFace);
            QVERIFY(window.clock()->isAnalogue());
            QTest::mouseClick(window.clock(), Qt::LeftButton, Qt::ControlModifier);
            QCOMPARE(window.clock()->faceColour(), clockFace);
            QVERIFY(!window.clock()->isAnalogue());
            // Both queued colours were used, one for each gesture, so each click asked exactly
            // once.
            QCOMPARE(m_f->prompts.unanswered(), 0);
            QVERIFY(window.close());
        }
        // Stored for every workstation: database, local file and distributed file 12.
        QVERIFY(!m_f->db->scalar(QStringLiteral("SELECT TEXTO FROM QVX20SCR WHERE SCREENID = 172"))
                     .value()
                     .toString()
                     .isEmpty());
        // Row 172 is the one the background gesture writes (see backgroundGestureNeedsTheRight),
        // and it is now non-empty. Row 186 must still be empty after these gestures.
        QVERIFY(m_f->db->scalar(QStringLiteral("SELECT TEXTO FROM QVX20SCR WHERE SCREENID = 186"))
                    .value()
                    .toString()
                    .isEmpty());
        // Exactly one FILES_SYS row with handle 12 carries file content after the save.
        QCOMPARE(
            m_f->db->scalar(QStringLiteral("SELECT COUNT(*) FROM FILES_SYS WHERE HANDLE = 12 AND FILE_ IS NOT NULL"))
                .value()
                .toInt(),
            1);
        QVERIFY(logInAgain());
        {
            LocalTables tables(m_f->context);
            AppShell shell(m_f->context, *m_access, m_f->dialogs, &tables);
            MainWindow& window = shell.window();
            QCOMPARE(window.backgroundColour(), background);
            QCOMPARE(window.mdiArea()->background().color(), background);
            // The clock colour chosen in the first run is gone after the restart.
            QVERIFY(!window.clock()->faceColour().isValid());
            // "Original": the colours go back to the program's own.
            QCOMPARE(shell.commands().run(QStringLiteral("actCorOriginal")), CommandRegistry::Outcome::Ran);
            QVERIFY(!window.backgroundColour().isValid());
            // The area no longer paints the custom colour. The exact default colour is not pinned
            // down here.
            QVERIFY(window.mdiArea()->background().color() != background);
            QVERIFY(window.close());
        }
        {
            // The third shell shows that the restore also cleared the stored colour, not just the
            // colour of the open window.
            LocalTables tables(m_f->context);
            AppShell shell(m_f->context, *m_access, m_f->dialogs, &tables);
            MainWindow& window = shell.window();
            QVERIFY(!window.backgroundColour().isValid());
        }
    }

    // The background gesture writes the table every workstation shares: not without the
    // right to customise screens.
    void backgroundGestureNeedsTheRight()
    {
        NoCustomising rights;
        // Points the context's rights at the local restricted set for this test; the last line
        // points them back at the access control.
        m_f->context.rights = &rights;
        // The row is read before the gesture so the check can show it did not change, whatever it
        // held.
        const QVariant before =
            m_f->db->scalar(QStringLiteral("SELECT TEXTO FROM QVX20SCR WHERE SCREENID = 172")).value();
        LocalTables tables(m_f->context);
        AppShell shell(m_f->context, *m_access, m_f->dialogs, &tables);
        MainWindow& window = shell.window();
        // A colour is queued but must stay unused: the refused gesture never opens the colour
        // prompt, as the next check shows.
        m_f->prompts.answerNext(QColor(10, 120, 200));
        QTest::mouseClick(window.mdiArea()->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(20, 20));
        QVERIFY(m_f->prompts.asked().isEmpty());
        QVERIFY(!window.backgroundColour().isValid());
        QCOMPARE(m_f->db->scalar(QStringLiteral("SELECT TEXTO FROM QVX20SCR WHERE SCREENID = 172")).value(), before);
        m_f->context.rights = m_access.get();
    }

    // The refresh commands show what the refresh returns, once: its message when it worked,
    // the warning when the file could not be written.
    void refreshCommandShowsItsOutcomeOnce_data()
    {
        // The states refresh reports success under the confirmation title. The companies refresh
        // shows nothing. The exams refresh, with the tables folder replaced by a file, warns under
        // the program's own title.
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("blockFolder");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("states") << "ActAtualizaNatural" << false << Prompts::kConfirmTitle
                                << "Tabela atualizada com sucesso.";
        QTest::newRow("companies, nothing to say") << "ActTabFirmas" << false << QString() << QString();
        QTest::newRow("folder not writable") << "actExamesLab" << true << "Quelvo"
                                             << "Erro na criação da tabela.";
    }
    void refreshCommandShowsItsOutcomeOnce()
    {
        QFETCH(QString, command);
        QFETCH(bool, blockFolder);
        QFETCH(QString, title);
        QFETCH(QString, text);
        if (blockFolder) {
            // The tables folder is removed and a plain file with the same path takes its place, so
            // writing any table file under it fails.
            QVERIFY(QDir(m_f->context.paths.tablesDir()).removeRecursively());
            QFile blocker(m_f->context.paths.tablesDir());
            // Opening for writing creates the empty file, and the file stays on disk after the
            // QFile goes out of scope.
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        LocalTables tables(m_f->context);
        AppShell shell(m_f->context, *m_access, m_f->dialogs, &tables);
        // Prompts raised while the shell was built are cleared, so only the command's own messages
        // are compared.
        m_f->prompts.clear();
        QCOMPARE(shell.commands().run(command), CommandRegistry::Outcome::Ran);
        if (text.isEmpty()) {
            QVERIFY(m_f->prompts.asked().isEmpty());
        } else {
            // Comparing the whole list to one text means a second message for the same refresh
            // would fail the test.
            QCOMPARE(m_f->prompts.texts(), QStringList{text});
            QCOMPARE(m_f->prompts.asked().first().title, title);
        }
    }

    // Each flag says whether that password is set in the session, as a hash. In every row the
    // labels may say only whether each password is defined.
    void passwordDisplayShowsNoPassword_data()
    {
        QTest::addColumn<bool>("deleteSet");
        QTest::addColumn<bool>("coordinatorSet");
        QTest::newRow("both set") << true << true;
        QTest::newRow("none set") << false << false;
        QTest::newRow("only the coordinator's") << false << true;
    }
    void passwordDisplayShowsNoPassword()
    {
        QFETCH(bool, deleteSet);
        QFETCH(bool, coordinatorSet);
        LocalTables tables(m_f->context);
        AppShell shell(m_f->context, *m_access, m_f->dialogs, &tables);
        MainWindow& window = shell.window();
        Session& s = m_f->context.session;
        // Hashes, not the plain words, go into the session, as they are stored. The loop below
        // checks that neither the plain words nor an $argon2 marker shows on any label.
        s.lblSenha = deleteSet ? PasswordHash::hash(QStringLiteral("APAGAR")) : QString();
        s.lblSenhaCoordenador = coordinatorSet ? PasswordHash::hash(QStringLiteral("COORD")) : QString();
        window.show();
        // The display starts hidden even though the window is shown.
        QVERIFY(!window.isPasswordDisplayShown());
        // The logo is there while the patient window (opened with the frame) is not.
        QVERIFY(shell.windows().close(ChildWindows::kPatients));
        // The logo may appear only after the events from the close are handled, so the check
        // retries for a while instead of checking once.
        QTRY_VERIFY(window.isProductLogoShown());
        auto* logo = window.findChild<QLabel*>(QStringLiteral("productLogoLabel"));
        QVERIFY(logo);
        // Only a release is sent, with Ctrl and Shift held on the logo label, so the window has to
        // react to the release of the button.
        QTest::mouseRelease(logo, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(window.isPasswordDisplayShown());
        auto text = [&window](const char* name) { return window.findChild<QLabel*>(QLatin1String(name))->text(); };
        QCOMPARE(text("deletePasswordStateLabel"),
                 deleteSet ? QStringLiteral("DELETAR: definida") : QStringLiteral("DELETAR: não definida"));
        QCOMPARE(text("coordinatorPasswordStateLabel"), coordinatorSet ? QStringLiteral("COORDENADOR: definida")
                                                                       : QStringLiteral("COORDENADOR: não definida"));
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            QVERIFY(!label->text().contains(QStringLiteral("APAGAR")));
            // COORD may appear only in labels starting with "COORDENADOR:" or "Coordenador:",
            // since those prefixes contain it; any other label holding it would be showing the
            // password.
            QVERIFY(!label->text().contains(QStringLiteral("COORD")) ||
                    label->text().startsWith(QStringLiteral("COORDENADOR:")) ||
                    label->text().startsWith(QStringLiteral("Coordenador:")));
            QVERIFY(!label->text().contains(QStringLiteral("$argon2")));
        }
        // A second gesture hides the lines again.
        QTest::mouseRelease(logo, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!window.isPasswordDisplayShown());
        window.hide();
    }

    void deletePasswordIsStoredAsHash()
    {
        LocalTables tables(m_f->context);
        AppShell shell(m_f->context, *m_access, m_f->dialogs, &tables);
        // The coordinator has no password yet: it is defined first, without a password to ask.
        m_f->dialogs.answerNewPassword(QStringLiteral("COORD"));
        QCOMPARE(shell.commands().run(QStringLiteral("actSenha")), CommandRegistry::Outcome::Ran);
        const QString coordinatorHash =
            m_f->db->scalar(QStringLiteral("SELECT SENHA FROM COORDENADOR WHERE COORDENADORID = 1")).value().toString();
        // The column holds a hash that verifies the typed password, and the session keeps the very
        // same hash string.
        QVERIFY(PasswordHash::verify(coordinatorHash, QStringLiteral("COORD")));
        QCOMPARE(m_f->context.session.lblSenhaCoordenador, coordinatorHash);

        // The delete password: coordinator password first, then the new one.
        m_f->prompts.answerNext(QStringLiteral("COORD"));
        // The new password is typed with spaces around it, yet the stored hash verifies the bare
        // word, so the spaces are dropped before hashing.
        m_f->dialogs.answerNewPassword(QStringLiteral(" APAGAR "));
        QCOMPARE(shell.commands().run(QStringLiteral("actCriarSenhaDeletar")), CommandRegistry::Outcome::Ran);
        const QString stored =
            m_f->db->scalar(QStringLiteral("SELECT TEXTO FROM QVX20SCR WHERE SCREENID = 185")).value().toString();
        QVERIFY(PasswordHash::verify(stored, QStringLiteral("APAGAR")));
        QCOMPARE(m_f->context.session.lblSenha, stored);
        // The local screen table returns the same hash as the database row read above, so both
        // copies agree after the command.
        QCOMPARE(tables.screenTable().text(ScreenTable::kDeletePasswordId), stored);

        // A cancelled new password changes nothing.
        m_f->prompts.clear();
        m_f->prompts.answerNext(QStringLiteral("COORD"));
        m_f->dialogs.answerNewPassword(std::nullopt);
        shell.commands().run(QStringLiteral("actCriarSenhaDeletar"));
        // A cancelled dialog ends with the mismatch message as the last prompt, and lblSenha keeps
        // the hash stored earlier.
        QCOMPARE(m_f->prompts.texts().last(), PasswordCommands::kPasswordMismatch);
        QCOMPARE(m_f->context.session.lblSenha, stored);
    }

    // A password the earlier program stored (not a hash) cannot be checked: only the
    // administrator defines it anew; anyone else is told so and nothing changes.
    void unverifiablePasswordOnlyAdministratorResets_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("administrator");
        QTest::newRow("coordinator, administrator") << QStringLiteral("actSenha") << true;
        QTest::newRow("coordinator, user") << QStringLiteral("actSenha") << false;
        QTest::newRow("delete, administrator") << QStringLiteral("actCriarSenhaDeletar") << true;
        QTest::newRow("delete, user") << QStringLiteral("actCriarSenhaDeletar") << false;
    }
    void unverifiablePasswordOnlyAdministratorResets()
    {
        QFETCH(QString, command);
        QFETCH(bool, administrator);
        const QString legacy = QStringLiteral("5F4DCC3B5AA765D61D8327DEB882CF99");
        const bool coordinator = command == QLatin1String("actSenha");
        // For the coordinator command, the coordinator's SENHA gets the value that cannot be
        // verified. For the delete command it gets a proper hash, so that only the delete
        // password, set in the session below, cannot be verified.
        QVERIFY(m_f->db->exec(QStringLiteral("UPDATE COORDENADOR SET SENHA = ? WHERE COORDENADORID = 1"),
                              {coordinator ? legacy : PasswordHash::hash(QStringLiteral("COORD"))}));
        // A non-administrator holding only this command's right is created and made the current
        // user, so the command runs but the reset is refused.
        if (!administrator) {
            UserAccount user;
            user.name = QStringLiteral("Maria");
            user.login = QStringLiteral("maria");
            auto id = m_access->saveAccount(user, QStringLiteral("MARIA1"));
            QVERIFY(id);
            QVERIFY(m_access->setRights(id.value(), {command}));
            m_f->dialogs.answerLogIn(QStringLiteral("maria"), QStringLiteral("MARIA1"));
            QVERIFY(m_access->changeUser());
        }
        LocalTables tables(m_f->context);
        AppShell shell(m_f->context, *m_access, m_f->dialogs, &tables);
        Session& s = m_f->context.session;
        // This is set after the shell is built, so the command finds this value in the session and
        // not one loaded at start.
        if (!coordinator)
            s.lblSenha = legacy;
        m_f->prompts.clear();
        // Counting before the run lets the test tell whether this command opened the new-password
        // dialog.
        const int asked = m_f->dialogs.newPasswordsAsked.size();
        m_f->dialogs.answerNewPassword(QStringLiteral("NOVA"));
        QCOMPARE(shell.commands().run(command), CommandRegistry::Outcome::Ran);

        const QString stored =
            coordinator ? m_f->db->scalar(QStringLiteral("SELECT SENHA FROM COORDENADOR WHERE COORDENADORID = 1"))
                              .value()
                              .toString()
                        : s.lblSenha;
        // The administrator gets one more dialog, for the right kind of password, and the stored
        // value now verifies the new word. Anyone else gets no dialog and exactly one warning, and
        // the stored value is unchanged once surrounding spaces are trimmed.
        if (administrator) {
            QCOMPARE(m_f->dialogs.newPasswordsAsked.size(), asked + 1);
            QCOMPARE(m_f->dialogs.newPasswordOwners.last(),
                     coordinator ? NewPasswordDialog::kCoordinator : NewPasswordDialog::kDeletePassword);
            QVERIFY(PasswordHash::verify(stored, QStringLiteral("NOVA")));
        } else {
            QCOMPARE(m_f->dialogs.newPasswordsAsked.size(), asked);
            QCOMPARE(m_f->prompts.texts(), QStringList{coordinator ? PasswordGate::kLegacyCoordinatorPassword
                                                                   : PasswordGate::kLegacyDeletePassword});
            QCOMPARE(stored.trimmed(), legacy);
        }
    }

    void menusToolBarAndStatusBar()
    {
        // The fixed clock makes the status-bar date a known, fixed text, which is checked below.
        m_f->context.clock = [] { return QDateTime(QDate(2026, 12, 14), QTime(10, 10, 30)); };
        LocalTables tables(m_f->context);
        AppShell shell(m_f->context, *m_access, m_f->dialogs, &tables);
        MainWindow& window = shell.window();
        QStringList menus;
        for (QAction* a : window.menuBar()->actions())
            menus << a->text();
        // The menu bar follows ActionCatalogue's order exactly, with the open menu first; the &
        // marks its keyboard accelerator.
        QCOMPARE(menus, ActionCatalogue::menus());
        QCOMPARE(menus.first(), QStringLiteral("A&brir"));
        QCOMPARE(window.toolBarCommands(),
                 (QStringList{QStringLiteral("actCliente"), QStringLiteral("ActAgenda"), QStringLiteral("actAuditoria"),
                              QStringLiteral("ActSetup"), QStringLiteral("actRelatorios"),
                              QStringLiteral("actPtEnvelope"), QStringLiteral("ActSair")}));
        int separators = 0;
        for (QAction* a : window.toolBar()->actions())
            separators += a->isSeparator() ? 1 : 0;
        // toolBarCommands lists only the seven commands, so the separators are counted separately
        // on the tool bar's own actions.
        QCOMPARE(separators, 6);

        QAction* companies = shell.commands().action(QStringLiteral("ActTabFirmas"));
        QCOMPARE(companies->toolTip(), QStringLiteral("Empresa"));
        QCOMPARE(companies->statusTip(), QStringLiteral("Definir empresas"));
        QCOMPARE(companies->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
        QVERIFY(companies->isEnabled());
        // A command whose window is not part of the program yet.
        QAction* agenda = shell.commands().action(QStringLiteral("ActAgenda"));
        // Commands whose window is missing stay disabled and carry the coming-soon tooltip, but
        // keep their own status tip.
        QVERIFY(!agenda->isEnabled());
        QCOMPARE(agenda->toolTip(), ActionCatalogue::kComingSoon);
        QCOMPARE(agenda->statusTip(), QStringLiteral("Abrir ou Fechar a agenda."));
        // Order matters here. QAction::shortcut returns the first entry of this list, so
        // Ctrl+Alt+E is the primary key and Ctrl+P the extra one.
        QCOMPARE(
            shell.commands().action(QStringLiteral("actPtEnvelope"))->shortcuts(),
            (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E), QKeySequence(Qt::CTRL | Qt::Key_P)}));

        QCOMPARE(window.statusDate(), QStringLiteral("segunda-feira, 14 de dezembro de 2026"));
        // Qt sends this event when a menu item is hovered, so sending it straight to the window
        // takes the same path into the status hint.
        QStatusTipEvent tip(QStringLiteral("Sair do programa."));
        QApplication::sendEvent(&window, &tip);
        QCOMPARE(window.statusHint(), QStringLiteral("Sair do programa."));

        // Help opens at the page of the window in use.
        QCOMPARE(shell.commands().run(QStringLiteral("actAjuda")), CommandRegistry::Outcome::Ran);
        QVERIFY(window.helpWindow());
        // Help opened from the main window lands on the page named after that window.
        QCOMPARE(window.helpWindow()->currentPage(), QStringLiteral("frmPrincipal"));
        // Every listed window must have its help page; QVERIFY2 reports the name of a missing one.
        for (const char* page : {"frmPrincipal", "frmLogin", "frmUsuarios", "frmNovaSenha", "frmSenha", "AboutBox"})
            QVERIFY2(HelpWindow::hasPage(QLatin1String(page)), page);

        QCOMPARE(shell.commands().run(QStringLiteral("actTwitter")), CommandRegistry::Outcome::Ran);
        // This command does nothing but show its offline message.
        QCOMPARE(m_f->prompts.texts().last(), MainWindow::kTwitterOffline);
    }

    void menuLayoutSavedAtExit()
    {
        LocalTables tables(m_f->context);
        // The path is taken before any shell runs, so the same file is checked after the close and
        // after the restore.
        const QString file = m_f->context.paths.menuLayoutFile();
        {
            AppShell shell(m_f->context, *m_access, m_f->dialogs, &tables);
            MainWindow& window = shell.window();
            // A two-command tool bar replaces the default before the close, so the saved file has
            // something other than the default to restore.
            window.setToolBarCommands({QStringLiteral("ActSair"), QStringLiteral("actSenha")});
            QVERIFY(window.close());
        }
        QVERIFY(QFile::exists(file));
        // The first shell's close ended the session, so the second shell needs a new log-in, while
        // the same LocalTables is kept.
        QVERIFY(logInAgain());
        {
            AppShell shell(m_f->context, *m_access, m_f->dialogs, &tables);
            MainWindow& window = shell.window();
            QCOMPARE(window.toolBarCommands(), (QStringList{QStringLiteral("ActSair"), QStringLiteral("actSenha")}));
            // "Original" forgets the saved layout.
            QCOMPARE(shell.commands().run(QStringLiteral("actCorOriginal")), CommandRegistry::Outcome::Ran);
            // Besides the colours, actCorOriginal deletes the layout file and puts the default
            // tool bar back at once, without a restart.
            QVERIFY(!QFile::exists(file));
            QCOMPARE(window.toolBarCommands(), ActionCatalogue::defaultToolBar());
        }
    }

    void automaticStart()
    {
        LocalTables tables(m_f->context);
        AppShell shell(m_f->context, *m_access, m_f->dialogs, &tables);
        QVERIFY(!AutoStart::isOn());
        // Button 1 declines, so automatic start stays off.
        m_f->prompts.answerButton(1); // "Cancelar"
        shell.commands().run(QStringLiteral("actInicioAutomatico"));
        QVERIFY(!AutoStart::isOn());
        m_f->prompts.answerButton(0); // "Sim"
        shell.commands().run(QStringLiteral("actInicioAutomatico"));
        // Agreeing ends with the confirmation about not being the server as the last prompt.
        QCOMPARE(m_f->prompts.texts().last(), MainWindow::kNotServerConfirmation);
        QVERIFY(AutoStart::isOn());
        QFile entry(AutoStart::entryPath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        // The entry starts the program with --home set to this context's home folder in quotes, so
        // a path with spaces stays one argument.
        QVERIFY(text.contains(QStringLiteral("--home \"%1\"").arg(m_f->context.paths.home())));
        shell.commands().run(QStringLiteral("actInicioNormal"));
        // actInicioNormal removes the entry again, so the test leaves automatic start off.
        QVERIFY(!AutoStart::isOn());
    }
};

QUELVO_APP_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
