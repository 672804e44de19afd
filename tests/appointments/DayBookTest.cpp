/*
 * Checks how DayBook books workers on the day's schedule in the AGENDA table. The clock is fixed
 * once at kToday, so openDay always opens that date, and init empties AGENDA before each test. The
 * assertions read the written columns back with SQL, so they show what reached the database and
 * not only what the record set holds.
 */
#include "appointments/DayBook.h"

#include "data/RecordSet.h"
#include "support/TestContext.h"

#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

namespace {

const QDate kToday(2025, 3, 12);

// Builds the worker passed to bookWorker. A firma of 0 leaves firmaId at the Worker default, so
// only a non-zero company is set: 610 here is read back as FIRMAID.
DayBook::Worker worker(int id, const char* name, const char* sexo, int firma = 0)
{
    DayBook::Worker w;
    w.nomeId = id;
    w.nome = QString::fromUtf8(name);
    w.sexo = QString::fromUtf8(sexo);
    if (firma)
        w.firmaId = firma;
    return w;
}

} // namespace

class DayBookTest : public QObject
{
    Q_OBJECT
private:
    TestContext m_t;

    QVariant column(int agendaId, const char* name)
    {
        return m_t.scalar(QStringLiteral("SELECT %1 FROM AGENDA WHERE AGENDAID = ?").arg(QLatin1String(name)),
                          {agendaId});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_t.isValid(), qPrintable(m_t.error()));
        m_t.fixClock(QDateTime(kToday, QTime(8, 0)));
    }
    void init() { QVERIFY(m_t.run(QStringLiteral("DELETE FROM AGENDA"))); }

    // A new booking goes to the end of the day's queue; booking the same worker again edits it.
    void bookingAppendsThenEdits()
    {
        // Another client's row already sits at HORAID 1 under a negative key, so the new booking
        // goes after it. It gets HORAID 2, and the count becomes 2.
        QVERIFY(m_t.run(QStringLiteral("INSERT INTO AGENDA (AGENDAID, DATA, HORAID, CLIENTE, EMAIL) "
                                       "VALUES (-5, ?, 1, 'OUTRO', '77')"),
                        {kToday}));
        DayBook book(m_t.context);
        QVERIFY(book.openDay());
        QCOMPARE(book.day(), kToday);
        QVERIFY(book.bookWorker(worker(501, "MARIA JOSÉ", "Feminino", 610), DayBook::kNursing));
        QCOMPARE(book.cdsAgenda()->count(), 2);
        QCOMPARE(book.bookingOf(501), 1);
        const int id = book.cdsAgenda()->value(QStringLiteral("AGENDAID")).toInt();
        QVERIFY(id > 0);
        QCOMPARE(column(id, "HORAID").toInt(), 2);
        // The worker id is stored as text in EMAIL. The later COUNT on EMAIL = '501' stays 1,
        // which shows the second booking found this row.
        QCOMPARE(column(id, "EMAIL").toString(), QStringLiteral("501"));
        QCOMPARE(column(id, "SEXO").toString(), QStringLiteral("F"));
        QCOMPARE(column(id, "FIRMAID").toInt(), 610);
        QCOMPARE(column(id, "CONTATO").toString(), QStringLiteral("Enfermagem"));
        QCOMPARE(column(id, "CLIENTE").toString(), QString::fromUtf8("MARIA JOSÉ"));

        // Booking 501 again with an empty contact edits the existing row instead of adding one.
        // CONTATO becomes null, and no unsaved change is left in the record set.
        QVERIFY(book.bookWorker(worker(501, "MARIA JOSÉ", "F", 610), QString()));
        QCOMPARE(m_t.scalar(QStringLiteral("SELECT COUNT(*) FROM AGENDA WHERE EMAIL = '501'")).toInt(), 1);
        QVERIFY(column(id, "CONTATO").isNull());
        QVERIFY(!book.cdsAgenda()->hasChanges());
    }

    // Two workstations that loaded the same day book at once: each booking has its own key.
    void twoWorkstationsBookAtOnce()
    {
        DayBook first(m_t.context);
        // Both books load the day before either one books, so each starts from the same empty
        // view. The count of 2 distinct keys shows that the second booking did not reuse the first
        // one's key.
        DayBook second(m_t.context);
        QVERIFY(first.openDay());
        QVERIFY(second.openDay());
        QVERIFY(first.bookWorker(worker(501, "ANA", "F"), QString()));
        QVERIFY(second.bookWorker(worker(502, "JOÃO", "M"), QString()));
        QCOMPARE(m_t.scalar(QStringLiteral("SELECT COUNT(DISTINCT AGENDAID) FROM AGENDA")).toInt(), 2);
    }

    void noWorkerRefused()
    {
        DayBook book(m_t.context);
        QVERIFY(book.openDay());
        const Status st = book.bookWorker(DayBook::Worker{}, QString());
        QVERIFY(!st);
        QCOMPARE(st.error().message, QStringLiteral("Nenhum cliente selecionado."));
        QCOMPARE(book.cdsAgenda()->count(), 0);
    }

    // Written bookings reach the change log without a table name, only with the audit on.
    void changeLog()
    {
        DayBook book(m_t.context);
        QStringList tables;
        book.changeLogHook = [&tables](const QString& tabela, const QJsonObject&) { tables << tabela; };
        QVERIFY(book.openDay());
        QVERIFY(book.bookWorker(worker(501, "ANA", "F"), QString()));
        QVERIFY(tables.isEmpty());
        m_t.context.session.lblAgenda = true;
        const Status st = book.bookWorker(worker(502, "JOÃO", "M"), QString());
        // The audit is switched off before st is checked, so a failed check cannot leave it on for
        // the later tests that share m_t.
        m_t.context.session.lblAgenda = false;
        QVERIFY(st);
        QCOMPARE(tables, QStringList{QString()});
    }
};

QTEST_GUILESS_MAIN(DayBookTest)
#include "DayBookTest.moc"
