/*
 * Tests the small shared windows: NewPasswordDialog's checks, labels and upper-case typing;
 * WaitWindow's progress, position and self-deletion; and AboutWindow's texts, splash and two
 * static formatters. Each dialog test builds its own ScriptedPrompts, so refusal messages are
 * recorded instead of shown and can be compared as text. Data-driven tests pair a _data slot that
 * fills the table with a test slot that fetches one row per run.
 */
#include "support/ScriptedPrompts.h"
#include "ui/AboutWindow.h"
#include "ui/NewPasswordDialog.h"
#include "ui/WaitWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

class SharedDialogsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("retype");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Fifteen characters sit on the limit and sixteen go one past it.
        const QString fifteen = QStringLiteral("ABCDEFGHIJKLMNO");
        const QString sixteen = fifteen + QStringLiteral("P");
        QTest::newRow("15 characters accepted") << fifteen << fifteen << true << QString() << QString();
        QTest::newRow("16 characters refused") << sixteen << sixteen << false << "Tamanho máximo de 15 caracteres!"
                                               << "passwordLineEdit";
        QTest::newRow("entries differ") << "SENHA1"
                                        << "SENHA2" << false << "SENHA NÃO CONFERE!"
                                        << "passwordLineEdit";
        // Both entries empty reports the empty password and focuses the first field.
        QTest::newRow("first empty") << ""
                                     << "" << false << "Senha não pode ser nula!"
                                     << "passwordLineEdit";
        // Only the second entry empty gives the same message, but focus goes to the retype field.
        QTest::newRow("second empty") << "SENHA1"
                                      << "" << false << "Senha não pode ser nula!"
                                      << "retypeLineEdit";
    }
    void newPassword()
    {
        QFETCH(QString, password);
        QFETCH(QString, retype);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        ScriptedPrompts prompts;
        NewPasswordDialog dialog(prompts, NewPasswordDialog::kCoordinator, QStringLiteral("DR. JOÃO DA SILVA"));
        dialog.show();
        QCOMPARE(dialog.objectName(), QStringLiteral("frmNovaSenha"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Quelvo"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("nameLabel"))->text(), QStringLiteral("DR. JOÃO DA SILVA"));
        auto* first = dialog.findChild<QLineEdit*>(QStringLiteral("passwordLineEdit"));
        auto* second = dialog.findChild<QLineEdit*>(QStringLiteral("retypeLineEdit"));
        QVERIFY(first && second);
        QCOMPARE(first->echoMode(), QLineEdit::Password);
        first->setText(password);
        second->setText(retype);

        // Runs the dialog's check directly instead of going through a button.
        dialog.tryAccept();

        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        if (accepted) {
            // Accepted entries raise no message, and password() returns what was typed.
            QCOMPARE(prompts.asked().size(), 0);
            QCOMPARE(dialog.password(), password);
            return;
        }
        // A refusal leaves the dialog open for correction.
        QVERIFY(dialog.isVisible());
        // The refusal raises exactly one message, the row's text.
        QCOMPARE(prompts.texts(), QStringList{message});
        // Focus goes to the field that needs correcting.
        QCOMPARE(dialog.focusWidget()->objectName(), focus);
    }

    // The dialog says whose password it defines: "MÉDICO COORDENADOR" only for the coordinator.
    void newPasswordNamesItsOwner_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("name");
        QTest::newRow("coordinator") << NewPasswordDialog::kCoordinator << QStringLiteral("DRA. ANA");
        QTest::newRow("administrator") << NewPasswordDialog::kAdministrator << QStringLiteral("admin");
        QTest::newRow("user") << NewPasswordDialog::kUser << QStringLiteral("Maria");
        QTest::newRow("delete password") << NewPasswordDialog::kDeletePassword << QString();
    }
    void newPasswordNamesItsOwner()
    {
        QFETCH(QString, owner);
        QFETCH(QString, name);
        ScriptedPrompts prompts;
        NewPasswordDialog dialog(prompts, owner, name);
        // Shown first, because a label reports isVisible false until its window is shown.
        dialog.show();
        QStringList shown;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            if (label->isVisible())
                shown << label->text();
        QVERIFY(shown.contains(QStringLiteral("DEFINIR A SENHA")));
        // The owner constant is itself the text of a visible label.
        QVERIFY(shown.contains(owner));
        // The coordinator text appears only for the coordinator owner.
        QCOMPARE(shown.contains(NewPasswordDialog::kCoordinator), owner == NewPasswordDialog::kCoordinator);
        // The name label is hidden when no name is given, as for the delete password.
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("nameLabel"))->isVisible(), !name.isEmpty());
        if (!name.isEmpty())
            QVERIFY(shown.contains(name));
    }

    void newPasswordIsTypedInUpperCase()
    {
        ScriptedPrompts prompts;
        NewPasswordDialog dialog(prompts, NewPasswordDialog::kUser, QString());
        dialog.show();
        auto* first = dialog.findChild<QLineEdit*>(QStringLiteral("passwordLineEdit"));
        // Lower-case key presses arrive in the field as capitals; digits are unchanged.
        QTest::keyClicks(first, QStringLiteral("abc1"));
        QCOMPARE(first->text(), QStringLiteral("ABC1"));
    }

    void waitWindowSteps_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("advances");
        QTest::addColumn<int>("position");
        QTest::newRow("nothing yet") << 100 << 1 << 0 << 0;
        QTest::newRow("three steps of ten") << 100 << 10 << 3 << 30;
        QTest::newRow("one per job") << 7 << 1 << 7 << 7;
        // Five advances of 4 on a maximum of 10 would reach 20; the position stops at 10.
        QTest::newRow("never past the maximum") << 10 << 4 << 5 << 10;
    }
    void waitWindowSteps()
    {
        QFETCH(int, maximum);
        QFETCH(int, step);
        QFETCH(int, advances);
        QFETCH(int, position);
        QWidget owner;
        owner.setGeometry(100, 80, 800, 600);
        owner.show();
        // Held in a QPointer because the window is deleted after closing, which the end of the
        // test checks.
        QPointer<WaitWindow> wait = WaitWindow::open(&owner, maximum, step);
        QCOMPARE(wait->objectName(), QStringLiteral("frmAguarde"));
        QCOMPARE(wait->text(), QStringLiteral("Aguarde, processando dados..."));
        QVERIFY(wait->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(wait->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(wait->isVisible());
        // Centred on the owner within two pixels, allowing for rounded halves.
        QVERIFY((wait->geometry().center() - owner.geometry().center()).manhattanLength() <= 2);
        for (int i = 0; i < advances; ++i)
            wait->advance();
        QCOMPARE(wait->position(), position);
        QCOMPARE(wait->findChild<QProgressBar*>(QStringLiteral("progressBar"))->value(), position);
        QCOMPARE(wait->findChild<QProgressBar*>(QStringLiteral("progressBar"))->maximum(), maximum);

        wait->close();
        // The deletion is deferred, so posted deferred deletes are run here before the pointer is
        // checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(wait.isNull());
    }

    void aboutWindowTexts()
    {
        AboutWindow about;
        QCOMPARE(about.objectName(), QStringLiteral("AboutBox"));
        QCOMPARE(about.windowTitle(), QStringLiteral("Q U E L V O"));
        const QString version = about.findChild<QLabel*>(QStringLiteral("versionLabel"))->text();
        // The version label is built from the four build macros; the pattern below then checks
        // that each part is a number.
        QCOMPARE(version, QStringLiteral("QuelvoMax %1.%2.%3.%4")
                              .arg(QUELVO_VERSION_MAJOR)
                              .arg(QUELVO_VERSION_MINOR)
                              .arg(QUELVO_VERSION_PATCH)
                              .arg(QUELVO_VERSION_TWEAK));
        QVERIFY(QRegularExpression(QStringLiteral("^QuelvoMax \\d+\\.\\d+\\.\\d+\\.\\d+$")).match(version).hasMatch());
        const QString memory = about.findChild<QLabel*>(QStringLiteral("memoryLabel"))->text();
        // Memory is shown in KB with a dot every three digits, e.g. "1.000 KB".
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{1,3}(\\.\\d{3})* KB$")).match(memory).hasMatch(),
                 qPrintable(memory));
        QVERIFY(!about.findChild<QLabel*>(QStringLiteral("osLabel"))->text().isEmpty());
        // Created as the splash; the about action clears the status line.
        QCOMPARE(about.statusText(), QStringLiteral("Aguarde!   Atualizando tabelas locais."));
        // Clearing the status also empties the status label.
        about.setStatusText(QString());
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("statusLabel"))->text(), QString());
    }

    void splashShowsItsCaptionAndFreesItself()
    {
        // The splash takes the program path as its title.
        QPointer<AboutWindow> splash = AboutWindow::showSplash(QStringLiteral("/opt/quelvo/bin/quelvo"));
        QVERIFY(splash->isVisible());
        QCOMPARE(splash->windowTitle(), QStringLiteral("/opt/quelvo/bin/quelvo"));
        QCOMPARE(splash->statusText(), AboutWindow::kSplashStatus);
        splash->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Like the wait window, the splash is deleted after closing, once deferred deletes run.
        QVERIFY(splash.isNull());
    }

    void memoryFormat_data()
    {
        QTest::addColumn<qint64>("kilobytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("below a thousand") << qint64(999) << "999 KB";
        QTest::newRow("thousands") << qint64(1000) << "1.000 KB";
        // No unit change at any size: 16384000 prints as "16.384.000 KB".
        QTest::newRow("sixteen gigabytes") << qint64(16384000) << "16.384.000 KB";
    }
    void memoryFormat()
    {
        QFETCH(qint64, kilobytes);
        QFETCH(QString, text);
        QCOMPARE(AboutWindow::formatMemory(kilobytes), text);
    }

    void operatingSystemLine_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("build");
        QTest::addColumn<QString>("servicePack");
        QTest::addColumn<QString>("line");
        // Major 4 and minor 10 are passed by the test, giving "4.10". The 9x family prints only
        // the build's low word, while NT prints it whole; 0x10000 is chosen so that a cut would
        // give 0 instead of 65536. A service pack follows ": " unchanged, spaces included, so " A
        // " gives ":  A )", and an empty one drops the colon. Other families get only the name and
        // version.
        const int w9x = int(AboutWindow::OsFamily::Windows9x);
        const int nt = int(AboutWindow::OsFamily::WindowsNT);
        QTest::newRow("9x keeps the low word") << w9x << "Windows" << 0x040A08AE << " A "
                                               << "Windows 4.10 (Build 2222:  A )";
        QTest::newRow("9x without service pack") << w9x << "Windows" << 0x040A08AE << ""
                                                 << "Windows 4.10 (Build 2222)";
        QTest::newRow("NT with service pack") << nt << "Windows NT" << 2600 << "Service Pack 3"
                                              << "Windows NT 4.10 (Build 2600: Service Pack 3)";
        QTest::newRow("NT full build number") << nt << "Windows NT" << 0x10000 << ""
                                              << "Windows NT 4.10 (Build 65536)";
        QTest::newRow("other platform") << int(AboutWindow::OsFamily::Other) << "Linux" << 9 << "x"
                                        << "Linux 4.10";
    }
    void operatingSystemLine()
    {
        QFETCH(int, family);
        QFETCH(QString, name);
        QFETCH(int, build);
        QFETCH(QString, servicePack);
        QFETCH(QString, line);
        QCOMPARE(AboutWindow::formatOperatingSystem(static_cast<AboutWindow::OsFamily>(family), name, 4, 10, build,
                                                    servicePack),
                 line);
    }
};

QTEST_MAIN(SharedDialogsTest)
#include "SharedDialogsTest.moc"
