// quelvo-bench-login: the log-in's answer for an unknown login next to a wrong password of a
// known login (and the right one). The two refusals must cost the same, so that the time of
// the answer does not tell which logins exist.
//
//   quelvo-bench-login <database> [runs]     (a scratch copy: a user "bench" is written to it)

#include "Measurement.h"
#include "app/AccessControl.h"
#include "app/ShellDialogs.h"
#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/Database.h"
#include "data/DatabaseSettings.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace quelvo;
using namespace quelvo::bench;

namespace {

// Flushes after each line, so the report shows every line as soon as it is written. This holds
// also when the output goes to a file or a pipe, where stdout is buffered.
void out(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Answers every dialog with no value, as if cancelled, so no log-in or new password comes from a
// user during the runs.
class NoDialogs : public ShellDialogs
{
public:
    std::optional<LoginCredentials> logIn(const QString&) override { return std::nullopt; }
    std::optional<QString> newPassword(const QString&, const QString&) override { return std::nullopt; }
};

// Gives every prompt an empty answer at once: -1 for a question, no text, password or colour, and
// empty file names, so no call waits for a person.
class NoPrompts : public Prompts
{
public:
    int ask(const MessageRequest&) override { return -1; }
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> password(const PasswordRequest&) override { return std::nullopt; }
    std::optional<QColor> colour(const QColor&) override { return std::nullopt; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: quelvo-bench-login <database> [runs]\n");
        return 2;
    }
    // A given count is raised to at least 3, so "1" or a non-number gives 3. Without a count, 15
    // runs are made.
    const int runs = args.size() > 2 ? std::max(3, args.at(2).toInt()) : 15;
    DatabaseSettings settings;
    settings.caminho = args.at(1);
    settings.usuario = QStringLiteral("SYSDBA");
    settings.password = qEnvironmentVariable("QUELVO_SYSDBA_PASSWORD");
    Database db(QStringLiteral("QVX_BENCH_LOGIN"));
    if (Status st = db.open(settings); !st) {
        out(QStringLiteral("ERROR: %1").arg(st.error().text()));
        return 1;
    }
    QTemporaryDir home;
    NoPrompts prompts;
    NoDialogs dialogs;
    AppContext context(HomePaths(home.path()), &prompts);
    context.database = &db;
    AccessControl access(context, dialogs);
    if (Status st = access.checkTables(); !st) {
        out(QStringLiteral("ERROR: %1").arg(st.error().text()));
        return 1;
    }
    const QString login = QStringLiteral("bench");
    UserAccount user;
    user.name = QStringLiteral("Bench");
    user.login = login;
    // An account whose login is "bench" in any case, left by an earlier run on the same copy,
    // lends its id to the one saved. With no match, or when the accounts cannot be read (empty
    // list), the id keeps its default value.
    for (const UserAccount& a : access.accounts().valueOr({}))
        if (a.login.compare(login, Qt::CaseInsensitive) == 0)
            user.id = a.id;
    // Saves the account with the password "CERTA", the one the right-password runs use.
    if (auto saved = access.saveAccount(user, QStringLiteral("CERTA")); !saved) {
        out(QStringLiteral("ERROR: %1").arg(saved.error().text()));
        return 1;
    }

    Measurement unknown;
    Measurement wrong;
    Measurement right;
    for (int i = 0; i < runs; ++i) {
        // Each run uses a login not asked before, e.g. "ninguem0", "ninguem1", so no unknown-login
        // answer repeats a name.
        const QString nobody = QStringLiteral("ninguem%1").arg(i);
        // The results are known: only the time of the answer is measured.
        unknown.add(Measurement::time([&] { (void)access.authenticate(nobody, QStringLiteral("ERRADA")); }));
        // The three answers are timed one after the other in the same run, so any slowing of the
        // machine during the loop falls on all three measurements alike.
        wrong.add(Measurement::time([&] { (void)access.authenticate(login, QStringLiteral("ERRADA")); }));
        right.add(Measurement::time([&] { (void)access.authenticate(login, QStringLiteral("CERTA")); }));
    }
    out(QStringLiteral("== log-in answer (%1)").arg(args.at(1)));
    // The negative field width pads the label on the right to 44 characters, so the figures of all
    // rows start in one column.
    out(QStringLiteral("  %1 %2").arg(QStringLiteral("unknown login"), -44).arg(unknown.text()));
    out(QStringLiteral("  %1 %2").arg(QStringLiteral("known login, wrong password"), -44).arg(wrong.text()));
    out(QStringLiteral("  %1 %2").arg(QStringLiteral("known login, right password"), -44).arg(right.text()));
    // A ratio near 1.00 means the two refusals cost the same, e.g. medians of 40.8 and 40.0 ms
    // give "1.02". The ratio shows "-" when the wrong-password median is zero.
    out(QStringLiteral("  %1 %2")
            .arg(QStringLiteral("ratio (unknown / wrong password, medians)"), -44)
            .arg(wrong.median() > 0 ? QString::number(unknown.median() / wrong.median(), 'f', 2)
                                    : QStringLiteral("-")));
    return 0;
}
