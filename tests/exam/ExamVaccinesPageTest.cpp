/*
 * Tests the exam's vaccine page against one shared TestContext database, with a single worker row
 * inserted once and the clock fixed so "today" is known. Each test builds its own PatientRecord
 * and page on that context. The second test follows a vaccine from a button click into the
 * record's nested vaccine set, then into the VACINAS table when the page is left, and then through
 * two immediate writes made by clicking the "Aplicada" cell. The applied helper reads the stored
 * flag back from the database, so the checks see what was written rather than what the grid shows.
 */
#include "exam/ExamVaccinesPage.h"

#include "data/RecordSet.h"
#include "registry/PatientRecord.h"
#include "support/TestContext.h"
#include "ui/RecordGrid.h"

#include <QPushButton>
#include <QTest>

#include <memory>

using namespace quelvo;
using namespace quelvo::test;

namespace {

constexpr int kWorker = 851;
const QDate kToday(2024, 6, 10);

} // namespace

class ExamVaccinesPageTest : public QObject
{
    Q_OBJECT
private:
    TestContext m_t;

    // Selects APLICADA for kWorker and the given vaccine name; the comparisons trim it, since a
    // fixed-width column may come back padded.
    QVariant applied(const QString& vaccine)
    {
        return m_t.scalar(QStringLiteral("SELECT APLICADA FROM VACINAS WHERE NOMEID = ? AND VACINA = ?"),
                          {kWorker, vaccine});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_t.isValid(), qPrintable(m_t.error()));
        // With the clock pinned, the DATA written for the new row can be compared with kToday
        // exactly.
        m_t.fixClock(QDateTime(kToday, QTime(9, 30)));
        // Runs once for the whole case, so both test functions share this worker row and anything
        // written by the second test stays in the database.
        QVERIFY(m_t.run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (?, 'ANA LIMA')"), {kWorker}));
    }

    // Without a worker the buttons are off.
    void noWorker()
    {
        PatientRecord patient(m_t.context);
        // On a record opened on no worker the page's buttons start disabled; opening the worker
        // afterwards must enable them on the same page instance, without building it again.
        QVERIFY(patient.openNone());
        ExamVaccinesPage page(m_t.context, patient);
        QVERIFY(!page.vaccineButton(0)->isEnabled());
        QVERIFY(patient.openWorker(kWorker));
        QVERIFY(page.vaccineButton(0)->isEnabled());
    }

    // A vaccine button appends a row named by it, dated today and applied, written when the
    // page is left; a click on the "Aplicada" cell switches it and writes it at once.
    void vaccineRowAndAppliedToggle()
    {
        PatientRecord patient(m_t.context);
        QVERIFY(patient.openWorker(kWorker));
        ExamVaccinesPage page(m_t.context, patient);
        // The page is shown and exposed so that visualRect later returns real geometry for the
        // simulated mouse click.
        page.resize(800, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.showing();

        const QString vaccine = QString::fromUtf8("DTP (tríplice bacteriana)");
        QPushButton* button = page.findChild<QPushButton*>(QStringLiteral("vacina3PushButton"));
        QCOMPARE(button->text(), vaccine);
        QCOMPARE(page.findChild<QPushButton*>(QStringLiteral("vacina16PushButton"))->text(),
                 QStringLiteral("Outra:___________"));
        button->click();
        RecordSet* vacinas = patient.nested(PatientRecord::kVacinas);
        // The click only appends to the nested set; the table is not checked until leaving()
        // writes it.
        QCOMPARE(vacinas->count(), 1);
        QVERIFY(page.leaving());
        QCOMPARE(applied(vaccine).toString().trimmed(), QStringLiteral("Y"));
        QCOMPARE(m_t.scalar(QStringLiteral("SELECT DATA FROM VACINAS WHERE NOMEID = ?"), {kWorker}).toDate(), kToday);

        RecordGrid* grid = page.grid();
        const QModelIndex cell = grid->model()->index(0, 4);
        // Two clicks, each checked in the database with no leaving() in between: the first turns
        // the 'Y' written on leaving into 'N', the second turns it back to 'Y'.
        for (const char* expected : {"N", "Y"}) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
            QCOMPARE(applied(vaccine).toString().trimmed(), QString::fromLatin1(expected));
        }
        QVERIFY(m_t.prompts.asked().isEmpty());
    }
};

QTEST_MAIN(ExamVaccinesPageTest)
#include "ExamVaccinesPageTest.moc"
