/*
 * Drives the exam window's accident panel through real widgets found by object name, then reads
 * what it wrote back from the tables. Each test function gets a new TestContext and new patient,
 * job and exam modules in init. openWindow opens the worker and job in those modules before it
 * builds the ExamWindow on top of them, and cleanup tears them down in the reverse order. In init
 * the registry's CatForm document is replaced by a lambda that counts print requests for kExam, so
 * the E.M.O. path can be checked without printing anything.
 */
#include "exam/CatPanel.h"

#include "core/RtfText.h"
#include "exam/ExamAnamnesisPage.h"
#include "exam/ExamRecord.h"
#include "exam/ExamWindow.h"
#include "exam/ExamWindowRegistry.h"
#include "jobs/JobModule.h"
#include "reference/LocalTables.h"
#include "registry/PatientRecord.h"
#include "support/TestContext.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

using namespace quelvo;
using namespace quelvo::test;

namespace {

// kToday is both the fixed clock date and the exam's date.
constexpr int kWorker = 601;
constexpr int kCompany = 610;
constexpr int kJob = 640;
constexpr int kExam = 1;
constexpr int kDisease = 9905;
const QDate kToday(2025, 2, 4);

QString sv(const char* text)
{
    return QString::fromUtf8(text);
}

// Sends a synthetic focus-out with a tab reason, so anything the field does on leaving runs even
// though the window is never shown or focused.
void leave(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

} // namespace

// The accident panel of the exam window: shown for accidents, typed and saved with the exam,
// its description kept as RTF; "E.M.O." of an accident offers the communication form.
class CatPanelTest : public QObject
{
    Q_OBJECT
private:
    // Held by unique_ptr so that init can rebuild them for each test and cleanup can destroy them
    // in a set order.
    std::unique_ptr<TestContext> m_t;
    std::unique_ptr<LocalTables> m_local;
    std::unique_ptr<PatientRecord> m_patient;
    std::unique_ptr<JobModule> m_jobs;
    std::unique_ptr<ExamRecord> m_record;
    // A value member; init assigns a fresh registry, which drops the previous test's registration
    // and its captured counter.
    ExamWindowRegistry m_registry;
    std::unique_ptr<ExamWindow> m_window;
    // Counts calls of the CatForm print callback made while the record's current exam is kExam.
    int m_catPrinted = 0;

    bool run(const QString& sql, const QVariantList& values = {}) { return m_t->run(sql, values); }
    // Returns null when no child has that object name.
    template <class W> W* find(const char* name) const { return m_window->findChild<W*>(QString::fromLatin1(name)); }

    // Writes the EMO row together with its AVALIACAO row for kExam on kJob.
    void addExam(const QString& type)
    {
        QVERIFY(run(QStringLiteral("INSERT INTO EMO (EMOID, TRABALHOID, DATA, TIPO, EMO_APAGADO) "
                                   "VALUES (?, ?, ?, ?, 'N')"),
                    {kExam, kJob, kToday, type}));
        QVERIFY(run(QStringLiteral("INSERT INTO AVALIACAO (EMOID, AVALIACAO, RETORNO, CONDICAO) "
                                   "VALUES (?, ?, 'Anual', 'Normal')"),
                    {kExam, sv("Apto para a função")}));
    }
    // The count check lets a test insert the exam itself first (storedDescriptionIsShown adds a
    // CAT row to it). The patient, job and exam modules are opened before the window is built,
    // because the window takes them by reference. Prompts are cleared so later checks see only
    // those raised after opening.
    void openWindow(const QString& type)
    {
        if (m_t->count(QStringLiteral("SELECT COUNT(*) FROM EMO")) == 0)
            addExam(type);
        QVERIFY(m_patient->openWorker(kWorker));
        QVERIFY(m_jobs->openWorker(kWorker));
        QVERIFY(m_record->openJob(kJob));
        m_window =
            std::make_unique<ExamWindow>(m_t->context, *m_record, *m_jobs, *m_patient, m_local.get(), m_registry);
        m_t->prompts.clear();
    }

private Q_SLOTS:
    // Qt's test mode sends standard paths to test locations, so nothing touches the user's own
    // folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // A new context per function keeps the CAT and CATREG rows written by one test out of the
        // next.
        m_t = std::make_unique<TestContext>();
        QVERIFY2(m_t->isValid(), qPrintable(m_t->error()));
        m_t->fixClock(QDateTime(kToday, QTime(9, 0)));
        QVERIFY(run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (?, ?)"), {kWorker, sv("JOSÉ")}));
        QVERIFY(run(QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (?, ?)"), {kCompany, sv("AÇO FORTE")}));
        QVERIFY(run(QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID, ADMISSAO, TRABALHO_APAGADO) "
                                   "VALUES (?, ?, ?, ?, 'N')"),
                    {kJob, kWorker, kCompany, QDate(2020, 1, 6)}));
        QVERIFY(run(QStringLiteral("INSERT INTO CID10 (CIDID, CID, TEXTO) VALUES (?, 'S62.3', ?)"),
                    {kDisease, sv("Fratura de outros ossos do metacarpo")}));
        m_local = std::make_unique<LocalTables>(m_t->context);
        m_patient = std::make_unique<PatientRecord>(m_t->context);
        m_jobs = std::make_unique<JobModule>(m_t->context, m_local.get());
        m_record = std::make_unique<ExamRecord>(m_t->context);
        m_registry = ExamWindowRegistry();
        m_catPrinted = 0;
        // The lambda checks the job's record, so a print for another exam is not counted. It
        // returns an empty Status.
        m_registry.registerDocument(ExamWindowRegistry::Document::CatForm,
                                    [this](const ExamWindowRegistry::PrintJob& job, QWidget*) -> Status {
                                        if (job.record && job.record->currentExamId().toInt() == kExam)
                                            ++m_catPrinted;
                                        return {};
                                    });
    }

    // The window goes first because it refers to the record, jobs, patient and local tables. The
    // context goes last because every other object was built on it.
    void cleanup()
    {
        m_window.reset();
        m_record.reset();
        m_jobs.reset();
        m_patient.reset();
        m_local.reset();
        m_t.reset();
    }

    void accidentPanelFollowsTheType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("accident");
        QTest::newRow("accident") << QStringLiteral("Aci") << true;
        QTest::newRow("periodic") << QStringLiteral("Per") << false;
    }
    void accidentPanelFollowsTheType()
    {
        QFETCH(QString, type);
        QFETCH(bool, accident);
        openWindow(type);
        auto* area = find<QStackedWidget>("areaStackedWidget");
        auto* toggle = find<QPushButton>("acidentePushButton");
        QVERIFY(area && toggle);
        // For an accident the stacked area opens on the CAT panel, and the toggle is enabled only
        // then.
        QCOMPARE(area->currentWidget() == m_window->anamnesisPage()->catPanel(), accident);
        QCOMPARE(toggle->isEnabled(), accident);
        if (!accident)
            return;
        // Each click switches between the Findings and Accident areas, so two clicks come back to
        // Accident.
        toggle->click();
        QCOMPARE(m_window->anamnesisPage()->area(), ExamAnamnesisPage::Area::Findings);
        toggle->click();
        QCOMPARE(m_window->anamnesisPage()->area(), ExamAnamnesisPage::Area::Accident);
        // The diagnoses are listed by text, the code beside the one chosen.
        auto* diseases = find<QComboBox>("cidComboBox");
        // The combo's item data are CIDID values, so the seeded disease is looked up by its key.
        QVERIFY(diseases->findData(kDisease) >= 0);
    }

    // What the physician types is written with the exam: the hour with its separator, the
    // place of care in capitals, the answers as stored values, the description as RTF.
    void typedAccidentIsSaved()
    {
        openWindow(QStringLiteral("Aci"));
        auto* hour = find<QLineEdit>("horaAcidenteLineEdit");
        // The typed "14h30" reads "14:30" in the field before it loses focus.
        QTest::keyClicks(hour, QStringLiteral("14h30"));
        QCOMPARE(hour->text(), QStringLiteral("14:30"));
        leave(hour);
        auto* place = find<QLineEdit>("hospitalLineEdit");
        // The text turns into capitals while it is typed, before leave is called.
        QTest::keyClicks(place, QStringLiteral("hospital sao lucas"));
        QCOMPARE(place->text(), QStringLiteral("HOSPITAL SAO LUCAS"));
        leave(place);
        auto* date = find<QLineEdit>("dataAcidenteLineEdit");
        QTest::keyClicks(date, QStringLiteral("03/02/2025"));
        leave(date);
        find<QComboBox>("regimeComboBox")->setCurrentText(sv("Não"));
        // The panel's kWithLeave choice is stored as "Sim" in AFASTAMENTO, as checked further
        // down.
        find<QComboBox>("afastamentoComboBox")->setCurrentText(CatPanel::kWithLeave);
        auto* diseases = find<QComboBox>("cidComboBox");
        diseases->setCurrentIndex(diseases->findData(kDisease));
        // Choosing a disease by its key fills the code field next to it.
        QCOMPARE(find<QLineEdit>("cidCodigoLineEdit")->text(), QStringLiteral("S62.3"));
        // The register number goes to CATREG, not CAT.
        QTest::keyClicks(find<QLineEdit>("registroLineEdit"), QStringLiteral("2025.001"));

        auto* text = find<QTextEdit>("acidenteTextEdit");
        // Focus is set before typing. The bold button acts on the text typed after it, so only
        // "escada" should come out bold.
        text->setFocus();
        QTest::keyClicks(text, sv("Queda da "));
        find<QToolButton>("negritoToolButton")->click();
        QTest::keyClicks(text, sv("escada"));
        // Typing in the panel has put the exam record into editing.
        QVERIFY(m_record->isEditing());

        m_window->actSalva()->trigger();
        // Any prompt raised during the save is listed in the failure message.
        QVERIFY2(m_t->prompts.texts().isEmpty(), qPrintable(m_t->prompts.texts().join(u'|')));
        QVERIFY(!m_record->isEditing());
        const QVariantList stored = {
            m_t->scalar(QStringLiteral("SELECT HORAAC FROM CAT WHERE EMOID = ?"), {kExam}),
            m_t->scalar(QStringLiteral("SELECT HOSPITAL FROM CAT WHERE EMOID = ?"), {kExam}),
            m_t->scalar(QStringLiteral("SELECT DATAAC FROM CAT WHERE EMOID = ?"), {kExam}),
            m_t->scalar(QStringLiteral("SELECT REGIME FROM CAT WHERE EMOID = ?"), {kExam}),
            m_t->scalar(QStringLiteral("SELECT AFASTAMENTO FROM CAT WHERE EMOID = ?"), {kExam}),
            m_t->scalar(QStringLiteral("SELECT CIDID FROM CAT WHERE EMOID = ?"), {kExam}),
            m_t->scalar(QStringLiteral("SELECT REGISTRO FROM CATREG WHERE EMOID = ?"), {kExam}),
        };
        QCOMPARE(stored.at(0).toTime(), QTime(14, 30));
        QCOMPARE(stored.at(1).toString(), QStringLiteral("HOSPITAL SAO LUCAS"));
        QCOMPARE(stored.at(2).toDate(), QDate(2025, 2, 3));
        // Compared after trimming, so padding in the stored value does not matter.
        QCOMPARE(stored.at(3).toString().trimmed(), sv("Não"));
        QCOMPARE(stored.at(4).toString().trimmed(), QStringLiteral("Sim"));
        QCOMPARE(stored.at(5).toInt(), kDisease);
        QCOMPARE(stored.at(6).toString(), QStringLiteral("2025.001"));

        // The description is read back as bytes. Every character must be below 128, so accented
        // letters have to appear as RTF escapes.
        const QString rtf = QString::fromUtf8(
            m_t->scalar(QStringLiteral("SELECT ACIDENTE FROM CAT WHERE EMOID = ?"), {kExam}).toByteArray());
        QVERIFY2(rtf.startsWith(QStringLiteral("{\\rtf")), qPrintable(rtf));
        for (QChar c : rtf)
            QVERIFY(c.unicode() < 128);
        const QList<RtfParagraph> read = RtfText::read(rtf);
        QCOMPARE(read.size(), 1);
        // One paragraph with two runs: "Queda da " with both flags false, then "escada" with the
        // first flag set by the bold button.
        QCOMPARE(read.first().runs, (QList<RtfRun>{{sv("Queda da "), false, false}, {sv("escada"), true, false}}));
    }

    // A description stored by an older version is shown as it reads, and stays as it is
    // while nobody changes it.
    void storedDescriptionIsShown()
    {
        // RTF with a font table, a bold toggle, an escaped accented character and two \par, which
        // the field must show as two plain lines.
        const QString stored = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Caiu da \\b escada\\b0 .\\par "
                                              "Bateu o bra\\'e7o.\\par}");
        // The exam is added before the CAT row, so openWindow finds one and skips adding its own.
        addExam(QStringLiteral("Aci"));
        QVERIFY(run(QStringLiteral("INSERT INTO CAT (EMOID, ACIDENTE) VALUES (?, ?)"), {kExam, stored}));
        openWindow(QStringLiteral("Aci"));
        QCOMPARE(find<QTextEdit>("acidenteTextEdit")->toPlainText(), sv("Caiu da escada.\nBateu o braço."));
        // Showing the stored text must not put the record into editing.
        QVERIFY(!m_record->isEditing());
        // The panel's paragraphs equal a parse of the stored RTF, so an untouched description
        // stays as it was read.
        QCOMPARE(m_window->anamnesisPage()->catPanel()->accidentParagraphs(), RtfText::read(stored));
    }

    // "E.M.O." of an accident asks about the communication form and prints it.
    void emoOffersTheForm()
    {
        openWindow(QStringLiteral("Aci"));
        auto* emo = find<QPushButton>("emoPushButton");
        QVERIFY(emo->isEnabled());
        // The answer is queued before the click because the question is asked during it.
        m_t->prompts.answerButton(0); // Sim
        emo->click();
        // Exactly one question was asked, and the registered print callback then ran once for
        // kExam.
        QCOMPARE(m_t->prompts.texts(), QStringList{ExamWindow::kCatQuestion});
        QCOMPARE(m_catPrinted, 1);
    }
};

// Widgets are created, so a full application object is needed.
QTEST_MAIN(CatPanelTest)
#include "CatPanelTest.moc"
