/*
 * Sends the process down one of three paths: creating a database, writing one document to a PDF
 * file, or the normal start-up. Before any Qt application object exists, argv is scanned directly
 * for two choices that must be made early: the offscreen platform for a PDF run without a display,
 * and a console-only QCoreApplication for the options that need no widgets. Only then is the
 * application created, named and given the Brazilian locale. After that QCommandLineParser reads
 * the options, and the AppContext built from --home goes to whichever path runs.
 */
#include "app/CommandLine.h"

#include "app/PdfCommand.h"
#include "app/ProgramDocuments.h"
#include "app/Startup.h"
#include "app/TerminationSignals.h"
#include "core/AppContext.h"
#include "core/BrazilianLocale.h"
#include "data/DatabaseSettings.h"
#include "data/SchemaCreator.h"
#include "reference/ReferenceData.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstring>
#include <memory>

namespace quelvo {

namespace {

// Compares whole arguments with strcmp, from argv[1] on, so the program path in argv[0] never
// counts. For example "--pdf" matches, but "--pdf=list" does not.
bool hasArgument(int argc, char* argv[], const char* name)
{
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], name))
            return true;
    return false;
}

// These four options only print something or create a file, so no window system is needed. The
// check runs before the application object is built, because that is where the choice between
// QCoreApplication and QApplication is made.
bool wantsConsoleOnly(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--version") || !std::strcmp(argv[i], "--create-database") ||
            !std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h"))
            return true;
    return false;
}

// Creates the database file at `target` as SYSDBA, with the installation's SYSDBA password, and
// passes ReferenceData::fill for the reference rows. The result becomes the process exit code: 1
// with the error text on stderr, or 0 with a confirmation on stdout.
int createDatabase(const QString& target, const AppContext& context)
{
    QTextStream err(stderr);
    DatabaseSettings settings;
    settings.caminho = target;
    settings.usuario = QStringLiteral("SYSDBA");
    settings.password = context.installation.sysdbaPassword();
    const Status st = SchemaCreator::createDatabase(settings, &ReferenceData::fill);
    if (!st) {
        err << st.error().text() << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << QStringLiteral("Banco de dados criado: %1").arg(target) << Qt::endl;
    return 0;
}

} // namespace

// The order matters here. The platform variable must be set before the application object is
// constructed. The names and the version must be set before the parser runs, so that --version
// prints QUELVO_VERSION_STRING.
int CommandLine::run(int argc, char* argv[])
{
    // A PDF is drawn without windows: with no display the offscreen platform serves.
    if (hasArgument(argc, argv, "--pdf") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A pointer to the base class, so either kind of application is owned here and destroyed when
    // run() returns.
    std::unique_ptr<QCoreApplication> app;
    if (wantsConsoleOnly(argc, argv)) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        // The signals that end the program are caught from the start; the start-up answers them.
        TerminationSignals::install();
        app = std::make_unique<QApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("Quelvo"));
    QCoreApplication::setOrganizationName(QStringLiteral("QuelvoMax"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUELVO_VERSION_STRING));
    installBrazilianLocale();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Quelvo — medicina do trabalho"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption homeOption(QStringLiteral("home"), QStringLiteral("Pasta QuelvoMax a usar."),
                                        QStringLiteral("pasta"));
    const QCommandLineOption createOption(QStringLiteral("create-database"),
                                          QStringLiteral("Cria um banco de dados novo e termina."),
                                          QStringLiteral("caminho"));
    const QCommandLineOption probeOption(
        QStringLiteral("startup-probe"),
        QStringLiteral("Mede a partida: prepara a janela principal, escreve os milissegundos desde o início do "
                       "processo e termina antes do log-in."));
    const QCommandLineOption pdfOption(
        QStringLiteral("pdf"), QStringLiteral("Grava um documento em PDF e termina (\"list\" mostra os nomes)."),
        QStringLiteral("documento"));
    const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("Chave do registro do documento."),
                                       QStringLiteral("chave"));
    const QCommandLineOption firmaOption(QStringLiteral("firma"), QStringLiteral("Código da empresa."),
                                         QStringLiteral("FIRMAID"));
    const QCommandLineOption inicioOption(QStringLiteral("inicio"), QStringLiteral("Início do período."),
                                          QStringLiteral("dd/mm/aaaa"));
    const QCommandLineOption fimOption(QStringLiteral("fim"), QStringLiteral("Fim do período."),
                                       QStringLiteral("dd/mm/aaaa"));
    const QCommandLineOption setorOption(QStringLiteral("setor"), QStringLiteral("Código do setor."),
                                         QStringLiteral("SETORID"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Arquivo PDF a gravar."),
                                       QStringLiteral("arquivo"));
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("Usuário do programa."),
                                        QStringLiteral("login"));
    const QCommandLineOption passwordOption(QStringLiteral("password"), QStringLiteral("Senha do usuário."),
                                            QStringLiteral("senha"));
    parser.addOptions({pdfOption, keyOption, firmaOption, inicioOption, fimOption, setorOption, outOption, userOption,
                       passwordOption});
    parser.addOption(homeOption);
    parser.addOption(createOption);
    parser.addOption(probeOption);
    // process() handles --help, --version and unknown options by itself: it prints and ends the
    // process, so the code below runs only with valid options.
    parser.process(*app);

    // When --home is not given, the value is an empty string, and HomePaths receives it as it is.
    AppContext context{HomePaths(parser.value(homeOption))};
    // --create-database is checked first, so it wins when --pdf is given as well.
    if (parser.isSet(createOption))
        return createDatabase(parser.value(createOption), context);
    if (parser.isSet(pdfOption)) {
        // The values follow the field order of PdfCommand::Options. An option that was not given
        // yields an empty string.
        const PdfCommand::Options options{
            parser.value(pdfOption),    parser.value(keyOption),  parser.value(firmaOption),
            parser.value(inicioOption), parser.value(fimOption),  parser.value(setorOption),
            parser.value(outOption),    parser.value(userOption), parser.value(passwordOption)};
        return PdfCommand::run(context, ProgramDocuments::catalogue(), options);
    }
    // The normal start. The probe flag only tells Startup to measure the start and stop before the
    // log-in.
    return Startup::run(context, parser.isSet(probeOption));
}

} // namespace quelvo
