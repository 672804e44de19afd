/*
 * Exercises RiskModule, which pairs a set of risk types with a set of agents that follows the
 * current type, against a shared test database from TestContext. initTestCase seeds a company,
 * sector, function, worker and job once, because these are the rows that risk maps and job risk
 * lists point at. init empties every table that names an agent, then the agents and the types, and
 * reseeds two types with three agents, so each test starts from the same five rows. The tests
 * cover name ordering and filtering, key assignment on save, immediate writes of type posts, name
 * validation messages, and deletion of agents that are in use or never written.
 */
#include "companies/RiskModule.h"
#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/RecordSet.h"
#include "support/TestContext.h"

#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

namespace {

// Fixed keys for the seeded rows. agentInUseIsKept_data repeats 902 and 9022 as literals inside
// its SQL, so a change here must be made there too.
constexpr int kPhysical = 901; // "Físico", agent kNoise
constexpr int kChemical = 902; // "Químico", agents kBenzene and kToluene
constexpr int kNoise = 9011;
constexpr int kBenzene = 9021;
constexpr int kToluene = 9022;

// Source literals with accents are decoded as UTF-8, so comparisons with text read back from the
// database match character for character.
QString sv(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

class RiskModuleTest : public QObject
{
    Q_OBJECT
private:
    // A single database context serves every test. The initTestCase rows persist for the whole
    // run, which is why init deletes and reseeds only the risk tables.
    TestContext m_t;

    // These wrappers only decode UTF-8. count returns the first column as an int and serves COUNT,
    // MAX and generator reads alike.
    bool run(const char* sql, const QVariantList& values = {}) { return m_t.run(QString::fromUtf8(sql), values); }
    int count(const char* sql, const QVariantList& values = {}) { return m_t.count(QString::fromUtf8(sql), values); }

    // Opens the module on a risk type and one of its agents.
    static void openOn(RiskModule& module, int riscoId, int agenteId)
    {
        // QVERIFY in a helper returns only from the helper. The calling test is marked failed but
        // keeps running past openOn.
        QVERIFY(module.open());
        QVERIFY(module.cdsRiscos()->locate(QStringLiteral("RISCOID"), riscoId));
        QVERIFY(module.cdsAgentes()->locate(QStringLiteral("AGENTEID"), agenteId));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // If the database could not be prepared, QVERIFY2 prints TestContext's error instead of a
        // bare failure.
        QVERIFY2(m_t.isValid(), qPrintable(m_t.error()));
        // A company with a sector and a function, and a worker's job: the places that name agents.
        QVERIFY(run("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (10, 'AÇO FORTE')"));
        QVERIFY(run("INSERT INTO SETOR (SETORID, FIRMAID, SETOR) VALUES (20, 10, 'Expedição')"));
        QVERIFY(run("INSERT INTO FUNCAO (FUNCAOID, SETORID, FUNCAO) VALUES (30, 20, 'Conferente')"));
        // Worker 1 holds job 40 at company 10, and FUNCRISCO rows in agentInUseIsKept_data refer
        // to that job.
        QVERIFY(run("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (1, 'JOSÉ DA SILVA')"));
        QVERIFY(run("INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID) VALUES (40, 1, 10)"));
    }

    void init()
    {
        // Tables that name an agent are emptied first, then AGENTE, then RISCO, so no row is
        // deleted while another still refers to it.
        for (const char* table : {"MP_ESR", "MP_FUNCAO", "FUNCRISCO", "AGENTE", "RISCO"})
            QVERIFY(m_t.run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
        // Bound parameters carry the fixed keys, so the accented names are the only literal text
        // in the SQL.
        QVERIFY(run("INSERT INTO RISCO (RISCOID, RISCO) VALUES (?, 'Físico')", {kPhysical}));
        QVERIFY(run("INSERT INTO RISCO (RISCOID, RISCO) VALUES (?, 'Químico')", {kChemical}));
        QVERIFY(run("INSERT INTO AGENTE (AGENTEID, RISCOID, AGENTE) VALUES (?, ?, 'Ruído')", {kNoise, kPhysical}));
        QVERIFY(run("INSERT INTO AGENTE (AGENTEID, RISCOID, AGENTE) VALUES (?, ?, 'Benzeno')", {kBenzene, kChemical}));
        QVERIFY(run("INSERT INTO AGENTE (AGENTEID, RISCOID, AGENTE) VALUES (?, ?, 'Tolueno')", {kToluene, kChemical}));
    }

    // The types by name; the agents follow the current type, by name.
    void agentsFollowTheirType()
    {
        RiskModule module(m_t.context);
        QVERIFY(module.open());
        RecordSet* risks = module.cdsRiscos();
        RecordSet* agents = module.cdsAgentes();
        // Físico comes first because types are ordered by name, and only one agent, Ruído, belongs
        // to it.
        QCOMPARE(risks->count(), 2);
        QCOMPARE(risks->text(QStringLiteral("RISCO")), sv("Físico"));
        QCOMPARE(agents->count(), 1);
        QCOMPARE(agents->text(QStringLiteral("AGENTE")), sv("Ruído"));
        // Moving to Químico refilters the agents to its two, with Benzeno before Tolueno by name.
        QVERIFY(risks->next());
        QCOMPARE(agents->count(), 2);
        QCOMPARE(agents->text(QStringLiteral("AGENTE")), sv("Benzeno"));
    }

    // One generator value for the new type; both new agents carry it and get keys of their own.
    void newTypeAndItsAgentsShareOneKey()
    {
        RiskModule module(m_t.context);
        QVERIFY(module.open());
        QVERIFY(module.newRisk());
        QVERIFY(module.cdsRiscos()->setValue(QStringLiteral("RISCO"), sv("Ergonômico")));
        QVERIFY(module.newAgent());
        QVERIFY(module.cdsAgentes()->setValue(QStringLiteral("AGENTE"), sv("Postura inadequada")));
        QVERIFY(module.newAgent());
        QVERIFY(module.cdsAgentes()->setValue(QStringLiteral("AGENTE"), sv("Repetitividade")));
        // Before saving, the new type and its agents both carry the provisional key -1, which
        // links them in memory.
        QCOMPARE(module.cdsRiscos()->value(QStringLiteral("RISCOID")).toInt(), -1);
        QCOMPARE(module.cdsAgentes()->value(QStringLiteral("RISCOID")).toInt(), -1);

        // save draws the real key and writes the type and both agents. Nothing stays pending
        // afterwards.
        QVERIFY(module.save());
        QVERIFY(!module.hasPendingChanges());
        const int key = module.cdsRiscos()->value(QStringLiteral("RISCOID")).toInt();
        QVERIFY(key > 0);
        // GEN_ID with an increment of 0 reads the generator without advancing it. The type's key
        // must therefore be the last value drawn from SEQ_RISCO_RISCOID.
        QCOMPARE(key, m_t.count(QStringLiteral("SELECT GEN_ID(SEQ_RISCO_RISCOID, 0) FROM RDB$DATABASE")));
        QCOMPARE(count("SELECT COUNT(*) FROM RISCO WHERE RISCOID = ? AND RISCO = 'Ergonômico'", {key}), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM AGENTE WHERE RISCOID = ?", {key}), 2);
        // Each agent got its own positive key; two rows with two distinct keys rule out a shared
        // or provisional one.
        QCOMPARE(count("SELECT COUNT(DISTINCT AGENTEID) FROM AGENTE WHERE RISCOID = ? AND AGENTEID > 0", {key}), 2);
        // The highest agent key equals the current SEQ_AGENTE_AGENTEID value, so agent keys come
        // from that generator.
        QCOMPARE(count("SELECT MAX(AGENTEID) FROM AGENTE WHERE RISCOID = ?", {key}),
                 m_t.count(QStringLiteral("SELECT GEN_ID(SEQ_AGENTE_AGENTEID, 0) FROM RDB$DATABASE")));
        // Both sets start their provisional numbering again after a successful save.
        QCOMPARE(module.cdsRiscos()->provisionalCounter(), 0);
        QCOMPARE(module.cdsAgentes()->provisionalCounter(), 0);
    }

    // A post of a type is written at once.
    void typePostWritesAtOnce()
    {
        RiskModule module(m_t.context);
        QVERIFY(module.open());
        QVERIFY(module.cdsRiscos()->edit());
        QVERIFY(module.cdsRiscos()->setValue(QStringLiteral("RISCO"), sv("Biológico")));
        // Posting an edited type writes it right away, with no save call.
        QVERIFY(module.cdsRiscos()->post());
        QVERIFY(!module.hasPendingChanges());
        // After open the current type is kPhysical, the first by name, so that is the row renamed.
        QCOMPARE(count("SELECT COUNT(*) FROM RISCO WHERE RISCOID = ? AND RISCO = 'Biológico'", {kPhysical}), 1);
    }

    // Names are typed and fit their column; a refused post leaves the row in edit, nothing written.
    void namesRequired_data()
    {
        QTest::addColumn<bool>("agent");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("type without name") << false << QString() << RiskModule::kRiskNameMissing;
        // A name of blanks is refused with the same message as no name at all.
        QTest::newRow("type of blanks") << false << QStringLiteral("   ") << RiskModule::kRiskNameMissing;
        // "Locomotivas" has 11 characters, one more than the 10 the message allows.
        QTest::newRow("type too long") << false << QStringLiteral("Locomotivas")
                                       << QStringLiteral("O nome do risco tem no máximo 10 caracteres.");
        QTest::newRow("agent without name") << true << QString() << RiskModule::kAgentNameMissing;
        // 36 characters against a limit of 35, so one over.
        QTest::newRow("agent too long") << true << QString(36, QLatin1Char('x'))
                                        << QStringLiteral("O nome do agente tem no máximo 35 caracteres.");
    }
    void namesRequired()
    {
        QFETCH(bool, agent);
        QFETCH(QString, name);
        QFETCH(QString, message);
        RiskModule module(m_t.context);
        QVERIFY(module.open());
        RecordSet* set = agent ? module.cdsAgentes() : module.cdsRiscos();
        QVERIFY(agent ? module.newAgent() : module.newRisk());
        QVERIFY(set->setValue(agent ? QStringLiteral("AGENTE") : QStringLiteral("RISCO"), name));
        // Status converts to false on failure and carries the error whose message is compared.
        const Status st = module.save();
        QVERIFY(!st);
        QCOMPARE(st.error().message, message);
        // The refused row is still in edit, so the user can correct it.
        QVERIFY(set->isEditing());
        // The counts are init's seed counts, 2 types and 3 agents, so a refused save wrote
        // nothing.
        QCOMPARE(count("SELECT COUNT(*) FROM RISCO"), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM AGENTE"), 3);
    }

    // An agent named by a risk map or a job's risk list stays, in the set and in the database,
    // with the database's message; one that nothing names goes.
    void agentInUseIsKept_data()
    {
        QTest::addColumn<QString>("user");
        // Each row names agent 9022 (Tolueno) of type 902 through the sector 20, function 30 or
        // job 40 seeded in initTestCase.
        QTest::newRow("sector risk map") << QStringLiteral(
            "INSERT INTO MP_ESR (ESR_ID, SETORID, RISCOID, AGENTEID) VALUES (1, 20, 902, 9022)");
        QTest::newRow("function risk map") << QStringLiteral(
            "INSERT INTO MP_FUNCAO (MP_FUNCAOID, FUNCAOID, RISCOID, AGENTEID) VALUES (1, 30, 902, 9022)");
        QTest::newRow("job risk list") << QStringLiteral(
            "INSERT INTO FUNCRISCO (FUNCRISCOID, TRABALHOID, RISCOID, AGENTEID) VALUES (1, 40, 902, 9022)");
        // An empty string means no row refers to the agent, so deletion must succeed.
        QTest::newRow("not in use") << QString();
    }
    void agentInUseIsKept()
    {
        QFETCH(QString, user);
        // The referencing row exists before the module opens, so the module sees it only through
        // the database's refusal.
        if (!user.isEmpty())
            QVERIFY(m_t.run(user));
        RiskModule module(m_t.context);
        openOn(module, kChemical, kToluene);
        // An edit still pending is written first and stays written whatever happens to the deletion.
        QVERIFY(module.cdsAgentes()->first());
        QVERIFY(module.cdsAgentes()->edit());
        QVERIFY(module.cdsAgentes()->setValue(QStringLiteral("AGENTE"), sv("Benzol")));
        QVERIFY(module.cdsAgentes()->post());
        // Return to Tolueno so that deleteAgent acts on the agent under test, not on the renamed
        // one.
        QVERIFY(module.cdsAgentes()->locate(QStringLiteral("AGENTEID"), kToluene));

        const Status st = module.deleteAgent();
        RecordSet* agents = module.cdsAgentes();
        // The rename stays in the database on both paths, even when the deletion is refused.
        QCOMPARE(count("SELECT COUNT(*) FROM AGENTE WHERE AGENTE = 'Benzol'"), 1);
        QVERIFY(!module.hasPendingChanges());
        if (user.isEmpty()) {
            QVERIFY2(st, qPrintable(st ? QString() : st.error().text()));
            QCOMPARE(count("SELECT COUNT(*) FROM AGENTE WHERE AGENTEID = ?", {kToluene}), 0);
            // After a successful deletion only the renamed agent remains in the set.
            QCOMPARE(agents->count(), 1);
            return;
        }
        QVERIFY(!st);
        // DatabaseError classifies the failure as a reference violation, and the detail keeps the
        // database's FOREIGN KEY text.
        QCOMPARE(DatabaseError::kindOf(st.error()), DatabaseError::Kind::Reference);
        QVERIFY2(st.error().detail.contains(QStringLiteral("FOREIGN KEY"), Qt::CaseInsensitive),
                 qPrintable(st.error().text()));
        QCOMPARE(count("SELECT COUNT(*) FROM AGENTE WHERE AGENTEID = ?", {kToluene}), 1);
        // On refusal the set keeps both agents and stays on Tolueno.
        QCOMPARE(agents->count(), 2);
        QCOMPARE(agents->value(QStringLiteral("AGENTEID")).toInt(), kToluene);
    }

    // An agent never written goes without a word to the database.
    void unwrittenAgentJustGoes()
    {
        RiskModule module(m_t.context);
        openOn(module, kPhysical, kNoise);
        QVERIFY(module.newAgent());
        QVERIFY(module.cdsAgentes()->setValue(QStringLiteral("AGENTE"), sv("Calor")));
        // Unlike a type post, posting a new agent writes nothing, which is why the database count
        // below is still 3.
        QVERIFY(module.cdsAgentes()->post());
        // Deleting a row that was never written only drops it from the set and succeeds.
        QVERIFY(module.deleteAgent());
        QCOMPARE(module.cdsAgentes()->count(), 1);
        QVERIFY(!module.hasPendingChanges());
        QCOMPARE(count("SELECT COUNT(*) FROM AGENTE"), 3);
    }
};

// There is no widget code here, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(RiskModuleTest)
#include "RiskModuleTest.moc"
