/*
 * Drives the audiometry window end to end against a test database. initTestCase seeds fixed
 * worker, company, coordinator, examiner and audiometer rows once. Before each test, init empties
 * the per-test tables and recreates one job with one exam. Each test calls openWindow to load that
 * job into an ExamRecord and show an AudioWindow, then acts through named child widgets or the
 * window's module and checks the messages the context recorded. writeAudiometry stores a complete
 * saved audiometry for tests that need one, and cleanup cancels any edit and deletes the window
 * before its ExamRecord.
 */
#include "audiometry/AudioModule.h"
#include "audiometry/AudioProviders.h"
#include "audiometry/AudioWindow.h"

#include "data/RecordSet.h"
#include "exam/ExamRecord.h"
#include "support/TestContext.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace quelvo;
using namespace quelvo::test;

namespace {

// Fixed ids shared by the seeded rows; the delete test counts AUDIO rows whose AUDIOID is kExam,
// so the saved audiometry is expected to carry its exam's id.
constexpr int kWorker = 801;
constexpr int kCompany = 810;
constexpr int kJob = 820;
constexpr int kExam = 830;
constexpr int kExaminer = 840;
constexpr int kCoordinator = 841;
constexpr int kAudiometer = 3;

// Date behind the fixed clock set in initTestCase; the job's admission and exam dates fall a few
// days before it.
const QDate kToday(2024, 6, 10);

// Converts UTF-8 literals holding accented letters into QString for the seed rows.
QString sv(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

class AudioWindowServerTest : public QObject
{
    Q_OBJECT
private:
    // Test database context; its prompts object records the messages the window shows, with their
    // titles, and can be told in advance which button to answer.
    TestContext m_t;
    // Handed to every AudioWindow; no test reads it back.
    QStringList m_transfer;
    // Owns the exam record the window is built on; cleanup deletes the window before resetting
    // this.
    std::unique_ptr<ExamRecord> m_exams;
    // QPointer turns null if the window is destroyed, which lets the close test check that the
    // window survived.
    QPointer<AudioWindow> m_window;

    bool run(const QString& sql, const QVariantList& values = {}) { return m_t.run(sql, values); }

    // Looks a widget up by object name anywhere under the window; an unknown name only logs a
    // warning and returns null, so callers must use names the window really has.
    template <class T> T* child(const char* name) const
    {
        T* w = m_window->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qWarning("no widget %s", name);
        return w;
    }
    // Message texts shown since the last prompts.clear(), in the order they appeared.
    QStringList asked() const { return m_t.prompts.texts(); }

    // The window must be active so the focus-driven checks in later tests see real focus changes;
    // a failed start() reports its error text.
    void openWindow()
    {
        m_exams = std::make_unique<ExamRecord>(m_t.context);
        QVERIFY(m_exams->openJob(kJob));
        m_window = new AudioWindow(m_t.context, *m_exams, m_transfer);
        const Status st = m_window->start();
        QVERIFY2(st, st ? "" : qPrintable(st.error().text()));
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }

    // A complete audiometry written through the module, for the flows on a saved one.
    void writeAudiometry()
    {
        AudioModule& m = m_window->module();
        QVERIFY(m.insertOrEdit());
        // Every air column gets 20, which satisfies the thresholds check and is the value later
        // tests expect to see in the fields.
        for (const QString& column : AudioProviders::airColumns())
            QVERIFY(m.cdsAudio()->setValue(column, QStringLiteral("20")));
        QVERIFY(m.setAudiometer(kAudiometer));
        QVERIFY(m.cdsAudio()->setValue(QStringLiteral("EXAMINADORID"), kExaminer));
        QVERIFY(m.editDetail(m.cdsLaudo()));
        QVERIFY(m.cdsLaudo()->setValue(QStringLiteral("LAUDO"), QStringLiteral("A")));
        QVERIFY(m.cdsLaudo()->setValue(QStringLiteral("ORIGEMD"), QStringLiteral("M")));
        QVERIFY(m.cdsLaudo()->setValue(QStringLiteral("AGRAVOD"), QStringLiteral("A")));
        // The save must both report no failed checks and actually write a row.
        const AudioModule::SaveResult r = m.save();
        QVERIFY(r.failed.isEmpty());
        QVERIFY(r.written);
        // Drops the messages from saving so a test only sees those raised by its own actions.
        m_t.prompts.clear();
    }

    // Moving focus and then processing events lets the window's leave handlers run before the
    // caller checks their effect.
    void leaveTo(QWidget* next)
    {
        next->setFocus();
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once for all tests; fixClock pins the current time so date-based defaults repeat.
        QVERIFY2(m_t.isValid(), qPrintable(m_t.error()));
        m_t.fixClock(QDateTime(kToday, QTime(9, 30)));
        QVERIFY(
            run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (?, ?)"), {kWorker, sv("JOSÉ DA SILVA")}));
        QVERIFY(run(QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (?, ?)"), {kCompany, sv("FUNDIÇÃO")}));
        QVERIFY(run(QStringLiteral("INSERT INTO COORDENADOR (COORDENADORID, NOME) VALUES (?, ?)"),
                    {kCoordinator, sv("DR. PAULO")}));
        QVERIFY(run(QStringLiteral("INSERT INTO EXAMINADOR (EXAMINADORID, EXAMINADOR, COORDENADORID) VALUES (?, ?, ?)"),
                    {kExaminer, sv("FGA. RITA"), kCoordinator}));
        QVERIFY(run(QStringLiteral("INSERT INTO AUDIOMETRO (AUDIOMETROID, MARCA, CALIBRACAO) VALUES (?, ?, ?)"),
                    {kAudiometer, sv("Audiômetro A"), QDate(2024, 1, 5)}));
    }

    void init()
    {
        // Only these per-test tables are emptied; the rows from initTestCase stay, so each test
        // starts with no audiometry and just the job and exam inserted below.
        for (const char* table : {"LAB2", "AUDIO", "AUDIOREF", "EMO", "CONDUTAS", "TRABALHO", "CADASTRO2"})
            QVERIFY(run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
        // PROTEGEEMO starts as 'N'; the delete test changes it.
        QVERIFY(run(QStringLiteral("INSERT INTO CADASTRO2 (NOMEID, PROTEGEEMO) VALUES (?, 'N')"), {kWorker}));
        QVERIFY(run(QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID, ADMISSAO, TRABALHO_APAGADO) "
                                   "VALUES (?, ?, ?, ?, 'N')"),
                    {kJob, kWorker, kCompany, QDate(2024, 6, 1)}));
        // The job's one exam; conclusionProposals relies on it being the only exam of the job.
        QVERIFY(
            run(QStringLiteral("INSERT INTO EMO (EMOID, TRABALHOID, DATA, TIPO, EMO_APAGADO) VALUES (?, ?, ?, ?, 'N')"),
                {kExam, kJob, QDate(2024, 6, 3), QStringLiteral("Per")}));
        m_t.prompts.clear();
    }

    void cleanup()
    {
        // Cancels any edit left open before deleting the window, and deletes the window before the
        // ExamRecord it refers to.
        if (m_window) {
            m_window->module().cancel();
            delete m_window.data();
        }
        m_exams.reset();
    }

    void newAudiometryDefaults()
    {
        openWindow();
        auto* nova = child<QPushButton>("novaPushButton");
        QCOMPARE(nova->text(), QStringLiteral("Nova"));
        QVERIFY(!child<QPushButton>("deletarPushButton")->isEnabled());
        QVERIFY(!child<QPushButton>("imprimirPushButton")->isEnabled());
        QCOMPARE(child<QPushButton>("imprimirPushButton")->toolTip(), AudioWindow::kComingSoon);
        nova->click();
        // Only the first and ninth air fields get the default 25; the field between them stays
        // empty.
        QCOMPARE(child<QLineEdit>("DBE_Audio01")->text(), QStringLiteral("25"));
        QCOMPARE(child<QLineEdit>("DBE_Audio09")->text(), QStringLiteral("25"));
        QCOMPARE(child<QLineEdit>("DBE_Audio02")->text(), QString());
        QCOMPARE(child<QComboBox>("LB_NHoras")->currentText(), QStringLiteral("+14"));
        QVERIFY(child<QPushButton>("gravarPushButton")->isEnabled());
        QVERIFY(!nova->isEnabled());
        QVERIFY(!child<QLineEdit>("DBE_Audio02")->isReadOnly());
    }

    // Every failed check is shown once, in order, and the page of the last one comes up; the
    // examiner stops the checks after it.
    void saveMessagesShownOnce()
    {
        openWindow();
        child<QPushButton>("novaPushButton")->click();
        child<QPushButton>("gravarPushButton")->click();
        // Comparing the whole list checks both the order of the messages and that none is shown
        // twice.
        const QStringList expected{AudioModule::kMissingThresholds, AudioModule::kMissingConclusion,
                                   AudioModule::kMissingAudiometer, AudioModule::kMissingExaminer};
        QCOMPARE(asked(), expected);
        // The last failed check is the examiner's, and its page is the audiometer page.
        QCOMPARE(child<QTabWidget>("PageControl")->currentIndex(), AudioModule::kAudiometerPage);
        QVERIFY(m_window->module().isEditing());
    }

    // Typing is checked on leaving the field: a refused text beeps and keeps the focus there.
    void leaveCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<QString>("stored");
        // "45-" and "7" are refused, so the text stays and focus returns; "-10" is stored as
        // typed; "s" is stored as "SR".
        QTest::newRow("45-") << "45-" << true << "";
        QTest::newRow("7") << "7" << true << "";
        QTest::newRow("-10") << "-10" << false << "-10";
        QTest::newRow("s") << "s" << false << "SR";
    }
    void leaveCheck()
    {
        QFETCH(QString, typed);
        QFETCH(bool, stays);
        QFETCH(QString, stored);
        openWindow();
        child<QPushButton>("novaPushButton")->click();
        auto* field = child<QLineEdit>("DBE_Audio02");
        auto* next = child<QLineEdit>("DBE_Audio03");
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // keyClicks types into the focused field; moving to the next field is what triggers the
        // check.
        QTest::keyClicks(field, typed);
        leaveTo(next);
        if (stays) {
            QTRY_VERIFY(field->hasFocus());
            QCOMPARE(field->text(), typed);
        } else {
            QCOMPARE(field->text(), stored);
            // DBE_Audio02 is bound to AEREA050D; the stored text is compared after trimming.
            QCOMPARE(m_window->module().cdsAudio()->text(QStringLiteral("AEREA050D")).trimmed(), stored);
        }
    }

    // Closing while editing, Yes with a failed check: the window stays with what was typed.
    void closeWhileEditingKeepsWindowOnFailedCheck()
    {
        openWindow();
        child<QPushButton>("novaPushButton")->click();
        QTest::keyClicks(child<QLineEdit>("DBE_Audio02"), QStringLiteral("30"));
        // Queued answer for the next prompt, which is the close question.
        m_t.prompts.answerButton(0); // "Sim"
        // close() returns false because the save behind Yes fails its checks.
        QVERIFY(!m_window->close());
        QVERIFY(m_window);
        QVERIFY(m_window->isVisible());
        QCOMPARE(asked().value(0), AudioModule::kCloseQuestion);
        QCOMPARE(m_t.prompts.asked().value(0).title, AudioModule::kCloseTitle);
        // The first failed save check follows the close question.
        QCOMPARE(asked().value(1), AudioModule::kMissingThresholds);
        QCOMPARE(child<QLineEdit>("DBE_Audio02")->text(), QStringLiteral("30"));
        QVERIFY(m_window->module().isEditing());
    }

    void deleteRefusedWhenProtected_data()
    {
        QTest::addColumn<QString>("protection");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("Y") << "Y" << false;
        QTest::newRow("N") << "N" << true;
    }
    void deleteRefusedWhenProtected()
    {
        QFETCH(QString, protection);
        QFETCH(bool, deleted);
        openWindow();
        writeAudiometry();
        // The protection flag is changed directly in the database after saving, so the delete
        // reads the new value.
        QVERIFY(run(QStringLiteral("UPDATE CADASTRO2 SET PROTEGEEMO = ? WHERE NOMEID = ?"), {protection, kWorker}));
        m_window->deleteAudiometry();
        // With Y the delete is refused with kNotAllowed and the row and the shown 20 remain; with
        // N it deletes without any message and the field empties.
        QCOMPARE(asked(), deleted ? QStringList() : QStringList{AudioModule::kNotAllowed});
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM AUDIO WHERE AUDIOID = ?"), {kExam}), deleted ? 0 : 1);
        QCOMPARE(child<QLineEdit>("DBE_Audio02")->text(), deleted ? QString() : QStringLiteral("20"));
    }

    // A conclusion chosen proposes its origin; leaving the group proposes the situation. Passing
    // through the group without changing the conclusion keeps the situation recorded.
    void conclusionProposals()
    {
        openWindow();
        writeAudiometry(); // conclusion A, situation "Agravamento"
        child<QPushButton>("novaPushButton")->click();
        RecordSet* laudo = m_window->module().cdsLaudo();
        child<QTabWidget>("PageControl")->setCurrentIndex(AudioModule::kConclusionPage);
        auto* normal = child<QRadioButton>("rbLaudoA");
        normal->setFocus();
        QTRY_VERIFY(normal->hasFocus());
        // Leaving the group without choosing a conclusion keeps the recorded AGRAVOD.
        leaveTo(child<QPushButton>("gravarPushButton"));
        QCOMPARE(laudo->text(QStringLiteral("AGRAVOD")), QStringLiteral("A"));

        auto* mild = child<QRadioButton>("rbLaudoE");
        mild->setFocus();
        QTRY_VERIFY(mild->hasFocus());
        // Clicking conclusion E proposes origin O at once; the situation waits until the group is
        // left.
        mild->click();
        QCOMPARE(laudo->text(QStringLiteral("ORIGEMD")), QStringLiteral("O"));
        QCOMPARE(laudo->text(QStringLiteral("AGRAVOD")), QStringLiteral("A"));
        leaveTo(child<QPushButton>("gravarPushButton"));
        // The job's only exam: "Avaliação inicial".
        QCOMPARE(laudo->text(QStringLiteral("AGRAVOD")), QStringLiteral("I"));
        QVERIFY(child<QRadioButton>("rbOrigemO")->isChecked());
        QVERIFY(child<QRadioButton>("rbAgravoI")->isChecked());
    }

    // A click on the picture while browsing asks first; the left button writes the air value.
    void pictureClick()
    {
        openWindow();
        writeAudiometry();
        // Answers Yes to the edit question that a click raises while browsing.
        m_t.prompts.answerButton(0);
        // Worked example: x 95 falls in column 2 and y 100 gives 30, which shows in DBE_Audio03.
        m_window->pictureClicked(QPoint(95, 100), Qt::LeftButton, Qt::NoModifier);
        QCOMPARE(asked(), QStringList{AudioWindow::kEditQuestion});
        QVERIFY(m_window->module().isEditing());
        QCOMPARE(child<QLineEdit>("DBE_Audio03")->text(), QStringLiteral("30"));
        // The right button writes the bone value: y 270 is past 264, so the value is SR, shown in
        // DBE_Ossea09.
        m_window->pictureClicked(QPoint(360, 270), Qt::RightButton, Qt::NoModifier);
        QCOMPARE(child<QLineEdit>("DBE_Ossea09")->text(), QStringLiteral("SR"));
        // With Ctrl held, a left click at the same point clears the air value.
        m_window->pictureClicked(QPoint(95, 100), Qt::LeftButton, Qt::ControlModifier);
        QCOMPARE(child<QLineEdit>("DBE_Audio03")->text(), QString());
    }
};

// Creates the application the widgets need and runs each private slot as a test, with init and
// cleanup around it.
QTEST_MAIN(AudioWindowServerTest)
#include "AudioWindowServerTest.moc"
