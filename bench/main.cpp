// quelvo-bench: the program's own data work next to the same work done by the bare
// database (Firebird's client library, ibase.h) in the same run, with the ratio.
//
//   quelvo-bench upgrade <database>   open + complete schema upgrade check   vs  attach + one SELECT
//   quelvo-bench report  <database>   RELATORIO23 rows of one company, one year
//   quelvo-bench record  <database>   a worker with all nested sets of the patient record
//   quelvo-bench search  <database>   name search by 3, 5 and 8 letters, with peak memory
//   quelvo-bench localtables <database>  all local tables from Tabelas/, with and without the CID
//   quelvo-bench startup <database>   `quelvo --startup-probe` vs a bare attach process, with memory
//
// Each benchmark is run in its own process (the peak resident size is the process's own).

#include "BareFirebird.h"
#include "Measurement.h"
#include "core/AppContext.h"
#include "core/InstallationSettings.h"
#include "data/Database.h"
#include "data/DatabaseSettings.h"
#include "data/RecordSet.h"
#include "data/SchemaUpgrade.h"
#include "reference/LocalTables.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

using namespace quelvo;
using namespace quelvo::bench;

namespace {

// Flushes after every line, so the report of a long benchmark appears line by line also when
// stdout is a file or a pipe.
void out(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// The negative field width pads the label on the right to 44 characters, so the values of all rows
// start in one column.
void row(const QString& label, const QString& value)
{
    out(QStringLiteral("  %1 %2").arg(label, -44).arg(value));
}

// Prints both measurements and the ratio of their medians, e.g. 12.0 ms over 4.0 ms gives "3.00".
// The ratio shows "-" when the bare median is zero.
void comparison(const QString& quelvoLabel, const Measurement& quelvo, const QString& bareLabel,
                const Measurement& bare)
{
    row(quelvoLabel, quelvo.text());
    row(bareLabel, bare.text());
    row(QStringLiteral("ratio (Quelvo / bare, medians)"),
        bare.median() > 0 ? QString::number(quelvo.median() / bare.median(), 'f', 2) : QStringLiteral("-"));
}

// ru_maxrss is the highest resident size of the whole process so far, in kilobytes on Linux. It
// never goes down, so readings taken between phases show how far each phase raised the peak, not
// what it uses at that moment.
long peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The connection settings for a benchmark: SYSDBA, with the password taken from
// QUELVO_SYSDBA_PASSWORD, empty when that variable is not set.
DatabaseSettings settingsFor(const QString& path)
{
    DatabaseSettings s;
    s.caminho = path;
    s.usuario = QStringLiteral("SYSDBA");
    s.password = qEnvironmentVariable("QUELVO_SYSDBA_PASSWORD");
    return s;
}

// Turns a date into a quoted SQL literal for the SELECTs with values written in, e.g. 2024-01-01
// becomes '2024-01-01'.
QByteArray literal(const QDate& d)
{
    return "'" + d.toString(Qt::ISODate).toLatin1() + "'";
}

// Prints the error under the current heading and returns 1, the exit code that main passes on.
int fail(const QString& text)
{
    out(QStringLiteral("  ERROR: %1").arg(text));
    return 1;
}

// (a) Opening the connection and running the complete schema upgrade check on a current
// database, against a bare attach and one SELECT.
int upgrade(const QString& path)
{
    out(QStringLiteral("== (a) connect + schema upgrade check on a current database (%1)").arg(path));
    QTemporaryDir home;
    InstallationSettings installation(home.filePath(QStringLiteral("Instalacao.ini")));
    const DatabaseSettings settings = settingsFor(path);
    // One fixed date is used for every run, so each call of run() gets the same day.
    const QDate today(2026, 12, 14);
    {
        Database db(QStringLiteral("QVX_BENCH"));
        if (Status st = db.open(settings); !st)
            return fail(st.error().text());
        SchemaUpgrade up(db, installation);
        // When the upgrade fails, the benchmark is reported as skipped and ends with exit code 0.
        if (Status st = up.run(today); !st) {
            out(QStringLiteral("  skipped: SchemaUpgrade::run does not succeed yet (%1)")
                    .arg(st.error().text().simplified()));
            return 0;
        }
        if (!up.stepsRun().isEmpty())
            out(QStringLiteral("  note: the first run changed the copy (steps %1); later runs find nothing to do")
                    .arg(QString::number(up.stepsRun().size())));
    }
    Measurement quelvo;
    Measurement bare;
    BareFirebird fb;
    for (int i = 0; i < 21; ++i) {
        // Each measured run pays for a new connection, the whole upgrade check and the close.
        quelvo.add(Measurement::time([&] {
            Database db(QStringLiteral("QVX_BENCH"));
            if (!db.open(settings))
                return;
            SchemaUpgrade up(db, installation);
            (void)up.run(today);
            db.close();
        }));
        // The bare side also attaches, reads one row and detaches in every run, so both sides
        // include the cost of connecting.
        bare.add(Measurement::time([&] {
            if (fb.attach(path))
                fb.select("SELECT 1 FROM RDB$DATABASE");
            fb.detach();
        }));
    }
    comparison(QStringLiteral("Quelvo: Database::open + SchemaUpgrade::run"), quelvo,
               QStringLiteral("bare: isc_attach_database + 1 SELECT + detach"), bare);
    return 0;
}

// (b) The report rows of the statistics pass: RELATORIO23 for one company and one year.
int report(const QString& path)
{
    Database db(QStringLiteral("QVX_BENCH"));
    if (Status st = db.open(settingsFor(path)); !st)
        return fail(st.error().text());
    // Picks the company with the most jobs, while the year comes from the latest exam in EMO.
    auto company =
        db.scalar(QStringLiteral("SELECT FIRST 1 FIRMAID FROM TRABALHO GROUP BY FIRMAID ORDER BY COUNT(*) DESC"));
    auto lastExam = db.scalar(QStringLiteral("SELECT MAX(DATA) FROM EMO"));
    if (!company || !lastExam || company.value().isNull())
        return fail(QStringLiteral("no company or exam in the database"));
    const int firmaId = company.value().toInt();
    // For example, a latest exam on 2024-06-03 gives the range 2024-01-01 to 2024-12-31, bound as
    // :DINICIO and :DFIM.
    const int year = lastExam.value().toDate().year();
    const QDate first(year, 1, 1);
    const QDate last(year, 12, 31);
    const QString columns = QStringLiteral(
        "NOME, NOMEID, SEXO, TRABALHOID, FUNCAOANTID, EMOID, DATA, TIPO, EMO_APAGADO, CONDICAO, AVALIACAO, "
        "RETORNO, CB2, CB3, CB5, FUNCAO, SETOR, FIRMAID, DINICIO, FIRMA");
    const QString sql = QStringLiteral("SELECT %1 FROM RELATORIO23 WHERE DATA BETWEEN :DINICIO AND :DFIM "
                                       "AND EMO_APAGADO <> 'S' AND FIRMAID = :FIRMAID "
                                       "ORDER BY NOME, DINICIO DESC, DATA DESC")
                            .arg(columns);
    // The same statement with the three values written in as literals, because the bare client
    // gets no parameters here.
    const QByteArray bareSql = "SELECT " + columns.toLatin1() + " FROM RELATORIO23 WHERE DATA BETWEEN " +
                               literal(first) + " AND " + literal(last) +
                               " AND EMO_APAGADO <> 'S' AND FIRMAID = " + QByteArray::number(firmaId) +
                               " ORDER BY NOME, DINICIO DESC, DATA DESC";
    const QVariantMap params{
        {QStringLiteral("DINICIO"), first}, {QStringLiteral("DFIM"), last}, {QStringLiteral("FIRMAID"), firmaId}};
    // This count serves only the heading; when the query fails, the heading shows 0 jobs.
    auto employees = db.scalar(QStringLiteral("SELECT COUNT(*) FROM TRABALHO WHERE FIRMAID = ?"), {firmaId});
    out(QStringLiteral("== (b) RELATORIO23 rows of company %1 (%2 jobs) for %3 (%4)")
            .arg(firmaId)
            .arg(employees ? employees.value().toLongLong() : 0)
            .arg(year)
            .arg(path));
    BareFirebird fb;
    if (!fb.attach(path))
        return fail(fb.lastError());
    qint64 rows = 0;
    qint64 bareRows = 0;
    Measurement viaExec;
    Measurement viaSet;
    Measurement bare;
    // The provider the RecordSet runs: the view's name and the same parameterised SELECT.
    Provider p;
    p.table = QStringLiteral("RELATORIO23");
    p.selectSql = sql;
    for (int i = 0; i < 7; ++i) {
        // Reads every column of every row, so fetching and converting values is timed, as the bare
        // side fetches every row. rows is reset each run and keeps the count of the last run.
        viaExec.add(Measurement::time([&] {
            auto q = db.exec(sql, params);
            if (!q)
                return;
            QSqlQuery& query = q.value();
            const int n = query.record().count();
            rows = 0;
            while (query.next()) {
                for (int c = 0; c < n; ++c)
                    (void)query.value(c);
                ++rows;
            }
        }));
        viaSet.add(Measurement::time([&] {
            // A new RecordSet is built in each run, with its parameters set from the same map.
            // open() keeps the rows in memory, so this time includes holding them.
            RecordSet set(&db, p);
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                set.setParam(it.key(), it.value());
            (void)set.open();
        }));
        bare.add(Measurement::time([&] { bareRows = fb.select(bareSql); }));
    }
    // Equal counts show that both sides read the same rows.
    row(QStringLiteral("rows (Quelvo / bare)"), QStringLiteral("%1 / %2").arg(rows).arg(bareRows));
    comparison(QStringLiteral("Quelvo: Database::exec, every value read"), viaExec,
               QStringLiteral("bare: same SELECT, every row fetched"), bare);
    row(QStringLiteral("Quelvo: RecordSet::open (rows kept in memory)"), viaSet.text());
    row(QStringLiteral("ratio RecordSet / bare"), QString::number(viaSet.median() / bare.median(), 'f', 2));
    return 0;
}

// (c) Opening one worker as the patient record does: CADASTRO with its nested sets.
int record(const QString& path)
{
    Database db(QStringLiteral("QVX_BENCH"));
    if (Status st = db.open(settingsFor(path)); !st)
        return fail(st.error().text());
    // Prefers the lowest NOMEID that has an image, an HPP row and vaccines, so several nested sets
    // have rows. Otherwise it takes the highest NOMEID of CADASTRO.
    auto worker =
        db.scalar(QStringLiteral("SELECT FIRST 1 I.NOMEID FROM IMG I JOIN HPP H ON H.NOMEID = I.NOMEID "
                                 "JOIN VACINAS V ON V.NOMEID = I.NOMEID WHERE I.IMG IS NOT NULL ORDER BY I.NOMEID"));
    if (!worker || worker.value().isNull())
        worker = db.scalar(QStringLiteral("SELECT MAX(NOMEID) FROM CADASTRO"));
    if (!worker || worker.value().isNull())
        return fail(QStringLiteral("no worker in the database"));
    const qint64 nomeId = worker.value().toLongLong();
    out(QStringLiteral("== (c) patient record: CADASTRO + IMG, HPP, CADASTRO2, VACINAS, EXISTENTE2, CONDUTAS25, "
                       "QUESTPRE of worker %1 (%2)")
            .arg(nomeId)
            .arg(path));
    const QStringList nestedTables = {QStringLiteral("IMG"),        QStringLiteral("HPP"),
                                      QStringLiteral("CADASTRO2"),  QStringLiteral("VACINAS"),
                                      QStringLiteral("EXISTENTE2"), QStringLiteral("CONDUTAS25"),
                                      QStringLiteral("QUESTPRE")};
    // The master set, as the patient record reads it: one CADASTRO row by :NOMEID, keyed by
    // NOMEID.
    Provider master;
    master.table = QStringLiteral("CADASTRO");
    master.selectSql = QStringLiteral("SELECT * FROM CADASTRO WHERE NOMEID = :NOMEID");
    master.keyFields = {QStringLiteral("NOMEID")};
    master.keyScheme = KeyScheme::ProvisionalGenerator;
    master.generator = QStringLiteral("SEQ_CADASTRO_NOMEID");
    RecordSet cdsCliente(&db, master);
    cdsCliente.setObjectName(QStringLiteral("cdsCliente"));
    // Seven nested sets, each selected by the master's NOMEID. VACINAS is keyed by VACINAID, the
    // others by NOMEID.
    for (const QString& t : nestedTables) {
        Provider p;
        p.table = t;
        p.selectSql = QStringLiteral("SELECT * FROM %1 WHERE NOMEID = :NOMEID").arg(t);
        p.keyFields = {t == QLatin1String("VACINAS") ? QStringLiteral("VACINAID") : QStringLiteral("NOMEID")};
        cdsCliente.addNested(t, p, {QStringLiteral("NOMEID")});
    }
    BareFirebird fb;
    if (!fb.attach(path))
        return fail(fb.lastError());
    Measurement quelvo;
    Measurement bare;
    int detailRows = 0;
    qint64 bareRows = 0;
    for (int i = 0; i < 51; ++i) {
        quelvo.add(Measurement::time([&] {
            // The set is closed and reopened in every run, so each of the 51 runs reads the master
            // and all nested sets again.
            cdsCliente.close();
            cdsCliente.setParam(QStringLiteral("NOMEID"), nomeId);
            (void)cdsCliente.open();
            // Rows read are the master's rows plus those of every nested set, to set beside the
            // bare total.
            detailRows = cdsCliente.count();
            for (RecordSet* n : cdsCliente.nestedSets())
                detailRows += n->count();
        }));
        bare.add(Measurement::time([&] {
            // Eight plain SELECTs, the master's and one per nested table, with their row counts
            // summed.
            bareRows = fb.select("SELECT * FROM CADASTRO WHERE NOMEID = " + QByteArray::number(nomeId));
            for (const QString& t : nestedTables)
                bareRows +=
                    fb.select("SELECT * FROM " + t.toLatin1() + " WHERE NOMEID = " + QByteArray::number(nomeId));
        }));
    }
    row(QStringLiteral("rows read (Quelvo / bare)"), QStringLiteral("%1 / %2").arg(detailRows).arg(bareRows));
    comparison(QStringLiteral("Quelvo: RecordSet open with 7 nested sets"), quelvo,
               QStringLiteral("bare: the 8 SELECTs, one transaction each"), bare);
    return 0;
}

// (d) Name search as the search window types it: the full scan of UPPER(NOME) LIKE '%...%'.
int search(const QString& path, const QString& typed)
{
    // Peak readings are taken at the start, after connecting, after the bare searches and after
    // the program's searches. Since the peak only rises, each shows the highest size up to that
    // point.
    const long startKb = peakResidentKb();
    Database db(QStringLiteral("QVX_BENCH"));
    if (Status st = db.open(settingsFor(path)); !st)
        return fail(st.error().text());
    auto workers = db.scalar(QStringLiteral("SELECT COUNT(*) FROM CADASTRO"));
    out(QStringLiteral("== (d) name search, UPPER(NOME) LIKE '%...%' full scan, %1 workers (%2)")
            .arg(workers ? workers.value().toLongLong() : 0)
            .arg(path));
    const QString sql = QStringLiteral("Select NOME, DNASCIMENTO, NOMEID, FONEMA_NOME, CADASTRO_APAGADO from CADASTRO "
                                       "where Upper(Nome) like :NOME and CADASTRO_APAGADO <> 'S' ");
    Provider p;
    p.table = QStringLiteral("CADASTRO");
    p.selectSql = sql;
    p.keyFields = {QStringLiteral("NOMEID")};
    // Prefixes of the typed name, e.g. "MARIA APARECIDA" gives "MAR", "MARIA" and "MARIA AP".
    const QList<int> lengths = {3, 5, 8};
    BareFirebird fb;
    if (!fb.attach(path))
        return fail(fb.lastError());
    const long connectedKb = peakResidentKb();
    std::vector<Measurement> bare(lengths.size());
    std::vector<qint64> bareRows(lengths.size());
    // The bare searches run first, in seven passes over the three lengths, so bareKb covers them
    // before any RecordSet holds rows.
    for (int i = 0; i < 7; ++i) {
        for (int k = 0; k < lengths.size(); ++k) {
            // Upper-cased and written in between '%' signs, as the program's parameter below is
            // built.
            const QByteArray text = typed.left(lengths[k]).toUpper().toUtf8();
            bare[static_cast<std::size_t>(k)].add(Measurement::time([&] {
                bareRows[static_cast<std::size_t>(k)] =
                    fb.select("Select NOME, DNASCIMENTO, NOMEID, FONEMA_NOME, CADASTRO_APAGADO from CADASTRO "
                              "where Upper(Nome) like '%" +
                              text + "%' and CADASTRO_APAGADO <> 'S' ");
            }));
        }
    }
    const long bareKb = peakResidentKb();
    std::vector<Measurement> quelvo(lengths.size());
    std::vector<int> rows(lengths.size());
    // One RecordSet serves all searches: each run closes it, sets :NOME and opens it again. rows
    // keeps the count of the last pass of each length.
    RecordSet set(&db, p);
    for (int i = 0; i < 7; ++i) {
        for (int k = 0; k < lengths.size(); ++k) {
            // For example, five letters of "MARIA APARECIDA" give "%MARIA%".
            const QString param = QLatin1Char('%') + typed.left(lengths[k]).toUpper() + QLatin1Char('%');
            quelvo[static_cast<std::size_t>(k)].add(Measurement::time([&] {
                set.close();
                set.setParam(QStringLiteral("NOME"), param);
                (void)set.open();
                rows[static_cast<std::size_t>(k)] = set.count();
            }));
        }
    }
    const long quelvoKb = peakResidentKb();
    for (int k = 0; k < lengths.size(); ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        out(QStringLiteral("  -- %1 letters '%2': %3 rows (bare %4)")
                .arg(lengths[k])
                .arg(typed.left(lengths[k]).toUpper())
                .arg(rows[i])
                .arg(bareRows[i]));
        comparison(QStringLiteral("Quelvo: RecordSet open (search window set)"), quelvo[i],
                   QStringLiteral("bare: same SELECT, every row fetched"), bare[i]);
    }
    row(QStringLiteral("peak RSS at start / connected"),
        QStringLiteral("%1 MB / %2 MB").arg(startKb / 1024).arg(connectedKb / 1024));
    row(QStringLiteral("peak RSS after bare searches"), QStringLiteral("%1 MB").arg(bareKb / 1024));
    row(QStringLiteral("peak RSS after Quelvo searches"), QStringLiteral("%1 MB").arg(quelvoKb / 1024));
    return 0;
}

// The files of Tabelas/ that the refresh actions write, with the set each is opened as.
struct LocalFile
{
    // File name of the table under Tabelas/.
    QString fileName;
    // Name of the set the file is opened as.
    QString setName;
};

const QList<LocalFile>& localFiles()
{
    // Built once, on the first call, and shared by every later caller. Its 15 entries include the
    // CID-10 file, which the benchmarks below treat apart.
    static const QList<LocalFile> files{
        {LocalTables::kEmissorCP, QStringLiteral("cdsEmissorCP")},
        {LocalTables::kNatural, QStringLiteral("cdsNatural")},
        {LocalTables::kTela, QStringLiteral("T_Screen")},
        {LocalTables::kFirmas, QStringLiteral("cdsFirmas")},
        {LocalTables::kSetores, QStringLiteral("cdsSetores")},
        {LocalTables::kRisco, QStringLiteral("cdsRisco")},
        {LocalTables::kAgente, QStringLiteral("cdsAgente")},
        {LocalTables::kMRiscos, QStringLiteral("cdsMRiscos")},
        {LocalTables::kMFuncRisco, QStringLiteral("cdsMFuncRisco")},
        {LocalTables::kFuncoes, QStringLiteral("cdsFuncoes")},
        {LocalTables::kCBO, QStringLiteral("cdsCBO")},
        {LocalTables::kCnae, QStringLiteral("cdsCnae")},
        {LocalTables::kCID10, QStringLiteral("cdsCID")},
        {LocalTables::kExames, QStringLiteral("cdsExLab")},
        {LocalTables::kMedicamentos, QStringLiteral("cdsMedicamentos")},
    };
    return files;
}

// Writes every file of Tabelas/ of the home folder with the main window's refresh actions,
// reading the database only (the table module counts as open, so the screen table's
// maintenance, which may write, is not run).
Status writeLocalTables(const QString& home, Database& db)
{
    AppContext context{HomePaths(home)};
    context.database = &db;
    // The folders are created before any refresh action runs.
    if (!context.paths.ensureFolders())
        return makeError(QStringLiteral("cannot create %1").arg(home));
    LocalTables tables(context);
    tables.setTableModuleOpen(true);
    using Refresh = LocalTables::Outcome (LocalTables::*)();
    // The ten refresh actions run in this order; the first that fails stops the loop, and its
    // error is returned.
    for (Refresh refresh :
         {&LocalTables::refreshStates, &LocalTables::refreshIssuers, &LocalTables::refreshCompanies,
          &LocalTables::refreshRisksAndAgents, &LocalTables::refreshOccupations, &LocalTables::refreshDiseaseCodes,
          &LocalTables::refreshExams, &LocalTables::refreshMedications, &LocalTables::refreshActivityCodes,
          &LocalTables::refreshScreens})
        if (const LocalTables::Outcome done = (tables.*refresh)(); !done)
            return done.error();
    // Every one of the 15 files must then exist; the first missing one gives the error.
    for (const LocalFile& f : localFiles())
        if (!QFileInfo::exists(tables.filePath(f.fileName)))
            return makeError(QStringLiteral("%1 was not written").arg(f.fileName));
    return {};
}

// Sums the sizes of the files directly in the folder; subfolders are not entered, because no
// Subdirectories flag is given.
qint64 folderBytes(const QString& folder)
{
    qint64 bytes = 0;
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext())
        bytes += QFileInfo(it.next()).size();
    return bytes;
}

// (e) Opening the local tables from the files of Tabelas/, as the start-up does, plus the
// disease codes that are read on first use; against one SELECT per table, bare.
int localTables(const QString& path)
{
    out(QStringLiteral("== (e) local tables: the %1 files of Tabelas/ written by the refresh actions, "
                       "opened as LocalTables does (%2)")
            .arg(localFiles().size())
            .arg(path));
    QTemporaryDir home;
    Database db(QStringLiteral("QVX_BENCH"));
    if (Status st = db.open(settingsFor(path)); !st)
        return fail(st.error().text());
    // The files are written into the temporary home first, so every measured LocalTables reads
    // them from disk.
    if (Status st = writeLocalTables(home.path(), db); !st)
        return fail(st.error().text());
    AppContext context{HomePaths(home.path())};
    context.database = &db;

    // The rows of every file, read apart from the measured work.
    qint64 fileRows = 0;
    qint64 cidRows = 0;
    // Row counts are read once from the files, outside the timing, to set beside the bare counts.
    // A file that cannot be loaded ends the benchmark.
    for (const LocalFile& f : localFiles()) {
        RecordSet r;
        if (Status st = r.loadFromFile(context.paths.file(QStringLiteral("Tabelas/") + f.fileName)); !st)
            return fail(st.error().text());
        fileRows += r.count();
        if (f.fileName == LocalTables::kCID10)
            cidRows = r.count();
    }
    BareFirebird fb;
    if (!fb.attach(path))
        return fail(fb.lastError());

    Measurement withCid;
    Measurement withoutCid;
    Measurement bareAll;
    Measurement bareWithoutCid;
    qint64 bareRows = 0;
    qint64 bareCidRows = 0;
    int cidCount = 0;
    // Eleven rounds, each timing the four kinds of work one after the other.
    for (int i = 0; i < 11; ++i) {
        std::unique_ptr<LocalTables> tables;
        withoutCid.add(Measurement::time([&] { tables = std::make_unique<LocalTables>(context); }));
        // The tables are destroyed before the next construction, so each timed construction starts
        // with no other LocalTables alive.
        tables.reset();
        withCid.add(Measurement::time([&] {
            tables = std::make_unique<LocalTables>(context);
            // cdsCID is asked for inside the timed work, so whatever it takes to give its rows
            // counts in withCid.
            cidCount = tables->cdsCID()->count();
        }));
        tables.reset();
        // The bare side runs the snapshot SELECT of each table except CID-10: 14 statements.
        bareWithoutCid.add(Measurement::time([&] {
            for (const LocalFile& f : localFiles())
                if (f.fileName != LocalTables::kCID10)
                    (void)fb.select(LocalTables::snapshotSql(f.fileName).toUtf8());
        }));
        // All 15 snapshot SELECTs run here; bareRows is reset each round and keeps the last
        // round's total.
        bareAll.add(Measurement::time([&] {
            bareRows = 0;
            for (const LocalFile& f : localFiles()) {
                const qint64 n = fb.select(LocalTables::snapshotSql(f.fileName).toUtf8());
                bareRows += n;
                if (f.fileName == LocalTables::kCID10)
                    bareCidRows = n;
            }
        }));
    }
    // Equal file and bare counts show that the files hold as many rows as the database gives.
    row(QStringLiteral("rows (files / bare), of which CID-10"),
        QStringLiteral("%1 / %2, %3 / %4").arg(fileRows).arg(bareRows).arg(cidRows).arg(bareCidRows));
    row(QStringLiteral("cdsCID rows after the first use"), QString::number(cidCount));
    row(QStringLiteral("size of Tabelas/"),
        QStringLiteral("%1 KB").arg(folderBytes(home.filePath(QStringLiteral("Tabelas"))) / 1024));
    out(QStringLiteral("  -- all tables, the CID-10 read (cdsCID asked for)"));
    comparison(QStringLiteral("Quelvo: LocalTables + cdsCID, from the files"), withCid,
               QStringLiteral("bare: one SELECT per table (15)"), bareAll);
    out(QStringLiteral("  -- as at start-up, the CID-10 not read yet"));
    comparison(QStringLiteral("Quelvo: LocalTables, from the files"), withoutCid,
               QStringLiteral("bare: one SELECT per table but CID10 (14)"), bareWithoutCid);

    // The first start of a workstation: no file yet, each written from the database.
    Measurement firstStart;
    // Five runs, each with a new empty home folder, so every run starts with no file in Tabelas/.
    for (int i = 0; i < 5; ++i) {
        QTemporaryDir fresh;
        AppContext freshContext{HomePaths(fresh.path())};
        freshContext.database = &db;
        Status written;
        firstStart.add(Measurement::time([&] {
            LocalTables tables(freshContext);
            written = tables.createMissingFiles();
        }));
        // Checked after the timing; a failure ends the benchmark.
        if (!written)
            return fail(written.error().text());
    }
    out(QStringLiteral(
        "  -- first start of a workstation: the 14 files written from the database (CID-10 on first use)"));
    comparison(QStringLiteral("Quelvo: LocalTables + createMissingFiles, empty Tabelas/"), firstStart,
               QStringLiteral("bare: one SELECT per table but CID10 (14)"), bareWithoutCid);
    return 0;
}

// One run of a child process: what it printed, its exit code, the time until it ended and
// its peak resident size.
struct ChildRun
{
    // Stays -1 when the runner gives no report; otherwise it holds the command's own exit code.
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
    // Milliseconds from start to exit, measured by the runner.
    double wallMs = 0;
    // Peak resident size of the child in kilobytes, as the runner reports it.
    long peakKb = 0;
};

// Returns the whole file, or an empty array when it cannot be opened.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the command through quelvo-bench-child (see there why), its output in files of `scratch`.
ChildRun runChild(const QString& runner, const QStringList& command, const QProcessEnvironment& environment,
                  const QString& scratch)
{
    ChildRun run;
    const QDir dir(scratch);
    const QString outFile = dir.filePath(QStringLiteral("child.out"));
    const QString errFile = dir.filePath(QStringLiteral("child.err"));
    const QString reportFile = dir.filePath(QStringLiteral("child.report"));
    // An old report is removed first, so a run whose runner writes none cannot be read with the
    // figures of an earlier run.
    QFile::remove(reportFile);
    // The child's arguments: the runner, the report file, then the command with its own arguments.
    std::vector<QByteArray> argStore{QFile::encodeName(runner), QFile::encodeName(reportFile)};
    for (const QString& a : command)
        argStore.push_back(QFile::encodeName(a));
    // The pointers point into argStore's arrays, which stay unchanged until the spawn has used
    // them.
    std::vector<char*> argv;
    for (QByteArray& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The environment as "NAME=value" strings in the local encoding, in the same null-ended
    // pointer form as argv.
    std::vector<QByteArray> envStore;
    for (const QString& e : environment.toStringList())
        envStore.push_back(e.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const QByteArray outName = QFile::encodeName(outFile);
    const QByteArray errName = QFile::encodeName(errFile);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output and error go to files that are created or emptied for each run
    // and readable only by their owner.
    posix_spawn_file_actions_addopen(&actions, 1, outName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // argv[0] is used as a path as it stands and is not searched for in PATH, since this is
    // posix_spawn and not posix_spawnp.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Any of these leaves exitCode at -1, with "cannot run" and the runner's path in errors: a
    // failed spawn, a failed wait, an abnormal end of the runner or a non-zero runner exit.
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.errors = "cannot run " + argStore.front();
        return run;
    }
    // The report holds three space-separated fields: exit code, peak kilobytes and wall
    // milliseconds, e.g. "0 85432 412.7". Any other field count leaves the defaults and no output.
    const QList<QByteArray> report = readFile(reportFile).trimmed().split(' ');
    if (report.size() != 3)
        return run;
    run.exitCode = report.at(0).toInt();
    run.peakKb = report.at(1).toLong();
    run.wallMs = report.at(2).toDouble();
    run.output = readFile(outFile);
    run.errors = readFile(errFile);
    return run;
}

// The milliseconds a child printed on its last line, or -1.
double printedMilliseconds(const ChildRun& run)
{
    // For example, output ending in "ready\n412.7\n" gives 412.7. A last line that is not a
    // number, empty output or a non-zero exit code gives -1.
    const QList<QByteArray> lines = run.output.trimmed().split('\n');
    bool ok = false;
    const double ms = lines.isEmpty() ? 0 : lines.last().trimmed().toDouble(&ok);
    return ok && run.exitCode == 0 ? ms : -1;
}

// Takes the median of plain values through Measurement, e.g. {4, 1, 3} gives 3.
double medianOf(std::vector<double> values)
{
    Measurement m;
    m.runs = std::move(values);
    return m.median();
}

// (f) The program's start-up up to the main window, ready for the log-in: `quelvo
// --startup-probe` on a home folder whose Quelvo.ini points at the database and whose
// Tabelas/ the refresh actions wrote, against a process that only attaches with the bare
// client library and runs one SELECT. Both print the milliseconds since their process
// started; the peak resident size is the child's own (wait4 in quelvo-bench-child).
int startup(const QString& path, const QString& program, const QString& bareAttach, const QString& runner)
{
    out(QStringLiteral("== (f) start-up: process start to main window ready (quelvo --startup-probe, offscreen) "
                       "(%1)")
            .arg(path));
    // Each of the three executables must exist and be executable before anything is written.
    for (const QString& exe : {program, bareAttach, runner})
        if (!QFileInfo(exe).isExecutable())
            return fail(QStringLiteral("%1 is missing").arg(exe));
    QTemporaryDir scratch;
    const QString home = scratch.filePath(QStringLiteral("QuelvoMax"));
    {
        Database db(QStringLiteral("QVX_BENCH"));
        if (Status st = db.open(settingsFor(path)); !st)
            return fail(st.error().text());
        if (Status st = writeLocalTables(home, db); !st)
            return fail(st.error().text());
    } // the embedded engine lets the children open the database only once it is closed
    // The home's ini file gets the same connection settings that the benchmark itself used.
    DatabaseSettings ini = settingsFor(path);
    if (Status st = ini.write(HomePaths(home).iniFile()); !st)
        return fail(st.error().text());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program build its main window with no display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The workstation settings (window placement, last physicians) of the run stay in the scratch folder.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.path());
    // A QUELVO_HOME set in the benchmark's own environment is not passed on to the children.
    environment.remove(QStringLiteral("QUELVO_HOME"));
    const QStringList probe = {program, QStringLiteral("--startup-probe"), QStringLiteral("--home"), home};
    const QStringList bare = {bareAttach, path};

    // A first run of each, not counted: files in the page cache, and a schema upgrade that
    // still had something to do is done.
    for (const QStringList& command : {probe, bare}) {
        const ChildRun first = runChild(runner, command, environment, scratch.path());
        // A first run that fails stops the benchmark and reports its exit code and what it
        // printed.
        if (printedMilliseconds(first) < 0)
            return fail(QStringLiteral("%1 ended with %2: %3")
                            .arg(command.first())
                            .arg(first.exitCode)
                            .arg(QString::fromLocal8Bit(first.errors + first.output).simplified()));
    }
    Measurement quelvoReady;
    Measurement bareReady;
    Measurement quelvoWall;
    Measurement bareWall;
    std::vector<double> quelvoKb;
    std::vector<double> bareKb;
    // Seven rounds, each running the probe and then the bare process, so both meet the same state
    // of the machine.
    for (int i = 0; i < 7; ++i) {
        const ChildRun q = runChild(runner, probe, environment, scratch.path());
        const ChildRun b = runChild(runner, bare, environment, scratch.path());
        if (printedMilliseconds(q) < 0 || printedMilliseconds(b) < 0)
            return fail(
                QStringLiteral("a run failed: %1 %2")
                    .arg(QString::fromLocal8Bit(q.errors).simplified(), QString::fromLocal8Bit(b.errors).simplified()));
        // The time each child printed, from its own process start, is kept next to the runner's
        // start-to-exit time.
        quelvoReady.add(printedMilliseconds(q));
        bareReady.add(printedMilliseconds(b));
        quelvoWall.add(q.wallMs);
        bareWall.add(b.wallMs);
        quelvoKb.push_back(double(q.peakKb));
        bareKb.push_back(double(b.peakKb));
    }
    comparison(QStringLiteral("Quelvo: process start -> main window ready"), quelvoReady,
               QStringLiteral("bare: process start -> attach + 1 SELECT done"), bareReady);
    row(QStringLiteral("Quelvo: start -> exit (measured outside)"), quelvoWall.text());
    row(QStringLiteral("bare: start -> exit (measured outside)"), bareWall.text());
    // Converts kilobytes to megabytes, e.g. a median of 204800 KB gives 200.0 MB. The ratio is 0
    // when the bare median is 0.
    const double qMb = medianOf(quelvoKb) / 1024;
    const double bMb = medianOf(bareKb) / 1024;
    const QString memory = QStringLiteral("%1 MB / %2 MB, ratio %3")
                               .arg(qMb, 0, 'f', 1)
                               .arg(bMb, 0, 'f', 1)
                               .arg(bMb > 0 ? qMb / bMb : 0, 0, 'f', 2);
    row(QStringLiteral("peak RSS of the child (Quelvo / bare), median"), memory);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The benchmark's name and the database are both needed. A missing argument gives exit code 2,
    // as do a missing file and an unknown name.
    if (args.size() < 3) {
        std::fprintf(stderr,
                     "usage: quelvo-bench upgrade|report|record|search|localtables|startup <database> [typed name]\n");
        return 2;
    }
    const QString what = args.at(1);
    const QString path = args.at(2);
    if (!QFile::exists(path)) {
        std::fprintf(stderr, "quelvo-bench: %s does not exist\n", qPrintable(path));
        return 2;
    }
    if (what == QLatin1String("upgrade"))
        return upgrade(path);
    if (what == QLatin1String("report"))
        return report(path);
    if (what == QLatin1String("record"))
        return record(path);
    // The typed name is the optional third argument, and "MARIA APARECIDA" is used when it is not
    // given.
    if (what == QLatin1String("search"))
        return search(path, args.size() > 3 ? args.at(3) : QStringLiteral("MARIA APARECIDA"));
    if (what == QLatin1String("localtables"))
        return localTables(path);
    // The paths of the three executables come from macros set when the program is built.
    if (what == QLatin1String("startup"))
        return startup(path, QStringLiteral(QUELVO_PROGRAM), QStringLiteral(QUELVO_BARE_ATTACH),
                       QStringLiteral(QUELVO_BENCH_CHILD));
    std::fprintf(stderr, "quelvo-bench: unknown benchmark %s\n", qPrintable(what));
    return 2;
}
