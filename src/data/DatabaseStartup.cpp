/*
 * Runs the start-up steps that end either in a connection or in Outcome::Terminate. It checks that
 * the Firebird client can be loaded, reads the ini settings, and offers to recreate the file only
 * when that file is missing. The location is validated before anything on disk is touched; for a
 * local file, the database is created through SchemaCreator, without asking when the
 * new-installation mark is set and after a yes/no question otherwise. The mark is cleared and the
 * local file loses group and other permissions before Database::open is called.
 */
#include "data/DatabaseStartup.h"

#include "core/AppContext.h"
#include "core/IniFile.h"
#include "core/Prompts.h"
#include "data/Database.h"
#include "data/DatabaseSettings.h"
#include "data/SchemaCreator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace quelvo {

namespace {

bool isThisWorkstation(const QString& host)
{
    static const QRegularExpression ipv4Loopback(QStringLiteral("^127(\\.\\d{1,3}){3}$"));
    return host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 || host == QLatin1String("::1") ||
           ipv4Loopback.match(host).hasMatch();
}

// "Arquivo Quelvo.ini inexistente.": the file is written again from the server address the
// user gives, with the mark of a new installation. Nothing when the user declines.
Result<std::optional<DatabaseSettings>> recreateIni(AppContext& context)
{
    Prompts& prompts = *context.prompts;
    // The only button is Sim at index 0; any other answer, such as closing the dialog, returns no
    // settings and open ends with Terminate.
    const int answer = prompts.ask({MessageRequest::Kind::Confirmation,
                                    Prompts::kConfirmTitle,
                                    QStringLiteral("Arquivo Quelvo.ini inexistente.\nOK PARA RECRIAR."),
                                    {QStringLiteral("Sim")},
                                    0});
    if (answer != 0)
        return std::optional<DatabaseSettings>();
    const std::optional<QString> server = prompts.inputText(
        QStringLiteral("SERVIDOR"), QStringLiteral("Entre a endereço IP do Servidor"), QStringLiteral("127.0.0.1"));
    // A cancelled dialog or an answer of only blanks is taken as declining.
    if (!server || server->trimmed().isEmpty())
        return std::optional<DatabaseSettings>();
    // The folders must exist before the file can be written into them.
    if (!context.paths.ensureFolders())
        return makeError(QStringLiteral("Não foi possível criar a pasta %1.").arg(context.paths.home()));
    DatabaseSettings created;
    created.caminho = DatabaseStartup::recreatedCaminho(*server, context.paths);
    created.usuario = QStringLiteral("SYSDBA");
    created.password = context.installation.sysdbaPassword();
    // The mark lets open create the embedded database without a second question.
    created.newDatabase = true;
    if (const Status st = created.write(context.paths.iniFile()); !st)
        return st.error();
    return std::optional<DatabaseSettings>(created);
}

// Takes group and other access away from a database file of this user.
void restrictToOwner(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    {
    };
    // Only a regular file owned by the effective user that grants some group or other access is
    // changed; st_mode & 0700 keeps the owner's bits, e.g. 0644 becomes 0600. A failing stat or
    // chmod is ignored.
    if (::stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & 077) != 0)
        ::chmod(name.constData(), info.st_mode & 0700);
}

} // namespace

QString DatabaseStartup::recreatedCaminho(const QString& answer, const HomePaths& paths)
{
    const QString typed = answer.trimmed();
    // A complete path or a text that already parses as a server is kept, e.g. "srv:/data/x.fdb" or
    // "srv/3051:/x.fdb".
    if (typed.startsWith(QLatin1Char('/')) || DatabaseLocation::parse(typed).server)
        return typed;
    const qsizetype slash = typed.indexOf(QLatin1Char('/'));
    if (slash < 0 && isThisWorkstation(typed))
        return paths.defaultDatabase();
    return typed + QLatin1Char(':') + kDefaultServerPath;
}

QString DatabaseStartup::missingDatabaseQuestion(const QString& path)
{
    return QStringLiteral("O banco de dados indicado no arquivo Quelvo.ini não existe:\n%1\n\n"
                          "Criar um banco de dados novo, vazio, neste caminho?")
        .arg(path);
}

Result<DatabaseStartup::Outcome> DatabaseStartup::open(AppContext& context, Database& db,
                                                       const SchemaCreator::FillStep& fill)
{
    // Checked first so that a workstation without the client gets this message rather than a
    // failure further on.
    if (!Database::clientAvailable())
        return makeError(QStringLiteral("Instale o Firebird antes."));
    const QString iniPath = context.paths.iniFile();
    Result<DatabaseSettings> loaded = DatabaseSettings::load(iniPath);
    // Only a missing file leads to the recreate question; a file that exists but cannot be read is
    // an error.
    if (!loaded && loaded.error().code != IniFile::kMissingFile)
        return loaded.error();
    DatabaseSettings settings;
    if (loaded) {
        settings = loaded.value();
    } else {
        auto recreated = recreateIni(context);
        if (!recreated)
            return recreated.error();
        // The user declined, so the program ends without an error.
        if (!recreated.value())
            return Outcome::Terminate;
        settings = *recreated.value();
    }

    const DatabaseLocation loc = settings.location();
    // Validation comes before any file-system step, so a damaged or relative path never results in
    // a new database anywhere.
    if (const Status st = loc.check(); !st)
        return st.error();
    if (!loc.server) {
        // The home folder's own tree is the program's to create; no other folder is.
        if (QDir::cleanPath(loc.path) == context.paths.defaultDatabase() && !context.paths.ensureFolders())
            return makeError(QStringLiteral("Não foi possível criar a pasta %1.").arg(context.paths.archiveDir()));
        // The steps below run only when the file is absent; an existing file goes straight to
        // restrictToOwner.
        if (!QFileInfo::exists(loc.path)) {
            const QString folder = QFileInfo(loc.path).absolutePath();
            // The parent folder must already exist; no folder is created for a path the ini file
            // names.
            if (!QFileInfo(folder).isDir())
                return makeError(QStringLiteral("A pasta do banco de dados indicado no arquivo Quelvo.ini não "
                                                "existe:\n%1\n\nVerifique o caminho (CAMINHO) no arquivo %2.")
                                     .arg(folder, iniPath));
            // With the mark set, the question is skipped; otherwise any answer but 0, the Sim
            // button, ends the program.
            if (!settings.newDatabase) {
                const int answer = context.prompts->ask({MessageRequest::Kind::Confirmation,
                                                         Prompts::kConfirmTitle,
                                                         missingDatabaseQuestion(loc.path),
                                                         {QStringLiteral("Sim"), QStringLiteral("Não")},
                                                         1});
                if (answer != 0)
                    return Outcome::Terminate;
            }
            if (const Status st = SchemaCreator::createDatabase(settings, fill); !st)
                return st.error();
        }
        // Runs for a database that was found as well as for one just created.
        restrictToOwner(loc.path);
    }
    // The mark is cleared once the file exists, so a later start never creates a database
    // silently; if clearing fails, no connection is made.
    if (settings.newDatabase)
        if (const Status st = DatabaseSettings::clearNewDatabaseMark(iniPath); !st)
            return st.error();
    if (const Status st = db.open(settings); !st)
        return st.error();
    return Outcome::Connected;
}

} // namespace quelvo
