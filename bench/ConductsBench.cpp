// quelvo-bench-conducts: the conducts completion run before the report centre opens.
//
//   quelvo-bench-conducts <database> [runs]
//
// Works on a copy of the database. Each run takes the conducts rows of one job in twenty away
// (5 % of the jobs), then completes them through ConductsCompletion (batches in one
// transaction, with progress); takes them away again and completes them with the bare
// client library: one INSERT … SELECT … WHERE NOT EXISTS in one transaction.

#include "ScratchCopy.h"
#include "data/Database.h"
#include "data/DatabaseSettings.h"
#include "exam/ConductsCompletion.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace quelvo;
using namespace quelvo::bench;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    ScratchCopy scratch;
    int runs = 0;
    if (const int failed = scratch.start(args, "quelvo-bench-conducts <database> [runs]",
                                         QStringLiteral("QVX_BENCH_CONDUCTS"), 1, 3, runs))
        return failed;
    Database& db = scratch.db();
    BareFirebird& bare = scratch.bare();
    const QByteArray takeAway = "DELETE FROM CONDUTAS WHERE MOD(TRABALHOID, 20) = 0";
    QByteArray columns;
    QByteArray flags;
    for (int i = 1; i <= 15; ++i) {
        columns += ", CB" + QByteArray::number(i);
        flags += ", 'N'";
    }
    const QByteArray bareInsert = "INSERT INTO CONDUTAS (TRABALHOID" + columns + ") SELECT T.TRABALHOID" + flags +
                                  " FROM TRABALHO T WHERE NOT EXISTS (SELECT 1 FROM CONDUTAS C WHERE C.TRABALHOID = "
                                  "T.TRABALHOID)";
    // Jobs the generator left without a row are completed first, so that every run adds the same rows.
    if (!bare.write({bareInsert}, {}))
        return 1;
    const qint64 jobs = db.scalar(QStringLiteral("SELECT COUNT(*) FROM TRABALHO")).valueOr(0).toLongLong();
    out(QStringLiteral("== conducts completion, %1 jobs, 5 % without their row (%2)").arg(jobs).arg(args.at(1)));

    Measurement ours;
    Measurement bareRuns;
    int added = 0;
    for (int run = 0; run < runs; ++run) {
        if (!bare.write({takeAway}, {}))
            return 1;
        ConductsCompletion completion(db);
        bool ok = true;
        ours.add(Measurement::time([&] {
            auto result = completion.run([](int, int) {});
            ok = result.ok();
            added = ok ? result.value() : 0;
        }));
        if (!ok) {
            out(QStringLiteral("ERROR: completion"));
            return 1;
        }
        if (!bare.write({takeAway}, {}))
            return 1;
        bareRuns.add(Measurement::time([&] { ok = bare.write({bareInsert}, {}); }));
        if (!ok) {
            out(QStringLiteral("ERROR: %1").arg(bare.lastError()));
            return 1;
        }
    }
    out(QStringLiteral("  ConductsCompletion (%1 rows)   %2").arg(added).arg(ours.text()));
    out(QStringLiteral("  bare INSERT … WHERE NOT EXISTS   %1   ratio %2x (goal <= 1.5x)")
            .arg(bareRuns.text())
            .arg(bareRuns.median() > 0 ? ours.median() / bareRuns.median() : 0, 0, 'f', 2));
    return 0;
}
