/*
 * Tests SetupWindow as a whole: its page tree, which pages are enabled or reachable under a user's
 * rights, the coordinator page's session switches, password prompts, delete confirmation, choosing
 * this workstation's coordinator and examiner, and the sealed SMTP password. It builds its own
 * AppContext over a TestDatabase connection and a temporary home, whose ini file names the
 * database. Dialogs are driven through ScriptedPrompts, and each answer must be queued before the
 * action that asks. init clears prompts, rights, session and the coordinator tables before each
 * test. cleanup deletes the window through a QPointer, so a test may delete it earlier itself.
 */
#include "companies/SetupWindow.h"
#include "companies/CoordinatorModule.h"
#include "companies/CoordinatorPage.h"
#include "companies/SecretBox.h"
#include "core/AppContext.h"
#include "core/Rights.h"
#include "data/Database.h"
#include "data/PasswordHash.h"
#include "data/RecordSet.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace quelvo;
using namespace quelvo::test;

namespace {

// The rights of a user who was granted exactly these commands.
class GrantedRights : public Rights
{
public:
    // Only the commands listed here are allowed; an empty set denies every command.
    QSet<QString> granted;
    bool allows(const QString& command) const override { return granted.contains(command); }
};

// A page of a later part of the program, so that every page of the tree can be chosen.
class PlainPage : public SetupPage
{
public:
    // This page has no record set, is never editing, and its save always succeeds; every other
    // override does nothing.
    RecordSet* recordSet() const override { return nullptr; }
    bool isEditing() const override { return false; }
    void newRecord() override {}
    void deleteRecord() override {}
    bool save() override { return true; }
    void cancel() override {}
};

} // namespace

class SetupWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_settingsDir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
        QVERIFY2(m_testDb.isValid(), qPrintable(m_testDb.error()));
        // The connection is owned by m_db; the context only borrows its pointer.
        m_db = m_testDb.connect();
        QVERIFY(m_db);
        QVERIFY(m_home.isValid());
        // The context keeps a pointer to m_prompts. m_prompts is declared before m_context, so it
        // is destroyed after it.
        m_context = std::make_unique<AppContext>(HomePaths(m_home.path()), &m_prompts);
        m_context->database = m_db.get();
        QFile ini(m_context->paths.iniFile());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The ini section names the database. choosingPhysiciansFillsSession later builds its
        // SecretBox from this same file.
        ini.write("[DATABASE]\r\nCAMINHO=QUELVOMAX.FDB\r\n");
    }

    void init()
    {
        m_prompts.clear();
        // Rights are reset here so that a test failing before its own reset leaves no pointer to a
        // finished local GrantedRights.
        m_context->rights = nullptr;
        m_context->session = Session{};
        // Rows carrying a COORDENADORID are deleted before the COORDENADOR rows themselves.
        for (const char* table : {"EXAMINADOR", "AUDITORIA", "COORDENADOR"})
            QVERIFY(m_db->exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
    }

    // If the test already deleted the window, the QPointer is null and this delete does nothing.
    void cleanup() { delete m_window.data(); }

    void pagesAndWarning()
    {
        SetupWindow* w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("Q U E L V O \\ Setup"));
        // Eight top-level items appear, in the order of kPageNames.
        QCOMPARE(w->tree()->topLevelItemCount(), 8);
        for (int i = 0; i < 8; ++i) {
            QTreeWidgetItem* item = w->tree()->topLevelItem(i);
            QCOMPARE(item->text(0), SetupWindow::kPageNames[i]);
            // With no rights object and no extra pages, only these four pages are enabled.
            // selectPage also refuses the other four.
            const bool available = i == SetupWindow::Aviso || i == SetupWindow::Empresas || i == SetupWindow::Riscos ||
                                   i == SetupWindow::Coordenador;
            QCOMPARE(item->flags().testFlag(Qt::ItemIsEnabled), available);
            QCOMPARE(w->selectPage(i), available);
        }
        QCOMPARE(SetupWindow::kPageNames.indexOf(QStringLiteral("Coordenador")), 5);
        QCOMPARE(
            w->findChild<QLabel*>(QStringLiteral("avisoLabel"))->text(),
            QStringLiteral("   Modificar os ajustes do programa deverá ser \nfeito apenas pelo médico coordenador ou\n"
                           "o administrador da sua rede. \n\n   Leia o arquivo de ajuda antes."));
        auto* backup = w->findChild<QWidget*>(QStringLiteral("backupPage"));
        // The backup page is present but disabled, and it shows only the not-yet-available label.
        QVERIFY(!backup->isEnabled());
        QCOMPARE(backup->findChild<QLabel*>()->text(), QStringLiteral("Esta página ainda não está disponível."));
        // The warning page has no record set: only "Fechar" works.
        QVERIFY(w->selectPage(SetupWindow::Aviso));
        QVERIFY(!w->actNovo()->isEnabled() && !w->actDeleta()->isEnabled() && !w->actSalva()->isEnabled());
        QVERIFY(w->actFecha()->isEnabled());
        QCOMPARE(w->actFecha()->statusTip(), QStringLiteral("Fechar Setup"));
    }

    // The boxes set the session's switches when a coordinator's row is shown and at every
    // tick; leaving the page with "Não" drops the tick and the switch follows.
    void auditBoxesSetSessionSwitches()
    {
        insertCoordinator(1, QStringLiteral("DR. UM"));
        // The flags are given in the order agenda, cadastro, trabalho, emo, which is the order
        // switches() returns.
        insertAudit(1, QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("Y"));
        insertCoordinator(2, QStringLiteral("DR. DOIS"));
        insertAudit(2, QStringLiteral("N"), QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("N"));
        insertCoordinator(3, QStringLiteral("DR. TRES")); // no audit row yet

        SetupWindow* w = open();
        QSignalSpy sessionSpy(w, &SetupWindow::sessionChanged);
        const Session& s = m_context->session;
        // Before the coordinator page is chosen, the session already holds the flags of the first
        // row shown, coordinator 1: Y N N Y gives true, false, false, true.
        QCOMPARE(switches(), QList<bool>({true, false, false, true}));
        QVERIFY(w->selectPage(SetupWindow::Coordenador));
        QVERIFY(w->findChild<QCheckBox*>(QStringLiteral("emoCheckBox"))->isChecked());

        // Coordinator 2 (N Y N N) is shown next, and only the cadastro switch stays on.
        w->actProximo()->trigger();
        QCOMPARE(switches(), QList<bool>({false, true, false, false}));
        QVERIFY(sessionSpy.count() > 0);
        // Coordinator 3 has no audit row, so every switch is off.
        w->actProximo()->trigger();
        QCOMPARE(switches(), QList<bool>({false, false, false, false}));

        // A tick on a coordinator without an audit row creates it and switches at once.
        w->findChild<QCheckBox*>(QStringLiteral("trabalhoCheckBox"))->click();
        QVERIFY(s.lblTrabalho);
        // During an edit the title gains the page name, Salva is enabled, and Novo and Fecha are
        // disabled.
        QCOMPARE(w->windowTitle(), QStringLiteral("Q U E L V O \\ Setup \\ Coordenador"));
        QVERIFY(w->actSalva()->isEnabled() && !w->actNovo()->isEnabled() && !w->actFecha()->isEnabled());

        // Button 1 is queued before the page is left, because leaving with an edit pending asks
        // whether to save.
        m_prompts.answerButton(1); // "Não": the change is dropped
        QVERIFY(w->selectPage(SetupWindow::Aviso));
        QCOMPARE(m_prompts.asked().last().title, QStringLiteral("AVISO\\Setup"));
        QCOMPARE(m_prompts.asked().last().text, QStringLiteral("Deseja Salvar as alterações efetuadas?"));
        QVERIFY(!s.lblTrabalho);
        QCOMPARE(w->windowTitle(), QStringLiteral("Q U E L V O \\ Setup"));

        // Ticked and saved: stored as 'Y' and still on after Setup is gone.
        QVERIFY(w->selectPage(SetupWindow::Coordenador));
        w->findChild<QCheckBox*>(QStringLiteral("agendaCheckBox"))->click();
        // Coordinator 3 has no password, so saving asks for a new one. The cancelled answer still
        // lets the audit row be stored.
        m_prompts.answerNext(QVariant()); // the new-password dialog, cancelled
        w->actSalva()->trigger();
        QCOMPARE(auditRow(3), QStringLiteral("YNNN"));
        delete w;
        // The window is gone, yet the switch stays on because it follows the stored row.
        QCOMPARE(switches(), QList<bool>({true, false, false, false}));
    }

    void saveAsksNewPasswordWhenEmpty_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("expected"); // the password the stored hash verifies, empty = none stored
        // The spaces around the typed password are trimmed before it is hashed.
        QTest::newRow("typed") << QVariant(QStringLiteral("  SEGREDO ")) << QStringLiteral("SEGREDO");
        // A null answer cancels the dialog. The row is saved anyway, with SENHA left empty.
        QTest::newRow("cancelled") << QVariant() << QString();
    }

    void saveAsksNewPasswordWhenEmpty()
    {
        QFETCH(QVariant, answer);
        QFETCH(QString, expected);
        SetupWindow* w = open();
        QVERIFY(w->selectPage(SetupWindow::Coordenador));
        w->actNovo()->trigger();
        // Typing into the new row's name field puts the page in edit, which Salva then writes.
        QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("nameLineEdit")), QStringLiteral("DR. NOVO"));
        QVERIFY(w->coordinatorPage()->isEditing());
        m_prompts.answerNext(answer);
        w->actSalva()->trigger();

        QCOMPARE(m_prompts.asked().size(), 1);
        QCOMPARE(m_prompts.asked().first().kind, QStringLiteral("password"));
        QVERIFY(!w->coordinatorPage()->isEditing());
        auto row = m_db->exec(QStringLiteral("SELECT NOME, SENHA FROM COORDENADOR"));
        QVERIFY(row && row.value().next());
        QCOMPARE(row.value().value(0).toString(), QStringLiteral("DR. NOVO"));
        const QString stored = row.value().value(1).toString();
        if (expected.isEmpty()) {
            QVERIFY(stored.isEmpty());
        } else {
            // The stored value is a hash and verifies against the trimmed password, never the raw
            // text.
            QVERIFY(PasswordHash::isHash(stored));
            QVERIFY(PasswordHash::verify(stored, expected));
            // With a password stored, the next save does not ask again.
            m_prompts.clear();
            QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("crmLineEdit")), QStringLiteral("12345"));
            w->actSalva()->trigger();
            QVERIFY(m_prompts.asked().isEmpty());
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT CRM FROM COORDENADOR")).value().toString(),
                     QStringLiteral("12345"));
        }
    }

    void deleteAsksConfirmation_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("remaining");
        // Button 0 is OK and deletes the coordinator; button 1 is Cancelar and keeps it.
        QTest::newRow("OK") << 0 << 0;
        QTest::newRow("Cancelar") << 1 << 1;
    }

    void deleteAsksConfirmation()
    {
        QFETCH(int, button);
        QFETCH(int, remaining);
        insertCoordinator(7, QStringLiteral("DR. SETE"));
        insertAudit(7, QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"));
        insertExaminer(70, 7, QStringLiteral("DRA. A"), QStringLiteral("1"));
        insertExaminer(71, 7, QStringLiteral("DR. B"), QStringLiteral("2"));
        SetupWindow* w = open();
        QVERIFY(w->selectPage(SetupWindow::Coordenador));
        m_prompts.answerButton(button);
        w->actDeleta()->trigger();

        QCOMPARE(m_prompts.asked().size(), 1);
        QCOMPARE(m_prompts.asked().first().text, QStringLiteral("Deseja excluir este item?"));
        QCOMPARE(m_prompts.asked().first().buttons, QStringList({QStringLiteral("OK"), QStringLiteral("Cancelar")}));
        QCOMPARE(count(QStringLiteral("COORDENADOR")), remaining);
        // The examiners and the audit row go or stay with their coordinator, so twice the
        // remaining count of examiners is expected.
        QCOMPARE(count(QStringLiteral("EXAMINADOR")), 2 * remaining);
        QCOMPARE(count(QStringLiteral("AUDITORIA")), remaining);
        QVERIFY(!w->coordinatorPage()->isEditing());
    }

    // "Coordenador" and "Examinador" make the shown physicians this workstation's: the
    // session takes their data (the mail settings too, the port as an integer text and the
    // SMTP password still sealed), and a warning names them.
    void choosingPhysiciansFillsSession()
    {
        auto box = SecretBox::fromIni(m_context->paths.iniFile(), true);
        QVERIFY(box);
        // This sealed text is stored as SENHASMTP, and the session must keep it sealed, not
        // opened.
        const QString sealed = box.value().seal(QStringLiteral("correio"));
        const QString password = PasswordHash::hash(QStringLiteral("QUATRO"));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO COORDENADOR (COORDENADORID, NOME, CRM, FIRMA, CIDADE, ESTADO, "
                                          "CEP, EMAIL, SMTP, PORTA, USUARIO, SENHASMTP, SENHA) "
                                          "VALUES (4, 'DR. QUATRO', '4444', 'CLÍNICA Q', 'Campinas', 'SP', "
                                          "'13.000-000', 'q@q.br', 'smtp.q.br', 587, 'q', ?, ?)"),
                           {sealed, password}));
        insertExaminer(40, 4, QStringLiteral("DRA. PRIMEIRA"), QStringLiteral("401"));
        insertExaminer(41, 4, QStringLiteral("DR. SEGUNDO"), QStringLiteral("402"));
        SetupWindow* w = open();
        QVERIFY(w->selectPage(SetupWindow::Coordenador));

        // The chosen coordinator's password is queued before the button is clicked, because
        // choosing asks for it.
        m_prompts.answerNext(QStringLiteral("QUATRO")); // the chosen coordinator's password
        w->findChild<QPushButton*>(QStringLiteral("coordenadorPushButton"))->click();
        const Session& s = m_context->session;
        QCOMPARE(m_prompts.asked().first().kind, QStringLiteral("password"));
        QCOMPARE(s.L_CoordenadorID, QStringLiteral("4"));
        // The session keeps the stored hash, not the typed password.
        QCOMPARE(s.lblSenhaCoordenador, password);
        QCOMPARE(s.L_Coordenador, QStringLiteral("DR. QUATRO"));
        QCOMPARE(s.L_CoordenadorFirma, QStringLiteral("CLÍNICA Q"));
        // The city is uppercased in lbl_Cidade, but L_Endereco joins CEP, city and state as
        // stored, with " - " between them.
        QCOMPARE(s.lbl_Cidade, QStringLiteral("CAMPINAS"));
        QCOMPARE(s.L_Endereco, QStringLiteral("13.000-000 - Campinas - SP"));
        QCOMPARE(s.l_CoordenadorEmail, QStringLiteral("q@q.br"));
        QCOMPARE(s.lblSMTP, QStringLiteral("smtp.q.br"));
        // The integer column PORTA reaches the session as the text "587".
        QCOMPARE(s.lblPortaSMTP, QStringLiteral("587"));
        QCOMPARE(s.lblUSUARIO, QStringLiteral("q"));
        QCOMPARE(s.lblSENHASMPT, sealed);
        QCOMPARE(m_prompts.asked().last().text,
                 QStringLiteral("DR. QUATRO foi selecionado como COORDENADOR do PCMSO."));

        // Row 1 is the second examiner inserted, DR. SEGUNDO.
        QVERIFY(w->coordinatorModule()->examiners()->moveTo(1));
        w->findChild<QPushButton*>(QStringLiteral("examinadorPushButton"))->click();
        QCOMPARE(s.L_Examinador, QStringLiteral("DR. SEGUNDO"));
        QCOMPARE(s.L_ExaminadorID, QStringLiteral("41"));
        QCOMPARE(s.L_ExaminadorCRM, QStringLiteral("402"));
        // L_CRM takes the coordinator's CRM 4444, while the examiner's 402 goes to
        // L_ExaminadorCRM.
        QCOMPARE(s.L_CRM, QStringLiteral("4444"));
        QCOMPARE(m_prompts.asked().last().text, QStringLiteral("DR. SEGUNDO é o EXAMINADOR nesta máquina."));
    }

    // A coordinator without a password gets one before he can be chosen; without it he is not.
    void coordinatorWithoutPasswordGetsOneWhenChosen_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::newRow("defined") << QVariant(QStringLiteral("NOVA"));
        QTest::newRow("cancelled") << QVariant();
    }
    void coordinatorWithoutPasswordGetsOneWhenChosen()
    {
        QFETCH(QVariant, answer);
        insertCoordinator(6, QStringLiteral("DR. SEIS"));
        SetupWindow* w = open();
        QVERIFY(w->selectPage(SetupWindow::Coordenador));
        m_prompts.answerNext(answer);
        w->findChild<QPushButton*>(QStringLiteral("coordenadorPushButton"))->click();
        const QString stored =
            m_db->scalar(QStringLiteral("SELECT SENHA FROM COORDENADOR WHERE COORDENADORID = 6")).value().toString();
        const Session& s = m_context->session;
        // When cancelled, the last prompt is the password-required notice, the session is not set,
        // and SENHA stays empty.
        if (answer.isNull()) {
            QCOMPARE(m_prompts.texts().last(), CoordinatorPage::kPasswordRequired);
            QVERIFY(s.L_CoordenadorID.isEmpty());
            QVERIFY(stored.isEmpty());
        } else {
            QVERIFY(PasswordHash::verify(stored, QStringLiteral("NOVA")));
            QCOMPARE(s.L_CoordenadorID, QStringLiteral("6"));
            // The session holds the newly stored hash, compared after trimming.
            QCOMPARE(s.lblSenhaCoordenador, stored.trimmed());
        }
    }

    // Each page carries its own right, whatever opened the window.
    void pagesFollowRights_data()
    {
        QTest::addColumn<QStringList>("granted");
        QTest::addColumn<QList<int>>("reachable");
        // Aviso is reachable with any rights. ActCoordenador alone adds only Coordenador.
        QTest::newRow("only Coordenador") << QStringList{QStringLiteral("ActCoordenador")}
                                          << QList<int>{SetupWindow::Aviso, SetupWindow::Coordenador};
        QTest::newRow("only Setup") << QStringList{QStringLiteral("ActSetup")}
                                    << QList<int>{SetupWindow::Aviso,    SetupWindow::Backup,
                                                  SetupWindow::Empresas, SetupWindow::GerenciarArquivos,
                                                  SetupWindow::Riscos,   SetupWindow::Tabelas};
        // ActSetup reaches every page but Coordenador and Tela, and ActTelas adds Tela.
        QTest::newRow("Setup and Telas") << QStringList{QStringLiteral("ActSetup"), QStringLiteral("ActTelas")}
                                         << QList<int>{SetupWindow::Aviso,    SetupWindow::Backup,
                                                       SetupWindow::Empresas, SetupWindow::GerenciarArquivos,
                                                       SetupWindow::Riscos,   SetupWindow::Tabelas,
                                                       SetupWindow::Tela};
    }
    void pagesFollowRights()
    {
        QFETCH(QStringList, granted);
        QFETCH(QList<int>, reachable);
        GrantedRights rights;
        rights.granted = QSet<QString>(granted.begin(), granted.end());
        m_context->rights = &rights;
        SetupWindow* w = open();
        // Every page from Backup on, except Coordenador, gets a PlainPage, so rights alone decide
        // what is reachable.
        for (int page = SetupWindow::Backup; page < SetupWindow::PageCount; ++page)
            if (page != SetupWindow::Coordenador)
                w->setPage(page, new PlainPage);
        for (int page = 0; page < SetupWindow::PageCount; ++page) {
            // A page the rights refuse is hidden in the tree, and selectPage refuses it.
            QCOMPARE(w->tree()->topLevelItem(page)->isHidden(), !reachable.contains(page));
            QCOMPARE(w->selectPage(page), reachable.contains(page));
            // The test returns to Aviso after each check, so the next selectPage starts from the
            // same page.
            QVERIFY(w->selectPage(SetupWindow::Aviso));
        }
        // The window is deleted before the local rights go out of scope, and the pointer is
        // cleared after.
        delete w;
        m_context->rights = nullptr;
    }

    // When the user's rights change, a page he may no longer open is left, its edit dropped.
    void pageLeftWhenItsRightGoes()
    {
        insertCoordinator(8, QStringLiteral("DR. OITO"));
        GrantedRights rights;
        rights.granted = {QStringLiteral("ActSetup"), QStringLiteral("ActCoordenador")};
        m_context->rights = &rights;
        SetupWindow* w = open();
        QVERIFY(w->selectPage(SetupWindow::Coordenador));
        // Typing a CRM puts coordinator 8 in edit, and that edit is never saved.
        QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("crmLineEdit")), QStringLiteral("888"));
        QVERIFY(w->coordinatorPage()->isEditing());
        rights.granted = {QStringLiteral("ActSetup")};
        // Rights are read again here. The open Coordenador page is now refused, so the window
        // falls back to Aviso.
        w->applyRights();
        QCOMPARE(w->currentPage(), int(SetupWindow::Aviso));
        QVERIFY(w->tree()->topLevelItem(SetupWindow::Coordenador)->isHidden());
        QVERIFY(!w->coordinatorPage()->isEditing());
        // The dropped edit wrote nothing, and no save question was asked.
        QVERIFY(m_db->scalar(QStringLiteral("SELECT CRM FROM COORDENADOR WHERE COORDENADORID = 8")).value().isNull());
        QVERIFY(m_prompts.asked().isEmpty());
        delete w;
        m_context->rights = nullptr;
    }

    // The SMTP password field never shows what is stored; it only says that there is one.
    void smtpPasswordNeverShown()
    {
        insertCoordinator(5, QStringLiteral("DR. CINCO"));
        // A login password is stored first, so the save below does not ask for a new one.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE COORDENADOR SET SENHA = ? WHERE COORDENADORID = 5"),
                           {PasswordHash::hash(QStringLiteral("X"))}));
        SetupWindow* w = open();
        QVERIFY(w->selectPage(SetupWindow::Coordenador));
        auto* edit = w->findChild<QLineEdit*>(QStringLiteral("senhaSmtpLineEdit"));
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        // With no SMTP password stored, the field is empty and has no placeholder.
        QVERIFY(edit->placeholderText().isEmpty());
        QTest::keyClicks(edit, QStringLiteral("abc"));
        w->actSalva()->trigger();
        const QString stored = m_db->scalar(QStringLiteral("SELECT SENHASMTP FROM COORDENADOR")).value().toString();
        // The typed SMTP password is stored sealed.
        QVERIFY(SecretBox::isSealed(stored));
        // After saving, the field is emptied, and only its placeholder says that a password is
        // stored.
        QVERIFY(edit->text().isEmpty());
        QCOMPARE(edit->placeholderText(), CoordinatorPage::kSmtpPasswordStored);
    }

private:
    SetupWindow* open()
    {
        // The window is kept in m_window so that cleanup deletes it even if the test stops early.
        m_window = new SetupWindow(*m_context);
        // New-password dialogs go to m_prompts, so answers queued with answerNext reach them.
        m_window->setNewPasswordAsker([this](const QString& name) {
            return m_prompts.password({QStringLiteral("Quelvo"), QStringLiteral("DEFINIR A SENHA"), name,
                                       QStringLiteral("Senha:"), QStringLiteral("ESC para cancelar"), true});
        });
        return m_window;
    }

    QList<bool> switches() const
    {
        const Session& s = m_context->session;
        // The order is agenda, cadastro, trabalho, emo, matching the insertAudit arguments.
        return {s.lblAgenda, s.lblCliente, s.lblTrabalho, s.lblEMO};
    }

    void insertCoordinator(int id, const QString& name)
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO COORDENADOR (COORDENADORID, NOME) VALUES (?, ?)"), {id, name}));
    }

    void insertAudit(int id, const QString& agenda, const QString& cadastro, const QString& trabalho,
                     const QString& emo)
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO AUDITORIA (COORDENADORID, AGENDA, CADASTRO, TRABALHO, EMO) "
                                          "VALUES (?, ?, ?, ?, ?)"),
                           {id, agenda, cadastro, trabalho, emo}));
    }

    void insertExaminer(int id, int coordinator, const QString& name, const QString& crm)
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO EXAMINADOR (EXAMINADORID, EXAMINADOR, CRM, COORDENADORID) "
                                          "VALUES (?, ?, ?, ?)"),
                           {id, name, crm, coordinator}));
    }

    QString auditRow(int id) const
    {
        auto q = m_db->exec(
            QStringLiteral("SELECT AGENDA || CADASTRO || TRABALHO || EMO FROM AUDITORIA WHERE COORDENADORID = ?"),
            {id});
        if (!q || !q.value().next())
            return {};
        return q.value().value(0).toString().remove(QLatin1Char(' '));
    }

    int count(const QString& table) const
    {
        // The table name is placed into the SQL directly, so only fixed table names are passed.
        return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).value().toInt();
    }

    QTemporaryDir m_settingsDir;
    TestDatabase m_testDb;
    // Declared after m_testDb, so this connection is destroyed before the TestDatabase it opened.
    std::unique_ptr<Database> m_db;
    QTemporaryDir m_home;
    ScriptedPrompts m_prompts;
    // Declared after m_db and m_prompts, so the context is destroyed before the connection and the
    // prompts it points at.
    std::unique_ptr<AppContext> m_context;
    // A QPointer becomes null when its window is deleted, so cleanup never deletes a window twice.
    QPointer<SetupWindow> m_window;
};

QTEST_MAIN(SetupWindowTest)
#include "SetupWindowTest.moc"
