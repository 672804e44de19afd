// quelvo-datagen: fills a Quelvo database with a generated, coherent practice.
//
//   quelvo-datagen --database <path | host[/port]:path> --size small|large|<workers>,<companies>,<exams>
//                  [--seed N] [--today yyyy-mm-dd] [--municipios file] [--estados file]
//
// A database that does not exist is created first, as the program creates one: the base
// schema and the built-in reference tables. For a server the password comes from
// QUELVO_SYSDBA_PASSWORD (never from the command line).

#include "DataGenerator.h"
#include "ForcedWrites.h"
#include "data/Database.h"
#include "data/NameIndexLists.h"
#include "data/SchemaCreator.h"
#include "reference/ReferenceData.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

using namespace quelvo;
using namespace quelvo::datagen;

namespace {

void say(const QString& text)
{
    // Progress and errors both go to stderr, flushed at once so they show up promptly and in order
    // during a long load.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Returns the exit code so that main can write return fail(...).
int fail(const QString& text)
{
    say(QStringLiteral("quelvo-datagen: %1").arg(text));
    return 1;
}

// The IBGE files the project's reference tables are made from, used when the program
// carries no municipality table of its own.
QString referenceFile(const QString& name)
{
    // The directory comes from QUELVO_REFERENCE_DIR or a built-in default; an empty result tells
    // the caller that the file is not there.
    const QString dir = qEnvironmentVariable("QUELVO_REFERENCE_DIR", QStringLiteral("/work/shared/data/reference"));
    const QString path = dir + QLatin1Char('/') + name;
    return QFile::exists(path) ? path : QString();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quelvo-datagen"));
    // The version shown by --version is the generator's format version.
    QCoreApplication::setApplicationVersion(QString::number(DataGenerator::formatVersion));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Gera uma clínica completa (empresas, funcionários, exames) "
                                                    "num banco de dados do Quelvo."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("Banco de dados (caminho ou host/porta:caminho)."),
                                      QStringLiteral("caminho"));
    const QCommandLineOption size(QStringLiteral("size"),
                                  QStringLiteral("small, large ou funcionários,empresas,exames."),
                                  QStringLiteral("tamanho"), QStringLiteral("small"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Semente (padrão 1)."), QStringLiteral("N"),
                                  QStringLiteral("1"));
    const QCommandLineOption today(QStringLiteral("today"), QStringLiteral("Data de referência (padrão 2026-12-14)."),
                                   QStringLiteral("aaaa-mm-dd"), QStringLiteral("2026-12-14"));
    const QCommandLineOption municipios(
        QStringLiteral("municipios"), QStringLiteral("Arquivo de municípios (CSV ou TSV)."), QStringLiteral("arquivo"));
    const QCommandLineOption estados(QStringLiteral("estados"), QStringLiteral("Arquivo de estados (CSV)."),
                                     QStringLiteral("arquivo"));
    const QCommandLineOption rows(QStringLiteral("rows-per-transaction"),
                                  QStringLiteral("Linhas por transação (padrão 20000)."), QStringLiteral("N"),
                                  QStringLiteral("20000"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Usuário do banco (padrão SYSDBA)."),
                                  QStringLiteral("nome"), QStringLiteral("SYSDBA"));
    parser.addOptions({database, size, seed, today, municipios, estados, rows, user});
    parser.process(app);

    if (!parser.isSet(database))
        return fail(QStringLiteral("informe --database."));
    GeneratorOptions options;
    // setSize accepts small, large or three comma-separated counts, and fills workers, companies
    // and exams from them.
    if (!options.setSize(parser.value(size)))
        return fail(QStringLiteral("tamanho inválido: %1").arg(parser.value(size)));
    bool ok = false;
    // The seed must parse as an unsigned 64-bit number; any other text stops the program.
    options.seed = parser.value(seed).toULongLong(&ok);
    if (!ok)
        return fail(QStringLiteral("semente inválida: %1").arg(parser.value(seed)));
    // Only an ISO yyyy-mm-dd date is accepted as the reference day.
    options.today = QDate::fromString(parser.value(today), Qt::ISODate);
    if (!options.today.isValid())
        return fail(QStringLiteral("data inválida: %1").arg(parser.value(today)));
    options.rowsPerTransaction = parser.value(rows).toInt(&ok);
    // At least one row per transaction is required.
    if (!ok || options.rowsPerTransaction < 1)
        return fail(QStringLiteral("número de linhas por transação inválido."));
    options.municipalitiesPath = parser.value(municipios);
    // The path stays empty when the built-in municipality resource exists; otherwise it falls back
    // to the reference file, which may itself be empty when absent.
    if (options.municipalitiesPath.isEmpty() && !QFile::exists(QStringLiteral(":/reference/municipios.tsv")))
        options.municipalitiesPath = referenceFile(QStringLiteral("municipios.csv"));
    options.statesPath = parser.value(estados);
    // For states the built-in resource path is set explicitly; otherwise the reference file is
    // used.
    if (options.statesPath.isEmpty())
        options.statesPath = QFile::exists(QStringLiteral(":/reference/estados.tsv"))
                                 ? QStringLiteral(":/reference/estados.tsv")
                                 : referenceFile(QStringLiteral("estados.csv"));

    DatabaseSettings settings;
    settings.caminho = parser.value(database);
    settings.usuario = parser.value(user);
    settings.password = qEnvironmentVariable("QUELVO_SYSDBA_PASSWORD");
    const DatabaseLocation location = settings.location();

    QElapsedTimer clock;
    clock.start();
    // A missing local file is created before opening. A server database cannot be checked for
    // existence this way, so for it creation is tried only after an open fails.
    if (!location.server && !QFileInfo::exists(location.path)) {
        say(QStringLiteral("Criando o banco de dados %1...").arg(location.path));
        if (Status st = SchemaCreator::createDatabase(settings, &ReferenceData::fill); !st)
            return fail(st.error().text());
    }
    Database db(QStringLiteral("QVX_DATAGEN"));
    if (Status st = db.open(settings); !st) {
        if (!location.server)
            return fail(st.error().text());
        say(QStringLiteral("Criando o banco de dados %1...").arg(location.connectString()));
        // If creation also fails, both the open error and the creation error are reported.
        if (Status created = SchemaCreator::createDatabase(settings, &ReferenceData::fill); !created)
            return fail(st.error().text() + QStringLiteral("\n") + created.error().text());
        if (Status again = db.open(settings); !again)
            return fail(again.error().text());
    }
    // The connection is closed while the forced-writes setting is read and changed through the
    // settings alone, and opened again once that is done.
    db.close();

    // Forced writes off for the load; the database's own setting comes back at the end,
    // whatever the outcome.
    const auto forced = ForcedWrites::enabled(settings);
    if (!forced)
        return fail(forced.error().text());
    // The setting is touched only when forced writes are on; otherwise there is nothing to switch
    // off or restore.
    if (forced.value()) {
        if (Status st = ForcedWrites::set(settings, false); !st)
            return fail(st.error().text());
        const auto now = ForcedWrites::enabled(settings);
        // The setting is read back, because the switch can report success without taking effect.
        say(now && !now.value()
                ? QStringLiteral("Gravação forçada (forced writes) desligada durante a carga.")
                : QStringLiteral("Não foi possível desligar a gravação forçada; a carga será mais lenta."));
    }
    // Its destructor runs on every return below, failures included. It turns forced writes back on
    // only if they were on at the start, and a failure there is only reported; it cannot change
    // the exit code.
    struct Restore
    {
        const DatabaseSettings& settings;
        bool on;
        ~Restore()
        {
            if (on)
                if (Status st = ForcedWrites::set(settings, true); !st)
                    say(QStringLiteral("quelvo-datagen: %1").arg(st.error().text()));
        }
    } restore{settings, forced.value()};
    if (Status st = db.open(settings); !st)
        return fail(st.error().text());
    // A database without the CADASTRO table is refused before anything is written.
    if (!db.hasRelation(QStringLiteral("CADASTRO"))) {
        db.close();
        return fail(QStringLiteral("%1 não é um banco de dados do Quelvo.").arg(settings.caminho));
    }

    say(QStringLiteral("Gerando %1 funcionários, %2 empresas, cerca de %3 exames (semente %4, data %5)...")
            .arg(options.workers)
            .arg(options.companies)
            .arg(options.exams)
            .arg(options.seed)
            .arg(options.today.toString(Qt::ISODate)));
    Status result;
    QString summary;
    {
        // The name index is built once at the end, from the whole register: kept row by row
        // by its trigger during a bulk load it would hold millions of loose rows.
        const bool indexed = db.hasRelation(QStringLiteral("NOME_TRIGRAMA"));
        // The result of the deactivation is ignored; the generator runs either way.
        if (indexed)
            static_cast<void>(db.execDirect(QStringLiteral("ALTER TRIGGER TRIG_CADASTRO_TRIGRAMA INACTIVE")));
        DataGenerator generator(db, options);
        generator.setProgress(say);
        result = generator.run();
        if (indexed) {
            // The trigger is reactivated whatever the generator's outcome. Its error replaces only
            // a successful result, so a generator error is the one reported.
            const Status active = db.execDirect(QStringLiteral("ALTER TRIGGER TRIG_CADASTRO_TRIGRAMA ACTIVE"));
            if (result)
                result = active;
            if (result) {
                say(QStringLiteral("Montando o índice de nomes da pesquisa..."));
                // Runs only when generation and reactivation both succeeded.
                result = NameIndexLists::rebuild(db);
            }
        }
        // Only tables that received rows appear in the summary.
        for (const auto& [table, count] : generator.counts())
            if (count > 0)
                summary += QStringLiteral("%1 %2  ").arg(table).arg(count);
    }
    // Closed before the Restore destructor runs at the end of main.
    db.close();
    if (!result)
        return fail(result.error().text());
    say(summary.trimmed());
    // Elapsed time is shown in seconds with one decimal.
    say(QStringLiteral("Tempo total: %1 s.").arg(double(clock.elapsed()) / 1000.0, 0, 'f', 1));
    return 0;
}
