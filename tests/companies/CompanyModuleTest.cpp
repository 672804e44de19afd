/*
 * Tests CompanyModule on a real database through TestContext: company, sector and function sets
 * that follow each other, edits and saves that get generator keys, refusals at post, deletion
 * plans and cascades, programmed exams, table publishing, and e-mail contacts. initTestCase adds
 * risk types, agents and a worker once. init() resets the company tables to one company, one
 * sector and one function before each test row, and openOnFixture places the module on them. Most
 * tests act through the module and then compare row counts or snapshot strings taken directly from
 * the database.
 */
#include "companies/CompanyModule.h"
#include "companies/CompanyDeletion.h"
#include "companies/EmailContacts.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "reference/LocalTables.h"
#include "support/TestContext.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quelvo;
using namespace quelvo::test;

namespace {

using Page = CompanyModule::Page;
using ExamList = CompanyModule::ExamList;
using Action = CompanyModule::DeletionPlan::Action;

// Two risk types with one agent each, a company with one sector and one function.
constexpr int kNoise = 9011;   // agent of risk type 901
constexpr int kBenzene = 9021; // agent of risk type 902
constexpr int kCompany = 10;   // "AÇO FORTE"
constexpr int kSector = 20;    // "Expedição", of the company
constexpr int kFunction = 30;  // "Conferente", of the sector
constexpr int kGlucose = 1;    // exams of the catalogue
constexpr int kAlbumin = 2;
constexpr int kAmylase = 3;

// Converts UTF-8 literals that hold accented letters into QString.
QString sv(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

class CompanyModuleTest : public QObject
{
    Q_OBJECT
private:
    // Shared by every test; rows that init() does not delete carry over from one test to the next.
    TestContext m_t;

    // Wraps m_t.count so that SQL literals can be written as plain C strings.
    int count(const char* sql) { return m_t.count(QString::fromUtf8(sql)); }

    // Runs a statement of the fixture; false (and a warning) when it fails.
    static bool run(Database& db, const QString& sql, const QVariantList& values = {})
    {
        // Static and given its Database, so the same fixture steps also work on the separate
        // database of historyIsNeverTouched.
        auto q = db.exec(sql, values);
        if (!q)
            qWarning("%s\n%s", qPrintable(q.error().text()), qPrintable(sql));
        return q.ok();
    }

    // Two risk types with an agent each, and a worker.
    static void addReferenceRows(Database& t)
    {
        QVERIFY(run(t, QStringLiteral("INSERT INTO RISCO (RISCOID, RISCO) VALUES (901, 'Físico')")));
        QVERIFY(run(t, QStringLiteral("INSERT INTO RISCO (RISCOID, RISCO) VALUES (902, 'Químico')")));
        QVERIFY(run(t, QStringLiteral("INSERT INTO AGENTE (AGENTEID, RISCOID, AGENTE) VALUES (?, 901, 'Ruído')"),
                    {kNoise}));
        QVERIFY(run(t, QStringLiteral("INSERT INTO AGENTE (AGENTEID, RISCOID, AGENTE) VALUES (?, 902, 'Benzeno')"),
                    {kBenzene}));
        // The worker with NOMEID 1, whose employment rows historyIsNeverTouched inserts.
        QVERIFY(run(t, QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (1, 'JOSÉ DA SILVA')")));
    }

    // The company, sector and function of the fixture; every other row of the company tables goes.
    static void resetTables(Database& t)
    {
        // Dependent rows are deleted first: the history tables and the function risk and exam
        // tables go before FUNCAO, sector risks before SETOR, and company rows before FIRMA.
        for (const char* table : {"FUNCAOANT", "TRABALHO", "MP_FUNCAO", "MP_EXAMEFUNC", "MP_EXAMEPER", "MP_EXAMEDEM",
                                  "FUNCAO", "MP_ESR", "SETOR", "FCOORDENADOR", "EMPRESA_DOIS", "EMAIL", "FIRMA"})
            QVERIFY(run(t, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
        // Fixed keys 10, 20 and 30 match kCompany, kSector and kFunction; the function starts with
        // NFUNC 3.
        QVERIFY(
            run(t, QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (?, ?)"), {kCompany, sv("AÇO FORTE")}));
        QVERIFY(run(t, QStringLiteral("INSERT INTO SETOR (SETORID, FIRMAID, SETOR) VALUES (?, ?, ?)"),
                    {kSector, kCompany, sv("Expedição")}));
        QVERIFY(run(t, QStringLiteral("INSERT INTO FUNCAO (FUNCAOID, SETORID, FUNCAO, NFUNC) VALUES (?, ?, ?, 3)"),
                    {kFunction, kSector, sv("Conferente")}));
    }

    // Opens the module on the fixture's company, sector and function (when it is there).
    static void openOnFixture(CompanyModule& module)
    {
        QVERIFY(module.open());
        QVERIFY(module.cdsEmpresas()->locate(QStringLiteral("FIRMAID"), kCompany));
        QVERIFY(module.cdsSetores()->locate(QStringLiteral("SETORID"), kSector));
        // Skipped when a test has deleted the functions, since locate cannot succeed on an empty
        // set.
        if (!module.cdsFuncao()->isEmpty())
            QVERIFY(module.cdsFuncao()->locate(QStringLiteral("FUNCAOID"), kFunction));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_t.isValid(), qPrintable(m_t.error()));
        // Reference rows are added once here, because init() never deletes RISCO, AGENTE or
        // CADASTRO.
        addReferenceRows(*m_t.db);
    }

    // Qt calls init() before each data row as well, so each row sees the same three fixture rows.
    void init() { resetTables(*m_t.db); }

    // Companies in Portuguese order; the sectors follow the company and the function heading the sector.
    void setsFollowTheirMaster()
    {
        // The rows are inserted without FIRMAID, leaving the key to the database.
        for (const char* name : {"Francisco", "Eva", "Fábio", "Élen"})
            QVERIFY(m_t.run(QStringLiteral("INSERT INTO FIRMA (FIRMA) VALUES (?)"), {sv(name)}));
        CompanyModule module(m_t.context, nullptr);
        QVERIFY(module.open());
        QStringList names;
        for (int row = 0; row < module.cdsEmpresas()->count(); ++row)
            names << module.cdsEmpresas()
                         ->valueAt(row, module.cdsEmpresas()->fieldIndex(QStringLiteral("FIRMA")))
                         .toString();
        // The order ignores accents: the É name comes before Ev and Fá before Fr. Plain byte order
        // would put the accented names after all the unaccented ones.
        QCOMPARE(names, (QStringList{sv("AÇO FORTE"), sv("Élen"), sv("Eva"), sv("Fábio"), sv("Francisco")}));

        QCOMPARE(module.cdsSetores()->count(), 1);
        // The heading is the prefix followed by the current sector's name in capitals.
        QCOMPARE(module.functionHeading(), sv("FUNÇÕES DO SETOR EXPEDIÇÃO"));
        QCOMPARE(module.cdsFuncao()->text(QStringLiteral("FUNCAO")), sv("Conferente"));

        // Armed only now, so it counts only the change caused by moving to the company without
        // sectors.
        QSignalSpy heading(&module, &CompanyModule::functionHeadingChanged);
        QVERIFY(module.cdsEmpresas()->locate(QStringLiteral("FIRMA"), sv("Eva")));
        QVERIFY(module.cdsSetores()->isEmpty());
        QVERIFY(module.cdsFuncao()->isEmpty());
        // A company with no sector leaves the prefix alone, and the change is signalled exactly
        // once.
        QCOMPARE(module.functionHeading(), CompanyModule::kFunctionHeadingPrefix);
        QCOMPARE(heading.count(), 1);
    }

    // A new sector and two risk rows typed before the save go in one apply: real keys from the
    // generators, the risk rows carrying the sector's. A new risk row starts "Habitual \ Permanente"
    // and shows the names of its risk and agent.
    void newSectorWithRisksSavedTogether()
    {
        // Local tables are refreshed and passed in here, where the test reads the risk and agent
        // names shown on a row.
        LocalTables local(m_t.context);
        QVERIFY(local.refreshRisksAndAgents());
        CompanyModule module(m_t.context, &local);
        openOnFixture(module);

        QVERIFY(module.newSector());
        RecordSet* sector = module.cdsSetores();
        // A new row holds a negative temporary key until the save replaces it with a generated
        // one.
        QVERIFY(sector->value(QStringLiteral("SETORID")).toInt() < 0);
        QCOMPARE(sector->value(QStringLiteral("FIRMAID")).toInt(), kCompany);
        QVERIFY(sector->setValue(QStringLiteral("SETOR"), sv("Almoxarifado")));
        RecordSet* risks = module.cdsMRisco();
        // Two risk rows are added to the unsaved sector; each must start with the default exposure
        // text.
        for (const auto& [risk, agent] : {std::pair{901, kNoise}, std::pair{902, kBenzene}}) {
            QVERIFY(module.newSectorRisk());
            QCOMPARE(risks->text(QStringLiteral("EXPOSICAO")), sv("Habitual \\ Permanente"));
            QVERIFY(risks->setValue(QStringLiteral("RISCOID"), risk));
            QVERIFY(risks->setValue(QStringLiteral("AGENTEID"), agent));
        }
        // The last row shows the names for 902 and kBenzene, taken from the keys just set.
        QCOMPARE(risks->text(QStringLiteral("RISCO")), sv("Químico"));
        QCOMPARE(risks->text(QStringLiteral("AGENTE")), sv("Benzeno"));
        QVERIFY(module.saveSector());

        // The key read back from the set after the save is the one the database assigned.
        const int key = sector->value(QStringLiteral("SETORID")).toInt();
        QVERIFY(key > 0);
        // GEN_ID with an increment of 0 reads the generator without advancing it. The sector took
        // the latest value, so no other statement used the generator.
        QCOMPARE(m_t.count(QStringLiteral("SELECT GEN_ID(SEQ_SETOR_SETORID, 0) FROM RDB$DATABASE")), key);
        // Both risk rows carry the sector's final key, not the temporary negative one, and keys of
        // their own.
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM MP_ESR WHERE SETORID = ? AND ESR_ID > 0 AND "
                                          "EXPOSICAO = 'Habitual \\ Permanente'"),
                           {key}),
                 2);
        // Sector and risks went in one apply, so nothing is left pending.
        QVERIFY(!module.hasPendingChanges());
    }

    // "Nº:" is the sum of NFUNC over the sector's functions, null counting 0, as they are typed.
    void totalFollowsEdits()
    {
        // A NULL head count tests that it adds 0 rather than making the sum null.
        QVERIFY(m_t.run(QStringLiteral("INSERT INTO FUNCAO (SETORID, FUNCAO, NFUNC) VALUES (?, 'Motorista', NULL)"),
                        {kSector}));
        QVERIFY(m_t.run(QStringLiteral("INSERT INTO FUNCAO (SETORID, FUNCAO, NFUNC) VALUES (?, 'Auxiliar', 4)"),
                        {kSector}));
        CompanyModule module(m_t.context, nullptr);
        openOnFixture(module);
        // 3 + 0 + 4 = 7.
        QCOMPARE(module.totalSetor(), 7);

        // Connected after opening, so it counts only the edits below.
        QSignalSpy changed(&module, &CompanyModule::totalSetorChanged);
        QVERIFY(module.cdsFuncao()->edit());
        QVERIFY(module.cdsFuncao()->setValue(QStringLiteral("NFUNC"), 10));
        // The edit itself updates the total, before any save: 10 + 0 + 4 = 14.
        QCOMPARE(module.totalSetor(), 14);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toInt(), 14);
        // Moving to another row posts the pending edit of the fixture function, as the database
        // check at the end shows.
        QVERIFY(module.cdsFuncao()->locate(QStringLiteral("FUNCAO"), QStringLiteral("Motorista")));
        QVERIFY(module.cdsFuncao()->edit());
        QVERIFY(module.cdsFuncao()->setValue(QStringLiteral("NFUNC"), 1));
        QCOMPARE(module.totalSetor(), 15);
        // No save was called, yet the database holds 10; the locate above wrote it.
        QCOMPARE(m_t.count(QStringLiteral("SELECT NFUNC FROM FUNCAO WHERE FUNCAOID = ?"), {kFunction}), 10);
    }

    void newCoordinator_data()
    {
        QTest::addColumn<bool>("practice");
        QTest::addColumn<QString>("sessionCoordinator");
        QTest::addColumn<QStringList>("expected"); // NOME, CRM, FONE1, FONE2, EMAIL

        // The copy puts NOME in capitals and moves the record's FONE into FONE1 and its FONE1 into
        // FONE2.
        const QStringList copied{sv("DRA. ÉLEN SOUZA"), QStringLiteral("12345"), QStringLiteral("(11)91111-1111"),
                                 QStringLiteral("(11)2222-2222"), QStringLiteral("elen@clinica.com")};
        // Empty strings also match NULL, since a null QVariant converts to an empty string.
        const QStringList empty{QString(), QString(), QString(), QString(), QString()};
        QTest::newRow("practice's coordinator") << true << QStringLiteral("77") << copied;
        // Session coordinator 78 has no COORDENADOR row, so nothing is copied.
        QTest::newRow("practice has no coordinator record") << true << QStringLiteral("78") << empty;
        QTest::newRow("no coordinator chosen") << true << QString() << empty;
        // Not the practice's own coordinator: the session's record is ignored even though it
        // exists.
        QTest::newRow("another physician") << false << QStringLiteral("77") << empty;
    }

    // A new company coordinator prints nowhere ('N'); as the practice's own, it copies the
    // session coordinator's record when there is one.
    void newCoordinator()
    {
        QFETCH(bool, practice);
        QFETCH(QString, sessionCoordinator);
        QFETCH(QStringList, expected);
        // Leaves only record 77, so a copy can come from nowhere else.
        QVERIFY(m_t.run(QStringLiteral("DELETE FROM COORDENADOR")));
        QVERIFY(m_t.run(QStringLiteral("INSERT INTO COORDENADOR (COORDENADORID, NOME, CRM, FONE, FONE1, EMAIL) "
                                       "VALUES (77, ?, '12345', '(11)91111-1111', '(11)2222-2222', "
                                       "'elen@clinica.com')"),
                        {sv("Dra. Élen Souza")}));
        // The session's coordinator key is a string; an empty one means none was chosen.
        m_t.context.session.L_CoordenadorID = sessionCoordinator;
        CompanyModule module(m_t.context, nullptr);
        openOnFixture(module);

        QVERIFY(module.newCoordinator(practice));
        QVERIFY(module.saveCoordinator());
        auto row = m_t.db->exec(QStringLiteral("SELECT NOME, CRM, FONE1, FONE2, EMAIL, IMPRIME, FCOORDENADORID "
                                               "FROM FCOORDENADOR WHERE FIRMAID = ?"),
                                {kCompany});
        QVERIFY(row);
        QVERIFY(row.value().next());
        // Compares the first five columns against the expected list, in the order NOME, CRM,
        // FONE1, FONE2, EMAIL.
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(row.value().value(i).toString(), expected[i]);
        // IMPRIME is always N for a new coordinator, in every row.
        QCOMPARE(row.value().value(5).toString(), QStringLiteral("N"));
        // The saved row has a positive generated key.
        QVERIFY(row.value().value(6).toInt() > 0);
    }

    // A company is refused while it has sectors, even an empty one; once the sector went, it
    // is deleted after the confirmation, with its other data.
    void companyDeletionWaitsForItsSectors()
    {
        // Removes the functions so the sector is empty; a company is refused even then.
        QVERIFY(m_t.run(QStringLiteral("DELETE FROM FUNCAO")));
        // A second company row that must disappear together with the company.
        QVERIFY(m_t.run(QStringLiteral("INSERT INTO EMPRESA_DOIS (FIRMAID, EMPRESA) VALUES (?, ?)"),
                        {kCompany, sv("Aço Forte Indústria Ltda.")}));
        CompanyModule module(m_t.context, nullptr);
        openOnFixture(module);

        // planDeletion only decides and never deletes; deleteOnPage repeats the refusal on its
        // own, as the next step checks.
        auto plan = module.planDeletion(Page::List);
        QVERIFY(plan);
        QCOMPARE(plan.value().action, Action::Refuse);
        QCOMPARE(plan.value().refusal.message, sv("Esta empresa não pode ser apagada!"));
        const Status refused = module.deleteOnPage(Page::List);
        QVERIFY(!refused);
        QCOMPARE(refused.error().message, CompanyDeletion::kCompanyHasSectors);
        // The refused delete left the company row in place.
        QCOMPARE(count("SELECT COUNT(*) FROM FIRMA WHERE FIRMAID = 10"), 1);

        // The same module deletes the sector from the sectors page, which unblocks the company.
        plan = module.planDeletion(Page::Sectors);
        QVERIFY(plan);
        QCOMPARE(plan.value().action, Action::Confirm);
        QVERIFY(module.deleteOnPage(Page::Sectors));
        QCOMPARE(count("SELECT COUNT(*) FROM SETOR"), 0);

        plan = module.planDeletion(Page::List);
        QVERIFY(plan);
        QCOMPARE(plan.value().action, Action::Confirm);
        QCOMPARE(plan.value().question, sv("Quer mesmo apagar esta empresa?"));
        // deleteOnPage does not ask; the question in the plan is for the caller to put to the user
        // first.
        QVERIFY(module.deleteOnPage(Page::List));
        QCOMPARE(count("SELECT COUNT(*) FROM FIRMA"), 0);
        // The company's row in EMPRESA_DOIS goes with it.
        QCOMPARE(count("SELECT COUNT(*) FROM EMPRESA_DOIS"), 0);
        QVERIFY(module.cdsEmpresas()->isEmpty());
    }

    // The sector panel refuses a sector that still has functions; the sectors page deletes it
    // with its functions, their risks and exams, and its own risks, in one go.
    void sectorDeletionByPanelAndPage()
    {
        // Adds a sector risk, a function risk and a function exam, so the cascade has something to
        // remove in each table.
        QVERIFY(m_t.run(QStringLiteral("INSERT INTO MP_ESR (SETORID, RISCOID, AGENTEID) VALUES (?, 901, ?)"),
                        {kSector, kNoise}));
        QVERIFY(m_t.run(QStringLiteral("INSERT INTO MP_FUNCAO (FUNCAOID, RISCOID, AGENTEID) VALUES (?, 902, ?)"),
                        {kFunction, kBenzene}));
        QVERIFY(m_t.run(QStringLiteral("INSERT INTO MP_EXAMEPER (FUNCAOID, EXAMEID) VALUES (?, ?)"),
                        {kFunction, kGlucose}));
        CompanyModule module(m_t.context, nullptr);
        openOnFixture(module);

        // The panel refuses because of the function alone.
        const Status refused = module.deleteSectorFromPanel();
        QVERIFY(!refused);
        QCOMPARE(refused.error().message, sv("Existem funções programadas neste setor"));
        // 1 function + 1 sector risk = 2: the refusal removed nothing.
        QCOMPARE(count("SELECT COUNT(*) FROM FUNCAO") + count("SELECT COUNT(*) FROM MP_ESR"), 2);

        QVERIFY(module.deleteOnPage(Page::Sectors));
        // The sectors page removes the sector, its function, the risks of both and the function's
        // exams in one go.
        for (const char* table : {"SETOR", "FUNCAO", "MP_ESR", "MP_FUNCAO", "MP_EXAMEPER"})
            QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), 0);
        QVERIFY(module.cdsSetores()->isEmpty());
        QVERIFY(module.cdsFuncao()->isEmpty());
    }

    void historyIsNeverTouched_data()
    {
        // 0 deletes through the sectors page and 1 through the function panel.
        QTest::addColumn<int>("deletion"); // 0 sectors page, 1 function panel
        QTest::addColumn<bool>("bySectorOnly");
        QTest::addColumn<bool>("cascadingKey");

        QTest::newRow("sector whose function is in a history") << 0 << false << false;
        // FUNCAOANT names the sector and has a null FUNCAOID, so the foreign key on the function
        // cannot object; only the module's own check can refuse.
        QTest::newRow("sector named by a history row alone") << 0 << true << false;
        QTest::newRow("function in a history") << 1 << false << false;
        // The cascading rows alter FK_FUNCAOANT_2 so the database itself would delete history rows
        // along with their function.
        QTest::newRow("sector, key that cascades") << 0 << false << true;
        QTest::newRow("function, key that cascades") << 1 << false << true;
    }

    // A sector or function named in a worker's employment history is refused with the
    // database-refusal text, and nothing at all is removed, even where the history's key would
    // follow the deletion.
    void historyIsNeverTouched()
    {
        QFETCH(int, deletion);
        QFETCH(bool, bySectorOnly);
        QFETCH(bool, cascadingKey);
        // The key is changed on a database of its own, before any statement is prepared on it.
        TestDatabase ownDb;
        // Stays null unless the row needs the cascading key, so other rows run on the shared
        // database.
        std::unique_ptr<Database> own;
        // Uses the same home paths as the shared context, with its own database set below.
        AppContext ownContext(HomePaths(m_t.home.path()));
        if (cascadingKey) {
            QVERIFY2(ownDb.isValid(), qPrintable(ownDb.error()));
            own = ownDb.connect(QStringLiteral("QVX_CASCADE"));
            QVERIFY(own);
            ownContext.database = own.get();
            // Altering the key on m_t.db would leave it cascading for every test that follows.
            for (const char* sql : {"ALTER TABLE FUNCAOANT DROP CONSTRAINT FK_FUNCAOANT_2",
                                    "ALTER TABLE FUNCAOANT ADD CONSTRAINT FK_FUNCAOANT_2 FOREIGN KEY (FUNCAOID) "
                                    "REFERENCES FUNCAO (FUNCAOID) ON DELETE CASCADE ON UPDATE CASCADE"}) {
                const Status st = own->execDirect(QLatin1String(sql));
                QVERIFY2(st, st ? "" : qPrintable(st.error().text()));
            }
            // A separate database starts without the fixture, so the reference rows and company
            // tables are set up on it too.
            addReferenceRows(*own);
            resetTables(*own);
        }
        Database& t = own ? *own : *m_t.db;
        AppContext& context = own ? ownContext : m_t.context;
        // A job of the worker at the fixture company, with a history row naming the sector and,
        // unless bySectorOnly, the function.
        QVERIFY(
            run(t, QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID) VALUES (1, 1, ?)"), {kCompany}));
        QVERIFY(run(t,
                    QStringLiteral("INSERT INTO FUNCAOANT (FUNCAOANTID, TRABALHOID, SETORID, FUNCAOID) "
                                   "VALUES (1, 1, ?, ?)"),
                    {kSector, bySectorOnly ? QVariant() : QVariant(kFunction)}));
        QVERIFY(run(t, QStringLiteral("INSERT INTO MP_FUNCAO (FUNCAOID, RISCOID, AGENTEID) VALUES (?, 902, ?)"),
                    {kFunction, kBenzene}));
        QVERIFY(run(t, QStringLiteral("INSERT INTO MP_EXAMEFUNC (FUNCAOID, EXAMEID) VALUES (?, ?)"),
                    {kFunction, kGlucose}));
        // Joins five counts into one string such as "1/1/1/1/1", so a single comparison catches a
        // removal in any table. 20 is kSector.
        const QString snapshot =
            QStringLiteral("SELECT (SELECT COUNT(*) FROM SETOR) || '/' || (SELECT COUNT(*) FROM FUNCAO) || '/' || "
                           "(SELECT COUNT(*) FROM MP_FUNCAO) || '/' || (SELECT COUNT(*) FROM MP_EXAMEFUNC) || '/' || "
                           "(SELECT COUNT(*) FROM FUNCAOANT WHERE SETORID = 20) FROM RDB$DATABASE");
        // Result::value() is used directly; a failed query would fail the comparison that follows.
        const QString before = t.scalar(snapshot).value().toString();
        QCOMPARE(before, QStringLiteral("1/1/1/1/1"));

        CompanyModule module(context, nullptr);
        openOnFixture(module);
        // Either deletion path must be refused.
        const Status st = deletion == 0 ? module.deleteOnPage(Page::Sectors) : module.deleteFunctionFromPanel();
        QVERIFY(!st);
        // The database-refusal text is returned even when the module refuses before reaching the
        // database.
        QCOMPARE(st.error().message, sv("Exclusão não permitida, registro presente em outro arquivo"));
        // Also checked in the cascade rows, where the database itself would have removed the
        // history.
        QCOMPARE(t.scalar(snapshot).value().toString(), before);
        // The refusal maps to an error box titled after the referring table, TRABALHO.
        const MessageRequest box = CompanyModule::deletionErrorBox(st.error());
        QCOMPARE(box.title, QStringLiteral("TRABALHO"));
        QCOMPARE(box.kind, MessageRequest::Kind::Error);
        // Only sector deletion has a plan checked: after the refusal, planning again also refuses.
        if (deletion == 0) {
            auto plan = module.planDeletion(Page::Sectors);
            QVERIFY(plan);
            QCOMPARE(plan.value().action, Action::Refuse);
        }
    }

    // The exams page deletes the rows of the list it shows, and only those.
    void examPageDeletesTheListShown()
    {
        // Three lists × two exams = six rows for the fixture function.
        for (const char* table : {"MP_EXAMEFUNC", "MP_EXAMEPER", "MP_EXAMEDEM"})
            for (int exam : {kGlucose, kAlbumin})
                QVERIFY(m_t.run(
                    QStringLiteral("INSERT INTO %1 (FUNCAOID, EXAMEID) VALUES (?, ?)").arg(QLatin1String(table)),
                    {kFunction, exam}));
        CompanyModule module(m_t.context, nullptr);
        openOnFixture(module);
        // Other is the list stored in MP_EXAMEPER, as programmedExams_data maps it.
        module.setShownExamList(ExamList::Other);
        auto plan = module.planDeletion(Page::Exams);
        QVERIFY(plan);
        QCOMPARE(plan.value().action, Action::Confirm);
        // Deletes both rows of the shown list without touching the other two.
        QVERIFY(module.deleteOnPage(Page::Exams));
        QCOMPARE(count("SELECT COUNT(*) FROM MP_EXAMEPER"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM MP_EXAMEFUNC"), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM MP_EXAMEDEM"), 2);
        QVERIFY(module.cdsExamePer()->isEmpty());
        QCOMPARE(module.cdsExameFunc()->count(), 2);
    }

    void programmedExams_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("table");
        // Each list is tied to the table its rows are written to.
        QTest::newRow("Admissional") << int(ExamList::Admission) << QStringLiteral("MP_EXAMEFUNC");
        QTest::newRow("Outros") << int(ExamList::Other) << QStringLiteral("MP_EXAMEPER");
        QTest::newRow("Demissional") << int(ExamList::Dismissal) << QStringLiteral("MP_EXAMEDEM");
    }

    // The exam chosen goes into the list chosen and is written at once; a row without an exam,
    // a repeated exam or one the catalogue does not have is refused and nothing is written.
    void programmedExams()
    {
        QFETCH(int, list);
        QFETCH(QString, table);
        const auto chosen = static_cast<ExamList>(list);
        CompanyModule module(m_t.context, nullptr);
        openOnFixture(module);
        // The record set of the chosen list, used to check the key and the rows left afterwards.
        RecordSet* set = module.examList(chosen);

        // Written at once, with no separate save call.
        QVERIFY(module.addProgrammedExam(chosen, kAmylase));
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FUNCAOID = ? AND EXAMEID = ?").arg(table),
                           {kFunction, kAmylase}),
                 1);
        // Across all three tables there is exactly one row, so nothing was written to the lists
        // not chosen.
        QCOMPARE(count("SELECT COUNT(*) FROM MP_EXAMEFUNC") + count("SELECT COUNT(*) FROM MP_EXAMEPER") +
                     count("SELECT COUNT(*) FROM MP_EXAMEDEM"),
                 1);
        // The first key field of the set now holds a positive key generated by the database.
        QVERIFY(set->value(set->provider().keyFields.first()).toInt() > 0);

        // The same exam twice in one list is refused with kExamRepeated.
        Status st = module.addProgrammedExam(chosen, kAmylase);
        QVERIFY(!st);
        QCOMPARE(st.error().message, CompanyModule::kExamRepeated);
        // A key that is not in the catalogue is refused with kExamUnknown.
        st = module.addProgrammedExam(chosen, 999999);
        QVERIFY(!st);
        QCOMPARE(st.error().message, CompanyModule::kExamUnknown);
        // An appended row with no exam is refused only when saved, with kExamMissing.
        QVERIFY(set->append());
        st = module.saveProgrammedExam(chosen);
        QVERIFY(!st);
        QCOMPARE(st.error().message, CompanyModule::kExamMissing);
        // Cancelling drops the appended row, so the set is back to the one saved exam.
        set->cancel();
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 1);
        QCOMPARE(set->count(), 1);
    }

    void refusedAtPost_data()
    {
        // 0 is company, 1 sector, 2 function and 3 function risk; refusedAtPost switches on these
        // numbers.
        QTest::addColumn<int>("what"); // 0 company, 1 sector, 2 function, 3 function risk
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message");

        // Blanks only count as a missing name.
        QTest::newRow("company without name")
            << 0 << QStringLiteral("FIRMA") << QVariant(QStringLiteral("  ")) << CompanyModule::kCompanyNameMissing;
        // The sector case sets no field; a new sector starts without a name, so the value column
        // is not used.
        QTest::newRow("sector without name")
            << 1 << QStringLiteral("SETOR") << QVariant() << CompanyModule::kSectorNameMissing;
        QTest::newRow("function without name")
            << 2 << QStringLiteral("FUNCAO") << QVariant() << CompanyModule::kFunctionNameMissing;
        QTest::newRow("negative head count")
            << 2 << QStringLiteral("NFUNC") << QVariant(-1) << CompanyModule::kNegativeHeadCount;
        // Only one of RISCOID and AGENTEID set is incomplete, whichever it is.
        QTest::newRow("risk without agent")
            << 3 << QStringLiteral("RISCOID") << QVariant(901) << CompanyModule::kRiskIncomplete;
        QTest::newRow("agent without risk")
            << 3 << QStringLiteral("AGENTEID") << QVariant(kNoise) << CompanyModule::kRiskIncomplete;
    }

    // Refused rows stay in edit as typed and nothing reaches the database.
    void refusedAtPost()
    {
        QFETCH(int, what);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        CompanyModule module(m_t.context, nullptr);
        openOnFixture(module);
        // The head-count sum catches an update of an existing function, which the row counts alone
        // would miss.
        const QString snapshot =
            QStringLiteral("SELECT (SELECT COUNT(*) FROM FIRMA) || '/' || (SELECT COUNT(*) FROM SETOR) || '/' || "
                           "(SELECT COUNT(*) FROM FUNCAO) || '/' || (SELECT SUM(NFUNC) FROM FUNCAO) || '/' || "
                           "(SELECT COUNT(*) FROM MP_FUNCAO) FROM RDB$DATABASE");
        const QString before = m_t.scalar(snapshot).toString();

        Status st;
        RecordSet* set = nullptr;
        // Each branch leaves set pointing at the record set that must still be editing after the
        // refusal.
        switch (what) {
        case 0:
            QVERIFY(module.newCompany());
            set = module.cdsEmpresas();
            QVERIFY(set->setValue(field, value));
            st = module.saveCompany();
            break;
        case 1:
            QVERIFY(module.newSector());
            set = module.cdsSetores();
            st = module.saveSector();
            break;
        case 2:
            // Edits the fixture function in place instead of adding one.
            set = module.cdsFuncao();
            QVERIFY(set->edit());
            QVERIFY(set->setValue(field, value));
            st = module.saveFunction();
            break;
        default:
            // A function risk row is saved through saveFunction, like the function itself.
            QVERIFY(module.newFunctionRisk());
            set = module.cdsMFuncao();
            QVERIFY(set->setValue(field, value));
            st = module.saveFunction();
            break;
        }
        QVERIFY(!st);
        QCOMPARE(st.error().message, message);
        // The refused row stays in edit, as typed.
        QVERIFY(set->isEditing());
        // The database is unchanged: no count and no head-count sum moved.
        QCOMPARE(m_t.scalar(snapshot).toString(), before);
    }

    // Choosing another risk type for a row drops an agent of the type it had.
    void riskTypeChangeClearsForeignAgent()
    {
        CompanyModule module(m_t.context, nullptr);
        openOnFixture(module);
        QVERIFY(module.newFunctionRisk());
        RecordSet* risks = module.cdsMFuncao();
        QVERIFY(risks->setValue(QStringLiteral("RISCOID"), 901));
        QVERIFY(risks->setValue(QStringLiteral("AGENTEID"), kNoise));
        // Setting the same risk type again keeps the agent.
        QVERIFY(risks->setValue(QStringLiteral("RISCOID"), 901));
        QCOMPARE(risks->value(QStringLiteral("AGENTEID")).toInt(), kNoise);
        // kNoise belongs to type 901, so switching the row to 902 clears it.
        QVERIFY(risks->setValue(QStringLiteral("RISCOID"), 902));
        QVERIFY(risks->isNull(QStringLiteral("AGENTEID")));
        QVERIFY(risks->setValue(QStringLiteral("AGENTEID"), kBenzene));
        QVERIFY(module.saveFunction());
        // m_t.count returns the single integer selected, here the agent saved for the 902 row:
        // 9021.
        QCOMPARE(m_t.count(QStringLiteral("SELECT AGENTEID FROM MP_FUNCAO WHERE FUNCAOID = ? AND RISCOID = 902"),
                           {kFunction}),
                 kBenzene);
    }

    // A sector being typed with a refused value keeps the company where it is: moving away
    // would read the sectors again and lose what was typed.
    void moveKeepsARefusedEdit()
    {
        // A second company to move to; it has no sectors.
        QVERIFY(m_t.run(QStringLiteral("INSERT INTO FIRMA (FIRMA) VALUES ('Zeta')")));
        CompanyModule module(m_t.context, nullptr);
        openOnFixture(module);
        // The row is read rather than assumed, so the move below always goes to the other company.
        const int companyRow = module.cdsEmpresas()->recNo();
        QVERIFY(module.cdsSetores()->edit());
        QVERIFY(module.cdsSetores()->setValue(QStringLiteral("SETOR"), QString()));
        // Moving the company posts the sector edit first; the missing name refuses both the post
        // and the move.
        const Status moved = module.moveCompanyTo(companyRow == 0 ? 1 : 0);
        QVERIFY(!moved);
        QCOMPARE(moved.error().message, CompanyModule::kSectorNameMissing);
        QCOMPARE(module.cdsEmpresas()->recNo(), companyRow);
        QVERIFY(module.cdsSetores()->isEditing());

        // Once the name is valid, the same move posts the sector and then changes company.
        QVERIFY(module.cdsSetores()->setValue(QStringLiteral("SETOR"), sv("Expedição Norte")));
        QVERIFY(module.moveCompanyTo(companyRow == 0 ? 1 : 0));
        QCOMPARE(m_t.count(QStringLiteral("SELECT COUNT(*) FROM SETOR WHERE SETOR = ?"), {sv("Expedição Norte")}), 1);
        QCOMPARE(module.cdsEmpresas()->text(QStringLiteral("FIRMA")), sv("Zeta"));
        // The company moved to has no sectors, so the sector set is empty.
        QVERIFY(module.cdsSetores()->isEmpty());
    }

    // Saving the company page writes the five company files and stores them for the other
    // workstations; the local sets show the new company.
    void publishTablesStoresTheFiveFiles()
    {
        LocalTables local(m_t.context);
        CompanyModule module(m_t.context, &local);
        openOnFixture(module);
        QVERIFY(module.newCompany());
        QVERIFY(module.cdsEmpresas()->setValue(QStringLiteral("FIRMA"), sv("Nova Ótica")));
        // The new company must be saved before publishTables writes files from the tables.
        QVERIFY(module.save());
        QVERIFY(module.publishTables());

        // Each pair ties a FILES_SYS handle to the file name constant stored under it.
        const QList<QPair<int, QString>> rows = {{6, LocalTables::kFirmas},
                                                 {7, LocalTables::kFuncoes},
                                                 {11, LocalTables::kSetores},
                                                 {16, LocalTables::kMRiscos},
                                                 {19, LocalTables::kMFuncRisco}};
        for (const auto& [handle, file] : rows) {
            // The file must exist on the local side, and the FILE_ column must hold exactly its
            // bytes.
            QFile written(local.filePath(file));
            QVERIFY2(written.open(QIODevice::ReadOnly), qPrintable(file));
            QCOMPARE(
                m_t.scalar(QStringLiteral("SELECT FILE_NAME FROM FILES_SYS WHERE HANDLE = ?"), {handle}).toString(),
                file);
            QCOMPARE(m_t.scalar(QStringLiteral("SELECT FILE_ FROM FILES_SYS WHERE HANDLE = ?"), {handle}).toByteArray(),
                     written.readAll());
        }
        // The local company set now includes the new company.
        QVERIFY(local.cdsFirmas()->locate(QStringLiteral("FIRMA"), sv("Nova Ótica")));
    }

    // E-mail contacts: a new one is sent to; a click switches the flag and writes it.
    void contactsToggleTheirSendFlag()
    {
        CompanyModule module(m_t.context, nullptr);
        openOnFixture(module);
        // contacts() is used only after openContacts() has opened the set for the current company.
        QVERIFY(module.openContacts());
        EmailContacts* contacts = module.contacts();
        QVERIFY(contacts->append());
        RecordSet* set = module.cdsEmail();
        // A new contact starts with ENVIAR set to S.
        QCOMPARE(set->text(QStringLiteral("ENVIAR")), QStringLiteral("S"));
        QVERIFY(set->setValue(QStringLiteral("CONTATO"), sv("Márcia")));
        QVERIFY(set->setValue(QStringLiteral("EMAIL"), QStringLiteral("marcia@acoforte.com.br")));
        QVERIFY(contacts->save());
        QVERIFY(contacts->toggleSend(0));
        // The value is trimmed, so a fixed-width value padded with blanks still compares equal.
        QCOMPARE(
            m_t.scalar(QStringLiteral("SELECT ENVIAR FROM EMAIL WHERE FIRMAID = ?"), {kCompany}).toString().trimmed(),
            QStringLiteral("N"));
        // A second click on row 0 switches the flag back and writes it again.
        QVERIFY(contacts->toggleSend(0));
        QCOMPARE(
            m_t.scalar(QStringLiteral("SELECT ENVIAR FROM EMAIL WHERE FIRMAID = ?"), {kCompany}).toString().trimmed(),
            QStringLiteral("S"));
    }
};

// Runs the tests without a GUI application; the moc include below is needed for the Q_OBJECT test
// class.
QTEST_GUILESS_MAIN(CompanyModuleTest)
#include "CompanyModuleTest.moc"
