/*
 * Drives ExamTestsPage, the page of an exam's complementary-test rows (LAB2), through its exam
 * buttons, programmed-list buttons, PCMSO button, grid and header, and checks what reaches the
 * database. initTestCase writes one worker with one job and function, frees buttons 30 to 34 and
 * gives them to three test exams and the audiometry. init clears the exam tables and writes two
 * exams per test, an older one and today's. openPage builds an ExamRecord for the job and a page
 * over it, and leave calls leaving(), which is when the rows are written. Prompts are answered
 * ahead of time and recorded by m_t.prompts.
 */
#include "exam/ExamTestsPage.h"

#include "data/PasswordHash.h"
#include "data/RecordSet.h"
#include "exam/AudiometryResult.h"
#include "exam/ExamCatalogue.h"
#include "exam/ExamCatalogueWindow.h"
#include "exam/ExamRecord.h"
#include "exam/FunctionExamProgramming.h"
#include "support/TestContext.h"
#include "ui/RecordGrid.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace quelvo;
using namespace quelvo::test;

namespace {

// Keys of the fixture rows; kLastExam is dated kToday and so is current when the page opens.
constexpr int kWorker = 801;
constexpr int kCompany = 810;
constexpr int kSector = 811;
constexpr int kFunction = 812;
constexpr int kJob = 820;
constexpr int kOlderExam = 900;
constexpr int kLastExam = 901;

// Catalogue ids of the three test exams the buttons add.
constexpr int kGlucose = 9801;
constexpr int kUrine = 9802;
constexpr int kBloodCount = 9803;
// Buttons of the fixture: three test exams, the audiometry, and one nobody holds.
constexpr int kGlucoseButton = 30;
constexpr int kUrineButton = 31;
constexpr int kBloodCountButton = 32;
constexpr int kAudiometryButton = 34;
// initTestCase clears this number along with the others and never assigns it, so no catalogue exam
// holds it.
constexpr int kFreeButton = 33;

// Clock date of every test and date of kLastExam, so also the page's default exam date.
const QDate kToday(2024, 6, 10);
// Its hash is put in the session, and programmingReplacesList answers the password prompt with it.
const QString kDeletePassword = QStringLiteral("APAGA");

QString sv(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

class ExamTestsPageTest : public QObject
{
    Q_OBJECT
private:
    TestContext m_t;
    std::unique_ptr<ExamRecord> m_record;
    std::unique_ptr<ExamTestsPage> m_page;

    bool run(const QString& sql, const QVariantList& values = {}) { return m_t.run(sql, values); }

    // Both look up children by objectName; label dereferences the result unchecked, so a wrong
    // name crashes the test.
    QAbstractButton* button(const QString& name) const { return m_page->findChild<QAbstractButton*>(name); }
    QString label(const QString& name) const { return m_page->findChild<QLabel*>(name)->text(); }
    void clickExam(int number, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Buttons 1-35 sit on page 0, 36-70 on page 1 and the rest on page 2, so the page holding
        // the button is shown before the click; 34 goes to page 0 and 70 to page 1.
        m_page->showButtonPage(number <= 35 ? 0 : number <= 70 ? 1 : 2);
        QTest::mouseClick(button(QStringLiteral("exame%1PushButton").arg(number)), Qt::LeftButton, modifiers);
    }
    void addResultRow(int key, int exam, const QDate& date)
    {
        // The row has an explicit key and no result, so tests can later check it by EXAMEID.
        QVERIFY(run(QStringLiteral("INSERT INTO LAB2 (EXAMEID, EMOID, TIPOEXID, DATA) VALUES (?, ?, ?, ?)"),
                    {key, kLastExam, exam, date}));
    }
    // The key column is the table's name plus ID, numbered from 1 on each call; init empties these
    // tables, so the keys never clash between tests.
    void programme(const QString& table, const QList<int>& exams)
    {
        int key = 1;
        for (int exam : exams)
            QVERIFY(run(QStringLiteral("INSERT INTO %1 (%1ID, FUNCAOID, EXAMEID) VALUES (?, ?, ?)").arg(table),
                        {key++, kFunction, exam}));
    }
    // Counts first, then fetches one EXAMEID at a time by offset, so the list comes back in
    // ascending id order and must be compared with a sorted expectation.
    QList<int> programmed(const QString& table)
    {
        QList<int> exams;
        const int n = m_t.count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FUNCAOID = ?").arg(table), {kFunction});
        for (int i = 0; i < n; ++i)
            exams << m_t.scalar(QStringLiteral("SELECT EXAMEID FROM %1 WHERE FUNCAOID = ? ORDER BY EXAMEID "
                                               "OFFSET %2 ROWS FETCH NEXT 1 ROWS ONLY")
                                    .arg(table)
                                    .arg(i),
                                {kFunction})
                         .toInt();
        return exams;
    }
    // The page over the job's exams, the last one current, shown as the window would show it.
    void openPage()
    {
        // A fresh record for each test, opened on the job so its exams, the last one current, are
        // loaded.
        m_record = std::make_unique<ExamRecord>(m_t.context);
        QVERIFY(m_record->openJob(kJob));
        m_page = std::make_unique<ExamTestsPage>(m_t.context, *m_record);
        m_page->resize(900, 700);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        // Called once the window is exposed, as the window calls it when the page comes into view.
        m_page->showing();
    }
    // The record's test rows of the current exam, which the page edits.
    RecordSet* rows() const { return m_record->cdsExLab(); }
    // Leaves the page; false (and the error) when it could not write the rows.
    bool leave()
    {
        // leaving() writes the pending rows; the error is only printed, and the test fails through
        // the false result.
        const Status st = m_page->leaving();
        if (!st)
            qWarning("%s", qPrintable(st.error().text()));
        return st.ok();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_t.isValid(), qPrintable(m_t.error()));
        m_t.fixClock(QDateTime(kToday, QTime(9, 30)));
        // Only the hash is kept in the session.
        m_t.context.session.lblSenha = PasswordHash::hash(kDeletePassword);
        QVERIFY(run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (?, ?)"), {kWorker, sv("JOSÉ SOUZA")}));
        QVERIFY(run(QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (?, ?)"), {kCompany, sv("Aço Forte")}));
        QVERIFY(run(QStringLiteral("INSERT INTO SETOR (SETORID, FIRMAID, SETOR) VALUES (?, ?, 'Caldeiraria')"),
                    {kSector, kCompany}));
        QVERIFY(run(QStringLiteral("INSERT INTO FUNCAO (FUNCAOID, SETORID, FUNCAO) VALUES (?, ?, 'Soldador')"),
                    {kFunction, kSector}));
        QVERIFY(run(QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID, ADMISSAO, TRABALHO_APAGADO) "
                                   "VALUES (?, ?, ?, ?, 'N')"),
                    {kJob, kWorker, kCompany, QDate(2020, 1, 6)}));
        QVERIFY(run(QStringLiteral("INSERT INTO FUNCAOANT (FUNCAOANTID, TRABALHOID, SETORID, FUNCAOID, DINICIO) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {830, kJob, kSector, kFunction, QDate(2020, 1, 6)}));
        // Frees buttons 30 to 34 in whatever catalogue exams already hold them, so only the
        // fixture exams appear on them.
        QVERIFY(run(QStringLiteral("UPDATE EXAME SET BOTAO = NULL WHERE BOTAO BETWEEN ? AND ?"),
                    {kGlucoseButton, kAudiometryButton}));
        const QList<std::tuple<int, const char*, int>> exams = {{kGlucose, "Glicemia (teste)", kGlucoseButton},
                                                                {kUrine, "Urina (teste)", kUrineButton},
                                                                {kBloodCount, "Hemograma (teste)", kBloodCountButton}};
        for (const auto& [id, name, number] : exams)
            QVERIFY(run(QStringLiteral("INSERT INTO EXAME (EXAMEID, EXAME, BOTAO) VALUES (?, ?, ?)"),
                        {id, sv(name), number}));
        // The audiometry exam takes button 34, so its row can be added like any other.
        QVERIFY(run(QStringLiteral("UPDATE EXAME SET BOTAO = ? WHERE EXAMEID = ?"),
                    {kAudiometryButton, AudiometryResult::kAudiometryExam}));
    }

    void init()
    {
        // Every test starts with no exams, results, audiometry or programmed lists.
        for (const char* table : {"AUDIOLAUDO", "AUDIO", "LAB2", "EMO", "MP_EXAMEFUNC", "MP_EXAMEPER", "MP_EXAMEDEM"})
            QVERIFY(run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
        for (const auto& [id, date] : {std::pair{kOlderExam, QDate(2023, 6, 1)}, std::pair{kLastExam, kToday}})
            QVERIFY(run(QStringLiteral("INSERT INTO EMO (EMOID, TRABALHOID, DATA, TIPO, EMO_APAGADO) "
                                       "VALUES (?, ?, ?, 'Per', 'N')"),
                        {id, kJob, date}));
        // Clears both the recorded prompts and any answers left over from the previous test.
        m_t.prompts.clear();
    }
    void cleanup()
    {
        // The page was built over *m_record, so it is destroyed first.
        m_page.reset();
        m_record.reset();
    }

    // The page opens on the clinical exams; the arrows go round the three pages.
    void buttonPages()
    {
        openPage();
        // The page opens on the second of three pages; "next" from 3 wraps round to 1 and
        // "previous" from 1 back to 3.
        QCOMPARE(label(QStringLiteral("paginaLabel")), QStringLiteral("2"));
        QCOMPARE(label(QStringLiteral("tituloBotoesLabel")), sv("EXAMES CLÍNICOS"));
        button(QStringLiteral("proximaPaginaToolButton"))->click();
        QCOMPARE(label(QStringLiteral("paginaLabel")), QStringLiteral("3"));
        QCOMPARE(label(QStringLiteral("tituloBotoesLabel")), QStringLiteral("PROCEDIMENTOS"));
        button(QStringLiteral("proximaPaginaToolButton"))->click();
        QCOMPARE(label(QStringLiteral("paginaLabel")), QStringLiteral("1"));
        QCOMPARE(label(QStringLiteral("tituloBotoesLabel")), QStringLiteral("EXAMES DAS NORMAS REGULAMENTARES"));
        button(QStringLiteral("paginaAnteriorToolButton"))->click();
        QCOMPARE(label(QStringLiteral("paginaLabel")), QStringLiteral("3"));

        // A held button shows its exam's name, a free one just its number.
        QCOMPARE(m_page->examButton(kGlucoseButton)->text(), QStringLiteral("Glicemia (teste)"));
        QCOMPARE(m_page->examButton(kFreeButton)->text(), QStringLiteral("33"));
        // Without a date set, the page's date is the clock's day.
        QCOMPARE(m_page->examDate(), kToday);
    }

    // The same button twice leaves one row, dated with the page's date of the second click.
    void sameButtonTwice()
    {
        openPage();
        m_page->setExamDate(QDate(2024, 6, 3));
        clickExam(kGlucoseButton);
        m_page->setExamDate(QDate(2024, 6, 7));
        clickExam(kGlucoseButton);
        // The second click does not add a row; it dates again the one already there.
        QCOMPARE(rows()->count(), 1);
        QVERIFY(leave());
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM LAB2 WHERE EMOID = ?"), {kLastExam}), 1);
        QCOMPARE(
            m_t.scalar(QStringLiteral("SELECT DATA FROM LAB2 WHERE EMOID = ? AND TIPOEXID = ?"), {kLastExam, kGlucose})
                .toDate(),
            QDate(2024, 6, 7));
        // Neither click asks anything.
        QVERIFY(m_t.prompts.asked().isEmpty());
    }

    // A button no catalogue exam holds adds nothing, and says nothing.
    void unassignedButtonDoesNothing()
    {
        openPage();
        clickExam(kFreeButton);
        QCOMPARE(rows()->count(), 0);
        // Nothing changed, so leaving would write nothing.
        QVERIFY(!rows()->hasChanges());
        QVERIFY(m_t.prompts.asked().isEmpty());
    }

    // On an older exam neither a button nor a programmed list adds anything.
    void olderExamRefused()
    {
        programme(QStringLiteral("MP_EXAMEFUNC"), {kGlucose});
        openPage();
        // Moves to the first exam, which the next line checks is the older one, so the page now
        // works on a non-current exam.
        QVERIFY(m_record->cdsEMO()->first());
        QCOMPARE(m_record->currentExamId().toInt(), kOlderExam);
        clickExam(kGlucoseButton);
        m_page->programmedButtonFor(ExamRecord::kAdm)->click();
        QCOMPARE(rows()->count(), 0);
        // Each refused attempt shows its own message, in the order tried.
        QCOMPARE(m_t.prompts.texts(), (QStringList{ExamRecord::kOlderExam, ExamTestsPage::kOlderExamList}));
        QVERIFY(leave());
        // Nothing was written for either exam.
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM LAB2")), 0);
    }

    // The admission list adds only the exams missing from the exam and dates again the others;
    // "Outros" appears only with a list, "Demissional" is enabled only with one.
    void admissionListAddsMissing()
    {
        programme(QStringLiteral("MP_EXAMEFUNC"), {kGlucose, kUrine, kBloodCount});
        // Glucose and urine are already on the exam, dated 2024-05-02; only the blood count is
        // missing.
        addResultRow(990001, kGlucose, QDate(2024, 5, 2));
        addResultRow(990002, kUrine, QDate(2024, 5, 2));
        openPage();
        QAbstractButton* admission = m_page->programmedButtonFor(ExamRecord::kAdm);
        QVERIFY(admission->isVisible());
        // Only MP_EXAMEFUNC has rows: its button shows, the periodic one is hidden, and the
        // dismissal one is shown but disabled.
        QVERIFY(!m_page->programmedButtonFor(ExamRecord::kPer)->isVisible());
        QVERIFY(m_page->programmedButtonFor(ExamRecord::kDem)->isVisible());
        QVERIFY(!m_page->programmedButtonFor(ExamRecord::kDem)->isEnabled());

        m_page->setExamDate(QDate(2024, 6, 8));
        admission->click();
        QVERIFY(leave());
        // Two existing rows plus the added blood count.
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM LAB2 WHERE EMOID = ?"), {kLastExam}), 3);
        // All three now carry the page date, including the two that were there before.
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM LAB2 WHERE EMOID = ? AND DATA = ?"),
                           {kLastExam, QDate(2024, 6, 8)}),
                 3);
        // The earlier rows keep their keys, so they were updated in place rather than replaced.
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM LAB2 WHERE EXAMEID IN (990001, 990002)")), 2);
        QVERIFY(m_t.prompts.asked().isEmpty());
    }

    // Programming the rows of a change-of-function exam replaces the function's admission
    // list, once the password is given; without it the list stays.
    void programmingReplacesList_data()
    {
        // A null QVariant answers the password prompt with nothing.
        QTest::addColumn<QVariant>("password");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<QString>("lastText");
        // With the password, the function's admission list becomes the exam's rows, glucose and
        // blood count, in id order.
        QTest::newRow("password given") << QVariant(kDeletePassword) << QList<int>{kGlucose, kBloodCount}
                                        << sv("Programar estes exames complementares no ADMISSIONAL,\n"
                                              "da empresa AÇO FORTE,\nna função de SOLDADOR?");
        // Without it, the list keeps its single urine exam and the last prompt is the refusal.
        QTest::newRow("password refused") << QVariant() << QList<int>{kUrine} << sv("AÇÃO NÃO AUTORIZADA!!!");
    }
    void programmingReplacesList()
    {
        QFETCH(QVariant, password);
        QFETCH(QList<int>, expected);
        QFETCH(QString, lastText);

        // Type 'Mud' marks the current exam as a change-of-function exam.
        QVERIFY(run(QStringLiteral("UPDATE EMO SET TIPO = 'Mud' WHERE EMOID = ?"), {kLastExam}));
        programme(QStringLiteral("MP_EXAMEFUNC"), {kUrine});
        addResultRow(990001, kGlucose, kToday);
        addResultRow(990002, kBloodCount, kToday);
        openPage();
        // Answers are used in order: the notice that a list exists, the password, then the
        // confirmation.
        m_t.prompts.answerButton(0); // OK to the list already programmed
        m_t.prompts.answerNext(password);
        m_t.prompts.answerButton(0); // Yes
        button(QStringLiteral("pcmsoPushButton"))->click();

        QCOMPARE(programmed(QStringLiteral("MP_EXAMEFUNC")), expected);
        // Only the admission list is touched; the periodic list stays empty.
        QVERIFY(programmed(QStringLiteral("MP_EXAMEPER")).isEmpty());
        const QStringList texts = m_t.prompts.texts();
        QVERIFY(!texts.isEmpty());
        QCOMPARE(texts.first(), sv("Já existem exames programados no PCMSO desta função.AÇO FORTE \\ SOLDADOR"));
        QCOMPARE(texts.last(), lastText);
    }

    // Programming with no rows stops at once.
    void programmingWithoutRows()
    {
        openPage();
        button(QStringLiteral("pcmsoPushButton"))->click();
        // With no rows, the only prompt is the "no rows" message, and no password or confirmation
        // is asked.
        QCOMPARE(m_t.prompts.texts(), QStringList{FunctionExamProgramming::kNoRows});
    }

    // The audiometry's row takes its result and evaluation from the report code and the
    // audiometry's date; without an audiometry the row keeps its defaults.
    void audiometry_data()
    {
        // Each row gives the report code, the expected result and evaluation, and the row date; an
        // unknown code still gives a "Normal" result but an "Alterado" evaluation.
        QTest::addColumn<QString>("code"); // empty: no audiometry at all
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("evaluation");
        QTest::addColumn<QDate>("date");
        const QDate tested(2024, 6, 1);
        QTest::newRow("A") << "A"
                           << "Normal"
                           << "Normal" << tested;
        QTest::newRow("E") << "E"
                           << "PAINPSE leve"
                           << "Alterado" << tested;
        QTest::newRow("I") << "I"
                           << "Anacusia"
                           << "Alterado" << tested;
        QTest::newRow("unknown code") << "X"
                                      << "Normal"
                                      << "Alterado" << tested;
        // With no audiometry, the result stays empty, the evaluation "Normal" and the date the
        // page's date.
        QTest::newRow("no audiometry") << ""
                                       << ""
                                       << "Normal" << kToday;
    }
    void audiometry()
    {
        QFETCH(QString, code);
        QFETCH(QString, result);
        QFETCH(QString, evaluation);
        QFETCH(QDate, date);

        // The audiometry is dated 2024-06-01, not kToday, so the date check shows where the row's
        // date came from.
        if (!code.isEmpty()) {
            QVERIFY(run(QStringLiteral("INSERT INTO AUDIO (AUDIOID, EMOID, DATA) VALUES (950, ?, ?)"),
                        {kLastExam, QDate(2024, 6, 1)}));
            QVERIFY(run(QStringLiteral("INSERT INTO AUDIOLAUDO (AUDIOID, LAUDO) VALUES (950, ?)"), {code}));
        }
        openPage();
        clickExam(kAudiometryButton);
        QVERIFY(leave());
        // The audiometry's row is found by the current exam and the audiometry exam id.
        const QVariantList key{kLastExam, AudiometryResult::kAudiometryExam};
        const QString where = QStringLiteral(" FROM LAB2 WHERE EMOID = ? AND TIPOEXID = ?");
        QCOMPARE(m_t.scalar(QStringLiteral("SELECT RESULTADO") + where, key).toString(), result);
        QCOMPARE(m_t.scalar(QStringLiteral("SELECT AVALIACAO") + where, key).toString(), evaluation);
        QCOMPARE(m_t.scalar(QStringLiteral("SELECT DATA") + where, key).toDate(), date);
    }

    // Ctrl + Shift opens the catalogue at the button's exam; "Adicionar" adds it as the button
    // would, and a number given there shows at once. Button 70 does not open it.
    void catalogueFromButton()
    {
        openPage();
        int opened = 0;
        // Runs instead of showing the dialog: it checks the catalogue opened on the urine exam,
        // adds it, then gives button 33 to blood count while the window is open.
        m_page->setDialogRunner([&](QDialog& dialog) {
            ++opened;
            auto& window = static_cast<ExamCatalogueWindow&>(dialog);
            QCOMPARE(window.catalogue().currentExamId().toInt(), kUrine);
            window.findChild<QPushButton*>(QStringLiteral("adicionarPushButton"))->click();
            QVERIFY(run(QStringLiteral("UPDATE EXAME SET BOTAO = ? WHERE EXAMEID = ?"), {kFreeButton, kBloodCount}));
        });
        clickExam(kUrineButton, Qt::ControlModifier | Qt::ShiftModifier);
        // Button 70, on page 1, opens nothing, so only one dialog ran.
        clickExam(70, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(opened, 1);
        QCOMPARE(rows()->count(), 1);
        QCOMPARE(rows()->value(QStringLiteral("TIPOEXID")).toInt(), kUrine);
        // The button text follows the catalogue change as soon as the window closes.
        QCOMPARE(m_page->examButton(kFreeButton)->text(), QStringLiteral("Hemograma (teste)"));
        // EXAME is not reset by init, so button 33 is freed again for the later tests.
        QVERIFY(run(QStringLiteral("UPDATE EXAME SET BOTAO = NULL WHERE EXAMEID = ?"), {kBloodCount}));
    }

    // A click on the "ASO" cell switches the row's print flag and writes it.
    void asoToggle()
    {
        addResultRow(990001, kGlucose, kToday);
        openPage();
        RecordGrid* grid = m_page->grid();
        // Column 7 is the ASO cell of the only row.
        const QModelIndex aso = grid->model()->index(0, 7);
        // The first click turns the flag to "N" and the second back to "S", each written at once
        // with no leave().
        for (const char* expected : {"N", "S"}) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(aso).center());
            QCOMPARE(m_t.scalar(QStringLiteral("SELECT GRAVIDADE FROM LAB2 WHERE EXAMEID = 990001")).toString(),
                     QString::fromLatin1(expected));
        }
    }

    // A title click orders the rows by that column, dates as dates; the exam's name orders
    // them as entered.
    void titleOrder()
    {
        addResultRow(990001, kGlucose, QDate(2024, 1, 5));
        addResultRow(990002, kUrine, QDate(2023, 12, 10));
        openPage();
        QHeaderView* header = m_page->grid()->horizontalHeader();
        const auto firstExam = [this] { return rows()->valueAt(0, rows()->fieldIndex(QStringLiteral("TIPOEXID"))); };
        // Section 3 orders by date: urine (2023-12-10) comes before glucose (2024-01-05); the
        // click lands 5 pixels inside the section.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
        QCOMPARE(firstExam().toInt(), kUrine);
        // Section 1 is the exam's name, which puts back the order of entry, glucose (990001)
        // first.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        QCOMPARE(firstExam().toInt(), kGlucose);
    }
};

// The class is declared in this .cpp, so its moc output must be included here.
QTEST_MAIN(ExamTestsPageTest)
#include "ExamTestsPageTest.moc"
