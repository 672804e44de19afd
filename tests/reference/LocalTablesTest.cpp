/*
 * Tests LocalTables, which keeps named record sets of reference data and writes each one to a .cds
 * file under the context's tables folder. A start without that folder fills only the exam,
 * medication and disease-code sets from the database. createMissingFiles writes the absent files
 * and opens their sets, and each refresh method rewrites its files from the database and reopens
 * the sets. Refreshes return an Outcome that outcomeBox or errorBox turn into a message request,
 * and every slot checks that the scripted prompts were never asked. init gives each slot a fresh
 * TestContext, so each starts without a tables folder.
 */
#include "reference/LocalTables.h"
#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "reference/ScreenTable.h"
#include "support/ScriptedPrompts.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

class LocalTablesTest : public QObject
{
    Q_OBJECT
private:
    // Owns the database, paths and scripted prompts of one test; it is replaced in init and
    // released in cleanup, so no files or rows carry over between slots.
    std::unique_ptr<TestContext> m_t;

    // Runs a statement that must succeed and reports the database's error text on failure.
    // QVERIFY2 here returns from this helper only, so the calling slot carries on.
    void run(const QString& sql)
    {
        auto q = m_t->db->exec(sql);
        QVERIFY2(q.ok(), qPrintable(q.ok() ? QString() : q.error().text()));
    }
    // Returns the first column of a query as an int, or -1 when the query fails, so a failed count
    // never matches a real one.
    int count(const QString& sql)
    {
        auto v = m_t->db->scalar(sql);
        return v ? v.value().toInt() : -1;
    }
    QString tablesDir() const { return m_t->context.paths.tablesDir(); }

private Q_SLOTS:
    void init()
    {
        m_t = std::make_unique<TestContext>();
        QVERIFY2(m_t->isValid(), qPrintable(m_t->error()));
    }
    void cleanup() { m_t.reset(); }

    // Without Tabelas/ only the disease codes, the exam catalogue and the medications hold
    // rows; every other set stays closed and nothing is asked.
    void missingTablesFolderGivesBuiltInSets()
    {
        // The rows go in before LocalTables is made, so the sets it reads from the database at
        // start must already contain them.
        run(QStringLiteral("INSERT INTO CID10 (CIDID, CID, TEXTO) VALUES (900001, 'Z99.9', 'Doença de teste')"));
        run(QStringLiteral("INSERT INTO REMEDIOS (MEDID, NOME, DOSE) VALUES (9001, 'Dipirona teste', '500 mg')"));
        // init gave a fresh context, so the tables folder has not been made yet.
        QVERIFY(!QFileInfo::exists(tablesDir()));

        LocalTables tables(m_t->context);
        QCOMPARE(tables.cdsExLab()->count(), count(QStringLiteral("SELECT COUNT(*) FROM EXAME")));
        QVERIFY(tables.cdsExLab()->count() > 0);
        QCOMPARE(tables.cdsMedicamentos()->count(), count(QStringLiteral("SELECT COUNT(*) FROM REMEDIOS")));
        QVERIFY(tables.cdsMedicamentos()->locate(QStringLiteral("MEDID"), 9001));
        QCOMPARE(tables.cdsCID()->count(), count(QStringLiteral("SELECT COUNT(*) FROM CID10")));
        QVERIFY(tables.cdsCID()->locate(QStringLiteral("CIDID"), 900001));
        QCOMPARE(tables.cdsCID()->text(QStringLiteral("TEXTO")), QStringLiteral("Doença de teste"));

        // Every other set, looked up by the name tables.set uses, is not active; the name doubles
        // as the failure message.
        for (const char* closed :
             {"cdsNatural", "cdsUF", "cdsEmissorCP", "cdsCloneEmissor", "cdsFirmas", "cdsSetores", "cdsFuncoes",
              "cdsMRiscos", "cdsMFuncRisco", "cdsRisco", "cdsAgente", "cdsCBO", "T_Screen", "cdsCnae"})
            QVERIFY2(!tables.set(QString::fromLatin1(closed))->isActive(), closed);
        // Nothing is asked of the user while the sets are opened.
        QVERIFY(m_t->prompts.asked().isEmpty());
    }

    void refreshRewritesFileAndReopensSet_data()
    {
        // Each row names the refresh to call and a statement that adds a key the set lacks. It
        // also gives the file and set that must update, that key, and the title and text
        // outcomeBox must return. An empty text means no box is expected.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("setName");
        QTest::addColumn<QString>("keyField");
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");

        const QString info = Prompts::kInfoTitle;
        QTest::newRow("states") << "states"
                                << "INSERT INTO ESTADOS (SIGLA, NOME) VALUES ('ZZ', 'Estado de teste')"
                                << LocalTables::kNatural << "cdsNatural"
                                << "SIGLA" << QVariant(QStringLiteral("ZZ")) << Prompts::kConfirmTitle
                                << "Tabela atualizada com sucesso.";
        QTest::newRow("issuers") << "issuers"
                                 << "INSERT INTO EMISSOR (EMISSORID, EMISSOR) VALUES (9001, 'DRT-ZZ')"
                                 << LocalTables::kEmissorCP << "cdsEmissorCP"
                                 << "EMISSORID" << QVariant(9001) << info << "Tabela de EMISSORES foi atualizada.";
        QTest::newRow("companies") << "companies"
                                   << "INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (9001, 'FIRMA TESTE')"
                                   << LocalTables::kFirmas << "cdsFirmas"
                                   << "FIRMAID" << QVariant(9001) << QString() << QString();
        QTest::newRow("occupations") << "occupations"
                                     << "INSERT INTO QVXCBO (CBOID, CBO, TITULO) VALUES (9001, '9999-99', 'Ocupação')"
                                     << LocalTables::kCBO << "cdsCBO"
                                     << "CBOID" << QVariant(9001) << info << "Tabelas atualizadas com sucesso.";
        QTest::newRow("disease codes") << "diseases"
                                       << "INSERT INTO CID10 (CIDID, CID, TEXTO) VALUES (900001, 'Z99.9', 'Teste')"
                                       << LocalTables::kCID10 << "cdsCID"
                                       << "CIDID" << QVariant(900001) << info << "Tabelas atualizadas com sucesso.";
        QTest::newRow("medications") << "medications"
                                     << "INSERT INTO REMEDIOS (MEDID, NOME) VALUES (9001, 'Remédio de teste')"
                                     << LocalTables::kMedicamentos << "cdsMedicamentos"
                                     << "MEDID" << QVariant(9001) << info << "A Tabela de Medicamentos foi atualizada.";
        // Screen 3 already exists in a new database, so the row is upserted with Firebird's UPDATE
        // OR INSERT ... MATCHING rather than inserted.
        QTest::newRow("screens") << "screens"
                                 << "UPDATE OR INSERT INTO QVX20SCR (SCREENID, TEXTO) VALUES (3, 'Alergias') "
                                    "MATCHING (SCREENID)"
                                 << LocalTables::kTela << "T_Screen"
                                 << "SCREENID" << QVariant(3) << info << "Tabelas atualizadas com sucesso.";
    }

    void refreshRewritesFileAndReopensSet()
    {
        QFETCH(QString, action);
        QFETCH(QString, insert);
        QFETCH(QString, file);
        QFETCH(QString, setName);
        QFETCH(QString, keyField);
        QFETCH(QVariant, key);
        QFETCH(QString, title);
        QFETCH(QString, message);

        LocalTables tables(m_t->context);
        // Before the refresh the key is not found, either because the row is new or because the
        // set, like T_Screen, is not open yet.
        QVERIFY(!tables.set(setName)->locate(keyField, key));
        run(insert);

        // Maps each action name to the refresh member it tests; all of them share the signature
        // Outcome().
        const QHash<QString, LocalTables::Outcome (LocalTables::*)()> actions{
            {QStringLiteral("states"), &LocalTables::refreshStates},
            {QStringLiteral("issuers"), &LocalTables::refreshIssuers},
            {QStringLiteral("companies"), &LocalTables::refreshCompanies},
            {QStringLiteral("occupations"), &LocalTables::refreshOccupations},
            {QStringLiteral("diseases"), &LocalTables::refreshDiseaseCodes},
            {QStringLiteral("medications"), &LocalTables::refreshMedications},
            {QStringLiteral("screens"), &LocalTables::refreshScreens},
        };
        // Calls the chosen member on tables through the pointer-to-member syntax.
        const LocalTables::Outcome done = (tables.*actions.value(action))();
        QVERIFY2(done.ok(), qPrintable(done.ok() ? QString() : done.error().text()));

        // The refresh must both write the file and reopen the set so the new key is found.
        QVERIFY(QFileInfo::exists(tables.filePath(file)));
        RecordSet* set = tables.set(setName);
        QVERIFY(set->isActive());
        QVERIFY(set->locate(keyField, key));

        // The file holds what the database holds.
        RecordSet fromFile;
        // A separate RecordSet read straight from the file shows the row reached the file, not
        // only the open set.
        QVERIFY(fromFile.loadFromFile(tables.filePath(file)));
        QVERIFY(fromFile.locate(keyField, key));

        // The refresh returns the box its command shows and opens none itself.
        const MessageRequest box = LocalTables::outcomeBox(done);
        QCOMPARE(box.text, message);
        // Title and buttons are checked only when a box is expected; the companies refresh returns
        // an empty text.
        if (!message.isEmpty()) {
            QCOMPARE(box.title, title);
            QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
        }
        QVERIFY(m_t->prompts.asked().isEmpty());
    }

    // A list read from the database comes in Portuguese order, accents beside their letters.
    void namesListInPortugueseOrder()
    {
        // The table is emptied first, so the six names are the whole list; their keys come from
        // the generator.
        run(QStringLiteral("DELETE FROM REMEDIOS"));
        for (const char* name : {"FRANCISCO", "ZINCO", "ÉLEN", "FÁBIO", "EDU", "ELZA"})
            run(QStringLiteral("INSERT INTO REMEDIOS (MEDID, NOME) VALUES (GEN_ID(SEQ_REMEDIOS_MEDID, 1), '%1')")
                    .arg(QString::fromUtf8(name)));
        LocalTables tables(m_t->context);
        const LocalTables::Outcome done = tables.refreshMedications();
        QVERIFY2(done.ok(), qPrintable(done.ok() ? QString() : done.error().text()));
        RecordSet* set = tables.cdsMedicamentos();
        QStringList names;
        for (int row = 0; row < set->count(); ++row) {
            QVERIFY(set->moveTo(row));
            names << set->text(QStringLiteral("NOME"));
        }
        // Accented letters sort with their base letter: ÉLEN falls between EDU and ELZA and ZINCO
        // comes last, where plain code-point order would put ÉLEN after ZINCO.
        QCOMPARE(names, (QStringList{QStringLiteral("EDU"), QStringLiteral("ÉLEN"), QStringLiteral("ELZA"),
                                     QStringLiteral("FÁBIO"), QStringLiteral("FRANCISCO"), QStringLiteral("ZINCO")}));
    }

    // Setup holds the table module open: the refreshes that only report when they opened it
    // themselves stay silent, the others still report.
    void refreshWhileTableModuleIsOpen()
    {
        LocalTables tables(m_t->context);
        // Marks the table module as open, as setup does.
        tables.setTableModuleOpen(true);
        // The risks refresh then returns an empty text but still writes both of its files, Risco
        // and Agente.
        const LocalTables::Outcome risks = tables.refreshRisksAndAgents();
        QVERIFY(risks.ok());
        QVERIFY(risks.value().text.isEmpty());
        QVERIFY(QFileInfo::exists(tables.filePath(LocalTables::kRisco)));
        QVERIFY(QFileInfo::exists(tables.filePath(LocalTables::kAgente)));
        const LocalTables::Outcome states = tables.refreshStates();
        QVERIFY(states.ok());
        // The states refresh reports its success whether or not the module is open.
        QCOMPARE(states.value().text, QStringLiteral("Tabela atualizada com sucesso."));
        QVERIFY(m_t->prompts.asked().isEmpty());
    }

    void unwritableFolderReportsTableNotCreated()
    {
        // A plain file where the folder should be: neither the folder nor a file in it can be made.
        QFile blocker(tablesDir());
        // The empty file is closed at once; only its presence at the folder's path matters.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        LocalTables tables(m_t->context);
        // The count is taken before the new exam is inserted, so the checks below can show that
        // the failed refresh left the set as it was.
        const int before = tables.cdsExLab()->count();
        run(QStringLiteral("INSERT INTO EXAME (EXAMEID, EXAME) VALUES (9001, 'Exame de teste')"));

        const LocalTables::Outcome done = tables.refreshExams();
        QVERIFY(!done.ok());
        // A file that cannot be written gives kFileNotWritten, which outcomeBox turns into a
        // warning titled "Quelvo".
        QCOMPARE(done.error().code, LocalTables::kFileNotWritten);
        const MessageRequest box = LocalTables::outcomeBox(done);
        QCOMPARE(box.kind, MessageRequest::Kind::Warning);
        QCOMPARE(box.title, QStringLiteral("Quelvo"));
        QCOMPARE(box.text, QStringLiteral("Erro na criação da tabela."));
        QVERIFY(m_t->prompts.asked().isEmpty());
        // The set is not reloaded when its file cannot be written: the old count stays and exam
        // 9001 is missing.
        QCOMPARE(tables.cdsExLab()->count(), before);
        QVERIFY(!tables.cdsExLab()->locate(QStringLiteral("EXAMEID"), 9001));
    }

    void workCardIssuersAreLabourDelegationsOnly()
    {
        // Four issuers: two that start with "DRT-", one of another kind, and 9004, which contains
        // "DRT" but not as its prefix.
        run(QStringLiteral("INSERT INTO EMISSOR (EMISSORID, EMISSOR) VALUES (9001, 'DRT-SP')"));
        run(QStringLiteral("INSERT INTO EMISSOR (EMISSORID, EMISSOR) VALUES (9002, 'SSP-SP')"));
        run(QStringLiteral("INSERT INTO EMISSOR (EMISSORID, EMISSOR) VALUES (9003, 'DRT-RJ')"));
        run(QStringLiteral("INSERT INTO EMISSOR (EMISSORID, EMISSOR) VALUES (9004, 'IFP-RJ DRT')"));
        {
            // The writer lives in its own scope, so it is gone before the second LocalTables reads
            // the files it wrote.
            LocalTables writer(m_t->context);
            QVERIFY(writer.refreshIssuers().ok());
        }
        // A new start reads the file.
        LocalTables tables(m_t->context);
        // cdsEmissorCP is the filtered list and cdsCloneEmissor holds every issuer.
        RecordSet* workCard = tables.cdsEmissorCP();
        RecordSet* all = tables.cdsCloneEmissor();
        QCOMPARE(all->count(), count(QStringLiteral("SELECT COUNT(*) FROM EMISSOR")));
        // The filter is a prefix match and must agree with the database's STARTING WITH 'DRT-'.
        QCOMPARE(workCard->count(),
                 count(QStringLiteral("SELECT COUNT(*) FROM EMISSOR WHERE EMISSOR STARTING WITH 'DRT-'")));
        for (int r = 0; r < workCard->count(); ++r)
            QVERIFY(workCard->valueAt(r, workCard->fieldIndex(QStringLiteral("EMISSOR")))
                        .toString()
                        .startsWith(QStringLiteral("DRT-")));
        // 9002 is an SSP issuer and 9004 only contains DRT, so both are left out of the work-card
        // list but kept in the full one.
        QVERIFY(!workCard->locate(QStringLiteral("EMISSORID"), 9002));
        QVERIFY(all->locate(QStringLiteral("EMISSORID"), 9002));
        QVERIFY(all->locate(QStringLiteral("EMISSORID"), 9004));
    }

    // The sector risk map shows the rows of the current sector with the risk and agent names.
    void sectorRisksFollowTheSectorWithNames()
    {
        // Two sectors of one company: sector 9001 has two risk-map rows, for agents 9001 and 9002,
        // and sector 9002 has one.
        run(QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (9001, 'FIRMA TESTE')"));
        run(QStringLiteral("INSERT INTO SETOR (SETORID, FIRMAID, SETOR) VALUES (9001, 9001, 'Solda')"));
        run(QStringLiteral("INSERT INTO SETOR (SETORID, FIRMAID, SETOR) VALUES (9002, 9001, 'Escritório')"));
        run(QStringLiteral("INSERT INTO RISCO (RISCOID, RISCO) VALUES (9001, 'Físico')"));
        run(QStringLiteral("INSERT INTO AGENTE (AGENTEID, RISCOID, AGENTE) VALUES (9001, 9001, 'Ruído')"));
        run(QStringLiteral("INSERT INTO AGENTE (AGENTEID, RISCOID, AGENTE) VALUES (9002, 9001, 'Calor')"));
        run(QStringLiteral("INSERT INTO MP_ESR (ESR_ID, SETORID, RISCOID, AGENTEID) VALUES (9001, 9001, 9001, 9001)"));
        run(QStringLiteral("INSERT INTO MP_ESR (ESR_ID, SETORID, RISCOID, AGENTEID) VALUES (9002, 9001, 9001, 9002)"));
        run(QStringLiteral("INSERT INTO MP_ESR (ESR_ID, SETORID, RISCOID, AGENTEID) VALUES (9003, 9002, 9001, 9002)"));

        LocalTables tables(m_t->context);
        // Both refreshes run so that the sector, risk and agent files exist before the sets are
        // read.
        QVERIFY(tables.refreshRisksAndAgents().ok());
        QVERIFY(tables.refreshCompanies().ok());
        RecordSet* sectors = tables.cdsSetores();
        RecordSet* risks = tables.cdsMRiscos();

        // Moving the sector set to 9001 limits cdsMRiscos to that sector's rows, ESR_ID 9001 and
        // 9002.
        QVERIFY(sectors->locate(QStringLiteral("SETORID"), 9001));
        QCOMPARE(risks->count(), 2);
        QVERIFY(risks->locate(QStringLiteral("ESR_ID"), 9001));
        // Risco and Agente hold names looked up through RISCOID and AGENTEID, since MP_ESR stores
        // only the keys.
        QCOMPARE(risks->text(QStringLiteral("Risco")), QStringLiteral("Físico"));
        QCOMPARE(risks->text(QStringLiteral("Agente")), QStringLiteral("Ruído"));

        // Moving to sector 9002 leaves only ESR_ID 9003, whose agent 9002 is Calor.
        QVERIFY(sectors->locate(QStringLiteral("SETORID"), 9002));
        QCOMPARE(risks->count(), 1);
        QCOMPARE(risks->value(QStringLiteral("ESR_ID")).toInt(), 9003);
        QCOMPARE(risks->text(QStringLiteral("Agente")), QStringLiteral("Calor"));
    }

    // A new workstation: the start writes every missing file from the database, so the
    // patient window's state and issuer pickers are full before any refresh.
    void startWritesTheMissingFiles()
    {
        // A new database already holds the issuers of every state.
        QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM EMISSOR WHERE EMISSOR = 'DRT-SP'")) == 1);
        // Nothing has been written yet, so every file checked below comes from createMissingFiles.
        QVERIFY(!QFileInfo::exists(tablesDir()));

        LocalTables tables(m_t->context);
        // createMissingFiles writes each absent file from the database and opens the set it backs.
        const Status st = tables.createMissingFiles();
        QVERIFY2(st.ok(), qPrintable(st.ok() ? QString() : st.error().text()));

        QVERIFY(tables.cdsNatural()->isActive());
        QVERIFY(tables.cdsNatural()->locate(QStringLiteral("SIGLA"), QStringLiteral("SP")));
        QVERIFY(tables.cdsUF()->locate(QStringLiteral("SIGLA"), QStringLiteral("SP")));
        QCOMPARE(tables.cdsCloneEmissor()->count(), count(QStringLiteral("SELECT COUNT(*) FROM EMISSOR")));
        QCOMPARE(tables.cdsEmissorCP()->count(),
                 count(QStringLiteral("SELECT COUNT(*) FROM EMISSOR WHERE EMISSOR STARTING WITH 'DRT-'")));
        QVERIFY(tables.cdsEmissorCP()->count() > 0);
        QVERIFY(tables.T_Screen()->isActive());
        // The screen table is filled as well, and screen 66 is among its ids.
        QVERIFY(tables.screenTable().contains(66));
        // Fourteen files are written at the start; the disease-code file is not among them.
        for (const char* file : {"Natural.cds", "EmissorCP.cds", "Firmas.cds", "Setores.cds", "Funcoes.cds",
                                 "MRiscos.cds", "MFuncRisco.cds", "Risco.cds", "Agente.cds", "CBO.cds", "EXAMES.cds",
                                 "MEDICAMENTOS.cds", "Tela.cds", "Cnae.cds"})
            QVERIFY2(QFileInfo::exists(tables.filePath(QString::fromLatin1(file))), file);
        // The disease codes, read on first use, write their file then.
        QVERIFY(!QFileInfo::exists(tables.filePath(LocalTables::kCID10)));
        // Reading cdsCID loads the codes from the database and writes their file at that moment.
        QCOMPARE(tables.cdsCID()->count(), count(QStringLiteral("SELECT COUNT(*) FROM CID10")));
        QVERIFY(QFileInfo::exists(tables.filePath(LocalTables::kCID10)));
        QVERIFY(m_t->prompts.asked().isEmpty());

        // A file that is there (from a refresh or the distribution) is not written again.
        const int written = tables.cdsCloneEmissor()->count();
        run(QStringLiteral("INSERT INTO EMISSOR (EMISSORID, EMISSOR) VALUES (9003, 'DRT-XX')"));
        LocalTables next(m_t->context);
        // A second start finds the file and leaves it as it is, so the new DRT-XX row is not in
        // the set.
        QVERIFY(next.createMissingFiles().ok());
        QCOMPARE(next.cdsCloneEmissor()->count(), written);
    }

    void startWithoutAWritableFolderReportsIt()
    {
        // A file in place of the folder makes createMissingFiles fail.
        QFile blocker(tablesDir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        LocalTables tables(m_t->context);
        const Status st = tables.createMissingFiles();
        QVERIFY(!st.ok());
        // The status carries kFileNotWritten, and errorBox gives the same text as a failed
        // refresh.
        QCOMPARE(st.error().code, LocalTables::kFileNotWritten);
        QCOMPARE(LocalTables::errorBox(st.error()).text, QStringLiteral("Erro na criação da tabela."));
        QVERIFY(m_t->prompts.asked().isEmpty());
        // The lists are as a start without files leaves them.
        QVERIFY(!tables.cdsNatural()->isActive());
        QVERIFY(tables.cdsExLab()->count() > 0);
    }
};

QTEST_MAIN(LocalTablesTest)
#include "LocalTablesTest.moc"
