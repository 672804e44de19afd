/*
 * Tests RecordSet, a cached set of rows read through a Provider's SQL and written back with
 * applyUpdates, against a fresh test database for each test. Most tests build a worker master set
 * on CADASTRO with nested CADASTRO2 and VACINAS sets. New rows get negative provisional keys that
 * applying replaces with generator keys, and nested rows follow the master's key. Other tests
 * cover column-level updates, change packets, refusals by the database at post, apply and commit,
 * rows changed by a second connection, detail read failures, and local sets with no database.
 */
#include "data/RecordSet.h"
#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/RecordSetModel.h"
#include "support/TestDatabase.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

namespace {

// A worker with two nested sets, keyed the way the patient record keys them.
std::unique_ptr<RecordSet> makeWorkerSet(Database& db, QObject* parent = nullptr)
{
    // The master has provisional keys drawn from a generator; the nested CADASTRO2 shares the
    // master's key, while VACINAS has its own generator for VACINAID.
    Provider master;
    master.table = QStringLiteral("CADASTRO");
    master.selectSql = QStringLiteral("SELECT NOMEID, NOME, PRONTUARIO, CIDADE, BAIRRO, DNASCIMENTO FROM CADASTRO "
                                      "WHERE NOMEID = :NOMEID");
    master.keyFields = {QStringLiteral("NOMEID")};
    master.keyScheme = KeyScheme::ProvisionalGenerator;
    master.generator = QStringLiteral("SEQ_CADASTRO_NOMEID");
    auto set = std::make_unique<RecordSet>(&db, master, parent);
    set->setObjectName(QStringLiteral("cdsCliente"));

    Provider c2;
    c2.table = QStringLiteral("CADASTRO2");
    c2.selectSql = QStringLiteral("SELECT NOMEID, NIT, PROTEGECADASTRO FROM CADASTRO2 WHERE NOMEID = :NOMEID");
    c2.keyFields = {QStringLiteral("NOMEID")};
    // The last argument names the fields linking the nested set to the master; CADASTRO2 has no
    // onNewRecord hook, yet its new rows receive the master's NOMEID through this link.
    set->addNested(QStringLiteral("CADASTRO2"), c2, {QStringLiteral("NOMEID")});

    Provider vac;
    vac.table = QStringLiteral("VACINAS");
    vac.selectSql =
        QStringLiteral("SELECT VACINAID, NOMEID, VACINA, DATA, APLICADA FROM VACINAS WHERE NOMEID = :NOMEID");
    vac.keyFields = {QStringLiteral("VACINAID")};
    vac.keyScheme = KeyScheme::ProvisionalGenerator;
    vac.generator = QStringLiteral("GEN_VACINAS_ID");
    RecordSet* vacinas = set->addNested(QStringLiteral("VACINAS"), vac, {QStringLiteral("NOMEID")});
    // Each new vaccination gets the next provisional key and APLICADA = 'Y' before the caller
    // fills in anything else.
    vacinas->onNewRecord = [](RecordSet& s) {
        s.setValue(QStringLiteral("VACINAID"), s.nextProvisionalKey());
        s.setValue(QStringLiteral("APLICADA"), QStringLiteral("Y"));
    };
    // The master's hook gives NOMEID the next provisional key, so the first two appends read -1
    // and -2.
    set->onNewRecord = [](RecordSet& s) { s.setValue(QStringLiteral("NOMEID"), s.nextProvisionalKey()); };
    return set;
}

// A failed query gives -1 rather than 0, so a broken query cannot pass as an empty table.
int countRows(Database& db, const QString& sql, const QVariantList& values = {})
{
    auto v = db.scalar(sql, values);
    return v ? v.value().toInt() : -1;
}

// Transactions the server holds open for the attachment of `db`, as a second connection sees them.
int openTransactions(Database& db, Database& observer)
{
    // CURRENT_CONNECTION is the attachment id of `db`; the count is made from the observer
    // connection, so the counting query's own transaction does not belong to that attachment.
    auto id = db.scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    if (!id)
        return -1;
    return countRows(observer, QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = ?"),
                     {id.value()});
}

QString errorText(const Status& st)
{
    // Empty when the status is ok, so it can be handed to QVERIFY2 whatever the outcome.
    return st.ok() ? QString() : st.error().text();
}

} // namespace

class RecordSetTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A fresh test database and connection per test function, so rows inserted by one test never
    // reach another.
    void init()
    {
        m_testDb = std::make_unique<TestDatabase>();
        QVERIFY2(m_testDb->isValid(), qPrintable(m_testDb->error()));
        m_db = m_testDb->connect();
        QVERIFY2(m_db, qPrintable(m_testDb->error()));
    }
    void cleanup()
    {
        // The connection is dropped first, before the TestDatabase that created it.
        m_db.reset();
        m_testDb.reset();
    }

    void masterWithNestedSetsAppliedTogether()
    {
        auto set = makeWorkerSet(*m_db);
        // A null NOMEID makes `WHERE NOMEID = :NOMEID` match nothing, since SQL never compares
        // equal to null, so the set opens empty and ready for appends.
        set->setParam(QStringLiteral("NOMEID"), QVariant());
        QVERIFY(set->open());
        QCOMPARE(set->count(), 0);
        RecordSet* c2 = set->nested(QStringLiteral("CADASTRO2"));
        RecordSet* vac = set->nested(QStringLiteral("VACINAS"));

        const QStringList names = {QStringLiteral("ANA SOUZA"), QStringLiteral("JOÃO CONCEIÇÃO")};
        for (int i = 0; i < names.size(); ++i) {
            QVERIFY(set->append());
            // The first worker gets -1 and the second -2, from -(i + 1).
            QCOMPARE(set->value(QStringLiteral("NOMEID")).toInt(), -(i + 1));
            QVERIFY(set->setValue(QStringLiteral("NOME"), names[i]));
            QVERIFY(set->post());
            QVERIFY(c2->append());
            QCOMPARE(c2->value(QStringLiteral("NOMEID")).toInt(), -(i + 1));
            QVERIFY(c2->setValue(QStringLiteral("PROTEGECADASTRO"), QStringLiteral("Y")));
            QVERIFY(c2->post());
            // Two vaccinations per worker, four in all, each with a provisional VACINAID from the
            // nested set's own counter.
            for (int v = 0; v < 2; ++v) {
                QVERIFY(vac->append());
                QVERIFY(vac->setValue(QStringLiteral("VACINA"), QStringLiteral("TÉTANO %1").arg(v)));
                QVERIFY(vac->setValue(QStringLiteral("DATA"), QDate(2026, 1, 10 + v)));
                QVERIFY(vac->post());
            }
        }
        // The master's counter stands at the last key drawn, -2; applying must reset it to 0 and
        // give every row a generator key.
        QCOMPARE(set->provisionalCounter(), -2);
        QVERIFY(set->hasChanges());

        const Status st = set->applyUpdates();
        QVERIFY2(st.ok(), qPrintable(st.ok() ? QString() : st.error().text()));
        QCOMPARE(set->provisionalCounter(), 0);
        QCOMPARE(vac->provisionalCounter(), 0);
        QVERIFY(!set->hasChanges());

        // For each worker the database must hold the master row under its new positive key, one
        // CADASTRO2 row and two vaccinations with positive keys, all under that same key.
        for (int i = 0; i < names.size(); ++i) {
            QVERIFY(set->moveTo(i));
            const int key = set->value(QStringLiteral("NOMEID")).toInt();
            QVERIFY(key > 0);
            QCOMPARE(countRows(*m_db, QStringLiteral("SELECT COUNT(*) FROM CADASTRO WHERE NOMEID = ? AND NOME = ?"),
                               {key, names[i]}),
                     1);
            QCOMPARE(countRows(*m_db, QStringLiteral("SELECT COUNT(*) FROM CADASTRO2 WHERE NOMEID = ?"), {key}), 1);
            QCOMPARE(countRows(*m_db, QStringLiteral("SELECT COUNT(*) FROM VACINAS WHERE NOMEID = ? AND VACINAID > 0"),
                               {key}),
                     2);
            // The nested rows in memory follow the new key as well.
            QCOMPARE(c2->value(QStringLiteral("NOMEID")).toInt(), key);
            QVERIFY(vac->first());
            QCOMPARE(vac->value(QStringLiteral("NOMEID")).toInt(), key);
            QVERIFY(vac->value(QStringLiteral("VACINAID")).toInt() > 0);
        }
    }

    // Applying or discarding: when any row fails, the whole batch is left unwritten and the set
    // drops its pending changes.
    void failedApplyChangesNothingAndDiscards()
    {
        auto set = makeWorkerSet(*m_db);
        set->setParam(QStringLiteral("NOMEID"), QVariant());
        QVERIFY(set->open());
        QVERIFY(set->append());
        QVERIFY(set->setValue(QStringLiteral("NOME"), QStringLiteral("PRIMEIRO")));
        QVERIFY(set->post());
        QVERIFY(set->append());
        // Longer than the column: the database refuses the second row.
        QVERIFY(set->setValue(QStringLiteral("NOME"), QString(90, QLatin1Char('X'))));
        // Posting only caches the row; the length is checked by the database when the changes are
        // applied.
        QVERIFY(set->post());

        const int before = countRows(*m_db, QStringLiteral("SELECT COUNT(*) FROM CADASTRO"));
        const Status st = set->applyOrDiscard();
        QVERIFY(!st.ok());
        QVERIFY2(st.error().text().contains(QStringLiteral("truncation"), Qt::CaseInsensitive) ||
                     st.error().text().contains(QStringLiteral("overflow"), Qt::CaseInsensitive),
                 qPrintable(st.error().text()));
        // The first row, which was valid, is not written either, so both rows go in one
        // transaction that is rolled back.
        QCOMPARE(countRows(*m_db, QStringLiteral("SELECT COUNT(*) FROM CADASTRO")), before);
        // Discarding brings the set back to what the database returned, here no rows, and returns
        // its provisional counter to 0.
        QCOMPARE(set->count(), 0);
        QVERIFY(!set->hasChanges());
        QCOMPARE(set->provisionalCounter(), 0);
    }

    void applyWritesOnlyChangedColumns()
    {
        QVERIFY(m_db->exec(
            QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME, CIDADE, BAIRRO) VALUES (500, 'MARIA', 'X', 'Y')")));
        auto other = m_testDb->connect(QStringLiteral("QVX_SECOND"));
        QVERIFY(other);
        auto a = makeWorkerSet(*m_db);
        auto b = makeWorkerSet(*other);
        for (auto* s : {a.get(), b.get()}) {
            s->setParam(QStringLiteral("NOMEID"), 500);
            QVERIFY(s->open());
            QCOMPARE(s->count(), 1);
            QVERIFY(s->edit());
        }
        QVERIFY(a->setValue(QStringLiteral("CIDADE"), QStringLiteral("SÃO PAULO")));
        QVERIFY(b->setValue(QStringLiteral("BAIRRO"), QStringLiteral("SÉ")));
        QVERIFY(a->applyUpdates());
        QVERIFY(b->applyUpdates());
        auto q = m_db->exec(QStringLiteral("SELECT CIDADE, BAIRRO FROM CADASTRO WHERE NOMEID = 500"));
        QVERIFY(q && q.value().next());
        QCOMPARE(q.value().value(0).toString(), QStringLiteral("SÃO PAULO"));
        QCOMPARE(q.value().value(1).toString(), QStringLiteral("SÉ"));
    }

    void deletionAndChangePacket()
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (700, 'JOSE')")));
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO VACINAS (VACINAID, NOMEID, VACINA, DATA) VALUES (1, 700, 'FEBRE', '2026-01-02')")));
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO VACINAS (VACINAID, NOMEID, VACINA, DATA) VALUES (2, 700, 'GRIPE', '2026-01-03')")));
        auto set = makeWorkerSet(*m_db);
        QList<QPair<QString, QJsonObject>> logged;
        // Collects each table name and JSON change packet as the apply reports them.
        set->afterUpdateRecord = [&](const QString& t, const QJsonObject& p) { logged << qMakePair(t, p); };
        set->setParam(QStringLiteral("NOMEID"), 700);
        QVERIFY(set->open());
        RecordSet* vac = set->nested(QStringLiteral("VACINAS"));
        QCOMPARE(vac->count(), 2);
        // APLICADA is read back as "Y" without trailing spaces.
        QCOMPARE(vac->value(QStringLiteral("APLICADA")).toString(), QStringLiteral("Y")); // CHAR(1) without padding
        // Deletes the 'FEBRE' row, then edits the remaining 'GRIPE' row, so one apply carries a
        // deletion and a modification.
        QVERIFY(vac->locate(QStringLiteral("VACINA"), QStringLiteral("FEBRE")));
        QVERIFY(vac->remove());
        QVERIFY(vac->first());
        QVERIFY(vac->edit());
        QVERIFY(vac->setValue(QStringLiteral("VACINA"), QStringLiteral("GRIPE 2026")));
        QVERIFY(vac->post());
        QVERIFY(set->applyUpdates());

        QCOMPARE(countRows(*m_db, QStringLiteral("SELECT COUNT(*) FROM VACINAS WHERE NOMEID = 700")), 1);
        // Two rows written, each logged with the packet of the vaccination level.
        QCOMPARE(logged.size(), 2);
        QCOMPARE(logged[0].first, QStringLiteral("VACINAS"));
        // The packet's "rows" list the deleted row first, then the modified one with its
        // "original" values beside its new "values".
        const QJsonArray rows = logged[0].second.value(QStringLiteral("rows")).toArray();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].toObject().value(QStringLiteral("state")).toString(), QStringLiteral("deleted"));
        const QJsonObject modified = rows[1].toObject();
        QCOMPARE(modified.value(QStringLiteral("state")).toString(), QStringLiteral("modified"));
        QCOMPARE(modified.value(QStringLiteral("original")).toObject().value(QStringLiteral("VACINA")).toString(),
                 QStringLiteral("GRIPE"));
        QCOMPARE(modified.value(QStringLiteral("values")).toObject().value(QStringLiteral("VACINA")).toString(),
                 QStringLiteral("GRIPE 2026"));

        // Deleting the worker deletes its nested rows with it.
        QVERIFY(set->remove());
        QVERIFY(set->applyUpdates());
        QCOMPARE(countRows(*m_db, QStringLiteral("SELECT COUNT(*) FROM CADASTRO WHERE NOMEID = 700")), 0);
        QCOMPARE(countRows(*m_db, QStringLiteral("SELECT COUNT(*) FROM VACINAS WHERE NOMEID = 700")), 0);
    }

    // Text is checked at post against Windows-1252; the snowman has no place in that code page, so
    // post fails before anything reaches the database.
    void textOutsideWin1252RefusedAtPost()
    {
        auto set = makeWorkerSet(*m_db);
        set->setParam(QStringLiteral("NOMEID"), QVariant());
        QVERIFY(set->open());
        set->setFieldLabel(QStringLiteral("NOME"), QStringLiteral("Nome"));
        QVERIFY(set->append());
        QVERIFY(set->setValue(QStringLiteral("NOME"), QStringLiteral("BONECO ☃")));
        const Status st = set->post();
        QVERIFY(!st.ok());
        // The message names the field by the label set above, "Nome", not by the column name.
        QVERIFY(st.error().message.contains(QStringLiteral("O campo Nome")));
        // The refused row stays in edit so the user can correct it.
        QVERIFY(set->isEditing());
    }

    // A set that applies on post: what the database refuses comes back from post() with the
    // database's text, and the row stays in edit with what was typed (or, for apply or discard,
    // the set goes back to the database's rows); what it accepts leaves nothing pending.
    void applyOnPost_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        // Each row gives the ApplyOnPost mode, the name typed and whether the database refuses it;
        // 90 characters is longer than the NOME column.
        QTest::newRow("accepted") << int(ApplyOnPost::KeepOnRefusal) << "ANA SOUZA" << false;
        QTest::newRow("refused, kept in edit")
            << int(ApplyOnPost::KeepOnRefusal) << QString(90, QLatin1Char('X')) << true;
        QTest::newRow("refused, discarded")
            << int(ApplyOnPost::DiscardOnRefusal) << QString(90, QLatin1Char('X')) << true;
    }
    void applyOnPost()
    {
        QFETCH(int, mode);
        QFETCH(QString, name);
        QFETCH(bool, refused);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME, CIDADE) VALUES (500, 'MARIA', 'X')")));
        auto set = makeWorkerSet(*m_db);
        // Posting the master now applies its edit and the pending nested CADASTRO2 row in one
        // step.
        set->setApplyOnPost(static_cast<ApplyOnPost>(mode));
        set->setParam(QStringLiteral("NOMEID"), 500);
        QVERIFY(set->open());
        QVERIFY(set->edit());
        QVERIFY(set->setValue(QStringLiteral("CIDADE"), QStringLiteral("SÃO PAULO")));
        QVERIFY(set->setValue(QStringLiteral("NOME"), name));
        RecordSet* c2 = set->nested(QStringLiteral("CADASTRO2"));
        QVERIFY(c2->append());
        QVERIFY(c2->setValue(QStringLiteral("NIT"), QStringLiteral("123")));
        QVERIFY(c2->post());

        const Status st = set->post();
        QCOMPARE(st.ok(), !refused);
        // NOME || CIDADE joins both columns, so one value shows whether either change was written:
        // "MARIAX" means neither was.
        const QString stored =
            m_db->scalar(QStringLiteral("SELECT NOME || CIDADE FROM CADASTRO WHERE NOMEID = 500")).value().toString();
        const int details = countRows(*m_db, QStringLiteral("SELECT COUNT(*) FROM CADASTRO2 WHERE NOMEID = 500"));
        if (!refused) {
            QCOMPARE(stored, name + QStringLiteral("SÃO PAULO"));
            QCOMPARE(details, 1);
            QCOMPARE(set->state(), RecordSet::State::Browse);
            QVERIFY(!set->hasChanges());
            return;
        }
        QVERIFY2(st.error().detail.contains(QStringLiteral("truncation"), Qt::CaseInsensitive) ||
                     st.error().detail.contains(QStringLiteral("overflow"), Qt::CaseInsensitive),
                 qPrintable(st.error().text()));
        // The message is derived from the detail alone by DatabaseError::make, while the
        // database's own text stays in detail.
        QCOMPARE(st.error().message, DatabaseError::make(st.error().detail).message); // Portuguese, detail apart
        // A refusal writes nothing: the master keeps its original values and the nested row is not
        // inserted either.
        QCOMPARE(stored, QStringLiteral("MARIAX"));
        QCOMPARE(details, 0);
        if (mode == int(ApplyOnPost::KeepOnRefusal)) {
            // KeepOnRefusal leaves the row in edit with the typed values and keeps the nested row
            // pending.
            QCOMPARE(set->state(), RecordSet::State::Edit);
            QCOMPARE(set->text(QStringLiteral("NOME")), name);
            QCOMPARE(set->text(QStringLiteral("CIDADE")), QStringLiteral("SÃO PAULO"));
            QCOMPARE(c2->count(), 1);
            // Corrected, the same post goes through.
            QVERIFY(set->setValue(QStringLiteral("NOME"), QStringLiteral("MARIA JOSÉ")));
            QVERIFY2(set->post().ok(), "corrected post");
            QVERIFY(!set->hasChanges());
            QCOMPARE(countRows(*m_db, QStringLiteral("SELECT COUNT(*) FROM CADASTRO2 WHERE NOMEID = 500")), 1);
        } else {
            // DiscardOnRefusal returns to the database's rows: the original NOME shows again and
            // the nested row is dropped.
            QCOMPARE(set->state(), RecordSet::State::Browse);
            QCOMPARE(set->text(QStringLiteral("NOME")), QStringLiteral("MARIA"));
            QCOMPARE(c2->count(), 0);
            QVERIFY(!set->hasChanges());
        }
    }

    // A commit the database refuses (here a trigger on commit raising an exception) is rolled
    // back: the server holds no transaction of the connection any more, nothing is written,
    // and the record set is as it was, every change still pending.
    void refusedCommitIsRolledBack_data()
    {
        // The same refusal is tried through RecordSet::applyUpdates and through the connection's
        // own begin, insert and commit.
        QTest::addColumn<bool>("throughRecordSet");
        QTest::newRow("record set apply") << true;
        QTest::newRow("transaction of the driver") << false;
    }
    void refusedCommitIsRolledBack()
    {
        QFETCH(bool, throughRecordSet);
        // DDL goes through execDirect; the trigger runs at every commit and raises E_RECUSA while
        // a row named 'RECUSA NO COMMIT' exists.
        QVERIFY(m_db->execDirect(QStringLiteral("CREATE EXCEPTION E_RECUSA 'Recusado no commit'")));
        QVERIFY(m_db->execDirect(QStringLiteral(
            "CREATE TRIGGER T_RECUSA ACTIVE ON TRANSACTION COMMIT AS BEGIN "
            "IF (EXISTS(SELECT 1 FROM CADASTRO WHERE NOME = 'RECUSA NO COMMIT')) THEN EXCEPTION E_RECUSA; END")));
        // The observer is a separate connection, so it sees only committed rows and can count the
        // transactions of m_db's attachment.
        auto observer = m_testDb->connect(QStringLiteral("QVX_OBSERVER"));
        QVERIFY(observer);
        const int before = countRows(*observer, QStringLiteral("SELECT COUNT(*) FROM CADASTRO"));

        Status st;
        std::unique_ptr<RecordSet> set;
        if (throughRecordSet) {
            set = makeWorkerSet(*m_db);
            set->setParam(QStringLiteral("NOMEID"), QVariant());
            QVERIFY(set->open());
            QVERIFY(set->append());
            QVERIFY(set->setValue(QStringLiteral("NOME"), QStringLiteral("RECUSA NO COMMIT")));
            QVERIFY(set->post());
            RecordSet* vac = set->nested(QStringLiteral("VACINAS"));
            QVERIFY(vac->append());
            QVERIFY(vac->setValue(QStringLiteral("VACINA"), QStringLiteral("FEBRE AMARELA")));
            QVERIFY(vac->setValue(QStringLiteral("DATA"), QDate(2026, 3, 1)));
            QVERIFY(vac->post());
            st = set->applyUpdates();
        } else {
            QVERIFY(m_db->beginTransaction());
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (900, 'RECUSA NO COMMIT')")));
            st = m_db->commit();
            // After a refused commit the connection is no longer in a transaction.
            QVERIFY(!m_db->inTransaction());
        }
        QVERIFY(!st.ok());
        QVERIFY2(st.error().detail.contains(QStringLiteral("Recusado no commit")), qPrintable(errorText(st)));
        // No transaction of m_db is left open on the server, so the refused commit was rolled back
        // rather than left pending.
        QCOMPARE(openTransactions(*m_db, *observer), 0);
        QCOMPARE(countRows(*observer, QStringLiteral("SELECT COUNT(*) FROM CADASTRO")), before);
        // The fresh test database has no vaccinations, so any nonzero count would be the nested
        // row from the refused apply.
        QCOMPARE(countRows(*observer, QStringLiteral("SELECT COUNT(*) FROM VACINAS")), 0);
        if (!throughRecordSet)
            return;
        QVERIFY(set->hasChanges());
        QCOMPARE(set->count(), 1);
        // Applying drew a generator key for the master, but after the refusal the row holds its
        // provisional key -1 again.
        QCOMPARE(set->value(QStringLiteral("NOMEID")).toInt(), -1); // the key drawn was given back
        QCOMPARE(set->nested(QStringLiteral("VACINAS"))->count(), 1);
        // Once the cause is gone the same changes are applied.
        QVERIFY(set->edit());
        QVERIFY(set->setValue(QStringLiteral("NOME"), QStringLiteral("ACEITO NO COMMIT")));
        QVERIFY(set->post());
        QVERIFY2(set->applyUpdates().ok(), "second apply");
        QCOMPARE(countRows(*observer, QStringLiteral("SELECT COUNT(*) FROM CADASTRO WHERE NOME = 'ACEITO NO COMMIT'")),
                 1);
        QCOMPARE(countRows(*observer, QStringLiteral("SELECT COUNT(*) FROM VACINAS")), 1);
    }

    // A row another workstation deleted, or holds locked, is refused with a message that names
    // it; nothing is written and the change stays pending.
    void rowChangedElsewhere_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("message");
        // Each message names the table, key field and key value of the row; the deleted case asks
        // to reopen, the locked case to retry.
        QTest::newRow("deleted") << true
                                 << "O registro de CADASTRO com NOMEID = 500 não existe mais: foi apagado em "
                                    "outra estação. Abra-o novamente para continuar.";
        QTest::newRow("locked") << false
                                << "O registro de CADASTRO com NOMEID = 500 está sendo alterado em outra "
                                   "estação. Tente gravar de novo em instantes.";
    }
    void rowChangedElsewhere()
    {
        QFETCH(bool, deleted);
        QFETCH(QString, message);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (500, 'MARIA')")));
        auto other = m_testDb->connect(QStringLiteral("QVX_OTHER"));
        QVERIFY(other);
        auto set = makeWorkerSet(*m_db);
        set->setParam(QStringLiteral("NOMEID"), 500);
        QVERIFY(set->open());
        QVERIFY(set->edit());
        QVERIFY(set->setValue(QStringLiteral("BAIRRO"), QStringLiteral("SÉ")));
        QVERIFY(set->post());
        if (deleted) {
            QVERIFY(other->exec(QStringLiteral("DELETE FROM CADASTRO WHERE NOMEID = 500")));
        } else {
            // The other connection holds an open transaction with an uncommitted update of the
            // same row, so m_db's update waits on its lock.
            QVERIFY(other->beginTransaction());
            QVERIFY(other->exec(QStringLiteral("UPDATE CADASTRO SET CIDADE = 'X' WHERE NOMEID = 500")));
            // A short lock timeout makes the apply give up on the lock instead of waiting for the
            // other transaction.
            m_db->setLockTimeout(1);
        }
        const Status st = set->applyUpdates();
        // Rolling back releases the other connection's lock after the apply has failed.
        if (!deleted)
            other->rollback();
        QVERIFY(!st.ok());
        QCOMPARE(st.error().message, message);
        // The refused change is still pending, with the value that was typed, so it can be applied
        // again later.
        QVERIFY(set->hasChanges());
        QCOMPARE(set->text(QStringLiteral("BAIRRO")), QStringLiteral("SÉ"));
    }

    // Detail rows that cannot be read are an error the caller gets: the detail set shows
    // nothing and takes no new row; once read on another master row it works again, and a
    // failure met while scrolling is signalled.
    void detailReadFailureSurfaces()
    {
        for (int id : {700, 701})
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (?, 'JOSE')"), {id}));
        for (int id : {700, 701})
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO VACINAS (VACINAID, NOMEID, VACINA, DATA) "
                                              "VALUES (?, ?, 'GRIPE', '2026-03-01')"),
                               {id, id}));
        Provider master;
        master.table = QStringLiteral("CADASTRO");
        // The master reads workers 700 and 701 in that order, so open lands on 700 first.
        master.selectSql = QStringLiteral("SELECT NOMEID, NOME FROM CADASTRO WHERE NOMEID >= :FROMID ORDER BY NOMEID");
        master.keyFields = {QStringLiteral("NOMEID")};
        RecordSet set(m_db.get(), master);
        Provider vac;
        vac.table = QStringLiteral("VACINAS");
        // The rows of worker 700 cannot be read: a division by zero while they are fetched.
        vac.selectSql = QStringLiteral(
            "SELECT VACINAID, NOMEID, VACINA FROM VACINAS WHERE NOMEID = :NOMEID AND 1 / (NOMEID - 700) <> 0");
        vac.keyFields = {QStringLiteral("VACINAID")};
        RecordSet* vacinas = set.addNested(QStringLiteral("VACINAS"), vac, {QStringLiteral("NOMEID")});
        QSignalSpy failures(&set, &RecordSet::failed);
        set.setParam(QStringLiteral("FROMID"), 700);

        // open reads the master and then the detail of its first row; the detail error comes back
        // from open.
        const Status opened = set.open();
        QVERIFY(!opened.ok());
        QVERIFY2(opened.error().detail.contains(QStringLiteral("divide by zero"), Qt::CaseInsensitive),
                 qPrintable(errorText(opened)));
        // The master rows are still read and usable even though the detail failed.
        QCOMPARE(set.count(), 2);
        QVERIFY(!vacinas->isActive());
        QVERIFY(!vacinas->readStatus().ok());
        // A detail set whose rows could not be read refuses new rows.
        QVERIFY(!vacinas->append().ok());
        QCOMPARE(failures.count(), 0); // returned by open(), not signalled

        // Moving to worker 701 reads its details again; they succeed and the detail set becomes
        // active.
        QVERIFY(set.next());
        QVERIFY(vacinas->isActive());
        QVERIFY(vacinas->readStatus().ok());
        QCOMPARE(vacinas->count(), 1);

        // Moving back to 700 fails again; this failure, met while scrolling, is emitted once
        // through failed carrying the same detail as readStatus.
        QVERIFY(set.prior());
        QVERIFY(!vacinas->isActive());
        QCOMPARE(failures.count(), 1);
        QCOMPARE(failures.first().first().value<Error>().detail, vacinas->readStatus().error().detail);
    }

    void saveAndLoadRoundTrip()
    {
        // A local set: fields are declared by hand and rows loaded with appendLoadedRow, with no
        // database behind it.
        RecordSet local;
        local.setFields({{QStringLiteral("ID"), QMetaType::Int},
                         {QStringLiteral("TEXTO"), QMetaType::QString},
                         {QStringLiteral("DATA"), QMetaType::QDate},
                         {QStringLiteral("HORA"), QMetaType::QDateTime},
                         {QStringLiteral("VALOR"), QMetaType::Double},
                         {QStringLiteral("FOTO"), QMetaType::QByteArray}});
        local.beginLocal();
        // The length is given explicitly because the bytes contain a zero, which would otherwise
        // end the data at the first byte.
        const QByteArray blob("\x00\x01\xFF\xD8 jpeg", 9);
        // Milliseconds in the time check that the file keeps sub-second precision.
        const QDateTime when(QDate(2026, 12, 14), QTime(9, 30, 15, 250));
        local.appendLoadedRow({1, QStringLiteral("AÇÃO Ç € “x”"), QDate(1970, 1, 1), when, 12.5, blob});
        // A row of nulls checks that null stays null after loading instead of becoming an empty
        // value of the column's type.
        local.appendLoadedRow({2, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Teste.cds"));
        QVERIFY(local.saveToFile(file));

        RecordSet loaded;
        QVERIFY(loaded.loadFromFile(file));
        QCOMPARE(loaded.fields().size(), 6);
        QCOMPARE(loaded.count(), 2);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 6; ++c) {
                const QVariant a = local.valueAt(r, c);
                const QVariant b = loaded.valueAt(r, c);
                // Nulls must match; non-null values must also keep their type, so a date does not
                // come back as a string.
                QCOMPARE(b.isNull(), a.isNull());
                if (!a.isNull()) {
                    QCOMPARE(b.typeId(), a.typeId());
                    QCOMPARE(b, a);
                }
            }
        // Loading a file that does not exist fails.
        QVERIFY(!loaded.loadFromFile(dir.filePath(QStringLiteral("nada.cds"))));
    }

    void filterOrderAndSecondCursor()
    {
        RecordSet local;
        local.setFields({{QStringLiteral("ID"), QMetaType::Int}, {QStringLiteral("EMISSOR"), QMetaType::QString}});
        local.beginLocal();
        local.appendLoadedRow({1, QStringLiteral("SSP-SP")});
        local.appendLoadedRow({2, QStringLiteral("DRT-SP")});
        local.appendLoadedRow({3, QStringLiteral("DRT-ÁGUA")});
        local.appendLoadedRow({4, QStringLiteral("DRT-AB")});
        // The clone reads the same rows through its own cursor; the filter and order set on
        // `local` below do not apply to it.
        RecordSet* all = local.cloneCursor(&local);
        // Keeps the rows whose EMISSOR starts with "DRT-", which drops row 1 ("SSP-SP").
        local.setFilter([](const RowValues& r) {
            return r.value(QStringLiteral("EMISSOR")).toString().startsWith(QStringLiteral("DRT-"));
        });
        QCOMPARE(local.count(), 3);
        QCOMPARE(all->count(), 4);
        local.setOrder({QStringLiteral("EMISSOR")});
        QStringList seen;
        for (int i = 0; i < local.count(); ++i)
            seen << local.valueAt(i, 1).toString();
        // "DRT-ÁGUA" sorts between "DRT-AB" and "DRT-SP"; by plain code point Á would sort after
        // S, so the ordering is not a raw character comparison.
        QCOMPARE(seen, (QStringList{"DRT-AB", "DRT-ÁGUA", "DRT-SP"}));
        // The second list marks ID as descending, so the first row is ID 4.
        local.setOrder({QStringLiteral("ID")}, {true});
        QVERIFY(local.first());
        QCOMPARE(local.value(QStringLiteral("ID")).toInt(), 4);
        // The clone's last row is also 4, but because it keeps insertion order; sharing the
        // descending order would have made it 1.
        QVERIFY(all->last());
        QCOMPARE(all->value(QStringLiteral("ID")).toInt(), 4);
        QVERIFY(local.locate(QStringLiteral("ID"), 2));
        // ID 1 exists in the rows but is hidden by the filter, so locate does not find it.
        QVERIFY(!local.locate(QStringLiteral("ID"), 1)); // filtered out
        local.clearFilter();
        QCOMPARE(local.count(), 4);
    }

    void modelFollowsTheSet()
    {
        RecordSet local;
        local.setFields({{QStringLiteral("SIGLA"), QMetaType::QString}, {QStringLiteral("NOME"), QMetaType::QString}});
        local.setFieldLabel(QStringLiteral("NOME"), QStringLiteral("Estado"));
        local.beginLocal();
        local.appendLoadedRow({QStringLiteral("SP"), QStringLiteral("São Paulo")});
        // The model shows only the NOME column, so column 0 is NOME and its header is the field's
        // label.
        RecordSetModel model(&local, {QStringLiteral("NOME")});
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Estado"));
        // Editing through the model puts the set itself into edit, and the model then shows the
        // new value.
        QVERIFY(model.setData(model.index(0, 0), QStringLiteral("SÃO PAULO")));
        QCOMPARE(local.state(), RecordSet::State::Edit);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("SÃO PAULO"));
    }

private:
    // A new test database each test, created in init and destroyed in cleanup.
    std::unique_ptr<TestDatabase> m_testDb;
    // The main connection to m_testDb, released in cleanup before m_testDb.
    std::unique_ptr<Database> m_db;
};

QTEST_GUILESS_MAIN(RecordSetTest)
#include "RecordSetTest.moc"
