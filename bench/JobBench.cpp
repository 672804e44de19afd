// quelvo-bench-jobs: the job module on a scale database.
//
//   quelvo-bench-jobs <database> [runs]
//
// Works on a copy of the database. Picks a worker with three jobs and measures, each next to
// the same SELECTs run by the bare Firebird client library (values written in, every row
// fetched):
//
//  1. Opening the worker's jobs with every nested set of the current job: history (and the
//     current row's activity), risks (and the current row's exposure), responsible persons,
//     exams, and the company's other data and coordinator.
//  2. Moving to the worker's two other jobs (each read for the first time since the opening).
//     The workstation's sector and function files are read again only when they changed: the
//     reads are counted, and counted again after one of the files was written anew.

#include "ScratchCopy.h"
#include "core/AppContext.h"
#include "core/HomePaths.h"
#include "data/Database.h"
#include "data/DatabaseSettings.h"
#include "data/RecordSet.h"
#include "jobs/JobModule.h"
#include "reference/LocalTables.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace quelvo;
using namespace quelvo::bench;

namespace {

QByteArray sql(const QString& text)
{
    return text.toUtf8();
}

int key(RecordSet* set, const char* field)
{
    return set->value(QString::fromLatin1(field)).toInt();
}

// The SELECTs the module runs for the current job: its nested sets, with the current history
// and risk rows' own details, and the company's rows when the company is another.
QList<QByteArray> jobSelects(const JobModule& jobs, bool company)
{
    QList<QByteArray> selects;
    RecordSet* job = jobs.cdsTrabalho();
    const int trabalho = key(job, "TRABALHOID");
    const int firma = key(job, "FIRMAID");
    selects << sql(QStringLiteral("SELECT FA.FUNCAOANTID, FA.TRABALHOID, FA.SETORID, FA.FUNCAOID, FA.DINICIO, FA.DFIM, "
                                  "FA.CBOID, FA.CNPJ, FA.GFIP, S.SETOR, F.FUNCAO FROM FUNCAOANT FA "
                                  "LEFT JOIN SETOR S ON S.SETORID = FA.SETORID "
                                  "LEFT JOIN FUNCAO F ON F.FUNCAOID = FA.FUNCAOID "
                                  "WHERE FA.TRABALHOID = %1 ORDER BY FA.DINICIO, FA.FUNCAOANTID")
                       .arg(trabalho));
    if (jobs.cdsFuncAnt()->recNo() >= 0)
        selects << sql(QStringLiteral("SELECT FUNCAOANTID, CBOID, REQUISITOS1, REQUISITOS2, REQUISITOS3, REQUISITOS4 "
                                      "FROM FUNCAO2 WHERE FUNCAOANTID = %1")
                           .arg(key(jobs.cdsFuncAnt(), "FUNCAOANTID")));
    selects << sql(QStringLiteral("SELECT FUNCRISCOID, TRABALHOID, RISCOID, AGENTEID, EPI FROM FUNCRISCO "
                                  "WHERE TRABALHOID = %1 ORDER BY FUNCRISCOID")
                       .arg(trabalho));
    if (jobs.cdsFuncRisco()->recNo() >= 0)
        selects << sql(QStringLiteral("SELECT FUNCRISCOID, DINICIO, DFIM, INTENSIDADE, TECNICA, EPI, EPC, CAEPI "
                                      "FROM EXPOPPP2 WHERE FUNCRISCOID = %1")
                           .arg(key(jobs.cdsFuncRisco(), "FUNCRISCOID")));
    selects << sql(QStringLiteral("SELECT RESPONSAVELID, FIRMAID, DINICIO, DFIM, NIT, CONSELHO, NOME FROM RESPONSAVEL "
                                  "WHERE FIRMAID = %1 ORDER BY DINICIO, RESPONSAVELID")
                       .arg(firma))
            << sql(QStringLiteral("SELECT EMOID, TRABALHOID, DATA, TIPO FROM EMO WHERE TRABALHOID = %1 "
                                  "AND EMO_APAGADO IS DISTINCT FROM 'S' ORDER BY DATA, EMOID")
                       .arg(trabalho));
    if (company)
        selects << sql(QStringLiteral("SELECT * FROM EMPRESA_DOIS WHERE FIRMAID = %1").arg(firma))
                << sql(QStringLiteral("SELECT FCOORDENADORID, FIRMAID, NOME, CRM, CRM2, FONE1, FONE2, EMAIL, IMPRIME, "
                                      "ESTADO FROM FCOORDENADOR WHERE FIRMAID = %1 ORDER BY FCOORDENADORID")
                           .arg(firma));
    return selects;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    ScratchCopy scratch;
    int runs = 0;
    if (const int failed =
            scratch.start(args, "quelvo-bench-jobs <database> [runs]", QStringLiteral("QVX_BENCH_JOBS"), 3, 31, runs))
        return failed;
    Database& db = scratch.db();
    BareFirebird& bare = scratch.bare();

    AppContext context(HomePaths(scratch.folder(QStringLiteral("home"))));
    context.database = &db;
    LocalTables tables(context);
    if (Status st = tables.createMissingFiles(); !st) {
        out(QStringLiteral("ERROR: %1").arg(st.error().text()));
        return 1;
    }
    int fileReads = 0;
    QObject::connect(&tables, &LocalTables::setReopened, [&fileReads](const QString& set) {
        if (set == QStringLiteral("cdsSetores") || set == QStringLiteral("cdsFuncoes"))
            ++fileReads;
    });

    // A worker with three jobs, the one with the most history rows among the first found.
    auto worker = db.scalar(QStringLiteral(
        "SELECT FIRST 1 T.NOMEID FROM TRABALHO T WHERE COALESCE(T.TRABALHO_APAGADO, 'N') <> 'S' GROUP BY T.NOMEID "
        "HAVING COUNT(*) = 3 ORDER BY (SELECT COUNT(*) FROM FUNCAOANT FA JOIN TRABALHO T2 "
        "ON T2.TRABALHOID = FA.TRABALHOID WHERE T2.NOMEID = T.NOMEID) DESC"));
    if (!worker || worker.value().isNull()) {
        out(QStringLiteral("ERROR: no worker with three jobs"));
        return 1;
    }
    const int nomeId = worker.value().toInt();
    JobModule jobs(context, &tables);
    const QByteArray listSelect = sql(
        QStringLiteral("SELECT TRABALHOID, NOMEID, FIRMAID, MATRICULA, ATIVIDADE1, ATIVIDADE2, TURNO, ADMISSAO, "
                       "TRABALHO_APAGADO FROM TRABALHO WHERE NOMEID = %1 AND COALESCE(TRABALHO_APAGADO, 'N') <> 'S' "
                       "ORDER BY ADMISSAO, TRABALHOID")
            .arg(nomeId));

    // 1. Opening.
    Measurement opening;
    Measurement bareOpening;
    for (int run = 0; run < runs; ++run) {
        bool ok = true;
        opening.add(Measurement::time([&] { ok = jobs.openWorker(nomeId).ok(); }));
        if (!ok || jobs.cdsTrabalho()->count() != 3) {
            out(QStringLiteral("ERROR: opening worker %1").arg(nomeId));
            return 1;
        }
        QList<QByteArray> selects{listSelect};
        selects << jobSelects(jobs, true);
        bareOpening.add(Measurement::time([&] { ok = bare.selectAll(selects); }));
        if (!ok) {
            out(QStringLiteral("ERROR: %1").arg(bare.lastError()));
            return 1;
        }
    }
    out(QStringLiteral("== jobs of worker %1: %2 jobs, %3 history rows, %4 risk rows and %5 exams on the current "
                       "(%6)")
            .arg(nomeId)
            .arg(jobs.cdsTrabalho()->count())
            .arg(jobs.cdsFuncAnt()->count())
            .arg(jobs.cdsFuncRisco()->count())
            .arg(jobs.cdsEMO()->count())
            .arg(args.at(1)));
    out(QStringLiteral("  open the worker's jobs     %1").arg(opening.text()));
    out(QStringLiteral("  bare SELECTs               %1   ratio %2 (goal <= 3x)")
            .arg(bareOpening.text(), ratio(opening, bareOpening)));

    // 2. Moving to the two other jobs after each opening.
    Measurement moves;
    Measurement bareMoves;
    fileReads = 0;
    for (int run = 0; run < runs; ++run) {
        if (!jobs.openWorker(nomeId)) {
            out(QStringLiteral("ERROR: opening worker %1").arg(nomeId));
            return 1;
        }
        for (int row : {0, 1}) {
            const QVariant before = jobs.cdsTrabalho()->value(QStringLiteral("FIRMAID"));
            bool ok = true;
            moves.add(Measurement::time([&] { ok = jobs.moveToJob(row).ok(); }));
            if (!ok) {
                out(QStringLiteral("ERROR: moving to job %1").arg(row));
                return 1;
            }
            const bool otherCompany = before != jobs.cdsTrabalho()->value(QStringLiteral("FIRMAID"));
            const QList<QByteArray> selects = jobSelects(jobs, otherCompany);
            bareMoves.add(Measurement::time([&] { ok = bare.selectAll(selects); }));
            if (!ok) {
                out(QStringLiteral("ERROR: %1").arg(bare.lastError()));
                return 1;
            }
        }
    }
    const int readsUnchanged = fileReads;
    // One of the files written anew: the next move reads it again.
    if (Status st = tables.writeSnapshot(LocalTables::kSetores); !st) {
        out(QStringLiteral("ERROR: %1").arg(st.error().text()));
        return 1;
    }
    (void)jobs.moveToJob(jobs.cdsTrabalho()->recNo() == 0 ? 1 : 0); // the count below is what matters
    const int readsAfterChange = fileReads - readsUnchanged;
    out(QStringLiteral("  move to another job        %1").arg(moves.text()));
    out(QStringLiteral("  bare SELECTs               %1   ratio %2 (goal <= 3x)")
            .arg(bareMoves.text(), ratio(moves, bareMoves)));
    out(QStringLiteral("  local file reads: %1 in %2 moves with the files unchanged, %3 after one file changed")
            .arg(readsUnchanged)
            .arg(moves.runs.size())
            .arg(readsAfterChange));
    return 0;
}
