/*
 * Qt Test suite for ExamRecord, which holds one job's exams (EMO), evaluation (AVALIACAO),
 * conducts and lab results as record sets, and saves them as a unit. It runs against a TestContext
 * database without any GUI. initTestCase fixes the clock and inserts the worker, the company and
 * two catalogue exams once. init then empties every table a test writes and recreates two jobs
 * plus the worker's CADASTRO2 row, so each test builds only its own exams. Tests typically open a
 * job, change record sets, call save, and then query the tables directly through the helpers to
 * check what was actually stored.
 */
#include "exam/ExamRecord.h"

#include "data/RecordSet.h"
#include "support/TestContext.h"

#include <QSignalSpy>
#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

namespace {

// kJob and kOtherJob both belong to kWorker at kCompany and are recreated in init. kGlucose and
// kUrine are catalogue exams with a null BOTAO.
constexpr int kWorker = 601;
constexpr int kCompany = 610;
constexpr int kJob = 620;
constexpr int kOtherJob = 621;
constexpr int kGlucose = 9701;
constexpr int kUrine = 9702;

// The "now" passed to fixClock; new exams and hasExamToday go by this date.
const QDate kToday(2024, 6, 10);
const QDate kAdmission(2024, 2, 1);
// The return date stored before a save; rows expecting it back show that the save left the date
// alone.
const QDate kHeldReturn(2030, 1, 1);

const QString kAvaliacao = QStringLiteral("AVALIACAO");
const QString kRetorno = QStringLiteral("RETORNO");
const QString kDataRetorno = QStringLiteral("DATARETORNO");

// Turns UTF-8 literals into QString, so accented text compares exactly with what the database
// returns.
QString sv(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

class ExamRecordTest : public QObject
{
    Q_OBJECT
private:
    TestContext m_t;

    // Returns false when the statement fails; every caller wraps it in QVERIFY.
    bool run(const QString& sql, const QVariantList& values = {}) { return m_t.run(sql, values); }

    // Always inserts the exam as not deleted ('N').
    void addExam(int id, int job, const QDate& date, const QString& type)
    {
        QVERIFY(
            run(QStringLiteral("INSERT INTO EMO (EMOID, TRABALHOID, DATA, TIPO, EMO_APAGADO) VALUES (?, ?, ?, ?, 'N')"),
                {id, job, date, type}));
    }
    void addEvaluation(int emoId, const QString& conclusion, const QString& period, const QDate& next)
    {
        // An empty conclusion and an invalid date are stored as typed NULLs rather than as empty
        // values. CONDICAO is always 'Normal'.
        QVERIFY(run(QStringLiteral("INSERT INTO AVALIACAO (EMOID, AVALIACAO, RETORNO, DATARETORNO, CONDICAO) "
                                   "VALUES (?, ?, ?, ?, 'Normal')"),
                    {emoId, conclusion.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(conclusion),
                     period, next.isValid() ? QVariant(next) : QVariant(QMetaType(QMetaType::QDate))}));
    }
    // The job's conducts, CB1 ... CB15 as one string of 'Y' and 'N'.
    void setConducts(int job, const QString& flags)
    {
        QVERIFY(run(QStringLiteral("DELETE FROM CONDUTAS WHERE TRABALHOID = ?"), {job}));
        QStringList columns;
        QStringList marks;
        QVariantList values{job};
        // Names only as many CBn columns as flags has characters. For example, "YN" inserts
        // CB1='Y' and CB2='N'.
        for (int i = 0; i < flags.size(); ++i) {
            columns << QStringLiteral("CB%1").arg(i + 1);
            marks << QStringLiteral("?");
            values << QString(flags.at(i));
        }
        QVERIFY(run(QStringLiteral("INSERT INTO CONDUTAS (TRABALHOID, %1) VALUES (?, %2)")
                        .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                    values));
    }
    // Concatenates CB1 through CB15 in order. deletion expects an empty string once the job's
    // CONDUTAS row is gone.
    QString conducts(int job)
    {
        QString flags;
        for (int i = 1; i <= 15; ++i)
            flags += m_t.scalar(QStringLiteral("SELECT CB%1 FROM CONDUTAS WHERE TRABALHOID = ?").arg(i), {job})
                         .toString()
                         .trimmed();
        return flags;
    }
    QVariant evaluation(int emoId, const QString& column)
    {
        // The column name is spliced into the SQL text; only the key is bound.
        return m_t.scalar(QStringLiteral("SELECT %1 FROM AVALIACAO WHERE EMOID = ?").arg(column), {emoId});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_t.isValid(), qPrintable(m_t.error()));
        // New exams, hasExamToday and the admission move all take this fixed moment as today.
        m_t.fixClock(QDateTime(kToday, QTime(9, 30)));
        QVERIFY(
            run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (?, ?)"), {kWorker, sv("JOSÉ DA SILVA")}));
        QVERIFY(run(QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (?, ?)"), {kCompany, sv("AÇO FORTE")}));
        QVERIFY(run(QStringLiteral("INSERT INTO EXAME (EXAMEID, EXAME, BOTAO) VALUES (?, ?, NULL)"),
                    {kGlucose, sv("Glicemia de jejum (teste)")}));
        QVERIFY(run(QStringLiteral("INSERT INTO EXAME (EXAMEID, EXAME, BOTAO) VALUES (?, ?, NULL)"),
                    {kUrine, sv("Urina tipo I (teste)")}));
    }

    void init()
    {
        // Clears every table the tests write and then rebuilds the baseline rows, so rows from one
        // test never count in another.
        for (const char* table : {"LAB2", "AVALIACAO", "AVALIATEXTO", "EMO", "CONDUTAS", "TRABALHO", "CADASTRO2"})
            QVERIFY(run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
        QVERIFY(run(QStringLiteral("INSERT INTO CADASTRO2 (NOMEID, PROTEGECADASTRO) VALUES (?, 'N')"), {kWorker}));
        for (int job : {kJob, kOtherJob})
            QVERIFY(run(QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID, ADMISSAO, TRABALHO_APAGADO) "
                                       "VALUES (?, ?, ?, ?, 'N')"),
                        {job, kWorker, kCompany, kAdmission}));
        m_t.prompts.clear();
    }

    // Saving completes the conclusion and the job's conducts. CB2 starts 'N', every other
    // conduct 'Y'; the return date held before the save is 01/01/2030.
    void afterPost_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QDate>("examDate");
        QTest::addColumn<QString>("conclusion");
        QTest::addColumn<QString>("expectedConclusion");
        QTest::addColumn<QString>("expectedPeriod");
        QTest::addColumn<QDate>("expectedReturn");
        QTest::addColumn<QString>("expectedConducts");

        // The pattern setConducts writes before each row; rows expecting it show the save did not
        // touch the conducts.
        const QString untouched = QStringLiteral("YNYYYYYYYYYYYYY");
        // A Dem exam without a conclusion is concluded fit for dismissal with period "Nao". The
        // held return date stays, and the conducts are rewritten from YNYYYYYYYYYYYYY to
        // NYNYNNYNYYNNYYN.
        QTest::newRow("Dem without conclusion") << "Dem" << QDate(2025, 1, 15) << ""
                                                << "Apto para o desligamento"
                                                << "Nao" << kHeldReturn << "NYNYNNYNYYNNYYN";
        // A conclusion that is already present is kept. The return date is recomputed: Anual from
        // 15/01/2025 gives 14/01/2026, which is 364 days later.
        QTest::newRow("Dem unfit for dismissal") << "Dem" << QDate(2025, 1, 15) << "Inapto para o desligamento"
                                                 << "Inapto para o desligamento"
                                                 << "Anual" << QDate(2026, 1, 14) << untouched;
        // A periodic exam cannot carry "Apto para o desligamento"; the save replaces it with "Apto
        // para a função".
        QTest::newRow("Per fit for dismissal") << "Per" << QDate(2025, 1, 15) << "Apto para o desligamento"
                                               << "Apto para a função"
                                               << "Anual" << QDate(2026, 1, 14) << untouched;
        QTest::newRow("Dem temporarily unfit") << "Dem" << QDate(2025, 1, 15) << "Inapto temporariamente"
                                               << "Inapto temporariamente"
                                               << "Anual" << QDate(2026, 1, 14) << untouched;
        // A Per exam without a conclusion gets "Apto para a função"; Anual from 10/03/2024 gives
        // 09/03/2025.
        QTest::newRow("Per without conclusion") << "Per" << QDate(2024, 3, 10) << ""
                                                << "Apto para a função"
                                                << "Anual" << QDate(2025, 3, 9) << untouched;
    }
    void afterPost()
    {
        QFETCH(QString, type);
        QFETCH(QDate, examDate);
        QFETCH(QString, conclusion);
        QFETCH(QString, expectedConclusion);
        QFETCH(QString, expectedPeriod);
        QFETCH(QDate, expectedReturn);
        QFETCH(QString, expectedConducts);

        // Exam 700 is the job's only exam, so openJob makes it current.
        addExam(700, kJob, examDate, type);
        addEvaluation(700, conclusion, QStringLiteral("Anual"), kHeldReturn);
        setConducts(kJob, QStringLiteral("YNYYYYYYYYYYYYY"));

        ExamRecord exams(m_t.context);
        QVERIFY(exams.openJob(kJob));
        QCOMPARE(exams.currentExamId().toInt(), 700);
        QVERIFY(exams.save());
        // After a successful save nothing is pending, and no prompt was raised.
        QVERIFY(!exams.hasPendingChanges());

        QCOMPARE(evaluation(700, kAvaliacao).toString(), expectedConclusion);
        QCOMPARE(evaluation(700, kRetorno).toString(), expectedPeriod);
        QCOMPARE(evaluation(700, kDataRetorno).toDate(), expectedReturn);
        QCOMPARE(conducts(kJob), expectedConducts);
        // The date beside the conclusion is the one stored.
        QCOMPARE(exams.returnPreview(),
                 QStringLiteral(" Retorno: ") + expectedReturn.toString(QStringLiteral("dd/MM/yyyy")));
        QVERIFY(m_t.prompts.asked().isEmpty());
    }

    // The next-exam date counts from the exam date when the evaluation is saved.
    void nextExamDate_data()
    {
        QTest::addColumn<QDate>("examDate");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QDate>("expected");
        // Semestral from 10/03/2024 lands 183 days later, on 09/09/2024.
        QTest::newRow("Semestral") << QDate(2024, 3, 10) << "Semestral" << QDate(2024, 9, 9);
        // In all three Anual rows the date is 364 days after the exam, including across the leap
        // day: 01/03/2023 gives 28/02/2024, and 29/02/2024 gives 27/02/2025.
        QTest::newRow("Anual") << QDate(2024, 3, 10) << "Anual" << QDate(2025, 3, 9);
        // Bienal from 10/03/2024 lands 729 days later, on 09/03/2026.
        QTest::newRow("Bienal") << QDate(2024, 3, 10) << "Bienal" << QDate(2026, 3, 9);
        QTest::newRow("Anual from 01/03/2023") << QDate(2023, 3, 1) << "Anual" << QDate(2024, 2, 28);
        QTest::newRow("Anual from 29/02/2024") << QDate(2024, 2, 29) << "Anual" << QDate(2025, 2, 27);
    }
    void nextExamDate()
    {
        QFETCH(QDate, examDate);
        QFETCH(QString, period);
        QFETCH(QDate, expected);

        addExam(701, kJob, examDate, QStringLiteral("Per"));
        ExamRecord exams(m_t.context);
        QVERIFY(exams.openJob(kJob));
        // Only RETORNO is set on the appended evaluation. nextExamDate is computed from the
        // pending row before any save.
        QVERIFY(exams.cdsAvaliacao()->append());
        QVERIFY(exams.cdsAvaliacao()->setValue(kRetorno, period));
        QCOMPARE(exams.nextExamDate(), expected);
        QVERIFY(exams.save());
        // The save stores the same date that nextExamDate previewed.
        QCOMPARE(evaluation(701, kDataRetorno).toDate(), expected);
        QCOMPARE(exams.returnPreview(), QStringLiteral(" Retorno: ") + expected.toString(QStringLiteral("dd/MM/yyyy")));
    }

    // Exams are ordered by date as dates: 09/09/2024 comes after 10/03/2024 whatever the keys.
    void lastExamIsTheLatest()
    {
        addExam(711, kJob, QDate(2024, 9, 9), QStringLiteral("Per"));
        addExam(712, kJob, QDate(2024, 3, 10), QStringLiteral("Adm"));
        addExam(713, kJob, QDate(2024, 12, 1), QStringLiteral("Per"));
        // Exam 713 is the latest by date but is marked deleted, so it must not count.
        QVERIFY(run(QStringLiteral("UPDATE EMO SET EMO_APAGADO = 'S' WHERE EMOID = 713")));
        ExamRecord exams(m_t.context);
        QVERIFY(exams.openJob(kJob));
        // The deleted exam is left out, leaving two.
        QCOMPARE(exams.cdsEMO()->count(), 2);
        // openJob lands on the latest date, 711, even though 712 has the higher key.
        QCOMPARE(exams.currentExamId().toInt(), 711);
        QVERIFY(exams.isLastExam());
        // first() moves to the earliest date.
        exams.cdsEMO()->first();
        QCOMPARE(exams.currentExamId().toInt(), 712);
        QVERIFY(!exams.isLastExam());
        // An older exam takes no result rows.
        QCOMPARE(exams.editResultRow(kGlucose, kToday).error().message, ExamRecord::kOlderExam);

        // Dated after the other and saved, it becomes the last one.
        QVERIFY(exams.cdsEMO()->edit());
        // Redating 712 to 01/10/2024 puts it after 711's 09/09/2024.
        QVERIFY(exams.cdsEMO()->setValue(QStringLiteral("DATA"), QDate(2024, 10, 1)));
        QVERIFY(exams.save());
        // After the save the record stays on the edited exam, which is now the last one.
        QCOMPARE(exams.currentExamId().toInt(), 712);
        QVERIFY(exams.isLastExam());
    }

    // The job's first exam is an admission exam, every further one periodic. Saving the first
    // moves the job's admission date to it, writes its conclusion and conducts, and switches
    // the worker's deletion protection on.
    void newExamAdmThenPer()
    {
        ExamRecord exams(m_t.context);
        // Counts admissionMoved emissions across both saves.
        QSignalSpy moved(&exams, &ExamRecord::admissionMoved);
        QVERIFY(exams.openJob(kJob));
        QVERIFY(!exams.hasExam());
        // A job with no exams gives false for hasExamToday.
        QCOMPARE(exams.hasExamToday().value(), false);

        // A new exam books the worker: with the exam window open he goes to nursing first.
        QStringList booked;
        // Receives the destination for the booking; an empty Status means the booking succeeded.
        exams.bookWorker = [&booked](const QString& contato) -> Status {
            booked << contato;
            return {};
        };
        // The form-open flag decides the destination: "Enfermagem" while it is set, and an empty
        // string for the second exam, booked after it is cleared.
        exams.setFormOpen(true);
        QVERIFY(exams.newExam());
        exams.setFormOpen(false);
        QCOMPARE(booked, QStringList{QStringLiteral("Enfermagem")});
        // The booking ticked kKeepBookedConduct, which appears in the stored string as CB6.
        QVERIFY(exams.conduct(ExamRecord::kKeepBookedConduct));
        QVERIFY(!exams.newExamNeedsAnswer());
        RecordSet* emo = exams.cdsEMO();
        QCOMPARE(emo->text(QStringLiteral("TIPO")), ExamRecord::kAdm);
        QCOMPARE(emo->value(QStringLiteral("DATA")).toDate(), kToday);
        QCOMPARE(emo->text(QStringLiteral("EMO_APAGADO")), QStringLiteral("N"));
        QCOMPARE(emo->value(QStringLiteral("TRABALHOID")).toInt(), kJob);
        // An unsaved exam carries a negative key; the save replaces it with a positive one.
        QVERIFY(exams.currentExamId().toInt() < 0);

        QVERIFY(exams.save());
        const int first = exams.currentExamId().toInt();
        QVERIFY(first > 0);
        QVERIFY(!exams.hasPendingChanges());
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM EMO WHERE EMOID = ? AND TIPO = 'Adm'"), {first}), 1);
        QCOMPARE(evaluation(first, kAvaliacao).toString(), sv("Apto para a função"));
        QCOMPARE(evaluation(first, kRetorno).toString(), QStringLiteral("Anual"));
        QCOMPARE(evaluation(first, QStringLiteral("CONDICAO")).toString(), QStringLiteral("Normal"));
        // "Manter agendado" ticked by the booking, every other conduct created 'N'.
        QCOMPARE(conducts(kJob), QStringLiteral("NNNNNYNNNNNNNNN"));
        // Saving the job's first exam moves ADMISSAO to that exam's date, today, and emits
        // admissionMoved once.
        QCOMPARE(m_t.scalar(QStringLiteral("SELECT ADMISSAO FROM TRABALHO WHERE TRABALHOID = ?"), {kJob}).toDate(),
                 kToday);
        QCOMPARE(moved.count(), 1);
        // Deletion protection goes from the 'N' set in init to 'Y'.
        QCOMPARE(m_t.scalar(QStringLiteral("SELECT PROTEGECADASTRO FROM CADASTRO2 WHERE NOMEID = ?"), {kWorker})
                     .toString()
                     .trimmed(),
                 QStringLiteral("Y"));
        QCOMPARE(exams.hasExamToday().value(), true);

        // The job now has an exam, so the new one is periodic.
        QVERIFY(exams.newExam());
        QCOMPARE(booked.size(), 2);
        QCOMPARE(booked.last(), QString()); // window closed
        QCOMPARE(exams.cdsEMO()->text(QStringLiteral("TIPO")), ExamRecord::kPer);
        // 01/07/2024 is after the first exam's date, so this exam becomes the last one.
        QVERIFY(exams.cdsEMO()->setValue(QStringLiteral("DATA"), QDate(2024, 7, 1)));
        QVERIFY(exams.save());
        QCOMPARE(exams.cdsEMO()->count(), 2);
        QVERIFY(exams.isLastExam());
        // With two exams the admission date stays.
        QCOMPARE(m_t.scalar(QStringLiteral("SELECT ADMISSAO FROM TRABALHO WHERE TRABALHOID = ?"), {kJob}).toDate(),
                 kToday);
        // The count is still 1, because the second exam leaves ADMISSAO unchanged.
        QCOMPARE(moved.count(), 1);
    }

    // A new exam after the worker was found fit for dismissal: the window asks; "Mesmo" makes
    // it an admission exam, "Cancelar" abandons it.
    void newExamAfterDismissal()
    {
        addExam(720, kJob, QDate(2024, 1, 10), QStringLiteral("Dem"));
        // Fit for dismissal with period "Nao" and no return date; this is what makes workerLeftJob
        // true.
        addEvaluation(720, sv("Apto para o desligamento"), QStringLiteral("Nao"), QDate());
        ExamRecord exams(m_t.context);
        QVERIFY(exams.openJob(kJob));
        QVERIFY(exams.workerLeftJob());

        QVERIFY(exams.newExam());
        // The new exam waits for an answer and meanwhile defaults to periodic.
        QVERIFY(exams.newExamNeedsAnswer());
        QCOMPARE(exams.cdsEMO()->text(QStringLiteral("TIPO")), ExamRecord::kPer);
        QVERIFY(exams.answerDismissed(ExamRecord::DismissedAnswer::Same));
        QCOMPARE(exams.cdsEMO()->text(QStringLiteral("TIPO")), ExamRecord::kAdm);
        // Cancelling drops the first attempt before the second one starts.
        exams.cancel();

        QVERIFY(exams.newExam());
        QVERIFY(exams.newExamNeedsAnswer());
        // "Cancelar" removes the new exam entirely: nothing is pending, 720 is current again, and
        // EMO still holds one row.
        QVERIFY(exams.answerDismissed(ExamRecord::DismissedAnswer::Cancel));
        QVERIFY(!exams.hasPendingChanges());
        QCOMPARE(exams.cdsEMO()->count(), 1);
        QCOMPARE(exams.currentExamId().toInt(), 720);
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM EMO")), 1);
    }

    // With the exam window open, a ticked "Retirar do PCMSO" counts as a dismissal too.
    void withdrawnWorkerWhileFormOpen()
    {
        addExam(725, kJob, QDate(2024, 1, 10), QStringLiteral("Per"));
        addEvaluation(725, sv("Apto para a função"), QStringLiteral("Anual"), QDate(2025, 1, 8));
        // Only CB2 is ticked, the conduct the test comment names "Retirar do PCMSO". It counts as
        // a dismissal only while the form is open.
        setConducts(kJob, QStringLiteral("NYNNNNNNNNNNNNN"));
        ExamRecord exams(m_t.context);
        QVERIFY(exams.openJob(kJob));
        QVERIFY(!exams.workerLeftJob());
        exams.setFormOpen(true);
        QVERIFY(exams.workerLeftJob());
    }

    // A return date chosen by hand leaves one line in the evaluation text, with the latest date.
    void returnLineKeptOnce()
    {
        addExam(730, kJob, QDate(2024, 5, 6), QStringLiteral("Per"));
        QVERIFY(run(QStringLiteral("INSERT INTO AVALIATEXTO (EMOID, TEXTO) VALUES (730, ?)"), {sv("Sem alterações.")}));
        ExamRecord exams(m_t.context);
        QVERIFY(exams.openJob(kJob));
        RecordSet* evaluationRow = exams.cdsAvaliacao();
        QVERIFY(evaluationRow->append());
        // "Outro" leaves the return date to be chosen by hand.
        QVERIFY(evaluationRow->setValue(kRetorno, QStringLiteral("Outro")));
        QVERIFY(evaluationRow->setValue(kDataRetorno, QDate(2024, 5, 20)));
        QVERIFY(exams.save());
        // The date is edited a second time. The save replaces the earlier return line instead of
        // adding a second one.
        QVERIFY(evaluationRow->edit());
        QVERIFY(evaluationRow->setValue(kDataRetorno, QDate(2024, 5, 27)));
        QVERIFY(exams.save());
        QCOMPARE(evaluation(730, kDataRetorno).toDate(), QDate(2024, 5, 27));
        // The existing text gains exactly one line, after a newline, carrying the latest date in
        // dd/MM/yyyy.
        QCOMPARE(m_t.scalar(QStringLiteral("SELECT TEXTO FROM AVALIATEXTO WHERE EMOID = 730")).toString(),
                 sv("Sem alterações.\nRetornar à consulta no dia 27/05/2024."));
    }

    // A result row the database refuses is reported once and discarded with the exam's other
    // pending changes: nothing is posted again, nothing stays pending.
    void refusedResultRow()
    {
        addExam(740, kJob, kToday, QStringLiteral("Per"));
        ExamRecord exams(m_t.context);
        QVERIFY(exams.openJob(kJob));

        // A new result row takes its name from the catalogue, with AVALIACAO 'Normal' and
        // GRAVIDADE 'S'.
        QVERIFY(exams.editResultRow(kGlucose, kToday));
        QCOMPARE(exams.cdsExLab()->text(QStringLiteral("EXAME")), sv("Glicemia de jejum (teste)"));
        QCOMPARE(exams.cdsExLab()->text(QStringLiteral("AVALIACAO")), QStringLiteral("Normal"));
        QCOMPARE(exams.cdsExLab()->text(QStringLiteral("GRAVIDADE")), QStringLiteral("S"));
        QVERIFY(exams.postResultRow());
        // The same exam twice is one row, dated again.
        QVERIFY(exams.editResultRow(kGlucose, QDate(2024, 6, 11)));
        QVERIFY(exams.postResultRow());
        QCOMPARE(exams.cdsExLab()->count(), 1);
        // applyExam writes LAB2 with the later date, 11/06/2024.
        QVERIFY(exams.applyExam());
        QCOMPARE(
            m_t.count(QStringLiteral("SELECT COUNT(*) FROM LAB2 WHERE EMOID = 740 AND DATA = ?"), {QDate(2024, 6, 11)}),
            1);

        // A result longer than its column: the database refuses the row.
        QVERIFY(exams.editResultRow(kUrine, kToday));
        QVERIFY(exams.cdsExLab()->setValue(QStringLiteral("RESULTADO"), QString(60, QLatin1Char('x'))));
        // The oversized row still posts locally; the database refuses it only at save.
        QVERIFY(exams.postResultRow());
        const Status st = exams.save();
        QVERIFY(!st);
        QVERIFY(!st.error().text().isEmpty());
        // Every pending change is discarded, including the evaluation row the save would have
        // created, so AVALIACAO has nothing for 740.
        QVERIFY(!exams.hasPendingChanges());
        QCOMPARE(exams.cdsExLab()->count(), 1);
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM LAB2 WHERE EMOID = 740")), 1);
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM AVALIACAO WHERE EMOID = 740")), 0);
        // The module never shows anything itself.
        QVERIFY(m_t.prompts.asked().isEmpty());
        // A later save goes through.
        QVERIFY(exams.save());
        // The later save creates the AVALIACAO row that the failed save had dropped.
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM AVALIACAO WHERE EMOID = 740")), 1);
    }

    // Text the database cannot hold is refused at post, naming the field.
    void win1252Refused()
    {
        addExam(750, kJob, kToday, QStringLiteral("Per"));
        ExamRecord exams(m_t.context);
        QVERIFY(exams.openJob(kJob));
        QVERIFY(exams.cdsEMO()->edit());
        // The character after "Pele " has no Windows-1252 code, so the save fails and the message
        // names ANATXT1.
        QVERIFY(exams.cdsEMO()->setValue(QStringLiteral("ANATXT1"), sv("Pele ☃")));
        const Status st = exams.save();
        QVERIFY(!st);
        QVERIFY(st.error().text().contains(QStringLiteral("ANATXT1")));
        QVERIFY(!exams.hasPendingChanges());
    }

    // The body-mass index follows the exam's weight and height.
    void bodyMassIndexOfTheExam()
    {
        addExam(770, kJob, kToday, QStringLiteral("Per"));
        // Weight and height are stored as text, with a comma as the decimal mark.
        QVERIFY(run(QStringLiteral("UPDATE EMO SET PESO = '70', ALTURA = '1,75' WHERE EMOID = 770")));
        ExamRecord exams(m_t.context);
        QVERIFY(exams.openJob(kJob));
        // 70 / 1.75² = 70 / 3.0625 = 22.857, shown to two places with a comma as 22,86.
        QCOMPARE(exams.cdsEMO()->text(QStringLiteral("IMC")), QStringLiteral("IMC: 22,86"));
        QCOMPARE(exams.bodyMassIndex().label, QStringLiteral("Peso normal"));
        QVERIFY(exams.cdsEMO()->edit());
        // A height of "0" leaves IMC null and the label kNotComputed, instead of dividing by zero.
        QVERIFY(exams.cdsEMO()->setValue(QStringLiteral("ALTURA"), QStringLiteral("0")));
        QVERIFY(exams.cdsEMO()->isNull(QStringLiteral("IMC")));
        QCOMPARE(exams.bodyMassIndex().label, BodyMassIndex::kNotComputed);
    }

    // Written rows reach the change log while the exam audit is on, each with its table.
    void changeLogHook()
    {
        addExam(780, kJob, kToday, QStringLiteral("Per"));
        ExamRecord exams(m_t.context);
        QStringList tables;
        // Collects only the table names; the JSON payload is ignored here.
        exams.changeLogHook = [&tables](const QString& tabela, const QJsonObject&) { tables << tabela; };
        QVERIFY(exams.openJob(kJob));
        // The audit flag is on for this one save only, so setConduct below runs with it off.
        m_t.context.session.lblEMO = true;
        const Status st = exams.save();
        m_t.context.session.lblEMO = false;
        QVERIFY(st);
        QVERIFY(tables.contains(QStringLiteral("AVALIACAO")));
        QVERIFY(tables.contains(QStringLiteral("CONDUTAS")));
        tables.clear();
        QVERIFY(exams.setConduct(3, true));
        // With the audit off, no write reaches the hook.
        QVERIFY(tables.isEmpty());
    }

    // Deleting marks the exam deleted; the job's conducts go only with its last exam.
    void deletion_data()
    {
        QTest::addColumn<bool>("twoExams");
        QTest::newRow("two exams: conducts kept") << true;
        QTest::newRow("only exam: conducts gone") << false;
    }
    void deletion()
    {
        QFETCH(bool, twoExams);
        // The extra exam 790 is older, so 791 stays the current, latest exam.
        if (twoExams)
            addExam(790, kJob, QDate(2023, 6, 1), QStringLiteral("Adm"));
        addExam(791, kJob, QDate(2024, 6, 1), QStringLiteral("Per"));
        setConducts(kJob, QStringLiteral("NYNNNNNNNNNNNNY"));
        ExamRecord exams(m_t.context);
        QVERIFY(exams.openJob(kJob));
        QCOMPARE(exams.currentExamId().toInt(), 791);
        // Deletion sets EMO_APAGADO to 'S' and leaves the EMO row in place.
        QVERIFY(exams.deleteCurrentExam());
        QCOMPARE(m_t.scalar(QStringLiteral("SELECT EMO_APAGADO FROM EMO WHERE EMOID = 791")).toString().trimmed(),
                 QStringLiteral("S"));
        // The conducts survive while another exam remains. With the job's only exam gone, the
        // CONDUTAS row goes too.
        QCOMPARE(conducts(kJob), twoExams ? QStringLiteral("NYNNNNNNNNNNNNY") : QString());
        QCOMPARE(exams.hasExam(), twoExams);
        // Current moves to the remaining exam.
        if (twoExams)
            QCOMPARE(exams.currentExamId().toInt(), 790);
    }

    // The programmed exams of a function, by FUNCAOID.
    void programmedExams()
    {
        // init does not clear MP_EXAMEPER, so this test empties it itself.
        QVERIFY(run(QStringLiteral("DELETE FROM MP_EXAMEPER")));
        // UPDATE OR INSERT lets a rerun reuse the SETOR and FUNCAO rows, which init also leaves in
        // place.
        QVERIFY(run(QStringLiteral("UPDATE OR INSERT INTO SETOR (SETORID, FIRMAID, SETOR) VALUES (76, ?, 'Expedição')"),
                    {kCompany}));
        for (int function : {77, 78})
            QVERIFY(run(QStringLiteral("UPDATE OR INSERT INTO FUNCAO (FUNCAOID, SETORID, FUNCAO) VALUES (?, 76, ?)"),
                        {function, QStringLiteral("Função %1").arg(function)}));
        QVERIFY(run(QStringLiteral("INSERT INTO MP_EXAMEPER (MP_EXAMEPERID, FUNCAOID, EXAMEID) VALUES (9001, 77, ?)"),
                    {kGlucose}));
        QVERIFY(run(QStringLiteral("INSERT INTO MP_EXAMEPER (MP_EXAMEPERID, FUNCAOID, EXAMEID) VALUES (9002, 78, ?)"),
                    {kUrine}));
        ExamRecord exams(m_t.context);
        // Only function 77's programmed exams load: one row, the glucose exam.
        QVERIFY(exams.openProgrammedExams(77));
        QCOMPARE(exams.cdsExamePer()->count(), 1);
        QCOMPARE(exams.cdsExamePer()->value(QStringLiteral("EXAMEID")).toInt(), kGlucose);
        QCOMPARE(exams.cdsExameFunc()->count(), 0);
        QVERIFY(exams.cdsExamePer()->append());
        // An appended row gets a negative temporary key and takes FUNCAOID from the open function.
        QVERIFY(exams.cdsExamePer()->value(QStringLiteral("MP_EXAMEPERID")).toInt() < 0);
        QCOMPARE(exams.cdsExamePer()->value(QStringLiteral("FUNCAOID")).toInt(), 77);
        QVERIFY(exams.cdsExamePer()->setValue(QStringLiteral("EXAMEID"), kUrine));
        QVERIFY(exams.cdsExamePer()->post());
        // After applying, the stored row has a positive key.
        QVERIFY(exams.cdsExamePer()->applyOrDiscard());
        QCOMPARE(
            m_t.count(QStringLiteral(
                          "SELECT COUNT(*) FROM MP_EXAMEPER WHERE FUNCAOID = 77 AND EXAMEID = ? AND MP_EXAMEPERID > 0"),
                      {kUrine}),
            1);
    }

    // The record follows the job: another job's exams, none for a job without exams.
    void followsTheJob()
    {
        addExam(760, kJob, kToday, QStringLiteral("Adm"));
        ExamRecord exams(m_t.context);
        // The signal's first argument is the current exam key, or null when the job has none.
        QSignalSpy current(&exams, &ExamRecord::currentExamChanged);
        exams.followJob(kJob);
        QCOMPARE(exams.currentExamId().toInt(), 760);
        QCOMPARE(current.last().first().toInt(), 760);
        // The other job has no exams, so hasExam turns false and the signal carries null.
        exams.followJob(kOtherJob);
        QVERIFY(!exams.hasExam());
        QVERIFY(current.last().first().isNull());
        // The other job has no CONDUTAS row yet; setting conduct 6 creates it with CB6 'Y' and
        // every other mark 'N'.
        QVERIFY(exams.setConduct(6, true));
        QCOMPARE(conducts(kOtherJob), QStringLiteral("NNNNNYNNNNNNNNN"));
        QVERIFY(exams.conduct(6));
    }
};

// No widgets are involved, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(ExamRecordTest)
#include "ExamRecordTest.moc"
