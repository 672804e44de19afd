/*
 * Tests EnvelopeLoader::load, which gathers an envelope's data from the database and the session.
 * initTestCase fills the shared test database once with two coordinators, one worker, two
 * companies, two jobs and a JPEG picture. It also fixes the clock so the envelope date can be
 * checked. The tests then only change session fields and the worker key.
 */
#include "registry/EnvelopeLoader.h"

#include "support/TestContext.h"

#include <QBuffer>
#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

namespace {

// The worker's key. The loaded record number is expected to be this key as text.
constexpr int kWorker = 501;

// Turns UTF-8 literals into QString so accented names compare equal.
QString sv(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The envelope's data: the session's coordinator as sender (not the first one by key), the
// company of the worker's most recent job and his picture.
class EnvelopeLoaderTest : public QObject
{
    Q_OBJECT
private:
    // Built once per test object, so rows inserted in initTestCase are seen by every test.
    TestContext m_t;

    bool run(const QString& sql, const QVariantList& values = {}) { return m_t.run(sql, values); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_t.isValid(), qPrintable(m_t.error()));
        // The loaded date must be the day of this fixed clock, 2025-03-12.
        m_t.fixClock(QDateTime(QDate(2025, 3, 12), QTime(10, 0)));
        // Coordinator 1 exists so that a loader taking the first coordinator by key would give the
        // wrong sender.
        QVERIFY(run(QStringLiteral("INSERT INTO COORDENADOR (COORDENADORID, NOME, ENDERECO, CIDADE, FONE) "
                                   "VALUES (1, 'Dr. Primeiro', 'Rua Um', 'Jundiaí', '1111')")));
        QVERIFY(run(QStringLiteral("INSERT INTO COORDENADOR (COORDENADORID, NOME, ENDERECO, BAIRRO, CEP, CIDADE, "
                                   "ESTADO, FONE, FONE1) VALUES (2, 'Dra. Ana', ?, 'Centro', '13015-001', "
                                   "'Campinas', 'SP', '(19) 3232-0000', '(19) 3232-0001')"),
                    {sv("Rua Barão de Jaguara, 1000")}));
        QVERIFY(
            run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (?, ?)"), {kWorker, sv("JOSÉ DA SILVA")}));
        QVERIFY(run(QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (510, 'Antiga')")));
        QVERIFY(run(QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (511, ?)"), {sv("Aço Forte")}));
        // The job with the lower key 520 is the newer admission. Picking by key order would give
        // "Antiga", not "Aço Forte".
        QVERIFY(run(QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID, ADMISSAO, TRABALHO_APAGADO) "
                                   "VALUES (520, ?, 511, ?, 'N')"),
                    {kWorker, QDate(2022, 5, 2)}));
        QVERIFY(run(QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID, ADMISSAO, TRABALHO_APAGADO) "
                                   "VALUES (521, ?, 510, ?, 'N')"),
                    {kWorker, QDate(2015, 1, 5)}));
        QImage picture(30, 40, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(picture.save(&buffer, "JPG"));
        // The picture is stored as JPEG bytes and must come back decoded at 30 × 40.
        QVERIFY(run(QStringLiteral("INSERT INTO IMG (NOMEID, IMG) VALUES (?, ?)"), {kWorker, jpeg}));
    }

    void readsTheSessionsCoordinatorAndTheCurrentJob()
    {
        // The coordinator is chosen by its key as text. The title and e-mail come from the
        // session, not the table, and the title is upper-cased.
        m_t.context.session.L_CoordenadorID = QStringLiteral("2");
        m_t.context.session.L_CoordenadorFirma = sv("Clínica São João");
        m_t.context.session.l_CoordenadorEmail = QStringLiteral("contato@clinica.com.br");
        auto data = EnvelopeLoader::load(m_t.context, kWorker);
        QVERIFY2(data.ok(), qPrintable(data.ok() ? QString() : data.error().text()));
        const EnvelopeData& d = data.value();
        QCOMPARE(d.title, sv("CLÍNICA SÃO JOÃO"));
        QCOMPARE(d.sender.address, sv("Rua Barão de Jaguara, 1000"));
        QCOMPARE(d.sender.city, QStringLiteral("Campinas"));
        QCOMPARE(d.sender.phone2, QStringLiteral("(19) 3232-0001"));
        QCOMPARE(d.sender.email, QStringLiteral("contato@clinica.com.br"));
        QCOMPARE(d.workerName, sv("JOSÉ DA SILVA"));
        QCOMPARE(d.recordNumber, QString::number(kWorker));
        QCOMPARE(d.companyName, sv("Aço Forte"));
        QCOMPARE(d.photo.size(), QSize(30, 40));
        QCOMPARE(d.date, QDate(2025, 3, 12));
        QVERIFY(!d.examWindowOpen);

        // Without a coordinator chosen the sender lines stay empty.
        m_t.context.session.L_CoordenadorID.clear();
        // Loading still succeeds without a chosen coordinator.
        auto none = EnvelopeLoader::load(m_t.context, kWorker);
        QVERIFY(none.ok());
        QVERIFY(none.value().sender.address.isEmpty());
    }

    void unknownWorker()
    {
        auto data = EnvelopeLoader::load(m_t.context, 999);
        QVERIFY(!data.ok());
        // The message is kNoWorker filled in with the unknown key.
        QCOMPARE(data.error().message, EnvelopeLoader::kNoWorker.arg(999));
    }
};

QTEST_GUILESS_MAIN(EnvelopeLoaderTest)
#include "EnvelopeLoaderTest.moc"
