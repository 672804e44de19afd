// quelvo-bench-audio: the audiometry module on a scale database.
//
//   quelvo-bench-audio <database> [runs]
//
// Works on a copy of the database. Measures, each next to the same work done by the bare
// Firebird client library:
//
//  1. Opening the audiometry of 200 exams that have one, one after the other: the module's ten
//     SELECTs (audiometers, examiners, the audiometry with its five detail tables, the job's
//     reference, the worker's personal reference), timed per opening; the exam record is on
//     the exam beforehand (not timed). Bare: the same ten SELECTs, values written in.
//  2. "Gravar" of a full audiometry (every threshold and a row in each of the five detail
//     tables changed) of the last exam of a job: the checks, the audiometry with its details in
//     one transaction, then the exam's result row 87. Bare: the seven UPDATEs in one
//     transaction.

#include "ScratchCopy.h"
#include "audiometry/AudioModule.h"
#include "audiometry/AudioProviders.h"
#include "core/AppContext.h"
#include "core/HomePaths.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "exam/ExamRecord.h"

#include <QCoreApplication>
#include <QSqlQuery>

using namespace quelvo;
using namespace quelvo::bench;

namespace {

constexpr int kOpenings = 200;

struct Exam
{
    int emoId = 0;
    int trabalhoId = 0;
};

QByteArray withKeys(QString sql, const Exam& e)
{
    sql.replace(QStringLiteral(":TRABALHOID"), QString::number(e.trabalhoId));
    sql.replace(QStringLiteral(":EMOID"), QString::number(e.emoId));
    sql.replace(QStringLiteral(":AUDIOID"), QString::number(e.emoId));
    return sql.toUtf8();
}

QList<QByteArray> openingSelects(const Exam& e)
{
    QList<QByteArray> out;
    for (const QString& sql : AudioProviders::openingSelects())
        out << withKeys(sql, e);
    return out;
}

int fail(const QString& what)
{
    out(QStringLiteral("ERROR: %1").arg(what));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    ScratchCopy scratch;
    int runs = 0;
    if (const int failed =
            scratch.start(args, "quelvo-bench-audio <database> [runs]", QStringLiteral("QVX_BENCH_AUDIO"), 3, 31, runs))
        return failed;
    Database& db = scratch.db();
    BareFirebird& bare = scratch.bare();
    AppContext context(HomePaths(scratch.folder(QStringLiteral("home"))));
    context.database = &db;

    // Exams with an audiometry, each the last exam of its job (the exam record's current one).
    QList<Exam> exams;
    {
        auto q = db.exec(
            QStringLiteral(
                "SELECT FIRST %1 E.EMOID, E.TRABALHOID FROM AUDIO A JOIN EMO E ON E.EMOID = A.EMOID "
                "WHERE E.EMO_APAGADO <> 'S' AND NOT EXISTS (SELECT 1 FROM EMO L WHERE L.TRABALHOID = E.TRABALHOID "
                "AND L.EMO_APAGADO <> 'S' AND (L.DATA > E.DATA OR (L.DATA = E.DATA AND L.EMOID > E.EMOID))) "
                "ORDER BY E.EMOID")
                .arg(kOpenings));
        if (!q)
            return fail(q.error().text());
        while (q.value().next())
            exams.append({q.value().value(0).toInt(), q.value().value(1).toInt()});
    }
    if (exams.size() < kOpenings)
        return fail(QStringLiteral("only %1 exams with an audiometry").arg(exams.size()));

    // 1. Opening.
    Measurement opening;
    Measurement bareOpening;
    ExamRecord record(context);
    int rowsRead = 0;
    for (int i = 0; i < kOpenings; ++i) {
        const Exam& e = exams.at(i);
        if (!record.openJob(e.trabalhoId) || record.currentExamId().toInt() != e.emoId)
            return fail(QStringLiteral("opening the exams of job %1").arg(e.trabalhoId));
        AudioModule audio(context, record);
        Status st;
        opening.add(Measurement::time([&] { st = audio.open(); }));
        if (!st || !audio.hasAudiometry())
            return fail(QStringLiteral("opening the audiometry of exam %1").arg(e.emoId));
        rowsRead += audio.cdsAudio()->count() + audio.cdsLaudo()->count() + audio.cdsLaudoTxt()->count() +
                    audio.cdsMasc()->count() + audio.cdsSRT()->count() + audio.cdsLogo()->count() +
                    audio.cdsAudioRef()->count() + audio.cdsRefPessoal()->count();
        const QList<QByteArray> selects = openingSelects(e);
        bool ok = true;
        bareOpening.add(Measurement::time([&] { ok = bare.selectAll(selects); }));
        if (!ok)
            return fail(bare.lastError());
    }
    out(QStringLiteral("== audiometry module: opening the audiometry of %1 exams, ten SELECTs each (%2)")
            .arg(kOpenings)
            .arg(args.at(1)));
    out(QStringLiteral("  rows of the audiometries, details and references read: %1").arg(rowsRead));
    out(QStringLiteral("  AudioModule::open           %1").arg(opening.text()));
    out(QStringLiteral("  bare SELECTs                %1   ratio %2 (goal <= 3x)")
            .arg(bareOpening.text(), ratio(opening, bareOpening)));

    // 2. "Gravar" of a full audiometry: the first exam, with a row in every detail table and a
    // result row 87.
    const Exam e = exams.first();
    const QByteArray key = QByteArray::number(e.emoId);
    QList<QByteArray> setup;
    for (const AudioProviders::Detail& d : AudioProviders::details())
        setup << "UPDATE OR INSERT INTO " + d.table.toUtf8() + " (AUDIOID) VALUES (" + key + ") MATCHING (AUDIOID)";
    setup << "UPDATE AUDIOLAUDO SET LAUDO = 'A', ORIGEMD = 'M', AGRAVOD = 'E' WHERE AUDIOID = " + key
          << "UPDATE AUDIO SET AVALIACAO = COALESCE(AVALIACAO, (SELECT MIN(AUDIOMETROID) FROM AUDIOMETRO)), "
             "EXAMINADORID = COALESCE(EXAMINADORID, (SELECT MIN(EXAMINADORID) FROM EXAMINADOR)) WHERE AUDIOID = " +
                 key
          << "INSERT INTO LAB2 (EXAMEID, EMOID, TIPOEXID, AVALIACAO, RESULTADO, GRAVIDADE) SELECT GEN_ID(SEQ_EXLAB, "
             "1), " +
                 key +
                 ", 87, 'Normal', 'Normal', 'S' FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM LAB2 WHERE "
                 "EMOID = " +
                 key + " AND TIPOEXID = 87)";
    if (!bare.write(setup, {}))
        return fail(bare.lastError());
    if (!record.openJob(e.trabalhoId))
        return fail(QStringLiteral("opening the exams of job %1").arg(e.trabalhoId));
    AudioModule audio(context, record);
    if (!audio.open())
        return fail(QStringLiteral("opening the audiometry of exam %1").arg(e.emoId));
    const int resultRow = record.resultRowOf(87);
    if (resultRow < 0)
        return fail(QStringLiteral("exam %1 without its result row").arg(e.emoId));
    const QByteArray resultKey = QByteArray::number(
        record.cdsExLab()->valueAt(resultRow, record.cdsExLab()->fieldIndex(QStringLiteral("EXAMEID"))).toInt());

    Measurement saving;
    Measurement bareSaving;
    const QStringList thresholds = AudioProviders::airColumns() + AudioProviders::boneColumns();
    for (int run = 0; run < runs; ++run) {
        // Values that change from run to run, so that every statement writes.
        const QString v = QString::number(5 * (run % 2 + 1));
        const QString w = QString::number(5 * (run % 2 + 3));
        bool ok = audio.insertOrEdit().ok();
        for (const QString& column : thresholds)
            ok = ok && audio.cdsAudio()->setValue(column, v);
        ok = ok && audio.editDetail(audio.cdsLaudo()).ok() &&
             audio.cdsLaudo()->setValue(QStringLiteral("LAUDO"), run % 2 ? QStringLiteral("A") : QStringLiteral("E")) &&
             audio.cdsLaudo()->setValue(QStringLiteral("ORIGEMD"), run % 2 ? QStringLiteral("M") : QStringLiteral("O"));
        ok = ok && audio.editDetail(audio.cdsLaudoTxt()).ok() &&
             audio.cdsLaudoTxt()->setValue(QStringLiteral("LAUDO"), QStringLiteral("Laudo %1").arg(run));
        ok = ok && audio.editDetail(audio.cdsMasc()).ok() && audio.cdsMasc()->setValue(QStringLiteral("AEREA4D"), w);
        ok = ok && audio.editDetail(audio.cdsSRT()).ok() && audio.cdsSRT()->setValue(QStringLiteral("SRTDDB"), w);
        ok = ok && audio.editDetail(audio.cdsLogo()).ok() && audio.cdsLogo()->setValue(QStringLiteral("MONODPERC"), w);
        if (!ok)
            return fail(QStringLiteral("editing the audiometry of exam %1").arg(e.emoId));
        AudioModule::SaveResult saved;
        saving.add(Measurement::time([&] { saved = audio.save(); }));
        if (!saved.failed.isEmpty())
            return fail(saved.failed.first().message);
        if (!saved.status || !saved.written)
            return fail(saved.status ? QStringLiteral("nothing written") : saved.status.error().text());

        const QByteArray b = (run % 2 ? "20" : "25");
        QList<QByteArray> writes;
        QByteArray sets;
        for (const QString& column : thresholds)
            sets += (sets.isEmpty() ? "" : ", ") + column.toUtf8() + " = '" + b + "'";
        writes << "UPDATE AUDIO SET " + sets + " WHERE AUDIOID = " + key
               << "UPDATE AUDIOLAUDO SET LAUDO = '" + QByteArray(run % 2 ? "E" : "A") + "', ORIGEMD = '" +
                      QByteArray(run % 2 ? "O" : "M") + "' WHERE AUDIOID = " + key
               << "UPDATE AUDIOLAUDO2 SET LAUDO = ? WHERE AUDIOID = " + key
               << "UPDATE MASCARA SET AEREA4D = '" + b + "' WHERE AUDIOID = " + key
               << "UPDATE AUDIOSRT SET SRTDDB = '" + b + "' WHERE AUDIOID = " + key
               << "UPDATE AUDIOLOGO SET MONODPERC = '" + b + "' WHERE AUDIOID = " + key
               << "UPDATE LAB2 SET RESULTADO = '" + QByteArray(run % 2 ? "PAINPSE leve" : "Normal") +
                      "', AVALIACAO = '" + QByteArray(run % 2 ? "Alterado" : "Normal") +
                      "', DATA = CURRENT_DATE WHERE EXAMEID = " + resultKey;
        QList<QByteArray> blobs(writes.size());
        blobs[2] = "Laudo bare " + QByteArray::number(run); // the report text's statement
        bareSaving.add(Measurement::time([&] { ok = bare.write(writes, blobs); }));
        if (!ok)
            return fail(bare.lastError());
    }
    out(QStringLiteral("== audiometry module: \"Gravar\" of the audiometry of exam %1 (26 thresholds, five details, "
                       "result row 87)")
            .arg(e.emoId));
    out(QStringLiteral("  AudioModule::save           %1").arg(saving.text()));
    out(QStringLiteral("  bare UPDATEs, one commit    %1   ratio %2 (goal <= 2x)")
            .arg(bareSaving.text(), ratio(saving, bareSaving)));
    return 0;
}
