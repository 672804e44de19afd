#include "registry/PatientRecord.h"
#include "core/AppContext.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "support/ScriptedPrompts.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

class PatientRecordTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestContext> m_t;
    QDateTime m_now;

    void run(const QString& sql)
    {
        auto q = m_t->db->exec(sql);
        QVERIFY2(q.ok(), qPrintable(q.ok() ? QString() : q.error().text()));
    }
    QVariant scalar(const QString& sql)
    {
        auto v = m_t->db->scalar(sql);
        return v ? v.value() : QVariant(QStringLiteral("error: ") + v.error().text());
    }
    // A new worker named `name`, saved.
    QVariant saveWorker(PatientRecord& record, const QString& name)
    {
        if (!record.newWorker())
            return {};
        record.cdsCliente()->setValue(QStringLiteral("NOME"), name);
        if (!record.save())
            return {};
        return record.currentId();
    }

private Q_SLOTS:
    void init()
    {
        m_t = std::make_unique<TestContext>();
        QVERIFY2(m_t->isValid(), qPrintable(m_t->error()));
        m_now = QDateTime(QDate(2024, 6, 15), QTime(10, 0));
        m_t->context.clock = [this] { return m_now; };
    }
    void cleanup() { m_t.reset(); }

    // Each new worker before an apply takes the next pending key and the register's largest
    // key plus that many as his provisional record number; the apply gives him the
    // generator's key, makes his record number its text and starts the count again.
    void provisionalNumbers_data()
    {
        QTest::addColumn<int>("largestKey");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("empty register") << 0 << "1"
                                        << "1";
        QTest::newRow("register up to 41") << 41 << "42"
                                           << "43";
    }
    void provisionalNumbers()
    {
        QFETCH(int, largestKey);
        QFETCH(QString, first);
        QFETCH(QString, second);
        if (largestKey > 0)
            run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (%1, 'ANTIGO')").arg(largestKey));
        PatientRecord record(m_t->context);
        RecordSet* cds = record.cdsCliente();
        QVERIFY(record.openNone());

        QVERIFY(record.newWorker());
        QCOMPARE(cds->value(QStringLiteral("NOMEID")).toInt(), -1);
        QCOMPARE(cds->text(QStringLiteral("PRONTUARIO")), first);
        cds->cancel(); // the insert is dropped, nothing was applied
        QVERIFY(record.newWorker());
        QCOMPARE(cds->value(QStringLiteral("NOMEID")).toInt(), -2);
        QCOMPARE(cds->text(QStringLiteral("PRONTUARIO")), second);
        QCOMPARE(record.nested(PatientRecord::kCadastro2)->text(QStringLiteral("PROTEGETRABALHO")),
                 QStringLiteral("Y"));

        cds->setValue(QStringLiteral("NOME"), QStringLiteral("MARIA DA SILVA"));
        QVERIFY(record.save());
        const int key = record.currentId().toInt();
        QVERIFY(key > 0);
        QCOMPARE(scalar(QStringLiteral("SELECT PRONTUARIO FROM CADASTRO WHERE NOMEID = %1").arg(key)).toString(),
                 QString::number(key));
        QCOMPARE(scalar(QStringLiteral("SELECT PROTEGEEMO || PROTEGETRABALHO || PROTEGECADASTRO FROM CADASTRO2 "
                                       "WHERE NOMEID = %1")
                            .arg(key))
                     .toString(),
                 QStringLiteral("YYY"));
        // The set shows the worker just saved, and the count starts again.
        QCOMPARE(cds->count(), 1);
        QCOMPARE(cds->text(QStringLiteral("NOME")), QStringLiteral("MARIA DA SILVA"));
        QVERIFY(record.newWorker());
        QCOMPARE(cds->value(QStringLiteral("NOMEID")).toInt(), -1);
        QCOMPARE(cds->text(QStringLiteral("PRONTUARIO")), QString::number(std::max(key, largestKey) + 1));
        QVERIFY(m_t->prompts.asked().isEmpty());
    }

    // The labour-law age: whole multiples of 365.25 days, counting the time of day of now.
    void birthDateThresholds_data()
    {
        QTest::addColumn<int>("daysBefore");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("age");
        QTest::newRow("5114 days") << 5114 << QTime(8, 0) << QString() << 14;
        QTest::newRow("5113 days, before midday") << 5113 << QTime(11, 59, 59) << PatientRecord::kUnderAge << 13;
        QTest::newRow("5113 days, midday") << 5113 << QTime(12, 0) << QString() << 14;
        QTest::newRow("14609 days, late evening") << 14609 << QTime(23, 59) << QString() << 39;
        QTest::newRow("14610 days, midnight") << 14610 << QTime(0, 0) << QString() << 40;
        QTest::newRow("a later year") << -200 << QTime(10, 0) << PatientRecord::kDateError << 0;
    }
    void birthDateThresholds()
    {
        QFETCH(int, daysBefore);
        QFETCH(QTime, time);
        QFETCH(QString, warning);
        QFETCH(int, age);
        m_now = QDateTime(QDate(2024, 6, 15), time);
        PatientRecord record(m_t->context);
        QVERIFY(record.openNone());
        QVERIFY(record.newWorker());
        const QDate birth = m_now.date().addDays(-daysBefore);
        const PatientRecord::BirthDateAdvice advice = record.adviseBirthDate(birth);
        QCOMPARE(advice.warning, warning);
        QCOMPARE(advice.refocus, warning == PatientRecord::kDateError);
        QVERIFY(record.cdsCliente()->setValue(QStringLiteral("DNASCIMENTO"), birth));
        QCOMPARE(record.cdsCliente()->value(QStringLiteral("DNASCIMENTO")).toDate(), birth); // always kept
        QCOMPARE(record.cdsCliente()->value(QStringLiteral("IdadeAtual")).toInt(), age);
        QVERIFY(m_t->prompts.asked().isEmpty()); // the window tells, not the record
    }

    // A name already in the register (anywhere, not only in the open worker) is a namesake of
    // a new worker; deleted workers do not count, nor does the worker being edited.
    void namesake_data()
    {
        QTest::addColumn<QString>("deletedFlag");
        QTest::addColumn<bool>("inserting");
        QTest::addColumn<bool>("namesake");
        QTest::newRow("a new worker") << "N" << true << true;
        QTest::newRow("only a deleted namesake") << "S" << true << false;
        QTest::newRow("editing a worker") << "N" << false << false;
    }
    void namesake()
    {
        QFETCH(QString, deletedFlag);
        QFETCH(bool, inserting);
        QFETCH(bool, namesake);
        run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME, CADASTRO_APAGADO) VALUES (7, 'JOSE SOUZA', '%1')")
                .arg(deletedFlag));
        run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (8, 'ANA LIMA')"));
        PatientRecord record(m_t->context);
        QVERIFY(record.openWorker(8)); // another worker is open
        QVERIFY(inserting ? record.newWorker() : record.editWorker());
        const Result<bool> found = record.namesakeExists(QStringLiteral("JOSE SOUZA"));
        QVERIFY(found.ok());
        QCOMPARE(found.value(), namesake);
        QVERIFY(m_t->prompts.asked().isEmpty());
    }

    void smokingClearsCigarettes_data()
    {
        QTest::addColumn<QString>("fuma");
        QTest::addColumn<QVariant>("quanto");
        QTest::newRow("Não") << "Não" << QVariant();
        QTest::newRow("Ex.") << "Ex." << QVariant();
        QTest::newRow("Sim") << "Sim" << QVariant(QStringLiteral("10"));
    }
    void smokingClearsCigarettes()
    {
        QFETCH(QString, fuma);
        QFETCH(QVariant, quanto);
        PatientRecord record(m_t->context);
        QVERIFY(record.openNone());
        QVERIFY(record.newWorker());
        RecordSet* cds = record.cdsCliente();
        cds->setValue(QStringLiteral("FUMA"), QStringLiteral("Sim"));
        cds->setValue(QStringLiteral("QUANTO"), QStringLiteral("10"));
        cds->setValue(QStringLiteral("FUMA"), fuma);
        QCOMPARE(cds->value(QStringLiteral("QUANTO")), quanto);
    }

    // New vaccinations get pending keys and their defaults; the apply draws GEN_VACINAS_ID.
    // A deleted vaccination is written at once.
    void vaccinations()
    {
        PatientRecord record(m_t->context);
        QVERIFY(record.openNone());
        const int key = saveWorker(record, QStringLiteral("PEDRO")).toInt();
        QVERIFY(key > 0);
        QVERIFY(record.editWorker());
        RecordSet* vacinas = record.nested(PatientRecord::kVacinas);
        for (const char* name : {"Tétano", "Hepatite B"}) {
            QVERIFY(vacinas->append());
            vacinas->setValue(QStringLiteral("VACINA"), QString::fromUtf8(name));
        }
        QCOMPARE(vacinas->value(QStringLiteral("VACINAID")).toInt(), -2);
        QCOMPARE(vacinas->value(QStringLiteral("DATA")).toDate(), m_now.date());
        QCOMPARE(vacinas->text(QStringLiteral("APLICADA")), QStringLiteral("Y"));
        QVERIFY(record.save());
        QCOMPARE(
            scalar(QStringLiteral("SELECT COUNT(*) FROM VACINAS WHERE NOMEID = %1 AND VACINAID > 0").arg(key)).toInt(),
            2);

        vacinas = record.nested(PatientRecord::kVacinas);
        QCOMPARE(vacinas->count(), 2);
        QVERIFY(record.deleteVaccination());
        QVERIFY(record.deleteVaccination());
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM VACINAS WHERE NOMEID = %1").arg(key)).toInt(), 0);
        QVERIFY(m_t->prompts.asked().isEmpty());
    }

    // Only workers with a job that is not deleted are kept from deletion; deletion marks the worker.
    void deletion_data()
    {
        QTest::addColumn<QStringList>("jobFlags");
        QTest::addColumn<bool>("active");
        QTest::newRow("no job") << QStringList() << false;
        QTest::newRow("one active job") << QStringList{"S", "N"} << true;
        QTest::newRow("only deleted jobs") << QStringList{"S", "S"} << false;
    }
    void deletion()
    {
        QFETCH(QStringList, jobFlags);
        QFETCH(bool, active);
        run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (5, 'CARLOS')"));
        for (int i = 0; i < jobFlags.size(); ++i)
            run(QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, TRABALHO_APAGADO) VALUES (%1, 5, '%2')")
                    .arg(100 + i)
                    .arg(jobFlags[i]));
        PatientRecord record(m_t->context);
        QVERIFY(record.openWorker(5));
        auto jobs = record.hasActiveJobs();
        QVERIFY(jobs.ok());
        QCOMPARE(jobs.value(), active);
        QVERIFY(record.deleteWorker());
        QCOMPARE(scalar(QStringLiteral("SELECT CADASTRO_APAGADO FROM CADASTRO WHERE NOMEID = 5")).toString().trimmed(),
                 QStringLiteral("S"));
        QVERIFY(!record.hasWorker());
    }

    // A worker is opened from a search (or his record number typed in it) only when the
    // searches list him: a deleted one, like a number no worker has, opens none.
    void openingAFoundWorker_data()
    {
        QTest::addColumn<int>("nomeId");
        QTest::addColumn<bool>("opened");
        QTest::newRow("listed") << 5 << true;
        QTest::newRow("deleted") << 6 << false;
        QTest::newRow("no such worker") << 99 << false;
    }
    void openingAFoundWorker()
    {
        QFETCH(int, nomeId);
        QFETCH(bool, opened);
        run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (5, 'CARLOS')"));
        run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME, CADASTRO_APAGADO) VALUES (6, 'PAULO', 'S')"));
        PatientRecord record(m_t->context);
        QVERIFY(record.openWorker(5)); // someone else on the screen before
        QVERIFY(record.openFoundWorker(nomeId));
        QCOMPARE(record.hasWorker(), opened);
        if (opened)
            QCOMPARE(record.currentId().toInt(), nomeId);
    }

    // The cities of the register in Portuguese order, without empty ones or repeats; read once
    // for the session and again after a worker is saved.
    void citiesKeptForTheSession()
    {
        for (const char* sql : {"INSERT INTO CADASTRO (NOMEID, NOME, CIDADE) VALUES (1, 'A', 'FRANCA')",
                                "INSERT INTO CADASTRO (NOMEID, NOME, CIDADE) VALUES (2, 'B', 'ÉRICO CARDOSO')",
                                "INSERT INTO CADASTRO (NOMEID, NOME, CIDADE) VALUES (3, 'C', 'FÁTIMA')",
                                "INSERT INTO CADASTRO (NOMEID, NOME, CIDADE) VALUES (4, 'D', 'FRANCA')",
                                "INSERT INTO CADASTRO (NOMEID, NOME, CIDADE) VALUES (5, 'E', 'ESTRELA')",
                                "INSERT INTO CADASTRO (NOMEID, NOME, CIDADE) VALUES (6, 'F', '')",
                                "INSERT INTO CADASTRO (NOMEID, NOME) VALUES (7, 'G')"})
            run(QString::fromUtf8(sql));
        PatientRecord record(m_t->context);
        const QStringList first{QStringLiteral("ÉRICO CARDOSO"), QStringLiteral("ESTRELA"), QStringLiteral("FÁTIMA"),
                                QStringLiteral("FRANCA")};
        QCOMPARE(record.cities().list().value(), first);
        // Written elsewhere: not seen during the session...
        run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME, CIDADE) VALUES (8, 'H', 'AMPARO')"));
        QCOMPARE(record.cities().list().value(), first);
        // ... until a worker is saved here.
        QVERIFY(record.openWorker(7));
        QVERIFY(record.editWorker());
        QVERIFY(record.cdsCliente()->setValue(QStringLiteral("CIDADE"), QStringLiteral("ÓLEO")));
        QVERIFY(record.save());
        QCOMPARE(record.cities().list().value(),
                 (QStringList{QStringLiteral("AMPARO"), QStringLiteral("ÉRICO CARDOSO"), QStringLiteral("ESTRELA"),
                              QStringLiteral("FÁTIMA"), QStringLiteral("FRANCA"), QStringLiteral("ÓLEO")}));
    }

    // The change log hears of each written row only while the "Cliente" switch is on.
    void changeLogSwitch_data()
    {
        QTest::addColumn<bool>("switchOn");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void changeLogSwitch()
    {
        QFETCH(bool, switchOn);
        m_t->context.session.lblCliente = switchOn;
        PatientRecord record(m_t->context);
        QStringList tables;
        record.changeLogHook = [&](const QString& tabela, const QJsonObject&) { tables << tabela; };
        QVERIFY(record.openNone());
        QVERIFY(saveWorker(record, QStringLiteral("LUIZA")).isValid());
        QCOMPARE(tables.contains(QStringLiteral("CADASTRO")), switchOn);
        QCOMPARE(tables.contains(QStringLiteral("CADASTRO2")), switchOn);
    }

    // A refused apply returns the database's reason (the window shows it: PatientSaveTest) and
    // goes back to what the database holds.
    void failedApplyIsShown()
    {
        run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (3, 'RITA')"));
        PatientRecord record(m_t->context);
        QVERIFY(record.openWorker(3));
        QVERIFY(record.editWorker());
        record.cdsCliente()->setValue(QStringLiteral("NOME"), QStringLiteral("RITA DE CASSIA"));
        record.nested(PatientRecord::kCadastro2)->setValue(QStringLiteral("NIT"), QString(20, QLatin1Char('9')));
        const Status st = record.save();
        QVERIFY(!st.ok());
        QVERIFY(st.error().text().contains(QStringLiteral("truncation"), Qt::CaseInsensitive) ||
                st.error().text().contains(QStringLiteral("overflow"), Qt::CaseInsensitive));
        QVERIFY(m_t->prompts.asked().isEmpty()); // a module never opens a dialog
        QVERIFY(!record.isEditing());
        QCOMPARE(record.cdsCliente()->text(QStringLiteral("NOME")), QStringLiteral("RITA"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM CADASTRO2")).toInt(), 0);
    }

    // A worker whose detail rows cannot be read is not shown with empty-looking details: the
    // error comes back, there is nothing to edit or add, and he counts as protected.
    void unreadableDetailsAreAnError()
    {
        run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (4, 'PAULO')"));
        run(QStringLiteral("INSERT INTO CADASTRO2 (NOMEID, PROTEGETRABALHO) VALUES (4, 'Y')"));
        run(QStringLiteral("ALTER TABLE CADASTRO2 ALTER COLUMN NIT TO NIT_ANTIGO"));
        PatientRecord record(m_t->context);
        const Status st = record.openWorker(4);
        QVERIFY(!st.ok());
        QVERIFY2(st.error().detail.contains(QStringLiteral("NIT")), qPrintable(st.error().text()));
        QVERIFY(!record.hasWorker());
        QVERIFY(record.deletionProtected());
        QVERIFY(!record.editWorker().ok());
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM CADASTRO2")).toInt(), 1);
        QVERIFY(m_t->prompts.asked().isEmpty());
    }

    // A photo stored while browsing is written at once and read back the same.
    void photoRoundTrip()
    {
        run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (9, 'BRUNO')"));
        PatientRecord record(m_t->context);
        QVERIFY(record.openWorker(9));
        const QByteArray jpeg = QByteArrayLiteral("\xFF\xD8\xFF\xE0 not really a picture");
        QVERIFY(record.setPhoto(jpeg));
        QVERIFY(record.openNone());
        QVERIFY(record.openWorker(9));
        QCOMPARE(record.photo(), jpeg);
        QVERIFY(record.setPhoto({}));
        QVERIFY(scalar(QStringLiteral("SELECT IMG FROM IMG WHERE NOMEID = 9")).isNull());
    }
};

QTEST_MAIN(PatientRecordTest)
#include "PatientRecordTest.moc"
