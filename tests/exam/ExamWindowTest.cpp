/*
 * Drives the exam window the way a user would, on a fresh TestContext database for every test.
 * init inserts a worker with a company, sector, function, job and function-history row, then
 * builds the local tables, the patient, job and exam records, and a registry whose certificate
 * printer only collects the print job. openWindow opens the three records on that worker and job
 * before creating the window, then clears prompts. Each test scripts its answers through
 * m_t->prompts in advance, reads the prompt texts afterwards, and checks results in the database
 * with scalar queries. cleanup destroys everything in reverse order of creation, window first and
 * context last.
 */
#include "exam/ExamWindow.h"

#include "data/RecordSet.h"
#include "exam/ExamAdvice.h"
#include "exam/ExamAnamnesisPage.h"
#include "exam/ExamConductsPanel.h"
#include "exam/ExamEvaluationPage.h"
#include "exam/ExamRecord.h"
#include "exam/ExamTestsPage.h"
#include "exam/ExamWindowRegistry.h"
#include "jobs/JobModule.h"
#include "reference/LocalTables.h"
#include "registry/PatientRecord.h"
#include "support/TestContext.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace quelvo;
using namespace quelvo::test;

namespace {

constexpr int kWorker = 601;
constexpr int kCompany = 610;
constexpr int kSector = 620;
constexpr int kFunction = 630;
constexpr int kJob = 640;
constexpr int kHistoryRow = 650;
const QDate kToday(2024, 6, 10);

// Builds the QString from UTF-8, so accented literals such as "JOSÉ" or "Apto para a função"
// compare equal to stored and displayed text.
QString sv(const char* text)
{
    return QString::fromUtf8(text);
}

// Sends a synthetic focus-out straight to the widget, so the check tied to leaving a field runs
// without moving real focus; vitalSignsOnLeaving calls it twice to tell "every time" apart from
// "once".
void leave(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

} // namespace

// The exam window as the physician meets it: the checks of "Novo", of the vital signs and of
// the certificate, the validity question for a job with risks, the deletion protection and
// the evaluation text's nine lines, and the advisories of the per-worker conducts.
class ExamWindowTest : public QObject
{
    Q_OBJECT
private:
    // The members are held by pointer so that init can rebuild them for each test and cleanup can
    // destroy them in a fixed order; the window is built on references to the records and the
    // registry, so it must go first.
    std::unique_ptr<TestContext> m_t;
    std::unique_ptr<LocalTables> m_local;
    std::unique_ptr<PatientRecord> m_patient;
    std::unique_ptr<JobModule> m_jobs;
    std::unique_ptr<ExamRecord> m_record;
    // The registry is a plain value that init reassigns; the window takes it by reference, which
    // is why the window is reset before the next init replaces it.
    ExamWindowRegistry m_registry;
    std::unique_ptr<ExamWindow> m_window;
    // Every certificate print request the registered callback receives is appended here, so tests
    // can count them and inspect the history row id and the record.
    QList<ExamWindowRegistry::PrintJob> m_asoPrinted;

    bool run(const QString& sql, const QVariantList& values = {}) { return m_t->run(sql, values); }
    // Looks up a child of the current window by object name; it needs openWindow to have run, and
    // it returns null when no child matches.
    template <class W> W* find(const char* name) const { return m_window->findChild<W*>(QString::fromLatin1(name)); }

    // Inserts an exam on kJob that is not deleted; the caller picks the ids, starting at 1, which
    // the later queries by EMOID rely on.
    void addExam(int id, const QDate& date, const QString& type)
    {
        QVERIFY(run(QStringLiteral("INSERT INTO EMO (EMOID, TRABALHOID, DATA, TIPO, EMO_APAGADO) "
                                   "VALUES (?, ?, ?, ?, 'N')"),
                    {id, kJob, date, type}));
    }
    // Gives the exam a conclusion, return and condition; without this row the certificate is
    // refused, as asoNeedsEvaluation shows.
    void addEvaluation(int emoId)
    {
        QVERIFY(run(QStringLiteral("INSERT INTO AVALIACAO (EMOID, AVALIACAO, RETORNO, CONDICAO) "
                                   "VALUES (?, ?, 'Anual', 'Normal')"),
                    {emoId, sv("Apto para a função")}));
    }
    // Sets the record protection to the given flag and always turns exam protection off.
    void setGuard(const char* flag)
    {
        QVERIFY(run(QStringLiteral("UPDATE CADASTRO2 SET PROTEGECADASTRO = ?, PROTEGEEMO = 'N' WHERE NOMEID = ?"),
                    {QString::fromLatin1(flag), kWorker}));
    }
    // The column name cannot be bound as a parameter, so it is spliced into the SQL text; only
    // literal column names are passed in.
    QString workerFlag(const char* column)
    {
        return m_t
            ->scalar(QStringLiteral("SELECT %1 FROM CADASTRO2 WHERE NOMEID = ?").arg(QLatin1String(column)), {kWorker})
            .toString()
            .trimmed();
    }
    // Opens the records on the worker and his job, then the window.
    void openWindow()
    {
        // All three records are opened on the worker and job before the window is constructed on
        // them.
        QVERIFY(m_patient->openWorker(kWorker));
        QVERIFY(m_jobs->openWorker(kWorker));
        QVERIFY(m_record->openJob(kJob));
        m_window =
            std::make_unique<ExamWindow>(m_t->context, *m_record, *m_jobs, *m_patient, m_local.get(), m_registry);
        // Clears whatever prompts were raised while opening, so texts() and asked() hold only what
        // the test itself triggers.
        m_t->prompts.clear();
    }

private Q_SLOTS:
    // Test mode sends QStandardPaths to test-specific locations, keeping any files written during
    // the run away from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // A new context per test, so rows inserted by one test never reach the next; when it is
        // not valid, error() gives the reason.
        m_t = std::make_unique<TestContext>();
        QVERIFY2(m_t->isValid(), qPrintable(m_t->error()));
        m_t->fixClock(QDateTime(kToday, QTime(9, 0)));
        QVERIFY(run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME, DNASCIMENTO) VALUES (?, ?, ?)"),
                    {kWorker, sv("JOSÉ"), QDate(1970, 1, 1)}));
        // The worker starts with the record and job protected and the exam unprotected; tests that
        // need deletion switch the record protection off with setGuard.
        QVERIFY(run(QStringLiteral("INSERT INTO CADASTRO2 (NOMEID, PROTEGECADASTRO, PROTEGETRABALHO, PROTEGEEMO) "
                                   "VALUES (?, 'Y', 'Y', 'N')"),
                    {kWorker}));
        QVERIFY(run(QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (?, ?)"), {kCompany, sv("AÇO FORTE")}));
        QVERIFY(run(QStringLiteral("INSERT INTO SETOR (SETORID, FIRMAID, SETOR) VALUES (?, ?, ?)"),
                    {kSector, kCompany, sv("Expedição")}));
        QVERIFY(run(QStringLiteral("INSERT INTO FUNCAO (FUNCAOID, SETORID, FUNCAO) VALUES (?, ?, ?)"),
                    {kFunction, kSector, sv("Conferente")}));
        QVERIFY(run(QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID, ADMISSAO, TRABALHO_APAGADO) "
                                   "VALUES (?, ?, ?, ?, 'N')"),
                    {kJob, kWorker, kCompany, QDate(2020, 1, 6)}));
        // The certificate test expects the print job to carry this history row's id, kHistoryRow.
        QVERIFY(run(QStringLiteral("INSERT INTO FUNCAOANT (FUNCAOANTID, TRABALHOID, SETORID, FUNCAOID, DINICIO) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {kHistoryRow, kJob, kSector, kFunction, QDate(2020, 1, 6)}));
        m_local = std::make_unique<LocalTables>(m_t->context);
        // The company list must load before JobModule is built on the same local tables.
        QVERIFY(m_local->refreshCompanies());
        m_patient = std::make_unique<PatientRecord>(m_t->context);
        m_jobs = std::make_unique<JobModule>(m_t->context, m_local.get());
        m_record = std::make_unique<ExamRecord>(m_t->context);
        m_registry = ExamWindowRegistry();
        m_asoPrinted.clear();
        // The callback records the job and returns a default Status; the second argument, a
        // widget, is ignored.
        m_registry.registerDocument(ExamWindowRegistry::Document::Aso,
                                    [this](const ExamWindowRegistry::PrintJob& job, QWidget*) -> Status {
                                        m_asoPrinted << job;
                                        return {};
                                    });
    }

    void cleanup()
    {
        // The window goes first because it holds references to the records, the local tables and
        // the registry.
        m_window.reset();
        m_record.reset();
        m_jobs.reset();
        m_patient.reset();
        m_local.reset();
        m_t.reset();
    }

    // Any exam of the job dated today blocks "Novo", also when it is not the current one.
    void newExamBlockedToday_data()
    {
        QTest::addColumn<QList<QDate>>("dates");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("last exam today") << QList<QDate>{kToday.addYears(-1), kToday} << true;
        // Here the exam three days ahead is the latest one, so today's exam is not the current
        // one, and "Novo" must still be blocked.
        QTest::newRow("today's exam not current") << QList<QDate>{kToday, kToday.addDays(3)} << true;
        QTest::newRow("none today") << QList<QDate>{kToday.addDays(-1)} << false;
    }
    void newExamBlockedToday()
    {
        QFETCH(QList<QDate>, dates);
        QFETCH(bool, blocked);
        for (int i = 0; i < dates.size(); ++i)
            addExam(i + 1, dates[i], QStringLiteral("Per"));
        openWindow();
        // Button 1 cancels the new-exam question, so the unblocked case also ends without an exam
        // being created or editing starting.
        m_t->prompts.answerButton(1); // CANCELAR, when asked
        m_window->actNovo()->trigger();
        // Exactly one prompt either way: the exam-today refusal when blocked, or the new-exam
        // question otherwise.
        QCOMPARE(m_t->prompts.texts().first(), blocked ? ExamRecord::kExamToday : ExamWindow::kNewQuestion);
        QCOMPARE(m_t->prompts.texts().size(), 1);
        QVERIFY(!m_record->isEditing());
        QCOMPARE(m_t->count(QStringLiteral("SELECT COUNT(*) FROM EMO")), dates.size());
    }

    // Leaving the height refuses more than 2,30 m every time; an unusual weight is told once.
    void vitalSignsOnLeaving_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("told");
        const QString height = QStringLiteral("alturaLineEdit");
        const QString weight = QStringLiteral("pesoLineEdit");
        // The height is left twice, so a refusal on every leave gives the same text twice.
        QTest::newRow("height 2,35") << height << QStringLiteral("2,35")
                                     << QStringList{ExamAnamnesisPage::kHeightTooTall,
                                                    ExamAnamnesisPage::kHeightTooTall};
        QTest::newRow("height 2,30") << height << QStringLiteral("2,30") << QStringList{};
        QTest::newRow("weight 38") << weight << QStringLiteral("38") << QStringList{ExamAnamnesisPage::kWeightWrong};
        // Typed with a point; the field is expected to show "5,5" instead. Both 38 and 5,5 are
        // told once, while 72,5 is not told at all.
        QTest::newRow("weight 5,5") << weight << QStringLiteral("5.5") << QStringList{ExamAnamnesisPage::kWeightWrong};
        QTest::newRow("weight 72,5") << weight << QStringLiteral("72,5") << QStringList{};
    }
    void vitalSignsOnLeaving()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QStringList, told);
        addExam(1, kToday, QStringLiteral("Per"));
        openWindow();
        // Edit mode is entered first so the line edits accept typing.
        m_window->actEdita()->trigger();
        auto* edit = m_window->findChild<QLineEdit*>(field);
        QVERIFY(edit);
        QTest::keyClicks(edit, typed);
        // The shown text is the typed text with every '.' replaced by ','.
        QCOMPARE(edit->text(), QString(typed).replace(QLatin1Char('.'), QLatin1Char(',')));
        leave(edit);
        leave(edit);
        QCOMPARE(m_t->prompts.texts(), told);
    }

    // The express buttons walk from the anamnesis to the exams and on to the evaluation,
    // past the vaccinations.
    void expressWalksPages()
    {
        addExam(1, kToday, QStringLiteral("Per"));
        openWindow();
        // Four pages are present, and the anamnesis express button goes straight to the tests
        // page, skipping the one in between.
        QCOMPARE(m_window->pages()->count(), 4);
        m_window->anamnesisPage()->expressButton()->click();
        QCOMPARE(m_window->pages()->currentWidget(), static_cast<QWidget*>(m_window->testsPage()));
        m_window->testsPage()->expressButton()->click();
        QCOMPARE(m_window->pages()->currentWidget(), static_cast<QWidget*>(m_window->evaluationPage()));
        QVERIFY(m_t->prompts.texts().isEmpty());
    }

    // The certificate: a consultation has none; a procedures exam prints it for the job's
    // current function.
    void asoByType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("printed");
        QTest::newRow("Con") << QStringLiteral("Con") << false;
        QTest::newRow("Aud") << QStringLiteral("Aud") << true;
    }
    void asoByType()
    {
        QFETCH(QString, type);
        QFETCH(bool, printed);
        addExam(1, kToday, type);
        addEvaluation(1);
        openWindow();
        // The button is enabled for both types; the refusal for a consultation comes as a prompt
        // after the click, not as a disabled button.
        auto* aso = find<QPushButton>("asoPushButton");
        QVERIFY(aso->isEnabled());
        aso->click();
        QCOMPARE(m_t->prompts.texts(), printed ? QStringList{} : QStringList{ExamWindow::kNoAso});
        QCOMPARE(m_asoPrinted.size(), printed ? 1 : 0);
        if (printed) {
            // The print job carries the id of the job's current function-history row and the
            // window's own exam record.
            QCOMPARE(m_asoPrinted.first().historyRowId.toInt(), kHistoryRow);
            QCOMPARE(m_asoPrinted.first().record, m_record.get());
        }
    }

    // Missing conclusion: the certificate is refused and the evaluation page opened.
    void asoNeedsEvaluation()
    {
        addExam(1, kToday, QStringLiteral("Per"));
        openWindow();
        find<QPushButton>("asoPushButton")->click();
        QCOMPARE(m_t->prompts.texts(), QStringList{ExamWindow::kAsoMissing});
        QCOMPARE(m_window->pages()->currentWidget(), static_cast<QWidget*>(m_window->evaluationPage()));
        QVERIFY(m_asoPrinted.isEmpty());

        // Kept with the run's artifacts for a look at the window.
        const QDir artifacts(qEnvironmentVariable("QUELVO_TEST_ARTIFACTS", QDir::tempPath()));
        artifacts.mkpath(QStringLiteral("."));
        m_window->resize(1100, 760);
        m_window->grab().save(artifacts.filePath(QStringLiteral("frmEMO-avaliacao.png")));
        QVERIFY(m_window->showPage(m_window->anamnesisPage()));
        m_window->grab().save(artifacts.filePath(QStringLiteral("frmEMO-anamnese.png")));
    }

    // "Bienal" on a job with risks asks the validity; the answer is what is stored.
    void biennialWithRisks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Anual") << 0 << QStringLiteral("Anual");
        QTest::newRow("Semestral") << 1 << QStringLiteral("Semestral");
        // Button index 2 keeps the period as it was, so the stored value stays "Bienal".
        QTest::newRow("Manter") << 2 << QStringLiteral("Bienal");
    }
    void biennialWithRisks()
    {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        // A single FUNCRISCO row on the job is enough to make it a job with risks.
        QVERIFY(run(QStringLiteral("INSERT INTO FUNCRISCO (FUNCRISCOID, TRABALHOID) VALUES (1, ?)"), {kJob}));
        addExam(1, kToday, QStringLiteral("Per"));
        addEvaluation(1);
        openWindow();
        QVERIFY(m_window->showPage(m_window->evaluationPage()));
        m_t->prompts.answerButton(answer);
        // Choosing this return option raises the validity question exactly once, and the answer
        // queued beforehand decides which period is saved to RETORNO.
        find<QRadioButton>("retorno1RadioButton")->click();
        QCOMPARE(m_t->prompts.asked().size(), 1);
        QCOMPARE(m_t->prompts.asked().first().title, ExamEvaluationPage::kValidityTitle);
        QCOMPARE(m_t->prompts.asked().first().buttons, ExamEvaluationPage::kValidityButtons);
        QVERIFY(m_window->actSalva()->isEnabled());
        m_window->actSalva()->trigger();
        QCOMPARE(m_t->scalar(QStringLiteral("SELECT RETORNO FROM AVALIACAO WHERE EMOID = 1")).toString(), stored);
    }

    // Unticking "Não deletar dados" without the delete password leaves it ticked.
    void guardNeedsPassword()
    {
        addExam(1, kToday, QStringLiteral("Per"));
        openWindow();
        QVERIFY(m_window->showPage(m_window->evaluationPage()));
        auto* guard = find<QCheckBox>("naoDeletarCheckBox");
        QVERIFY(guard->isChecked());
        QCOMPARE(guard->toolTip(), ExamConductsPanel::kGuardHint);
        // An empty answer to the password box stands for Esc.
        m_t->prompts.answerNext(QVariant()); // Esc in the password box
        guard->click();
        // After the refusal the box is still ticked, "Deletar" stays disabled, and the stored
        // record protection is still 'Y'.
        QCOMPARE(m_t->prompts.texts().last(), QStringLiteral("AÇÃO NÃO AUTORIZADA!!!"));
        QVERIFY(guard->isChecked());
        QVERIFY(!m_window->actDeleta()->isEnabled());
        QCOMPARE(workerFlag("PROTEGECADASTRO"), QStringLiteral("Y"));
    }

    // With the protection off "Deletar" asks the NR-7 question; "Sim" marks the exam deleted.
    void deleteAfterQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("apagado");
        QTest::newRow("Sim") << 0 << QStringLiteral("S");
        QTest::newRow("Não") << 1 << QStringLiteral("N");
    }
    void deleteAfterQuestion()
    {
        QFETCH(int, answer);
        QFETCH(QString, apagado);
        // With the record protection off, "Deletar" is enabled as soon as the window opens.
        setGuard("N");
        addExam(1, kToday.addDays(-2), QStringLiteral("Per"));
        openWindow();
        QVERIFY(m_window->actDeleta()->isEnabled());
        m_t->prompts.answerButton(answer);
        m_window->actDeleta()->trigger();
        QCOMPARE(m_t->prompts.texts(), QStringList{ExamWindow::kDeleteQuestion});
        QCOMPARE(m_t->scalar(QStringLiteral("SELECT EMO_APAGADO FROM EMO WHERE EMOID = 1")).toString().trimmed(),
                 apagado);
        // "Sim" only marks the row 'S', so it stays in the table but the record no longer has an
        // exam; "Não" leaves it 'N' and the exam loaded.
        QCOMPARE(m_record->hasExam(), apagado == QStringLiteral("N"));
    }

    // Closing puts the protection back for a saved exam, with the exam guard.
    void closingRestoresGuard()
    {
        setGuard("N");
        addExam(1, kToday, QStringLiteral("Per"));
        openWindow();
        // With protection off in the database, the guard box opens unticked.
        QVERIFY(!m_window->evaluationPage()->deletionGuardOn());
        // Closing is accepted without any prompt and writes 'Y' back to both the record and the
        // exam protection.
        QVERIFY(m_window->close());
        QCOMPARE(workerFlag("PROTEGECADASTRO"), QStringLiteral("Y"));
        QCOMPARE(workerFlag("PROTEGEEMO"), QStringLiteral("Y"));
        QVERIFY(m_t->prompts.texts().isEmpty());
    }

    // The evaluation text takes nine lines: Enter on the ninth adds nothing.
    void evaluationTextNineLines()
    {
        addExam(1, kToday, QStringLiteral("Per"));
        addEvaluation(1);
        openWindow();
        QVERIFY(m_window->showPage(m_window->evaluationPage()));
        auto* text = find<QPlainTextEdit>("avaliacaoPlainTextEdit");
        QStringList lines;
        for (int i = 1; i <= 9; ++i)
            lines << QStringLiteral("linha %1").arg(i);
        text->setPlainText(lines.join(QLatin1Char('\n')));
        // With the cursor after the ninth line, Return is swallowed and "decima" lands at the end
        // of that line, so the saved text is the nine lines with "decima" appended to the last.
        text->moveCursor(QTextCursor::End);
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, QStringLiteral("decima"));
        QCOMPARE(text->document()->blockCount(), 9);
        m_window->actSalva()->trigger();
        QCOMPARE(m_t->scalar(QStringLiteral("SELECT TEXTO FROM AVALIATEXTO WHERE EMOID = 1")).toString(),
                 lines.join(QLatin1Char('\n')) + QStringLiteral("decima"));
    }

    // Ticking NR7 tells what the exam says against the worker's fitness, in order.
    void nr7Advice()
    {
        // Weight 120, height 1,70 and pressure 160*100; with birth on 1970-01-01 the worker is 54
        // on kToday.
        QVERIFY(run(QStringLiteral("INSERT INTO EMO (EMOID, TRABALHOID, DATA, TIPO, PESO, ALTURA, PRESSAO, "
                                   "EMO_APAGADO) VALUES (1, ?, ?, 'Per', '120', '1,70', '160*100', 'N')"),
                    {kJob, kToday}));
        addEvaluation(1);
        for (int exam : {89, 93}) {
            // UPDATE OR INSERT ... MATCHING keeps the EXAME insert from failing when a row with
            // that id already exists.
            QVERIFY(run(QStringLiteral("UPDATE OR INSERT INTO EXAME (EXAMEID, EXAME) VALUES (?, ?) MATCHING (EXAMEID)"),
                        {exam, QStringLiteral("Exame %1").arg(exam)}));
            QVERIFY(run(QStringLiteral("INSERT INTO LAB2 (EXAMEID, EMOID, TIPOEXID, DATA) VALUES (?, 1, ?, ?)"),
                        {exam, exam, kToday}));
        }
        openWindow();
        QVERIFY(m_window->showPage(m_window->evaluationPage()));
        find<QCheckBox>("nr7CheckBox")->click();
        // One prompt with every advisory on its own line, in a fixed order, and ticking the box
        // also stores 'S' in NR7 for the worker.
        QCOMPARE(m_t->prompts.asked().size(), 1);
        QCOMPARE(m_t->prompts.asked().first().title, ExamAdvice::kTitle);
        QCOMPARE(m_t->prompts.asked().first().text, sv("Obesidade é um biotipo inadequado.\n"
                                                       "O peso excede as especificações dos equipamentos de proteção.\n"
                                                       "O teste de Acuidade Visual está indicado.\n"
                                                       "A idade é MAIOR do que a recomendada.\n"
                                                       "Dê preferência por controle semestral.\n"
                                                       "Hipertensão Arterial é contra indicativa.\n"
                                                       "Exames sugeridos: Glicemia, gGT.EEG, \n"));
        QCOMPARE(
            m_t->scalar(QStringLiteral("SELECT NR7 FROM CONDUTAS25 WHERE NOMEID = ?"), {kWorker}).toString().trimmed(),
            QStringLiteral("S"));
    }
};

QTEST_MAIN(ExamWindowTest)
#include "ExamWindowTest.moc"
