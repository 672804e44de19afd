#pragma once

// Shared pieces of the application tests: answers for the log-in window and the
// new-password dialog, a test home folder with its own settings, and a main() that keeps
// the tests away from the real user's settings.

#include "app/AccessControl.h"
#include "app/ShellDialogs.h"
#include "core/AppContext.h"
#include "core/BrazilianLocale.h"
#include "data/Database.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QList>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace quelvo::test {

// Answers queued ahead for the log-in window and the new-password dialog.
class ScriptedShellDialogs : public ShellDialogs
{
public:
    void answerLogIn(const QString& login, const QString& password) { m_logins << LoginCredentials{login, password}; }
    void cancelLogIn() { m_logins << std::nullopt; }
    void answerNewPassword(const std::optional<QString>& password) { m_passwords << password; }

    std::optional<LoginCredentials> logIn(const QString&) override
    {
        ++logInsAsked;
        return m_logins.isEmpty() ? std::nullopt : m_logins.takeFirst();
    }
    std::optional<QString> newPassword(const QString& owner, const QString& name) override
    {
        newPasswordOwners << owner;
        newPasswordsAsked << name;
        return m_passwords.isEmpty() ? std::nullopt : m_passwords.takeFirst();
    }

    int logInsAsked = 0;
    QStringList newPasswordOwners;
    QStringList newPasswordsAsked;

private:
    QList<std::optional<LoginCredentials>> m_logins;
    QList<std::optional<QString>> m_passwords;
};

// A database copy, a home folder and a context wired to them and to scripted answers.
struct AppFixture
{
    AppFixture() : context(HomePaths(home.path()))
    {
        context.prompts = &prompts;
        db = testDb.connect();
        context.database = db.get();
        context.paths.ensureFolders();
    }

    bool isValid() const { return testDb.isValid() && db && home.isValid(); }

    // Creates the administrator with `password` (first start) and logs in as it.
    bool logInAsAdmin(AccessControl& access, const QString& password = QStringLiteral("ADMIN1"))
    {
        dialogs.answerNewPassword(password);
        auto created = access.ensureAdministrator();
        if (!created || !created.value())
            return false;
        dialogs.answerLogIn(QStringLiteral("admin"), password);
        return access.logIn();
    }

    TestDatabase testDb;
    QTemporaryDir home;
    std::unique_ptr<Database> db;
    ScriptedPrompts prompts;
    ScriptedShellDialogs dialogs;
    AppContext context;
};

// Forgets what the workstation settings hold.
inline void clearWorkstationSettings()
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QuelvoMax"),
                       QStringLiteral("Quelvo"));
    settings.clear();
    settings.sync();
}

} // namespace quelvo::test

// main() of an application test: a temporary HOME and XDG_CONFIG_HOME and Qt's test mode
// for standard paths, set before anything reads a setting.
#define QUELVO_APP_TEST_MAIN(TestClass)                                                                                \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        QTemporaryDir userHome;                                                                                        \
        qputenv("HOME", QFile::encodeName(userHome.path()));                                                           \
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(QDir(userHome.path()).filePath(QStringLiteral(".config"))));      \
        qunsetenv("QUELVO_HOME");                                                                                      \
        qunsetenv("QUELVO_ADMIN_PASSWORD");                                                                            \
        qunsetenv("QUELVO_ADMIN_EMAIL");                                                                               \
        qunsetenv("QUELVO_DELETE_PASSWORD");                                                                           \
        QStandardPaths::setTestModeEnabled(true);                                                                      \
        QApplication app(argc, argv);                                                                                  \
        QCoreApplication::setOrganizationName(QStringLiteral("QuelvoMax"));                                            \
        QCoreApplication::setApplicationName(QStringLiteral("Quelvo"));                                                \
        quelvo::installBrazilianLocale();                                                                              \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
