/*
 * Drives the patient window through its edit and save actions against a test database, with
 * scripted prompts recording every message shown and every answer given. init builds a new context
 * for each test with a fixed clock, inserts worker 3 (RITA, district CENTRO), opens the window on
 * that worker and enters edit mode. cleanup destroys the objects in reverse order of creation. One
 * test adds a CHECK constraint so the database refuses the save; the other kills the window's
 * database attachment, answers the prompt with a reconnect and then saves again.
 */
#include "core/AppContext.h"
#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/RecordSet.h"
#include "reference/LocalTables.h"
#include "registry/PatientRecord.h"
#include "registry/PatientWindow.h"
#include "support/ScriptedPrompts.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"
#include "ui/DatabaseErrorPrompt.h"

#include <QAction>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

// Saving a worker from the patient window: what the database refuses is shown once with the
// database's own text, and a lost connection loses nothing that was typed.
class PatientSaveTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_settingsDir;
    std::unique_ptr<TestContext> m_t;
    std::unique_ptr<LocalTables> m_tables;
    std::unique_ptr<PatientRecord> m_record;
    std::unique_ptr<PatientWindow> m_window;

    // Both helpers find children by object name, so they depend on the window naming its widgets
    // and actions exactly nameLineEdit, districtLineEdit, actEdita and actSalva.
    QLineEdit* edit(const char* name) { return m_window->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    void trigger(const char* action) { m_window->findChild<QAction*>(QString::fromLatin1(action))->trigger(); }
    // Focus, select all, then key clicks: the typed text replaces the field's whole content
    // instead of being appended, and it arrives as key events the way a user's typing does.
    void type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    // Reads one value straight from the database and trims surrounding spaces. A failed query
    // returns "error: " plus the database's text, which never equals an expected district, so the
    // QCOMPARE fails and shows the reason.
    QString stored(const QString& sql)
    {
        auto v = m_t->db->scalar(sql);
        return v ? v.value().toString().trimmed() : QStringLiteral("error: ") + v.error().text();
    }

private Q_SLOTS:
    // Points standard paths and user-scope QSettings at a temporary directory for the whole run,
    // so settings the window reads or writes stay out of the user's own.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_settingsDir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    }
    void init()
    {
        m_t = std::make_unique<TestContext>();
        // Each test gets its own TestContext, and it is checked as valid before anything uses it.
        QVERIFY2(m_t->isValid(), qPrintable(m_t->error()));
        // A fixed clock gives the same time on every run to any code that asks the context for the
        // current time.
        m_t->context.clock = [] { return QDateTime(QDate(2024, 6, 15), QTime(10, 0)); };
        QVERIFY(m_t->run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME, BAIRRO) VALUES (3, 'RITA', 'CENTRO')")));
        m_tables = std::make_unique<LocalTables>(m_t->context);
        m_record = std::make_unique<PatientRecord>(m_t->context);
        // The window keeps the record by reference, so m_record must outlive m_window; cleanup
        // respects this by resetting the window first.
        m_window = std::make_unique<PatientWindow>(m_t->context, *m_record, m_tables.get());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Loads worker 3, confirms the name shown, then triggers the edit action, so both tests
        // begin in edit mode on this row.
        m_window->showWorker(3);
        QCOMPARE(edit("nameLineEdit")->text(), QStringLiteral("RITA"));
        trigger("actEdita");
        QVERIFY(m_record->isEditing());
    }
    void cleanup()
    {
        // Reverse order of creation: the window goes before the record and tables it uses, and the
        // context goes last.
        m_window.reset();
        m_record.reset();
        m_tables.reset();
        m_t.reset();
    }

    // A refused save tells the database's reason once and goes back to what the database holds.
    void refusedSaveIsShownOnce()
    {
        // The CHECK is added straight to the table, so the new district 'PROIBIDO' is refused by
        // the database itself at save time.
        QVERIFY(m_t->db->execDirect(
            QStringLiteral("ALTER TABLE CADASTRO ADD CONSTRAINT CK_BAIRRO_TESTE CHECK (BAIRRO <> 'PROIBIDO')")));
        type(edit("districtLineEdit"), QStringLiteral("PROIBIDO"));
        trigger("actSalva");
        // The prompt text must begin with the message DatabaseError::make builds for a CHECK
        // violation and must still contain the constraint's name.
        QCOMPARE(m_t->prompts.asked().size(), 1);
        const QString shown = m_t->prompts.asked().first().text;
        QVERIFY2(shown.startsWith(DatabaseError::make(QStringLiteral("violates CHECK constraint")).message),
                 qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("CK_BAIRRO_TESTE")), qPrintable(shown));
        // After the refusal the record leaves edit mode and the field shows CENTRO again, which
        // matches what the last line reads from the table.
        QVERIFY(!m_record->isEditing());
        QCOMPARE(edit("districtLineEdit")->text(), QStringLiteral("CENTRO"));
        QCOMPARE(stored(QStringLiteral("SELECT BAIRRO FROM CADASTRO WHERE NOMEID = 3")), QStringLiteral("CENTRO"));
    }

    // The connection dies while a worker is being edited (a server restart): "Salvar" tells
    // the user and offers to reconnect; what was typed is still there and saves afterwards.
    void lostConnectionKeepsWhatWasTyped()
    {
        type(edit("districtLineEdit"), QStringLiteral("JARDIM DAS FLORES"));
        // A second connection deletes the window connection's row from MON$ATTACHMENTS, and the
        // server then closes that attachment. CURRENT_CONNECTION, read through m_t->db, supplies
        // the id to delete.
        auto killer = m_t->testDb.connect(QStringLiteral("QVX_KILLER"));
        QVERIFY(killer);
        const QVariant attachment =
            m_t->db->scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).value();
        QVERIFY(killer->exec(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"), {attachment}));

        // The answer is queued before the save: button 0 of the lost-connection prompt is the
        // reconnect button, as the button list checked below confirms.
        m_t->prompts.answerButton(0); // "Reconectar"
        trigger("actSalva");
        // Two prompts appear, first the lost-connection one with reconnect and Cancelar, then the
        // reconnected notice. The record is still in edit mode and the typed district is still in
        // the field.
        QCOMPARE(m_t->prompts.asked().size(), 2);
        const auto& lost = m_t->prompts.asked().at(0);
        QVERIFY2(lost.text.startsWith(DatabaseError::kConnectionLost), qPrintable(lost.text));
        QCOMPARE(lost.buttons, (QStringList{DatabaseErrorPrompt::kReconnect, QStringLiteral("Cancelar")}));
        QCOMPARE(m_t->prompts.asked().at(1).text, DatabaseErrorPrompt::kReconnected);
        QVERIFY(!m_t->db->connectionLost());
        QVERIFY(m_record->isEditing());
        QCOMPARE(edit("districtLineEdit")->text(), QStringLiteral("JARDIM DAS FLORES"));

        // Prompts are cleared so the second save can be checked to show none; if any appear, their
        // texts are printed with the failure.
        m_t->prompts.clear();
        trigger("actSalva");
        QVERIFY2(m_t->prompts.asked().isEmpty(), qPrintable(m_t->prompts.texts().join(QLatin1Char('\n'))));
        QVERIFY(!m_record->isEditing());
        QCOMPARE(stored(QStringLiteral("SELECT BAIRRO FROM CADASTRO WHERE NOMEID = 3")),
                 QStringLiteral("JARDIM DAS FLORES"));
    }
};

QTEST_MAIN(PatientSaveTest)
#include "PatientSaveTest.moc"
