#include "companies/CoordinatorModule.h"
#include "companies/SecretBox.h"
#include "core/AppContext.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

namespace {

const QByteArray kIniText = "[DATABASE]\r\nCAMINHO=C:\\QUELVOMAX\\ARQUIVO\\QUELVOMAX.FDB\r\nUSUARIO=SYSDBA\r\n";

void writeIni(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kIniText);
}

} // namespace

class CoordinatorModuleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_testDb.isValid(), qPrintable(m_testDb.error()));
        m_db = m_testDb.connect();
        QVERIFY(m_db);
        QVERIFY(m_home.isValid());
        m_context = std::make_unique<AppContext>(HomePaths(m_home.path()), &m_prompts);
        m_context->database = m_db.get();
    }

    void init()
    {
        QFile::remove(m_context->paths.iniFile());
        writeIni(m_context->paths.iniFile());
        for (const char* table : {"EXAMINADOR", "AUDITORIA", "COORDENADOR"})
            QVERIFY(m_db->exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
    }

    // A coordinator and two examiners typed in before the first save go in one apply: the
    // coordinator's generated key reaches both examiners, and its audit row starts all 'N'.
    void coordinatorWithExaminersSavedTogether()
    {
        CoordinatorModule module(*m_context);
        QVERIFY(module.open());
        QVERIFY(module.appendCoordinator());
        RecordSet* c = module.coordinators();
        QVERIFY(c->value(QStringLiteral("COORDENADORID")).toInt() < 0);
        QVERIFY(c->setValue(QStringLiteral("NOME"), QStringLiteral("DR. ANTÔNIO COORDENADOR")));
        for (const QString& name : {QStringLiteral("DRA. BEATRIZ"), QStringLiteral("DR. CARLOS")}) {
            QVERIFY(module.appendExaminer());
            QVERIFY(module.examiners()->setValue(QStringLiteral("EXAMINADOR"), name));
        }
        QVERIFY(module.save());

        const int key = c->value(QStringLiteral("COORDENADORID")).toInt();
        QVERIFY(key > 0);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT GEN_ID(SEQ_COORDENADORID, 0) FROM RDB$DATABASE")).value().toInt(),
                 key);
        auto examiners =
            m_db->exec(QStringLiteral("SELECT EXAMINADORID, COORDENADORID FROM EXAMINADOR ORDER BY EXAMINADORID"));
        QVERIFY(examiners);
        int rows = 0;
        while (examiners.value().next()) {
            ++rows;
            QVERIFY(examiners.value().value(0).toInt() > 0);
            QCOMPARE(examiners.value().value(1).toInt(), key);
        }
        QCOMPARE(rows, 2);
        auto audit = m_db->exec(QStringLiteral("SELECT AGENDA, CADASTRO, TRABALHO, EMO FROM AUDITORIA "
                                               "WHERE COORDENADORID = ?"),
                                {key});
        QVERIFY(audit && audit.value().next());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(audit.value().value(i).toString().trimmed(), QStringLiteral("N")); // CHAR(1) comes back padded
        QVERIFY(!module.hasPendingChanges());
    }

    // A save the database refuses comes back with its message, nothing of it is written and
    // the pending coordinator is discarded (apply or discard).
    void refusedSaveIsReturnedAndDiscarded()
    {
        CoordinatorModule module(*m_context);
        QVERIFY(module.open());
        QVERIFY(module.appendCoordinator());
        QVERIFY(module.coordinators()->setValue(QStringLiteral("NOME"), QString(300, QLatin1Char('X'))));
        QVERIFY(module.appendExaminer());
        QVERIFY(module.examiners()->setValue(QStringLiteral("EXAMINADOR"), QStringLiteral("DR. CARLOS")));
        const Status st = module.save();
        QVERIFY(!st.ok());
        QVERIFY2(st.error().detail.contains(QStringLiteral("truncation"), Qt::CaseInsensitive) ||
                     st.error().detail.contains(QStringLiteral("overflow"), Qt::CaseInsensitive),
                 qPrintable(st.error().text()));
        QVERIFY(!module.isEditing());
        QVERIFY(!module.hasPendingChanges());
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM COORDENADOR")).value().toInt(), 0);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM EXAMINADOR")).value().toInt(), 0);
        QVERIFY(m_prompts.asked().isEmpty());
    }

    // The SMTP password column holds only the sealed text; the installation key in
    // Quelvo.ini opens it, another key does not.
    void smtpPasswordStoredSealed()
    {
        const QString clear = QStringLiteral("Senha-Ção 123");
        CoordinatorModule module(*m_context);
        QVERIFY(module.open());
        QVERIFY(module.appendCoordinator());
        QVERIFY(module.coordinators()->setValue(QStringLiteral("NOME"), QStringLiteral("DR. MAIL")));
        QVERIFY(module.setSmtpPassword(clear));
        QVERIFY(module.save());

        const QString stored = m_db->scalar(QStringLiteral("SELECT SENHASMTP FROM COORDENADOR")).value().toString();
        QVERIFY(SecretBox::isSealed(stored));
        QVERIFY(!stored.contains(clear));
        QVERIFY(!stored.contains(QStringLiteral("123")));

        // The key was added to Quelvo.ini without losing the database settings.
        QFile ini(m_context->paths.iniFile());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray iniText = ini.readAll();
        QVERIFY(iniText.startsWith(kIniText));
        QVERIFY(iniText.contains("[SEGURANCA]\r\nCHAVESMTP="));
        QCOMPARE(ini.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());

        auto opened = CoordinatorModule::openSmtpPassword(m_context->paths.iniFile(), stored);
        QVERIFY2(opened, qPrintable(opened ? QString() : opened.error().text()));
        QCOMPARE(opened.value(), clear);

        // Another installation's key: refused, never garbage.
        QTemporaryDir other;
        const QString otherIni = other.filePath(QStringLiteral("Quelvo.ini"));
        writeIni(otherIni);
        QVERIFY(SecretBox::writeKey(otherIni, SecretBox::generateKey()));
        QVERIFY(!CoordinatorModule::openSmtpPassword(otherIni, stored));
        // A workstation without the key is told so.
        writeIni(other.filePath(QStringLiteral("Sem.ini")));
        QVERIFY(!CoordinatorModule::openSmtpPassword(other.filePath(QStringLiteral("Sem.ini")), stored));

        // A second sealing of the same password differs (fresh nonce); an altered text is refused.
        const SecretBox box(SecretBox::readKey(m_context->paths.iniFile()).value());
        QVERIFY(box.seal(clear) != box.seal(clear));
        QString altered = stored;
        const qsizetype middle = altered.size() / 2;
        altered[middle] = altered[middle] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        QVERIFY(!box.open(altered));
        QCOMPARE(box.open(box.seal(QString())).value_or(QStringLiteral("x")), QString());
    }

    // A second workstation without the key, while a coordinator already holds a password
    // sealed with the first one's key: no new key is made (the first workstation would lose
    // the password) and the user is told to copy the key. With the key copied, both read it.
    void smtpKeyNotReplacedOnAnotherWorkstation()
    {
        const QString iniA = m_context->paths.iniFile();
        auto stored = [this] { return m_db->scalar(QStringLiteral("SELECT SENHASMTP FROM COORDENADOR")); };
        {
            CoordinatorModule moduleA(*m_context);
            QVERIFY(moduleA.open());
            QVERIFY(moduleA.appendCoordinator());
            QVERIFY(moduleA.coordinators()->setValue(QStringLiteral("NOME"), QStringLiteral("DR. MAIL")));
            QVERIFY(moduleA.setSmtpPassword(QStringLiteral("primeira")));
            QVERIFY(moduleA.save());
        }
        const QString sealedByA = stored().value().toString();
        const QByteArray keyA = SecretBox::readKey(iniA).value();

        QTemporaryDir homeB;
        AppContext b(HomePaths(homeB.path()), &m_prompts);
        b.database = m_db.get();
        writeIni(b.paths.iniFile());
        CoordinatorModule moduleB(b);
        QVERIFY(moduleB.open());
        const Status refused = moduleB.setSmtpPassword(QStringLiteral("segunda"));
        QVERIFY(!refused);
        QVERIFY2(refused.error().message.contains(QStringLiteral("Copie-a da estação")),
                 qPrintable(refused.error().text()));
        QCOMPARE(SecretBox::readKey(b.paths.iniFile()).value(), QByteArray());
        moduleB.cancel();
        QCOMPARE(stored().value().toString(), sealedByA);
        QCOMPARE(CoordinatorModule::openSmtpPassword(iniA, sealedByA).value(), QStringLiteral("primeira"));

        QVERIFY(SecretBox::writeKey(b.paths.iniFile(), keyA));
        QVERIFY(moduleB.setSmtpPassword(QStringLiteral("segunda")));
        QVERIFY(moduleB.save());
        QCOMPARE(CoordinatorModule::openSmtpPassword(iniA, stored().value().toString()).value(),
                 QStringLiteral("segunda"));
    }

    // Emptying the field clears the stored password; a password too long for the column is refused.
    void smtpPasswordClearedOrRefused()
    {
        CoordinatorModule module(*m_context);
        QVERIFY(module.open());
        QVERIFY(module.appendCoordinator());
        QVERIFY(module.setSmtpPassword(QStringLiteral("abc")));
        QVERIFY(module.hasSmtpPassword());
        QVERIFY(!module.setSmtpPassword(QString(CoordinatorModule::kMaxSmtpPasswordBytes + 1, QLatin1Char('x'))));
        QVERIFY(module.hasSmtpPassword());
        QVERIFY(module.setSmtpPassword(QString()));
        QVERIFY(!module.hasSmtpPassword());
        QVERIFY(module.save());
        QVERIFY(m_db->scalar(QStringLiteral("SELECT SENHASMTP FROM COORDENADOR")).value().isNull());
    }

private:
    TestDatabase m_testDb;
    std::unique_ptr<Database> m_db;
    QTemporaryDir m_home;
    ScriptedPrompts m_prompts;
    std::unique_ptr<AppContext> m_context;
};

QTEST_GUILESS_MAIN(CoordinatorModuleTest)
#include "CoordinatorModuleTest.moc"
