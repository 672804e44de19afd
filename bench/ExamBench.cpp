// quelvo-bench-exam: the exam record on a scale database.
//
//   quelvo-bench-exam <database> [runs]
//
// Works on a copy of the database. Gives the job with the most exams twenty exams, the last
// one with a row in every one-row table of the exam and ten result rows, then measures, each
// next to the same work done by the bare Firebird client library:
//
//  1. Opening the exam record of that job: the exam list, every nested set of the last exam
//     and the job's conducts; bare: the same SELECTs (values written in, every row fetched).
//  2. Saving the last exam after its weight and its ten results were changed (the after-post
//     rules run; the evaluation and the conducts, complete since the first save, are not
//     written again); bare: the eleven UPDATEs of those rows in one transaction.

#include "ScratchCopy.h"
#include "core/AppContext.h"
#include "core/HomePaths.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "exam/ExamProviders.h"
#include "exam/ExamRecord.h"

#include <QCoreApplication>

#include <cstdio>

using namespace quelvo;
using namespace quelvo::bench;

namespace {

constexpr int kExams = 20;
constexpr int kResults = 10;

QByteArray withKeys(QString sql, int trabalhoId, int emoId)
{
    sql.replace(QStringLiteral(":TRABALHOID"), QString::number(trabalhoId));
    sql.replace(QStringLiteral(":EMOID"), QString::number(emoId));
    return sql.toUtf8();
}

// The SELECTs the record runs when it opens a job: the list, the last exam's sets, the conducts.
QList<QByteArray> openingSelects(int trabalhoId, int emoId)
{
    QList<QByteArray> selects{withKeys(ExamProviders::exams().selectSql, trabalhoId, emoId),
                              withKeys(ExamProviders::results().selectSql, trabalhoId, emoId),
                              withKeys(ExamProviders::prescriptions().selectSql, trabalhoId, emoId)};
    for (const auto& detail : ExamProviders::oneRowDetails())
        selects << withKeys(ExamProviders::oneRow(detail).selectSql, trabalhoId, emoId);
    selects << withKeys(ExamProviders::conducts().selectSql, trabalhoId, emoId);
    return selects;
}

int scalar(Database& db, const QString& sql)
{
    return db.scalar(sql).valueOr(0).toInt();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    ScratchCopy scratch;
    int runs = 0;
    if (const int failed =
            scratch.start(args, "quelvo-bench-exam <database> [runs]", QStringLiteral("QVX_BENCH_EXAM"), 3, 31, runs))
        return failed;
    Database& db = scratch.db();
    BareFirebird& bare = scratch.bare();
    AppContext context(HomePaths(scratch.folder(QStringLiteral("home"))));
    context.database = &db;

    // The job with the most exams, completed to twenty.
    const int trabalhoId = scalar(db, QStringLiteral("SELECT FIRST 1 TRABALHOID FROM EMO WHERE EMO_APAGADO <> 'S' "
                                                     "GROUP BY TRABALHOID ORDER BY COUNT(*) DESC"));
    const int had = scalar(
        db, QStringLiteral("SELECT COUNT(*) FROM EMO WHERE TRABALHOID = %1 AND EMO_APAGADO <> 'S'").arg(trabalhoId));
    QList<QByteArray> setup;
    for (int i = had; i < kExams; ++i)
        setup << QByteArrayLiteral("INSERT INTO EMO (EMOID, TRABALHOID, DATA, TIPO, PESO, ALTURA, EMO_APAGADO) "
                                   "VALUES (GEN_ID(SEQ_EMO_EMOID, 1), ") +
                     QByteArray::number(trabalhoId) + ", DATE '2030-01-01' + " + QByteArray::number(i) +
                     ", 'Per', 70, 1.75, 'N')";
    if (!bare.write(setup, {})) {
        out(QStringLiteral("ERROR: %1").arg(bare.lastError()));
        return 1;
    }
    const int emoId = scalar(db, QStringLiteral("SELECT FIRST 1 EMOID FROM EMO WHERE TRABALHOID = %1 AND "
                                                "EMO_APAGADO <> 'S' ORDER BY DATA DESC, EMOID DESC")
                                     .arg(trabalhoId));
    setup.clear();
    for (const auto& detail : ExamProviders::oneRowDetails())
        setup << "DELETE FROM " + detail.table.toUtf8() + " WHERE EMOID = " + QByteArray::number(emoId)
              << "INSERT INTO " + detail.table.toUtf8() + " (EMOID) VALUES (" + QByteArray::number(emoId) + ")";
    setup << "DELETE FROM LAB2 WHERE EMOID = " + QByteArray::number(emoId);
    for (int i = 0; i < kResults; ++i)
        setup << "INSERT INTO LAB2 (EXAMEID, EMOID, TIPOEXID, AVALIACAO, DATA, RESULTADO, GRAVIDADE) SELECT FIRST 1 "
                 "SKIP " +
                     QByteArray::number(i) + " GEN_ID(SEQ_EXLAB, 1), " + QByteArray::number(emoId) +
                     ", EXAMEID, 'Normal', CURRENT_DATE, 'Normal', 'S' FROM EXAME ORDER BY EXAMEID";
    if (!bare.write(setup, {})) {
        out(QStringLiteral("ERROR: %1").arg(bare.lastError()));
        return 1;
    }

    ExamRecord exams(context);
    // 1. Opening.
    Measurement opening;
    Measurement bareOpening;
    const QList<QByteArray> selects = openingSelects(trabalhoId, emoId);
    for (int run = 0; run < runs; ++run) {
        bool ok = true;
        opening.add(Measurement::time([&] { ok = exams.openJob(trabalhoId).ok(); }));
        if (!ok || exams.cdsEMO()->count() != kExams || exams.currentExamId().toInt() != emoId ||
            exams.cdsExLab()->count() != kResults) {
            out(QStringLiteral("ERROR: opening job %1").arg(trabalhoId));
            return 1;
        }
        (void)exams.openJob(QVariant()); // the next run opens the job anew
        bareOpening.add(Measurement::time([&] { ok = bare.selectAll(selects); }));
        if (!ok) {
            out(QStringLiteral("ERROR: %1").arg(bare.lastError()));
            return 1;
        }
    }
    out(QStringLiteral("== exam record of job %1: %2 exams, the last with %3 result rows and every one-row set (%4)")
            .arg(trabalhoId)
            .arg(kExams)
            .arg(kResults)
            .arg(args.at(1)));
    out(QStringLiteral("  open the job's exams       %1").arg(opening.text()));
    out(QStringLiteral("  bare SELECTs               %1   ratio %2 (goal <= 2x)")
            .arg(bareOpening.text(), ratio(opening, bareOpening)));

    // 2. Saving the last exam with its ten changed results.
    if (!exams.openJob(trabalhoId)) {
        out(QStringLiteral("ERROR: opening job %1").arg(trabalhoId));
        return 1;
    }
    Measurement saving;
    Measurement bareSaving;
    RecordSet* emo = exams.cdsEMO();
    RecordSet* results = exams.cdsExLab();
    for (int run = 0; run < runs; ++run) {
        const QString result = QStringLiteral("Resultado %1").arg(run);
        const double weight = 60 + run % 30;
        bool ok = emo->edit().ok() && emo->setValue(QStringLiteral("PESO"), weight) && emo->post().ok();
        for (int row = 0; ok && row < results->count(); ++row) {
            results->moveTo(row);
            ok = results->edit().ok() && results->setValue(QStringLiteral("RESULTADO"), result) && results->post().ok();
        }
        if (!ok) {
            out(QStringLiteral("ERROR: editing exam %1").arg(emoId));
            return 1;
        }
        Status saved;
        saving.add(Measurement::time([&] { saved = exams.save(); }));
        if (!saved) {
            out(QStringLiteral("ERROR: %1").arg(saved.error().text()));
            return 1;
        }
        QList<QByteArray> updates{"UPDATE EMO SET PESO = " + QByteArray::number(weight + 1) +
                                  " WHERE EMOID = " + QByteArray::number(emoId)};
        for (int row = 0; row < results->count(); ++row)
            updates << "UPDATE LAB2 SET RESULTADO = 'Bare " + QByteArray::number(run) + "' WHERE EXAMEID = " +
                           QByteArray::number(
                               results->valueAt(row, results->fieldIndex(QStringLiteral("EXAMEID"))).toInt());
        bareSaving.add(Measurement::time([&] { ok = bare.write(updates, {}); }));
        if (!ok) {
            out(QStringLiteral("ERROR: %1").arg(bare.lastError()));
            return 1;
        }
    }
    out(QStringLiteral("  save the exam (%1 results) %2").arg(kResults).arg(saving.text()));
    out(QStringLiteral("  bare UPDATEs, one commit   %1   ratio %2 (goal <= 2x)")
            .arg(bareSaving.text(), ratio(saving, bareSaving)));
    return 0;
}
