/*
 * Runs the command-line PDF export. With "list" it prints the catalogue's documents and their
 * options. Otherwise it checks the document name, the output file, the request and the
 * credentials, and then opens the database from the installation's settings. It logs the user in,
 * checks his right to the document's command, loads the session and prints the document to a PDF
 * through the print service. Each failure returns kUsage for bad arguments and kFailed for
 * anything else. Every failure except a failed print first writes its message to the error output.
 * Stub dialogs answer every window request, so no window opens.
 */
#include "app/PdfCommand.h"

#include "app/AccessControl.h"
#include "app/SessionLoader.h"
#include "app/ShellDialogs.h"
#include "app/UnattendedPrompts.h"
#include "app/WorkstationSettings.h"
#include "core/AppContext.h"
#include "core/BrazilianLocale.h"
#include "data/Database.h"
#include "data/DatabaseSettings.h"
#include "printing/DocumentCatalogue.h"
#include "printing/PrintDialogs.h"
#include "printing/PrintDocument.h"
#include "printing/PrintService.h"
#include "reference/LocalTables.h"
#include "reference/ScreenTable.h"

#include <QFileInfo>
#include <QTextStream>

namespace quelvo {

namespace {

// Nobody is there for a log-in window or a printer dialog.
class NoShellDialogs : public ShellDialogs
{
public:
    // Both answer as a cancelled window would, so any log-in or new-password request made during
    // the command ends without input.
    std::optional<LoginCredentials> logIn(const QString&) override { return std::nullopt; }
    std::optional<QString> newPassword(const QString&, const QString&) override { return std::nullopt; }
};

// Refuses every printer choice and draws no preview, so printing can open no window.
class NoPrintDialogs : public PrintDialogs
{
public:
    bool choosePrinter(QPrinter&, const QString&) override { return false; }
    void preview(QPrinter&, const QString&, const std::function<void(QPrinter&)>&) override {}
};

// Writes the message and a line end to stderr and returns the exit code: kFailed unless the caller
// passes kUsage for an argument error.
int fail(const QString& message, int code = PdfCommand::kFailed)
{
    QTextStream(stderr) << message << Qt::endl;
    return code;
}

// Builds the option hint shown after each document in the list. For example, a Record kind whose
// keyName is X gives " (--key X)", and a Blank kind adds nothing.
QString scopeHint(const DocumentCatalogue::Kind& kind)
{
    switch (kind.scope) {
    case DocumentCatalogue::Scope::Blank:
        return QString();
    case DocumentCatalogue::Scope::Record:
        return QStringLiteral(" (--key %1)").arg(kind.keyName);
    case DocumentCatalogue::Scope::CompanyPeriod:
        return QStringLiteral(" (--firma, --inicio, --fim [--setor])");
    }
    // Reached only for a scope value outside the three cases above.
    return QString();
}

// The record, or the company and period, the document is for; an error names what is missing.
Result<DocumentRequest> requestFrom(const DocumentCatalogue::Kind& kind, const PdfCommand::Options& options)
{
    DocumentRequest request;
    // Only a Record kind needs a key; a key made only of blanks counts as missing.
    if (kind.scope == DocumentCatalogue::Scope::Record) {
        request.key = options.key.trimmed();
        if (request.key.isEmpty())
            return makeError(
                QStringLiteral("Informe com --key o %1 do documento \"%2\".").arg(kind.keyName, kind.name));
    }
    if (kind.scope == DocumentCatalogue::Scope::CompanyPeriod) {
        bool ok = false;
        // Takes the trimmed text as an integer: "12" gives 12, while "abc", "0" or "-3" fail
        // because the company code must be positive.
        request.firmaId = options.firma.trimmed().toInt(&ok);
        if (!ok || request.firmaId <= 0)
            return makeError(QStringLiteral("Informe com --firma o código da empresa."));
        // Text that does not match the dd/MM/yyyy layout gives an invalid date, which the check
        // below rejects.
        request.inicio = brazilianLocale().toDate(options.inicio.trimmed(), QStringLiteral("dd/MM/yyyy"));
        request.fim = brazilianLocale().toDate(options.fim.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!request.inicio.isValid() || !request.fim.isValid())
            return makeError(QStringLiteral("Informe com --inicio e --fim as datas do período (dd/mm/aaaa)."));
        // A period of a single day is accepted; only an end before the start fails.
        if (request.inicio > request.fim)
            return makeError(QStringLiteral("O início do período é posterior ao fim."));
        // The sector is optional: when it is blank, request.setorId keeps the default of
        // DocumentRequest.
        if (!options.setor.trimmed().isEmpty()) {
            request.setorId = options.setor.trimmed().toInt(&ok);
            if (!ok || request.setorId <= 0)
                return makeError(QStringLiteral("O setor informado em --setor não é um código válido."));
        }
    }
    // A Blank kind returns the request with none of its fields set.
    return request;
}

} // namespace

int PdfCommand::run(AppContext& context, const DocumentCatalogue& catalogue, const Options& options)
{
    // Listing needs no output file, credentials or database, and always exits 0.
    if (options.document == QStringLiteral("list")) {
        QTextStream out(stdout);
        for (const DocumentCatalogue::Kind& kind : catalogue.kinds())
            out << kind.name << " — " << kind.description << scopeHint(kind) << Qt::endl;
        return 0;
    }
    const DocumentCatalogue::Kind* kind = catalogue.find(options.document);
    if (!kind)
        return fail(QStringLiteral("Documento desconhecido: \"%1\". Os nomes estão em quelvo --pdf list.")
                        .arg(options.document),
                    kUsage);
    if (options.out.trimmed().isEmpty())
        return fail(QStringLiteral("Informe com --out o arquivo PDF a gravar."), kUsage);
    auto request = requestFrom(*kind, options);
    if (!request)
        return fail(request.error().text(), kUsage);
    // A value given on the command line wins over the environment. A user made only of blanks is
    // refused, while a password is refused only when it is empty.
    const QString user = !options.user.isEmpty() ? options.user : qEnvironmentVariable("QUELVO_USER");
    const QString password = !options.password.isEmpty() ? options.password : qEnvironmentVariable("QUELVO_PASSWORD");
    if (user.trimmed().isEmpty() || password.isEmpty())
        return fail(
            QStringLiteral("Informe o usuário e a senha (--user e --password, ou QUELVO_USER e QUELVO_PASSWORD)."),
            kUsage);

    UnattendedPrompts prompts;
    // Set before the database opens, so that anything asking or reporting from here on goes
    // through the unattended prompts.
    context.prompts = &prompts;
    const std::optional<DatabaseSettings> settings = DatabaseSettings::read(context.paths.iniFile());
    // A missing settings file is not an argument error, so this exits with kFailed.
    if (!settings)
        return fail(QStringLiteral("Arquivo Quelvo.ini inexistente em %1.").arg(context.paths.home()));
    Database database;
    if (const Status opened = database.open(*settings); !opened)
        return fail(QStringLiteral("Não foi possível conectar ao banco de dados.\n%1").arg(opened.error().text()));
    context.database = &database;

    NoShellDialogs shellDialogs;
    AccessControl access(context, shellDialogs);
    if (const Status st = access.checkTables(); !st)
        return fail(st.error().text());
    if (const Status st = access.logInAs(user, password); !st)
        return fail(st.error().text());
    // The right checked is the one for the program's command that prints this document, not for
    // the PDF command itself.
    if (!access.isAllowed(kind->command))
        return fail(QStringLiteral("AÇÃO NÃO AUTORIZADA!!!\nO usuário \"%1\" não pode imprimir o documento \"%2\".")
                        .arg(user.trimmed(), kind->name));

    // The workstation's screen table gives the print adjustments, as in the program.
    LocalTables tables(context);
    // The usuario and medico stored for this workstation become the coordinator and examiner ids
    // of the session.
    const WorkstationSettings::MainWindow workstation = WorkstationSettings::read();
    if (const Status st = SessionLoader::load(context, &tables.screenTable(), workstation.usuario, workstation.medico);
        !st)
        return fail(st.error().text());

    // Made with the request validated above, since the document's kind decides which of its fields
    // are read.
    auto document = kind->make(context, &tables.screenTable(), request.value());
    if (!document)
        return fail(document.error().text());
    NoPrintDialogs printDialogs;
    PrintService printing(prompts, printDialogs);
    printing.setScreenTexts(&tables.screenTable());
    // PrintService writes its own failures through the prompts (to the error output).
    if (const Status st = printing.printToPdf(*document.value(), QFileInfo(options.out).absoluteFilePath()); !st)
        return kFailed;
    return 0;
}

} // namespace quelvo
