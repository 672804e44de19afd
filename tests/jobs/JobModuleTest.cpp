/*
 * Runs Qt Test cases against JobModule, which edits a worker's employments together with their
 * function history, activity, risks with exposure, responsible persons and exams. Each case seeds
 * rows with plain SQL through TestContext, opens a worker in a fresh JobModule, works through its
 * record sets and action methods, and then checks both the sets and the tables. initTestCase loads
 * the shared reference rows and builds LocalTables once. init then empties every table a case
 * writes and rewrites the local company files, so each case starts with no jobs and no risk maps.
 * Cases that seed company risk maps call refreshLocal afterwards, so the local copies that
 * JobModule reads hold those maps.
 */
#include "jobs/JobModule.h"

#include "companies/CompanyModule.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "reference/LocalTables.h"
#include "support/TestContext.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quelvo;
using namespace quelvo::test;

namespace {

using Direction = JobModule::Direction;

// Risk types and agents.
constexpr int kPhysical = 901;
constexpr int kChemical = 902;
// Each agent id starts with its risk's id (9011 and 9012 under 901, 9021 to 9023 under 902), and
// initTestCase links each agent to that risk the same way.
constexpr int kNoise = 9011;
constexpr int kHeat = 9012;
constexpr int kBenzene = 9021;
constexpr int kToluene = 9022;
constexpr int kXylene = 9023;
// Two workers.
constexpr int kWorker = 501;
constexpr int kOtherWorker = 502;
// A company with two sectors (the first with two functions), and a second company.
constexpr int kCompany = 510;
constexpr int kSector = 520;
constexpr int kOtherSector = 521;
constexpr int kFunction = 530;
constexpr int kSecondFunction = 531;
constexpr int kOtherSectorFunction = 532;
// The second company has its own sector and function, which the cases use to reach the
// cross-company checks.
constexpr int kOtherCompany = 511;
constexpr int kOtherCompanySector = 525;
constexpr int kOtherCompanyFunction = 535;

// initTestCase pins the clock to this day. New rows default to it, and readDate judges two-digit
// years against it.
const QDate kToday(2024, 6, 10);

// The literals hold accented text in UTF-8, so they are converted before being compared with
// values read from the database.
QString sv(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Every case builds its own JobModule on the stack, so no module state carries over from one case
// to the next. Only the database rows and m_local are shared.
class JobModuleTest : public QObject
{
    Q_OBJECT
private:
    // Holds the database, the pinned clock and the query helpers (run, count, scalar) that every
    // case uses.
    TestContext m_t;
    // Created only after the reference rows exist. Each JobModule and CompanyModule receives it as
    // a raw pointer, so it must outlive them.
    std::unique_ptr<LocalTables> m_local;

    // Returns false when the statement fails, so every seed call is wrapped in QVERIFY.
    bool run(const QString& sql, const QVariantList& values = {}) { return m_t.run(sql, values); }

    // Inserts a live job with TRABALHO_APAGADO set to 'N'. A failing QVERIFY inside a helper
    // returns only from the helper, so the calling case keeps running after the failure is
    // recorded.
    void addJob(int id, int worker, int company, const QDate& admission)
    {
        QVERIFY(run(QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID, ADMISSAO, TRABALHO_APAGADO) "
                                   "VALUES (?, ?, ?, ?, 'N')"),
                    {id, worker, company, admission}));
    }
    // An invalid end date is bound as a typed null QDate, so DFIM stays NULL and the history row
    // counts as still open.
    void addHistory(int id, int job, int sector, int function, const QDate& start, const QDate& end = {})
    {
        QVERIFY(run(
            QStringLiteral("INSERT INTO FUNCAOANT (FUNCAOANTID, TRABALHOID, SETORID, FUNCAOID, DINICIO, DFIM) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {id, job, sector, function, start, end.isValid() ? QVariant(end) : QVariant(QMetaType(QMetaType::QDate))}));
    }
    // Every exam is a 'PER' exam that is not deleted. Only its job and date vary between cases.
    void addExam(int id, int job, const QDate& date)
    {
        QVERIFY(run(QStringLiteral("INSERT INTO EMO (EMOID, TRABALHOID, DATA, TIPO, EMO_APAGADO) "
                                   "VALUES (?, ?, ?, 'PER', 'N')"),
                    {id, job, date}));
    }
    // Writes a sector risk map row. Its exposure text is what importRisks later copies into
    // FUNCRISCO.EPI.
    void addSectorRisk(int id, int sector, int risk, int agent, const QString& exposure)
    {
        QVERIFY(run(QStringLiteral("INSERT INTO MP_ESR (ESR_ID, SETORID, RISCOID, AGENTEID, EXPOSICAO) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {id, sector, risk, agent, exposure}));
    }
    // Writes a function risk map row, which carries no exposure text.
    void addFunctionRisk(int id, int function, int risk, int agent)
    {
        QVERIFY(run(QStringLiteral("INSERT INTO MP_FUNCAO (MP_FUNCAOID, FUNCAOID, RISCOID, AGENTEID) "
                                   "VALUES (?, ?, ?, ?)"),
                    {id, function, risk, agent}));
    }
    // The workstation's company files written again from the database.
    void refreshLocal() { QVERIFY(m_local->refreshCompanies()); }

    // Reads one field of every row in the set's own order, so a comparison checks both the values
    // and their sequence.
    static QList<int> column(RecordSet* set, const QString& field)
    {
        QList<int> values;
        for (int r = 0; r < set->count(); ++r)
            values << set->valueAt(r, set->fieldIndex(field)).toInt();
        return values;
    }

private Q_SLOTS:
    // Runs once before all cases. init never deletes the rows inserted here, so every case shares
    // them.
    void initTestCase()
    {
        QVERIFY2(m_t.isValid(), qPrintable(m_t.error()));
        // The clock is pinned before any module exists, so every default date comes from kToday.
        m_t.fixClock(QDateTime(kToday, QTime(9, 30)));
        QVERIFY(run(QStringLiteral("INSERT INTO RISCO (RISCOID, RISCO) VALUES (?, ?)"), {kPhysical, sv("Físico")}));
        QVERIFY(run(QStringLiteral("INSERT INTO RISCO (RISCOID, RISCO) VALUES (?, ?)"), {kChemical, sv("Químico")}));
        for (const auto& [agent, risk, name] : {std::tuple{kNoise, kPhysical, "Ruído"},
                                                {kHeat, kPhysical, "Calor"},
                                                {kBenzene, kChemical, "Benzeno"},
                                                {kToluene, kChemical, "Tolueno"},
                                                {kXylene, kChemical, "Xileno"}})
            QVERIFY(run(QStringLiteral("INSERT INTO AGENTE (AGENTEID, RISCOID, AGENTE) VALUES (?, ?, ?)"),
                        {agent, risk, sv(name)}));
        for (const auto& [id, name] : {std::pair{kWorker, "JOSÉ DA SILVA"}, {kOtherWorker, "MARIA SOUZA"}})
            QVERIFY(run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (?, ?)"), {id, sv(name)}));
        for (const auto& [id, name] : {std::pair{kCompany, "AÇO FORTE"}, {kOtherCompany, "BOA VISTA"}})
            QVERIFY(run(QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (?, ?)"), {id, sv(name)}));
        for (const auto& [id, company, name] : {std::tuple{kSector, kCompany, "Expedição"},
                                                {kOtherSector, kCompany, "Pintura"},
                                                {kOtherCompanySector, kOtherCompany, "Obras"}})
            QVERIFY(run(QStringLiteral("INSERT INTO SETOR (SETORID, FIRMAID, SETOR) VALUES (?, ?, ?)"),
                        {id, company, sv(name)}));
        for (const auto& [id, sector, name] : {std::tuple{kFunction, kSector, "Conferente"},
                                               {kSecondFunction, kSector, "Motorista"},
                                               {kOtherSectorFunction, kOtherSector, "Pintor"},
                                               {kOtherCompanyFunction, kOtherCompanySector, "Pedreiro"}})
            QVERIFY(run(QStringLiteral("INSERT INTO FUNCAO (FUNCAOID, SETORID, FUNCAO) VALUES (?, ?, ?)"),
                        {id, sector, sv(name)}));
        // Risks and agents are loaded into the local tables only here, because no case changes
        // them.
        m_local = std::make_unique<LocalTables>(m_t.context);
        QVERIFY(m_local->refreshRisksAndAgents());
    }

    void init()
    {
        // Each table is emptied before the table its rows point to: exposures before their risks,
        // activities before their history rows, and history rows and exams before their jobs.
        for (const char* table :
             {"EMO", "EXPOPPP2", "FUNCRISCO", "FUNCAO2", "FUNCAOANT", "TRABALHO", "RESPONSAVEL", "MP_FUNCAO", "MP_ESR"})
            QVERIFY(run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
        // Rewrites the local company files, so risk maps seeded by the previous case are gone.
        refreshLocal();
    }

    // A new job typed with its history, activity, two risks with exposure and a responsible
    // person is written by one save: generator keys, each passed to the rows under it.
    void newJobSavedAtOnce()
    {
        JobModule jobs(m_t.context, m_local.get());
        QVERIFY(jobs.openWorker(kWorker));
        QVERIFY(!jobs.hasJob());

        // A new job defaults to today, the default shift and not deleted. Its key is negative
        // until the save assigns one from the generator.
        QVERIFY(jobs.newJob());
        RecordSet* job = jobs.cdsTrabalho();
        QCOMPARE(job->value(QStringLiteral("ADMISSAO")).toDate(), kToday);
        QCOMPARE(job->text(QStringLiteral("TURNO")), JobModule::kDefaultShift);
        QCOMPARE(job->text(QStringLiteral("TRABALHO_APAGADO")), QStringLiteral("N"));
        QVERIFY(job->value(QStringLiteral("TRABALHOID")).toInt() < 0);
        // A save without a company is refused before anything is written.
        QCOMPARE(jobs.saveJob().error().message, JobModule::kCompanyMissing);
        QVERIFY(job->setValue(QStringLiteral("FIRMAID"), kCompany));
        // The Empresa lookup follows FIRMAID as soon as it is set, before any post.
        QCOMPARE(job->text(QStringLiteral("Empresa")), sv("AÇO FORTE"));

        QVERIFY(jobs.newFunction());
        RecordSet* history = jobs.cdsFuncAnt();
        QVERIFY(history->setValue(QStringLiteral("SETORID"), kSector));
        QVERIFY(history->setValue(QStringLiteral("FUNCAOID"), kFunction));
        QCOMPARE(history->text(QStringLiteral("FUNCAO")), sv("Conferente"));
        // Opens the activity row that belongs to the history row just added. Its REQUISITOS1 is
        // saved under that row's new key.
        QVERIFY(jobs.editActivity());
        QVERIFY(jobs.cdsFuncao2()->setValue(QStringLiteral("REQUISITOS1"), sv("Confere as notas.")));

        // For each risk, its exposure row is filled and posted while the risk row is still in
        // edit, and only then is the risk row posted.
        for (const auto& [risk, agent] : {std::pair{kPhysical, kNoise}, {kChemical, kBenzene}}) {
            QVERIFY(jobs.newRisk());
            QVERIFY(jobs.cdsFuncRisco()->setValue(QStringLiteral("RISCOID"), risk));
            QVERIFY(jobs.cdsFuncRisco()->setValue(QStringLiteral("AGENTEID"), agent));
            QVERIFY(jobs.editExposure());
            QVERIFY(jobs.cdsExpo()->setValue(QStringLiteral("INTENSIDADE"), sv("Moderado")));
            QVERIFY(jobs.cdsExpo()->post());
            QVERIFY(jobs.cdsFuncRisco()->post());
        }
        // After the loop, the last added risk (benzene) is the current row.
        QCOMPARE(jobs.cdsFuncRisco()->text(QStringLiteral("Agente")), sv("Benzeno"));
        QVERIFY(jobs.newResponsible());
        QVERIFY(jobs.cdsResp()->setValue(QStringLiteral("NOME"), sv("ANA ENGENHEIRA")));

        // The spy is attached before saveJob, so it catches the emission that carries the job's
        // new key.
        QSignalSpy current(&jobs, &JobModule::currentJobChanged);
        QVERIFY(jobs.saveJob());
        QVERIFY(!jobs.hasPendingChanges());
        const int jobId = jobs.currentJobId().toInt();
        QVERIFY(jobId > 0);
        QCOMPARE(current.last().first().toInt(), jobId);
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM TRABALHO WHERE TRABALHOID = ? AND NOMEID = ? "
                                          "AND FIRMAID = ?"),
                           {jobId, kWorker, kCompany}),
                 1);
        const int historyId =
            m_t.scalar(QStringLiteral("SELECT FUNCAOANTID FROM FUNCAOANT WHERE TRABALHOID = ?"), {jobId}).toInt();
        QVERIFY(historyId > 0);
        QCOMPARE(
            m_t.scalar(QStringLiteral("SELECT REQUISITOS1 FROM FUNCAO2 WHERE FUNCAOANTID = ?"), {historyId}).toString(),
            sv("Confere as notas."));
        // The join only matches when each exposure row received its risk's generated key, which
        // must be positive. Two matches prove both pairs were linked.
        QCOMPARE(
            m_t.count(QStringLiteral("SELECT COUNT(*) FROM FUNCRISCO R JOIN EXPOPPP2 E "
                                     "ON E.FUNCRISCOID = R.FUNCRISCOID WHERE R.TRABALHOID = ? AND R.FUNCRISCOID > 0"),
                      {jobId}),
            2);
        // The responsible person is stored under the job's company, not under the job.
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM RESPONSAVEL WHERE FIRMAID = ? AND RESPONSAVELID > 0"),
                           {kCompany}),
                 1);
        // Read back: the saved job is current with its rows, the counters start again.
        QCOMPARE(jobs.cdsFuncAnt()->count(), 1);
        QCOMPARE(jobs.cdsFuncRisco()->count(), 2);
        QCOMPARE(jobs.cdsResp()->count(), 1);
        // After the save the negative placeholder keys restart, so the next new risk again gets
        // -1.
        QVERIFY(jobs.newRisk());
        QCOMPARE(jobs.cdsFuncRisco()->value(QStringLiteral("FUNCRISCOID")).toInt(), -1);
        // Cancel drops the unsaved risk, so the module closes with no pending edit.
        jobs.cancel();
    }

    // Saving an earlier employment keeps it current (the list is ordered by admission).
    void savingAnEarlierJobKeepsItCurrent()
    {
        // An existing job admitted in 2023; the new one is dated 2010.
        addJob(601, kWorker, kCompany, QDate(2023, 1, 2));
        JobModule jobs(m_t.context, m_local.get());
        QVERIFY(jobs.openWorker(kWorker));
        QVERIFY(jobs.newJob());
        QVERIFY(jobs.cdsTrabalho()->setValue(QStringLiteral("FIRMAID"), kOtherCompany));
        QVERIFY(jobs.cdsTrabalho()->setValue(QStringLiteral("ADMISSAO"), QDate(2010, 3, 1)));
        QVERIFY(jobs.saveJob());
        // With both jobs listed in admission order, the 2010 job lands on row 0 and remains the
        // current row after the save.
        QCOMPARE(jobs.cdsTrabalho()->count(), 2);
        QCOMPARE(jobs.cdsTrabalho()->recNo(), 0);
        QCOMPARE(jobs.cdsTrabalho()->value(QStringLiteral("FIRMAID")).toInt(), kOtherCompany);

        // Cancelling a new job shows the worker's jobs again.
        QVERIFY(jobs.newJob());
        // While a job is new, the set holds only that row.
        QCOMPARE(jobs.cdsTrabalho()->count(), 1);
        jobs.cancel();
        // Cancel reloads the worker's two saved jobs.
        QCOMPARE(jobs.cdsTrabalho()->count(), 2);
    }

    // A re-hire is allowed: the module only tells that the worker was there before.
    void rehireIsToldNotRefused()
    {
        addJob(601, kWorker, kCompany, QDate(2020, 1, 2));
        JobModule jobs(m_t.context, m_local.get());
        QVERIFY(jobs.openWorker(kWorker));
        QVERIFY(jobs.newJob());
        QVERIFY(jobs.cdsTrabalho()->setValue(QStringLiteral("FIRMAID"), kOtherCompany));
        // The check is made again after each company change: 601 is at kCompany, so only the
        // second choice answers true.
        QCOMPARE(jobs.workedHereBefore().value(), false);
        QVERIFY(jobs.cdsTrabalho()->setValue(QStringLiteral("FIRMAID"), kCompany));
        QCOMPARE(jobs.workedHereBefore().value(), true);
        // The save still succeeds, because workedHereBefore only informs and does not refuse.
        QVERIFY(jobs.saveJob());
        QCOMPARE(jobs.cdsTrabalho()->count(), 2);
    }

    // Each row gives the current history row's DFIM before newFunction, the DFIM expected after
    // the save, and whether a second row shares its start day.
    void newFunction_data()
    {
        QTest::addColumn<QDate>("end");       // DFIM of the current row before
        QTest::addColumn<QDate>("closedOn");  // its DFIM after
        QTest::addColumn<bool>("sameDayRow"); // a later row (by key) of the same start day exists
        QTest::newRow("closed today") << QDate() << kToday << false;
        QTest::newRow("end date kept") << QDate(2024, 5, 31) << QDate(2024, 5, 31) << false;
        // Here 713 is given a closed end of 2024-03-01 and 715 starts the same day with the larger
        // key, so 715 is the row that gets closed.
        QTest::newRow("two rows of one day: the newer is current") << QDate() << kToday << true;
    }

    // Adding a function closes the current one (when still open) and starts the new one today.
    void newFunction()
    {
        QFETCH(QDate, end);
        QFETCH(QDate, closedOn);
        QFETCH(bool, sameDayRow);
        // Row 711 is closed long before and must stay untouched. Row 713 or 715 is the current
        // one.
        addJob(601, kWorker, kCompany, QDate(2023, 1, 2));
        addHistory(711, 601, kSector, kFunction, QDate(2023, 1, 2), QDate(2024, 1, 31));
        addHistory(713, 601, kSector, kFunction, QDate(2024, 2, 1), sameDayRow ? QDate(2024, 3, 1) : end);
        if (sameDayRow)
            addHistory(715, 601, kSector, kSecondFunction, QDate(2024, 2, 1), end);
        // For example, in "closed today" 713 is open and ends on 2024-06-10. In "end date kept"
        // 713 already ends on 2024-05-31 and keeps that date.
        const int current = sameDayRow ? 715 : 713;

        JobModule jobs(m_t.context, m_local.get());
        QVERIFY(jobs.openWorker(kWorker));
        RecordSet* history = jobs.cdsFuncAnt();
        // This confirms which row the module treats as current before the new one is added.
        QCOMPARE(history->value(QStringLiteral("FUNCAOANTID")).toInt(), current);
        QVERIFY(jobs.newFunction());
        QCOMPARE(history->value(QStringLiteral("DINICIO")).toDate(), kToday);
        QVERIFY(history->setValue(QStringLiteral("SETORID"), kSector));
        QVERIFY(history->setValue(QStringLiteral("FUNCAOID"), kFunction));
        QVERIFY(jobs.saveJob());
        QCOMPARE(m_t.scalar(QStringLiteral("SELECT DFIM FROM FUNCAOANT WHERE FUNCAOANTID = ?"), {current}).toDate(),
                 closedOn);
        // Only the current row may be closed; the earlier closed row keeps its end date.
        QCOMPARE(m_t.scalar(QStringLiteral("SELECT DFIM FROM FUNCAOANT WHERE FUNCAOANTID = 711")).toDate(),
                 QDate(2024, 1, 31));
        // The new row is current now.
        QCOMPARE(history->value(QStringLiteral("DINICIO")).toDate(), kToday);
        // The new row holds a generator key, not the negative placeholder.
        QVERIFY(history->value(QStringLiteral("FUNCAOANTID")).toInt() > 0);
    }

    // Deleting a function: refused for the only one; otherwise the current one goes.
    void deleteFunction()
    {
        addJob(601, kWorker, kCompany, QDate(2023, 1, 2));
        addHistory(711, 601, kSector, kFunction, QDate(2023, 1, 2));
        JobModule jobs(m_t.context, m_local.get());
        QVERIFY(jobs.openWorker(kWorker));
        // Row 711 is the job's only history row, so deleting it is refused.
        QCOMPARE(jobs.deleteFunction().error().message, JobModule::kCannotDeleteFunction);
        QVERIFY(jobs.newFunction());
        QVERIFY(jobs.cdsFuncAnt()->setValue(QStringLiteral("SETORID"), kSector));
        QVERIFY(jobs.cdsFuncAnt()->setValue(QStringLiteral("FUNCAOID"), kSecondFunction));
        QVERIFY(jobs.saveJob());
        // The row saved just before is current, so it is the one deleted, and 711 becomes current
        // again.
        QVERIFY(jobs.deleteFunction());
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM FUNCAOANT WHERE TRABALHOID = 601")), 1);
        QCOMPARE(jobs.cdsFuncAnt()->value(QStringLiteral("FUNCAOANTID")).toInt(), 711);
    }

    // Bad input of the history and exposure rows is refused at post.
    void badInputRefused()
    {
        addJob(601, kWorker, kCompany, QDate(2023, 1, 2));
        addHistory(711, 601, kSector, kFunction, QDate(2023, 1, 2));
        JobModule jobs(m_t.context, m_local.get());
        QVERIFY(jobs.openWorker(kWorker));
        RecordSet* history = jobs.cdsFuncAnt();
        // These checks run at post time on one open edit of row 711, which starts on 2023-01-02.
        QVERIFY(jobs.editFunction());
        QVERIFY(history->setValue(QStringLiteral("DFIM"), QDate(2022, 12, 31)));
        QCOMPARE(history->post().error().message, JobModule::kEndBeforeStart);
        // Clearing the bad end date leaves the next post to fail only on the sector.
        QVERIFY(history->setValue(QStringLiteral("DFIM"), QVariant()));
        QVERIFY(history->setValue(QStringLiteral("SETORID"), kOtherCompanySector));
        QCOMPARE(history->post().error().message, JobModule::kSectorOfOtherCompany);
        // A function of another sector is taken away when the sector changes.
        QVERIFY(history->setValue(QStringLiteral("SETORID"), kOtherSector));
        QVERIFY(history->isNull(QStringLiteral("FUNCAOID")));
        // Putting kFunction back under kOtherSector makes the post fail on the function's sector.
        QVERIFY(history->setValue(QStringLiteral("FUNCAOID"), kFunction));
        QCOMPARE(history->post().error().message, JobModule::kFunctionOfOtherSector);
        jobs.cancel();
        // The job's company changed under a history row of the old one.
        QVERIFY(jobs.editJob());
        QVERIFY(jobs.cdsTrabalho()->setValue(QStringLiteral("FIRMAID"), kOtherCompany));
        QCOMPARE(jobs.saveJob().error().message, JobModule::kSectorOfOtherCompany);
        jobs.cancel();

        QVERIFY(jobs.newRisk());
        QVERIFY(jobs.editExposure());
        // An exposure row is checked at post like a history row: here its end falls a month before
        // its start.
        QVERIFY(jobs.cdsExpo()->setValue(QStringLiteral("DINICIO"), QDate(2024, 2, 1)));
        QVERIFY(jobs.cdsExpo()->setValue(QStringLiteral("DFIM"), QDate(2024, 1, 1)));
        QCOMPARE(jobs.cdsExpo()->post().error().message, JobModule::kEndBeforeStart);
        jobs.cancel();
    }

    // The reference day is 2024-06-10. Two-digit years up to 20 years ahead (24 to 44) go to 20xx,
    // and 45 goes back to 1945.
    void readDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("two digits, this century") << QStringLiteral("01/02/24") << QDate(2024, 2, 1);
        QTest::newRow("two digits, up to 20 years ahead") << QStringLiteral("01/02/44") << QDate(2044, 2, 1);
        QTest::newRow("two digits, last century") << QStringLiteral("01/02/45") << QDate(1945, 2, 1);
        QTest::newRow("four digits") << QStringLiteral("1/2/1999") << QDate(1999, 2, 1);
        // A day that does not exist, or text with no year, yields an invalid QDate rather than an
        // adjusted date.
        QTest::newRow("no such day") << QStringLiteral("31/02/24") << QDate();
        QTest::newRow("not a date") << QStringLiteral("01/02") << QDate();
    }

    void readDate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // readDate is static and takes the reference day as an argument, so it needs no open
        // module.
        QCOMPARE(JobModule::readDate(text, kToday), date);
    }

    // A job with exams is not deleted; without, it is marked deleted and keeps its rows, and
    // the company's responsible persons stay, still listed for another worker's job there.
    void deleteJob()
    {
        addJob(601, kWorker, kCompany, QDate(2023, 1, 2));
        addHistory(711, 601, kSector, kFunction, QDate(2023, 1, 2));
        QVERIFY(run(QStringLiteral("INSERT INTO FUNCRISCO (FUNCRISCOID, TRABALHOID, RISCOID, AGENTEID) "
                                   "VALUES (801, 601, ?, ?)"),
                    {kPhysical, kNoise}));
        QVERIFY(run(QStringLiteral("INSERT INTO RESPONSAVEL (RESPONSAVELID, FIRMAID, NOME) VALUES (901, ?, 'ANA')"),
                    {kCompany}));
        // A second worker's job at the same company, used afterwards to see that the responsible
        // person still lists there.
        addJob(602, kOtherWorker, kCompany, QDate(2023, 5, 2));
        addExam(1001, 601, QDate(2023, 1, 3));

        JobModule jobs(m_t.context, m_local.get());
        QVERIFY(jobs.openWorker(kWorker));
        QCOMPARE(jobs.cdsResp()->count(), 1);
        // One exam on 601 blocks the delete.
        QCOMPARE(jobs.deleteJob().error().message, JobModule::kJobHasExams);
        // The exam is removed behind the module, and the next deleteJob still succeeds, so the
        // exam check runs at each call.
        QVERIFY(run(QStringLiteral("DELETE FROM EMO")));

        QVERIFY(jobs.deleteJob());
        QVERIFY(!jobs.hasJob());
        // The value is trimmed so that padding in the column does not affect the comparison.
        QCOMPARE(m_t.scalar(QStringLiteral("SELECT TRABALHO_APAGADO FROM TRABALHO WHERE TRABALHOID = 601"))
                     .toString()
                     .trimmed(),
                 QStringLiteral("S"));
        // Deletion only marks the job: its history and risk rows remain, and so does the company's
        // responsible person.
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM FUNCAOANT WHERE TRABALHOID = 601")), 1);
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM FUNCRISCO WHERE TRABALHOID = 601")), 1);
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM RESPONSAVEL WHERE FIRMAID = ?"), {kCompany}), 1);
        // The same module is reopened on another worker, whose job at kCompany shows ANA.
        QVERIFY(jobs.openWorker(kOtherWorker));
        QCOMPARE(jobs.cdsResp()->count(), 1);
        QCOMPARE(jobs.cdsResp()->text(QStringLiteral("NOME")), QStringLiteral("ANA"));
    }

    // The responsible persons follow the job's company while it is edited.
    void responsiblesFollowTheCompany()
    {
        addJob(601, kWorker, kCompany, QDate(2023, 1, 2));
        QVERIFY(run(QStringLiteral("INSERT INTO RESPONSAVEL (RESPONSAVELID, FIRMAID, NOME) VALUES (901, ?, 'ANA')"),
                    {kCompany}));
        QVERIFY(run(QStringLiteral("INSERT INTO RESPONSAVEL (RESPONSAVELID, FIRMAID, NOME) VALUES (902, ?, 'RUI')"),
                    {kOtherCompany}));
        JobModule jobs(m_t.context, m_local.get());
        QVERIFY(jobs.openWorker(kWorker));
        QCOMPARE(jobs.cdsResp()->text(QStringLiteral("NOME")), QStringLiteral("ANA"));
        QVERIFY(jobs.editJob());
        // Changing the job's company reloads the responsible set for the new company while the job
        // is still in edit.
        QVERIFY(jobs.cdsTrabalho()->setValue(QStringLiteral("FIRMAID"), kOtherCompany));
        QCOMPARE(jobs.cdsResp()->count(), 1);
        QCOMPARE(jobs.cdsResp()->text(QStringLiteral("NOME")), QStringLiteral("RUI"));
        QVERIFY(jobs.cdsResp()->edit());
        // A responsible row's company cannot be changed by hand; it follows the job's company
        // only.
        QVERIFY(!jobs.cdsResp()->setValue(QStringLiteral("FIRMAID"), kCompany));
        jobs.cdsResp()->cancel();
        QVERIFY(jobs.saveJob());
        // Saving the job under RUI's company leaves ANA's row at kCompany as it was.
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM RESPONSAVEL WHERE FIRMAID = ?"), {kCompany}), 1);
        QCOMPARE(jobs.cdsResp()->text(QStringLiteral("NOME")), QStringLiteral("RUI"));
    }

    // Import: two sector rows and three function rows, one repeating a sector agent, give
    // four rows, the two of the sector with their exposure text; empty maps change nothing.
    void importRisks()
    {
        addJob(601, kWorker, kCompany, QDate(2023, 1, 2));
        addHistory(711, 601, kSector, kFunction, QDate(2023, 1, 2));
        QVERIFY(run(QStringLiteral("INSERT INTO FUNCRISCO (FUNCRISCOID, TRABALHOID, RISCOID, AGENTEID) "
                                   "VALUES (801, 601, ?, ?)"),
                    {kPhysical, kHeat}));
        JobModule jobs(m_t.context, m_local.get());
        QVERIFY(jobs.openWorker(kWorker));
        QVERIFY(jobs.canImportRisks());
        // The job already has risk 801, so an import replaces its rows rather than adding to them.
        QVERIFY(jobs.importReplacesRows());
        // With no map rows for the current sector or function, the import returns a warning code
        // and leaves row 801 as it was.
        const Status none = jobs.importRisks();
        QCOMPARE(none.error().message, JobModule::kNoRiskPlanned);
        QCOMPARE(none.error().code, JobModule::kWarningCode);
        QCOMPARE(column(jobs.cdsFuncRisco(), QStringLiteral("FUNCRISCOID")), QList<int>{801});

        addSectorRisk(851, kSector, kPhysical, kNoise, CompanyModule::kHabitualExposure);
        addSectorRisk(852, kSector, kChemical, kBenzene, CompanyModule::kOccasionalExposure);
        // Benzene repeats the sector's agent, so it is imported once. The heat row (864) belongs
        // to kSecondFunction, which is not the job's current function.
        addFunctionRisk(861, kFunction, kChemical, kBenzene);
        addFunctionRisk(862, kFunction, kChemical, kToluene);
        addFunctionRisk(863, kFunction, kChemical, kXylene);
        addFunctionRisk(864, kSecondFunction, kPhysical, kHeat); // another function's
        refreshLocal();
        // The result is the sector's agents first (noise, benzene), then the function's new ones
        // (toluene, xylene). Heat from 801 is gone because the rows are replaced.
        QVERIFY(jobs.importRisks());
        QCOMPARE(column(jobs.cdsFuncRisco(), QStringLiteral("AGENTEID")),
                 (QList<int>{kNoise, kBenzene, kToluene, kXylene}));
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM FUNCRISCO WHERE TRABALHOID = 601")), 4);
        // EPI carries the exposure text of the sector map row: one row has habitual exposure and
        // one has occasional exposure.
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM FUNCRISCO WHERE TRABALHOID = 601 AND EPI = ?"),
                           {CompanyModule::kHabitualExposure}),
                 1);
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM FUNCRISCO WHERE TRABALHOID = 601 AND EPI = ?"),
                           {CompanyModule::kOccasionalExposure}),
                 1);
    }

    // Programming back adds only the agents in neither map, once each, to the job's current
    // function, whatever function the company pages show.
    void programRisksBack()
    {
        addJob(601, kWorker, kCompany, QDate(2023, 1, 2));
        // The job's earlier function is kSecondFunction, now closed. The current one is kFunction,
        // from row 712.
        addHistory(711, 601, kSector, kSecondFunction, QDate(2022, 1, 2), QDate(2022, 12, 31));
        addHistory(712, 601, kSector, kFunction, QDate(2023, 1, 2));
        addSectorRisk(851, kSector, kPhysical, kNoise, CompanyModule::kHabitualExposure);
        addFunctionRisk(861, kFunction, kChemical, kBenzene);
        int key = 801;
        // Noise is in the sector map and benzene in the function map. Toluene appears twice and
        // the last row has no agent, so only heat and toluene should be added.
        for (const auto& [risk, agent] : {std::pair{kPhysical, kNoise},
                                          {kChemical, kBenzene},
                                          {kChemical, kToluene},
                                          {kChemical, kToluene},
                                          {kPhysical, kHeat},
                                          {kChemical, 0}})
            QVERIFY(run(QStringLiteral("INSERT INTO FUNCRISCO (FUNCRISCOID, TRABALHOID, RISCOID, AGENTEID) "
                                       "VALUES (?, 601, ?, ?)"),
                        {key++, risk, agent ? QVariant(agent) : QVariant(QMetaType(QMetaType::Int))}));
        refreshLocal();

        // The company pages are positioned on kSecondFunction to show that the target comes from
        // the job's current history row, not from the screen.
        CompanyModule companies(m_t.context, m_local.get());
        QVERIFY(companies.open());
        QVERIFY(companies.cdsEmpresas()->locate(QStringLiteral("FIRMAID"), kCompany));
        QVERIFY(companies.cdsSetores()->locate(QStringLiteral("SETORID"), kSector));
        QVERIFY(companies.cdsFuncao()->locate(QStringLiteral("FUNCAOID"), kSecondFunction));

        JobModule jobs(m_t.context, m_local.get());
        QVERIFY(jobs.openWorker(kWorker));
        QVERIFY(jobs.canProgramRisks());
        // The question names the job's current function in upper case.
        QCOMPARE(jobs.programRisksQuestion(), sv("Adicionar estes riscos na função CONFERENTE"));
        QVERIFY(jobs.programRisks());
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM MP_FUNCAO WHERE FUNCAOID = ?"), {kSecondFunction}), 0);
        // Excluding the seeded row 861 leaves only the added agents, ordered by id: heat (9012)
        // before toluene (9022).
        auto added = m_t.db->exec(
            QStringLiteral(
                "SELECT AGENTEID FROM MP_FUNCAO WHERE FUNCAOID = ? AND MP_FUNCAOID <> 861 ORDER BY AGENTEID"),
            {kFunction});
        QVERIFY(added);
        QList<int> agents;
        while (added.value().next())
            agents << added.value().value(0).toInt();
        QCOMPARE(agents, (QList<int>{kHeat, kToluene}));
        // The workstation's function risk file holds them.
        m_local->cdsFuncoes()->locate(QStringLiteral("FUNCAOID"), kFunction);
        QCOMPARE(m_local->cdsMFuncRisco()->count(), 3);
        // Programming back writes only the function map; the job keeps its six risk rows.
        QCOMPARE(jobs.cdsFuncRisco()->count(), 6);
    }

    void moveExamRefused_data()
    {
        // Jobs get admissions one year apart, so their row order equals their index. Up moves
        // toward the earlier job on the row above.
        QTest::addColumn<int>("jobs");    // jobs of the worker
        QTest::addColumn<int>("current"); // row made current
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("otherFirm"); // the second job at another company
        QTest::addColumn<QString>("message");
        QTest::newRow("no job") << 0 << 0 << true << false << JobModule::kNoJobs;
        QTest::newRow("only job") << 1 << 0 << false << false << JobModule::kOnlyJob;
        QTest::newRow("first job") << 2 << 0 << true << false << JobModule::kFirstJob;
        QTest::newRow("last job") << 2 << 1 << false << false << JobModule::kLastJob;
        // The current job is row 0 and Down points at row 1, which is at another company, so the
        // move is refused.
        QTest::newRow("another company") << 2 << 0 << false << true << JobModule::kOtherCompany;
    }

    void moveExamRefused()
    {
        QFETCH(int, jobs);
        QFETCH(int, current);
        QFETCH(bool, up);
        QFETCH(bool, otherFirm);
        QFETCH(QString, message);
        for (int i = 0; i < jobs; ++i) {
            // && binds tighter than ?:, so only job index 1, and only when otherFirm is set, goes
            // to kOtherCompany.
            addJob(601 + i, kWorker, i == 1 && otherFirm ? kOtherCompany : kCompany, QDate(2020 + i, 1, 2));
            addExam(1001 + i, 601 + i, QDate(2020 + i, 1, 3));
        }
        JobModule module(m_t.context, m_local.get());
        QVERIFY(module.openWorker(kWorker));
        // moveToJob is called only when a job exists; with no jobs, the worker opens empty.
        if (jobs > 0)
            QVERIFY(module.moveToJob(current));
        const Direction direction = up ? Direction::Up : Direction::Down;
        // checkExamMove and moveExam must refuse with the same message. In "no job", exam 1001
        // does not exist, yet the message is still the direction's.
        QCOMPARE(module.checkExamMove(direction).error().message, message);
        const auto moved = module.moveExam(direction, 1001);
        QVERIFY(!moved);
        QCOMPARE(moved.error().message, message);
    }

    // The selected exam moves; the source keeps its history while it has exams, and loses its
    // current function with the last one (deleted when the target has the same function).
    void moveExam_data()
    {
        QTest::addColumn<int>("targetFunction");
        QTest::addColumn<bool>("historyMoves");
        QTest::newRow("other function: the row moves") << kSecondFunction << true;
        QTest::newRow("same function: the row goes") << kFunction << false;
    }

    void moveExam()
    {
        QFETCH(int, targetFunction);
        QFETCH(bool, historyMoves);
        addJob(601, kWorker, kCompany, QDate(2022, 1, 2));
        // The target job's function varies by data row and decides whether history row 712 moves
        // or is deleted with the last exam.
        addHistory(711, 601, kSector, targetFunction, QDate(2022, 1, 2));
        addJob(602, kWorker, kCompany, QDate(2023, 1, 2));
        addHistory(712, 602, kSector, kFunction, QDate(2023, 1, 2));
        addExam(1001, 602, QDate(2023, 1, 3));
        addExam(1002, 602, QDate(2023, 7, 4));

        JobModule jobs(m_t.context, m_local.get());
        QVERIFY(jobs.openWorker(kWorker));
        // The worker opens on job 602, the later admission, with its last exam as the current row.
        QCOMPARE(jobs.currentJobId().toInt(), 602);
        QCOMPARE(jobs.cdsEMO()->value(QStringLiteral("EMOID")).toInt(), 1002); // the last is current

        // The exam passed in is the one moved, not the current row. The returned value is false
        // because job 602 still has an exam.
        auto moved = jobs.moveExam(Direction::Up, 1001); // not the current one: the one chosen
        QVERIFY2(moved, moved ? "" : qPrintable(moved.error().text()));
        QVERIFY(!moved.value());
        // The exam now points at 601, and history row 712 stays with 602 because 602 still has an
        // exam.
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM EMO WHERE EMOID = 1001 AND TRABALHOID = 601")), 1);
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM FUNCAOANT WHERE FUNCAOANTID = 712 "
                                          "AND TRABALHOID = 602")),
                 1);
        QCOMPARE(jobs.currentJobId().toInt(), 602);
        QCOMPARE(column(jobs.cdsEMO(), QStringLiteral("EMOID")), QList<int>{1002});

        // Moving 602's last exam returns true, and row 712 goes with it.
        moved = jobs.moveExam(Direction::Up, 1002);
        QVERIFY2(moved, moved ? "" : qPrintable(moved.error().text()));
        QVERIFY(moved.value());
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM EMO WHERE TRABALHOID = 601")), 2);
        // When the functions differ, 712 moves to 601 with its start set to the moved exam's date,
        // 2023-07-04. When they are equal, 712 is deleted.
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM FUNCAOANT WHERE FUNCAOANTID = 712 "
                                          "AND TRABALHOID = 601 AND DINICIO = ?"),
                           {QDate(2023, 7, 4)}),
                 historyMoves ? 1 : 0);
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM FUNCAOANT WHERE FUNCAOANTID = 712")),
                 historyMoves ? 1 : 0);
        QCOMPARE(jobs.currentJobId().toInt(), 602);
        // Job 602 has no exams left, so deleting it by key succeeds and one job remains listed.
        QVERIFY(jobs.deleteJob(602));
        QCOMPARE(jobs.cdsTrabalho()->count(), 1);
    }
};

// QTEST_MAIN builds the application and runs every private slot. The moc include is required
// because Q_OBJECT is declared in this source file.
QTEST_MAIN(JobModuleTest)
#include "JobModuleTest.moc"
