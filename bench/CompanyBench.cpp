// quelvo-bench-companies: the company page of Setup on a scale database.
//
//   quelvo-bench-companies <database> [companies]
//
// Works on a copy of the database (it writes). Two figures, each next to the same work done
// by the bare Firebird client library:
//
//  1. Moving through the companies on the sectors page (default 200): per move the sectors of
//     the company are read again, then the functions of its first sector, with the nested
//     rows of the current company, sector and function. Bare: the same SELECTs, values
//     written in, every row fetched.
//  2. "Salvar": a company's name changed, written, the five company files written and stored
//     in their distribution rows. Bare: the same UPDATE, the SELECTs of the five files and
//     the same five blob writes in one transaction.

#include "ScratchCopy.h"
#include "companies/CompanyModule.h"
#include "core/AppContext.h"
#include "core/HomePaths.h"
#include "data/Database.h"
#include "data/DatabaseSettings.h"
#include "data/RecordSet.h"
#include "reference/LocalTables.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace quelvo;
using namespace quelvo::bench;

namespace {

// The SQL text is turned into UTF-8 bytes, the form BareFirebird takes.
QByteArray sql(const QString& text)
{
    return text.toUtf8();
}

// The SELECTs one move runs, with the keys the module ended on.
QList<QByteArray> moveSelects(const CompanyModule& module)
{
    // The list follows the order the module reads in. A company with no sectors gives two SELECTs,
    // a sector with no functions gives four, and a full move gives eight.
    QList<QByteArray> selects;
    const QVariant firma = module.cdsEmpresas()->value(QStringLiteral("FIRMAID"));
    selects << sql(QStringLiteral("SELECT SETORID, FIRMAID, SETOR FROM SETOR WHERE FIRMAID = %1 ORDER BY SETOR "
                                  "COLLATE WIN_PTBR")
                       .arg(firma.toInt()))
            << sql(QStringLiteral("SELECT * FROM EMPRESA_DOIS WHERE FIRMAID = %1").arg(firma.toInt()));
    RecordSet* sectors = module.cdsSetores();
    // A negative record number means the sector set has no current row, so there are no sector
    // keys to read with.
    if (sectors->recNo() < 0)
        return selects;
    const int setor = sectors->value(QStringLiteral("SETORID")).toInt();
    selects << sql(QStringLiteral("SELECT ESR_ID, SETORID, RISCOID, AGENTEID, EXPOSICAO FROM MP_ESR WHERE SETORID = %1 "
                                  "ORDER BY ESR_ID")
                       .arg(setor))
            << sql(QStringLiteral("SELECT FUNCAOID, SETORID, FUNCAO, NFUNC FROM FUNCAO WHERE SETORID = %1 ORDER BY "
                                  "FUNCAO COLLATE WIN_PTBR")
                       .arg(setor));
    RecordSet* functions = module.cdsFuncao();
    if (functions->recNo() < 0)
        return selects;
    const int funcao = functions->value(QStringLiteral("FUNCAOID")).toInt();
    selects << sql(QStringLiteral("SELECT MP_FUNCAOID, FUNCAOID, RISCOID, AGENTEID FROM MP_FUNCAO WHERE FUNCAOID = %1 "
                                  "ORDER BY MP_FUNCAOID")
                       .arg(funcao));
    // QString::arg fills every %1 with the table name; for example, the first table gives "SELECT
    // MP_EXAMEFUNCID, … FROM MP_EXAMEFUNC".
    for (const char* table : {"MP_EXAMEFUNC", "MP_EXAMEPER", "MP_EXAMEDEM"})
        selects << sql(
            QStringLiteral("SELECT %1ID, FUNCAOID, MATERIAL, EXAMEID FROM %1 WHERE FUNCAOID = %2 ORDER BY %1ID")
                .arg(QLatin1String(table))
                .arg(funcao));
    return selects;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    ScratchCopy scratch;
    int moves = 0;
    // A nonzero result from start() is returned as the exit code.
    if (const int failed = scratch.start(args, "quelvo-bench-companies <database> [companies]",
                                         QStringLiteral("QVX_BENCH_COMPANIES"), 2, 200, moves))
        return failed;
    Database& db = scratch.db();
    BareFirebird& bare = scratch.bare();

    // The module's home folder is placed inside the scratch area, so the local table files are
    // written there.
    AppContext context(HomePaths(scratch.folder(QStringLiteral("home"))));
    context.database = &db;
    LocalTables tables(context);
    // The local table files must exist before the module opens, since it uses them through
    // `tables`.
    if (Status st = tables.createMissingFiles(); !st) {
        out(QStringLiteral("ERROR: %1").arg(st.error().text()));
        return 1;
    }
    CompanyModule module(context, &tables);
    if (Status st = module.open(); !st) {
        out(QStringLiteral("ERROR: %1").arg(st.error().text()));
        return 1;
    }
    const int companies = module.cdsEmpresas()->count();
    out(QStringLiteral("== company page, %1 companies (%2)").arg(companies).arg(args.at(1)));

    // 1. Moves.
    Measurement ours;
    Measurement bareMoves;
    // Moves go from row 0 to rows 1 through total. Example: with 50 companies and the default of
    // 200, there are 49 moves.
    const int total = std::min(moves, companies - 1);
    for (int i = 1; i <= total; ++i) {
        bool ok = true;
        // Only the module's move is timed. Its SELECTs are built afterwards, from the keys it
        // ended on, outside either measurement.
        ours.add(Measurement::time([&] { ok = module.moveCompanyTo(i).ok(); }));
        if (!ok) {
            out(QStringLiteral("ERROR: move to company %1").arg(i));
            return 1;
        }
        const QList<QByteArray> selects = moveSelects(module);
        // Every SELECT runs even after one fails; a failure only clears `ok`.
        bareMoves.add(Measurement::time([&] {
            for (const QByteArray& s : selects)
                if (bare.select(s) < 0)
                    ok = false;
        }));
        if (!ok) {
            out(QStringLiteral("ERROR: %1").arg(bare.lastError()));
            return 1;
        }
    }
    out(QStringLiteral("  move to the next company   %1").arg(ours.text()));
    out(QStringLiteral("  bare SELECTs               %1   ratio %2 (goal <= 3x)")
            .arg(bareMoves.text(), ratio(ours, bareMoves)));

    // 2. "Salvar".
    const QList<QPair<int, QString>> rows = {{6, LocalTables::kFirmas},
                                             {7, LocalTables::kFuncoes},
                                             {11, LocalTables::kSetores},
                                             {16, LocalTables::kMRiscos},
                                             {19, LocalTables::kMFuncRisco}};
    Measurement saves;
    Measurement bareSaves;
    RecordSet* firms = module.cdsEmpresas();
    // The company used is the one the last move ended on.
    const int firmaId = firms->value(QStringLiteral("FIRMAID")).toInt();
    const QString name = firms->text(QStringLiteral("FIRMA"));
    for (int run = 0; run < 7; ++run) {
        // Even runs save a changed name, the first 30 characters plus " (run)", and odd runs
        // restore the original. Example: run 0 writes "… (0)" and run 1 writes the name back.
        const QString changed = run % 2 ? name : name.left(30) + QStringLiteral(" (%1)").arg(run);
        // Edit and setValue fall outside the timing. Because `ok` is chained, a failed edit skips
        // the timed save.
        bool ok = firms->edit().ok() && firms->setValue(QStringLiteral("FIRMA"), changed);
        saves.add(Measurement::time([&] { ok = ok && module.save().ok() && module.publishTables().ok(); }));
        if (!ok) {
            out(QStringLiteral("ERROR: save"));
            return 1;
        }
        // The files are read after the module's save, so the bare blob writes carry the same
        // bytes. Any file that cannot be opened ends the program with 1.
        QList<QByteArray> blobs;
        for (const auto& [handle, file] : rows) {
            QFile f(tables.filePath(file));
            if (!f.open(QIODevice::ReadOnly))
                return 1;
            blobs << f.readAll();
        }
        bareSaves.add(Measurement::time([&] {
            // Single quotes are doubled for the SQL literal; for example, O'Neil becomes O''Neil.
            QList<QByteArray> statements = {
                sql(QStringLiteral("UPDATE FIRMA SET FIRMA = '%1' WHERE FIRMAID = %2")
                        .arg(QString(changed).replace(QLatin1Char('\''), QStringLiteral("''")))
                        .arg(firmaId))};
            // The empty first value keeps `values` aligned with `statements`, since the name
            // UPDATE has no `?` to fill.
            QList<QByteArray> values = {QByteArray()};
            for (int r = 0; r < rows.size(); ++r) {
                // Each file's snapshot SELECT is run and fully fetched, as the module reads its
                // rows before writing the file.
                if (bare.select(sql(LocalTables::snapshotSql(rows[r].second))) < 0)
                    ok = false;
                statements << sql(QStringLiteral("UPDATE FILES_SYS SET FILE_ = ?, LAST_UPDATE = CURRENT_TIMESTAMP "
                                                 "WHERE HANDLE = %1")
                                      .arg(rows[r].first));
                values << blobs.at(r);
            }
            // The write transaction runs only when every SELECT succeeded.
            ok = ok && bare.write(statements, values);
        }));
        if (!ok) {
            out(QStringLiteral("ERROR: %1").arg(bare.lastError()));
            return 1;
        }
    }
    // The reported size is the five files as they were left after the last run, in whole
    // kilobytes.
    qint64 bytes = 0;
    for (const auto& [handle, file] : rows)
        bytes += QFile(tables.filePath(file)).size();
    out(QStringLiteral("  Salvar (apply, 5 files, %1 KB)  %2").arg(bytes / 1024).arg(saves.text()));
    out(QStringLiteral("  bare UPDATE, SELECTs, blobs    %1   ratio %2 (goal <= 2x)")
            .arg(bareSaves.text(), ratio(saves, bareSaves)));
    return 0;
}
