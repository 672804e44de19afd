/*
 * Calls PdfCommand::run directly, as a command-line print would, and checks its exit codes and the
 * PDF it writes. init writes the database settings into the home folder's ini file and logs the
 * administrator in. It also adds a clerk holding only the actCliente right and coordinator 1,
 * whose practice name the documents print. Each run builds its own AppContext from nothing but the
 * home path, so the command reads the connection from that ini file and gets none of the fixture's
 * session. The PDFs are read back with the external pdftotext tool, and several are copied to the
 * artifacts folder.
 */
#include "AppTestSupport.h"

#include "app/PdfCommand.h"
#include "app/ProgramDocuments.h"
#include "data/DatabaseSettings.h"

#include <QFile>
#include <QProcess>

using namespace quelvo;
using namespace quelvo::test;

// Batch printing from the command line: the document is drawn into the PDF only for a user
// who exists, gives the right password and holds the document's right; every refusal leaves
// no file behind.
class PdfCommandTest : public QObject
{
    Q_OBJECT
private:
    // Rebuilt in init for every test.
    std::unique_ptr<AppFixture> m_fixture;
    // The catalogue of printable documents; run passes the same one to every call, and
    // listsTheDocuments checks a name in it.
    DocumentCatalogue m_catalogue = ProgramDocuments::catalogue();

    // Default output path inside the fixture home. Every refusal is checked to leave nothing here.
    QString outFile() const { return m_fixture->home.filePath(QStringLiteral("saida.pdf")); }

    int run(PdfCommand::Options options)
    {
        // A null out means the caller set none, so the default path is used. An empty but non-null
        // out, as in the no-output-file row, is passed on unchanged and refused as a usage error.
        if (options.out.isNull())
            options.out = outFile();
        // A new context for every run, so nothing logged in earlier carries over into the command.
        AppContext context(HomePaths(m_fixture->home.path()));
        return PdfCommand::run(context, m_catalogue, options);
    }

private Q_SLOTS:
    void init()
    {
        m_fixture.reset(); // its connection name is taken again by the new fixture
        m_fixture = std::make_unique<AppFixture>();
        QVERIFY(m_fixture->isValid());
        // The standalone context finds the test database through these settings, which are written
        // to the ini file in the fixture home.
        DatabaseSettings settings;
        settings.caminho = m_fixture->testDb.path();
        settings.usuario = QStringLiteral("SYSDBA");
        settings.password = QStringLiteral("masterkey");
        QVERIFY(settings.write(m_fixture->context.paths.iniFile()).ok());

        AccessControl access(m_fixture->context, m_fixture->dialogs);
        QVERIFY(m_fixture->logInAsAdmin(access, QStringLiteral("ADMIN1")));
        UserAccount clerk;
        clerk.name = QStringLiteral("Recepção");
        // The login is stored upper-case, yet the tests run it as lower-case recepcao, so the
        // command's user lookup must not depend on case.
        clerk.login = QStringLiteral("RECEPCAO");
        auto saved = access.saveAccount(clerk, QStringLiteral("SENHA1"));
        QVERIFY(saved.ok());
        // This right covers the worker sheet but not the exam documents, which gives one user both
        // an allowed and a refused print.
        QVERIFY(access.setRights(saved.value(), {QStringLiteral("actCliente")}).ok());
        // The practice name stored here is what the blank form and the worker sheet print.
        QVERIFY(m_fixture->db
                    ->exec(QStringLiteral("INSERT INTO COORDENADOR (COORDENADORID, NOME, FIRMA) VALUES (1, ?, ?)"),
                           {QStringLiteral("Dra. Ana"), QStringLiteral("Clínica São João")})
                    .ok());
    }

    // kUsage covers an unknown document, an empty output path and a missing password. kFailed
    // covers a wrong password, an unknown user and a user without the document's right. The last
    // row's lower-case password still logs in, so that row fails on the missing right alone.
    void refusals_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("out");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("unknown document") << "atestado"
                                          << "admin"
                                          << "ADMIN1" << QString() << int(PdfCommand::kUsage);
        QTest::newRow("no output file") << "anamnese"
                                        << "admin"
                                        << "ADMIN1"
                                        << "" << int(PdfCommand::kUsage);
        QTest::newRow("no password") << "anamnese"
                                     << "admin"
                                     << "" << QString() << int(PdfCommand::kUsage);
        QTest::newRow("wrong password") << "anamnese"
                                        << "admin"
                                        << "ERRADA" << QString() << int(PdfCommand::kFailed);
        QTest::newRow("unknown user") << "anamnese"
                                      << "fulano"
                                      << "ADMIN1" << QString() << int(PdfCommand::kFailed);
        QTest::newRow("no right to the document") << "anamnese"
                                                  << "recepcao"
                                                  << "senha1" << QString() << int(PdfCommand::kFailed);
    }
    void refusals()
    {
        QFETCH(QString, document);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, out);
        QFETCH(int, exitCode);
        // The variables are cleared so a user or password left in the environment cannot fill in
        // the row's empty values.
        qunsetenv("QUELVO_USER");
        qunsetenv("QUELVO_PASSWORD");
        PdfCommand::Options options;
        options.document = document;
        options.user = user;
        options.password = password;
        options.out = out;
        QCOMPARE(run(options), exitCode);
        // Usage errors and failures alike leave no file at the default path.
        QVERIFY(!QFile::exists(outFile()));
    }

    // The blank form is written as a real PDF with the practice's name and the title, and
    // the password may come from the environment (typed in lower case, as the log-in takes it).
    void writesTheBlankForm()
    {
        // User and password come only from the environment here; the options name nothing but the
        // document. The password is the admin one typed in lower case.
        qputenv("QUELVO_USER", "admin");
        qputenv("QUELVO_PASSWORD", "admin1");
        PdfCommand::Options options;
        options.document = QStringLiteral("anamnese");
        // Exit code 0 means the PDF was written.
        QCOMPARE(run(options), 0);
        qunsetenv("QUELVO_USER");
        qunsetenv("QUELVO_PASSWORD");
        QFile pdf(outFile());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // The file must begin with the five-byte PDF signature.
        QVERIFY(pdf.read(5) == "%PDF-");
        pdf.close();
        // Kept with the run's artifacts for a look at the page.
        const QDir artifacts(qEnvironmentVariable("QUELVO_TEST_ARTIFACTS", QDir::tempPath()));
        // mkpath of "." creates the artifacts folder itself when it is missing.
        artifacts.mkpath(QStringLiteral("."));
        // QFile::copy does not overwrite an existing file, so any older copy is removed first.
        QFile::remove(artifacts.filePath(QStringLiteral("anamnese.pdf")));
        QFile::copy(outFile(), artifacts.filePath(QStringLiteral("anamnese.pdf")));

        QProcess text;
        // The output argument "-" makes pdftotext write the text to standard output.
        text.start(QStringLiteral("pdftotext"), {outFile(), QStringLiteral("-")});
        // Waits up to 30 seconds; the wait also fails when pdftotext cannot be started.
        QVERIFY(text.waitForFinished(30000));
        const QString content = QString::fromUtf8(text.readAllStandardOutput());
        // pdftotext joins the spaced letters of the title.
        QVERIFY2(QString(content).remove(QLatin1Char(' ')).contains(QStringLiteral("ANAMNESE")), qPrintable(content));
        QVERIFY(content.contains(QStringLiteral("Clínica São João")));
        QVERIFY(content.contains(QStringLiteral("Doenças Atuais")));
    }

    // The certificate of a stored exam, for a user with the exam window's right; an exam that
    // does not exist leaves no file.
    void writesACertificate()
    {
        // A minimal chain for one exam. Patient 801 works at firm 810 through job 820, with sector
        // 811 and function 812, and exam 830 has an evaluation with an annual return.
        const QList<QPair<QString, QVariantList>> fixture = {
            {QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (801, ?)"), {QStringLiteral("JOSÉ DA SILVA")}},
            {QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (810, ?)"), {QStringLiteral("Aço Forte")}},
            {QStringLiteral("INSERT INTO SETOR (SETORID, FIRMAID, SETOR) VALUES (811, 810, ?)"),
             {QStringLiteral("Caldeiraria")}},
            {QStringLiteral("INSERT INTO FUNCAO (FUNCAOID, SETORID, FUNCAO) VALUES (812, 811, ?)"),
             {QStringLiteral("Soldador")}},
            {QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID, TRABALHO_APAGADO) "
                            "VALUES (820, 801, 810, 'N')"),
             {}},
            {QStringLiteral("INSERT INTO FUNCAOANT (FUNCAOANTID, TRABALHOID, SETORID, FUNCAOID) "
                            "VALUES (813, 820, 811, 812)"),
             {}},
            {QStringLiteral(
                 "INSERT INTO EMO (EMOID, TRABALHOID, DATA, TIPO, EMO_APAGADO) VALUES (830, 820, ?, 'Per', 'N')"),
             {QDate(2025, 3, 10)}},
            {QStringLiteral(
                 "INSERT INTO AVALIACAO (EMOID, AVALIACAO, RETORNO, CONDICAO) VALUES (830, ?, 'Anual', 'Normal')"),
             {QStringLiteral("Apto para a função")}},
        };
        // Each insert is checked, and a failing insert prints its SQL.
        for (const auto& [sql, values] : fixture)
            QVERIFY2(m_fixture->db->exec(sql, values).ok(), qPrintable(sql));

        PdfCommand::Options options;
        options.document = QStringLiteral("aso");
        options.user = QStringLiteral("admin");
        options.password = QStringLiteral("ADMIN1");
        // Key 999 names no exam, so the run fails and leaves no file.
        options.key = QStringLiteral("999");
        QCOMPARE(run(options), int(PdfCommand::kFailed));
        QVERIFY(!QFile::exists(outFile()));

        options.key = QStringLiteral("830");
        QCOMPARE(run(options), 0);
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-enc"), QStringLiteral("UTF-8"), outFile(), QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString content = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(content.contains(QStringLiteral("JOSÉ DA SILVA")), qPrintable(content));
        QVERIFY2(content.contains(QStringLiteral("ASO válido até")), qPrintable(content));
        // The expected validity date is one day short of a year after the exam date, following the
        // Anual return.
        QVERIFY2(content.contains(QStringLiteral("09/03/2026")), qPrintable(content));

        // The exam request of the same exam.
        QVERIFY(QFile::remove(outFile()));
        // The same key, 830, selects the exam for the request document.
        options.document = QStringLiteral("pedido");
        QCOMPARE(run(options), 0);
        QProcess request;
        request.start(QStringLiteral("pdftotext"),
                      {QStringLiteral("-enc"), QStringLiteral("UTF-8"), outFile(), QStringLiteral("-")});
        QVERIFY(request.waitForFinished(30000));
        const QString requestText = QString::fromUtf8(request.readAllStandardOutput());
        QVERIFY2(requestText.contains(QStringLiteral("NOME: JOSÉ DA SILVA")), qPrintable(requestText));
    }

    // The accident form of an accident exam and the envelope of a worker; a key that names
    // nothing leaves no file.
    void writesTheAccidentFormAndTheEnvelope()
    {
        // Exam 840 is of type Aci and has a CAT row naming a hospital. No sector or function rows
        // are needed for these two documents.
        const QList<QPair<QString, QVariantList>> fixture = {
            {QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (801, ?)"), {QStringLiteral("JOSÉ DA SILVA")}},
            {QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (810, ?)"), {QStringLiteral("Aço Forte")}},
            {QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID, TRABALHO_APAGADO) "
                            "VALUES (820, 801, 810, 'N')"),
             {}},
            {QStringLiteral(
                 "INSERT INTO EMO (EMOID, TRABALHOID, DATA, TIPO, EMO_APAGADO) VALUES (840, 820, ?, 'Aci', 'N')"),
             {QDate(2025, 2, 3)}},
            {QStringLiteral("INSERT INTO CAT (EMOID, HOSPITAL) VALUES (840, ?)"), {QStringLiteral("HOSPITAL CENTRAL")}},
        };
        for (const auto& [sql, values] : fixture)
            QVERIFY2(m_fixture->db->exec(sql, values).ok(), qPrintable(sql));
        // Each page is kept with the run's artifacts for a look.
        const QDir artifacts(qEnvironmentVariable("QUELVO_TEST_ARTIFACTS", QDir::tempPath()));
        artifacts.mkpath(QStringLiteral("."));
        // Copies the current output into the artifacts folder under the given name, removing any
        // older copy first, since copy does not overwrite.
        auto keep = [&](const QString& name) {
            QFile::remove(artifacts.filePath(name));
            QFile::copy(outFile(), artifacts.filePath(name));
        };
        // Returns the output PDF's text. The wait's result is not checked here, so a slow or
        // missing tool yields whatever text was read.
        auto textOf = [this]() {
            QProcess text;
            text.start(QStringLiteral("pdftotext"),
                       {QStringLiteral("-enc"), QStringLiteral("UTF-8"), outFile(), QStringLiteral("-")});
            text.waitForFinished(30000);
            return QString::fromUtf8(text.readAllStandardOutput());
        };

        PdfCommand::Options options;
        options.user = QStringLiteral("admin");
        options.password = QStringLiteral("ADMIN1");
        options.document = QStringLiteral("cat");
        // Key 841 names no accident exam, so no form is written.
        options.key = QStringLiteral("841");
        QCOMPARE(run(options), int(PdfCommand::kFailed));
        QVERIFY(!QFile::exists(outFile()));
        options.key = QStringLiteral("840");
        QCOMPARE(run(options), 0);
        keep(QStringLiteral("cat.pdf"));
        const QString form = textOf();
        QVERIFY2(form.contains(QStringLiteral("COMUNICAÇÃO DE ACIDENTE DO TRABALHO")), qPrintable(form));
        QVERIFY2(form.contains(QStringLiteral("JOSÉ DA SILVA")), qPrintable(form));
        QVERIFY2(form.contains(QStringLiteral("HOSPITAL CENTRAL")), qPrintable(form));

        QVERIFY(QFile::remove(outFile()));
        options.document = QStringLiteral("envelope");
        // A non-numeric key names nothing and fails just like an unknown ID.
        options.key = QStringLiteral("abc");
        QCOMPARE(run(options), int(PdfCommand::kFailed));
        QVERIFY(!QFile::exists(outFile()));
        // The envelope takes the patient ID, 801, as its key, not an exam ID.
        options.key = QStringLiteral("801");
        QCOMPARE(run(options), 0);
        keep(QStringLiteral("envelope.pdf"));
        const QString envelope = textOf();
        QVERIFY2(envelope.contains(QStringLiteral("JOSÉ DA SILVA")), qPrintable(envelope));
        // The envelope prints the firm name upper-case, though it is stored mixed-case.
        QVERIFY2(envelope.contains(QStringLiteral("AÇO FORTE")), qPrintable(envelope));
    }

    // The exam sheet of a stored exam for the exam window's right; the worker sheet for the
    // patient window's, which the receptionist holds.
    void writesTheExamSheets()
    {
        // Patient 801 has PRONTUARIO set, and exam 830 is of type RCo, with no evaluation row.
        const QList<QPair<QString, QVariantList>> fixture = {
            {QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME, PRONTUARIO) VALUES (801, ?, '801')"),
             {QStringLiteral("JOSÉ DA SILVA")}},
            {QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (810, ?)"), {QStringLiteral("Aço Forte")}},
            {QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID, TRABALHO_APAGADO) "
                            "VALUES (820, 801, 810, 'N')"),
             {}},
            {QStringLiteral(
                 "INSERT INTO EMO (EMOID, TRABALHOID, DATA, TIPO, EMO_APAGADO) VALUES (830, 820, ?, 'RCo', 'N')"),
             {QDate(2025, 3, 10)}},
        };
        for (const auto& [sql, values] : fixture)
            QVERIFY2(m_fixture->db->exec(sql, values).ok(), qPrintable(sql));
        // Same extraction as in the other tests; here too the wait's result is not checked.
        auto pdfText = [this] {
            QProcess text;
            text.start(QStringLiteral("pdftotext"),
                       {QStringLiteral("-enc"), QStringLiteral("UTF-8"), outFile(), QStringLiteral("-")});
            text.waitForFinished(30000);
            return QString::fromUtf8(text.readAllStandardOutput());
        };

        PdfCommand::Options options;
        options.document = QStringLiteral("ficha");
        options.user = QStringLiteral("admin");
        options.password = QStringLiteral("ADMIN1");
        options.key = QStringLiteral("830");
        QCOMPARE(run(options), 0);
        const QString sheet = pdfText();
        QVERIFY2(sheet.contains(QStringLiteral("JOSÉ DA SILVA")), qPrintable(sheet));
        QVERIFY2(sheet.contains(QStringLiteral("Retorno da consulta")), qPrintable(sheet));
        QVERIFY2(sheet.contains(QStringLiteral("Exame Clínico:")), qPrintable(sheet));
        const QDir artifacts(qEnvironmentVariable("QUELVO_TEST_ARTIFACTS", QDir::tempPath()));
        artifacts.mkpath(QStringLiteral("."));
        QFile::remove(artifacts.filePath(QStringLiteral("ficha.pdf")));
        // Kept with the run's artifacts, replacing an older copy, before the output is removed for
        // the next run.
        QFile::copy(outFile(), artifacts.filePath(QStringLiteral("ficha.pdf")));
        QVERIFY(QFile::remove(outFile()));

        // The receptionist may print the worker sheet, not the exam sheet.
        options.user = QStringLiteral("recepcao");
        options.password = QStringLiteral("SENHA1");
        // The same exam key with the clerk's credentials is refused, because the clerk lacks the
        // exam right.
        QCOMPARE(run(options), int(PdfCommand::kFailed));
        QVERIFY(!QFile::exists(outFile()));
        options.document = QStringLiteral("ficha-funcionario");
        // The worker sheet takes the patient ID as its key.
        options.key = QStringLiteral("801");
        QCOMPARE(run(options), 0);
        const QString worker = pdfText();
        QVERIFY2(worker.contains(QStringLiteral("JOSÉ DA SILVA")), qPrintable(worker));
        // The coordinator's practice name is printed upper-case on the worker sheet.
        QVERIFY2(worker.contains(QStringLiteral("CLÍNICA SÃO JOÃO")), qPrintable(worker));
        QVERIFY(QFile::remove(outFile()));
        // Patient 999 does not exist, so the run fails and leaves no file.
        options.key = QStringLiteral("999");
        QCOMPARE(run(options), int(PdfCommand::kFailed));
        QVERIFY(!QFile::exists(outFile()));
    }

    void listsTheDocuments()
    {
        PdfCommand::Options options;
        options.document = QStringLiteral("list");
        // The list request returns 0 although no user or password is given.
        QCOMPARE(run(options), 0);
        QVERIFY(m_catalogue.names().contains(QStringLiteral("anamnese")));
    }
};

QUELVO_APP_TEST_MAIN(PdfCommandTest)
#include "PdfCommandTest.moc"
