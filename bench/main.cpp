// quelvo-bench: the program's own data work next to the same work done by the bare
// database (Firebird's client library, ibase.h) in the same run, with the ratio.
//
//   quelvo-bench upgrade <database>   open + complete schema upgrade check   vs  attach + one SELECT
//   quelvo-bench report  <database>   RELATORIO23 rows of one company, one year
//   quelvo-bench record  <database>   a worker with all nested sets of the patient record
//   quelvo-bench search  <database>   name search by 3, 5 and 8 letters, with peak memory
//
// Each benchmark is run in its own process (the peak resident size is the process's own).

#include "BareFirebird.h"
#include "Database.h"
#include "InstallationSettings.h"
#include "Measurement.h"
#include "RecordSet.h"
#include "SchemaUpgrade.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

using namespace quelvo;
using namespace quelvo::bench;

namespace {

void out(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

void row(const QString& label, const QString& value)
{
    out(QStringLiteral("  %1 %2").arg(label, -44).arg(value));
}

void comparison(const QString& quelvoLabel, const Measurement& quelvo, const QString& bareLabel,
                const Measurement& bare)
{
    row(quelvoLabel, quelvo.text());
    row(bareLabel, bare.text());
    row(QStringLiteral("ratio (Quelvo / bare, medians)"),
        bare.median() > 0 ? QString::number(quelvo.median() / bare.median(), 'f', 2) : QStringLiteral("-"));
}

long peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

DatabaseSettings settingsFor(const QString& path)
{
    DatabaseSettings s;
    s.caminho = path;
    s.usuario = QStringLiteral("SYSDBA");
    s.password = qEnvironmentVariable("QUELVO_SYSDBA_PASSWORD");
    return s;
}

QByteArray literal(const QDate& d)
{
    return "'" + d.toString(Qt::ISODate).toLatin1() + "'";
}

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
    const QDate today(2026, 12, 14);
    {
        Database db(QStringLiteral("QVX_BENCH"));
        if (Status st = db.open(settings); !st)
            return fail(st.error().text());
        SchemaUpgrade up(db, installation);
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
        quelvo.add(Measurement::time([&] {
            Database db(QStringLiteral("QVX_BENCH"));
            if (!db.open(settings))
                return;
            SchemaUpgrade up(db, installation);
            (void)up.run(today);
            db.close();
        }));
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
    auto company =
        db.scalar(QStringLiteral("SELECT FIRST 1 FIRMAID FROM TRABALHO GROUP BY FIRMAID ORDER BY COUNT(*) DESC"));
    auto lastExam = db.scalar(QStringLiteral("SELECT MAX(DATA) FROM EMO"));
    if (!company || !lastExam || company.value().isNull())
        return fail(QStringLiteral("no company or exam in the database"));
    const int firmaId = company.value().toInt();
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
    const QByteArray bareSql = "SELECT " + columns.toLatin1() + " FROM RELATORIO23 WHERE DATA BETWEEN " +
                               literal(first) + " AND " + literal(last) +
                               " AND EMO_APAGADO <> 'S' AND FIRMAID = " + QByteArray::number(firmaId) +
                               " ORDER BY NOME, DINICIO DESC, DATA DESC";
    const QVariantMap params{
        {QStringLiteral("DINICIO"), first}, {QStringLiteral("DFIM"), last}, {QStringLiteral("FIRMAID"), firmaId}};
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
    Provider p;
    p.table = QStringLiteral("RELATORIO23");
    p.selectSql = sql;
    for (int i = 0; i < 7; ++i) {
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
            RecordSet set(&db, p);
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                set.setParam(it.key(), it.value());
            (void)set.open();
        }));
        bare.add(Measurement::time([&] { bareRows = fb.select(bareSql); }));
    }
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
    Provider master;
    master.table = QStringLiteral("CADASTRO");
    master.selectSql = QStringLiteral("SELECT * FROM CADASTRO WHERE NOMEID = :NOMEID");
    master.keyFields = {QStringLiteral("NOMEID")};
    master.keyScheme = KeyScheme::ProvisionalGenerator;
    master.generator = QStringLiteral("SEQ_CADASTRO_NOMEID");
    RecordSet cdsCliente(&db, master);
    cdsCliente.setObjectName(QStringLiteral("cdsCliente"));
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
            cdsCliente.close();
            cdsCliente.setParam(QStringLiteral("NOMEID"), nomeId);
            (void)cdsCliente.open();
            detailRows = cdsCliente.count();
            for (RecordSet* n : cdsCliente.nestedSets())
                detailRows += n->count();
        }));
        bare.add(Measurement::time([&] {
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
    const QList<int> lengths = {3, 5, 8};
    BareFirebird fb;
    if (!fb.attach(path))
        return fail(fb.lastError());
    const long connectedKb = peakResidentKb();
    std::vector<Measurement> bare(lengths.size());
    std::vector<qint64> bareRows(lengths.size());
    for (int i = 0; i < 7; ++i) {
        for (int k = 0; k < lengths.size(); ++k) {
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
    RecordSet set(&db, p);
    for (int i = 0; i < 7; ++i) {
        for (int k = 0; k < lengths.size(); ++k) {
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: quelvo-bench upgrade|report|record|search <database> [typed name]\n");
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
    if (what == QLatin1String("search"))
        return search(path, args.size() > 3 ? args.at(3) : QStringLiteral("MARIA APARECIDA"));
    std::fprintf(stderr, "quelvo-bench: unknown benchmark %s\n", qPrintable(what));
    return 2;
}
