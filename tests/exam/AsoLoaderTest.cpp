/*
 * Tests AsoLoader::load against a test database filled once in initTestCase with a worker,
 * company, sector, function, two exam kinds, a job, a periodic exam, lab results, conducts and an
 * RTF evaluation. Before each test init rewrites the evaluation row with an annual return and an
 * empty return date, so the loader's completion runs afresh. The cases check the fields read, that
 * the completed date is saved and later read instead of recomputed, that a refused save returns
 * the database's text with nothing saved, and the refusals for a missing exam, a missing
 * conclusion and a type without a certificate.
 */
#include "exam/AsoLoader.h"

#include "printing/ScreenTextMap.h"
#include "support/TestContext.h"

#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

namespace {

// Fixed keys tying the fixture rows together; kExam 830 also appears literally in one refusal row.
constexpr int kWorker = 801;
constexpr int kCompany = 810;
constexpr int kJob = 820;
constexpr int kExam = 830;
constexpr int kAudiometry = 9801;
constexpr int kGlucose = 9802;

// Turns UTF-8 literals with accents into QString for inserts and comparisons.
QString sv(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The certificate's data are read with the exam, and an empty next-exam date is completed
// and saved here, once, before any drawing.
class AsoLoaderTest : public QObject
{
    Q_OBJECT
private:
    TestContext m_t;

    bool run(const QString& sql, const QVariantList& values = {}) { return m_t.run(sql, values); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_t.isValid(), qPrintable(m_t.error()));
        // The clock is fixed at 12/03/2025: with a birth date of 13/03/1980 the birthday is one
        // day away, so the age is 44 and not 45.
        m_t.fixClock(QDateTime(QDate(2025, 3, 12), QTime(10, 0)));
        QVERIFY(run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME, DNASCIMENTO, SANGUE) VALUES (?, ?, ?, 'O+')"),
                    {kWorker, sv("JOSÉ DA SILVA"), QDate(1980, 3, 13)}));
        QVERIFY(run(QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (?, ?)"), {kCompany, sv("Aço Forte")}));
        QVERIFY(run(QStringLiteral("INSERT INTO SETOR (SETORID, FIRMAID, SETOR) VALUES (811, ?, ?)"),
                    {kCompany, sv("Caldeiraria")}));
        QVERIFY(run(QStringLiteral("INSERT INTO FUNCAO (FUNCAOID, SETORID, FUNCAO) VALUES (812, 811, ?)"),
                    {sv("Soldador")}));
        QVERIFY(run(QStringLiteral("INSERT INTO EXAME (EXAMEID, EXAME, BOTAO) VALUES (?, 'AUDIOMETRIA', 1)"),
                    {kAudiometry}));
        QVERIFY(run(QStringLiteral("INSERT INTO EXAME (EXAMEID, EXAME, BOTAO) VALUES (?, 'GLICEMIA', 2)"), {kGlucose}));
        QVERIFY(run(QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID, TRABALHO_APAGADO) "
                                   "VALUES (?, ?, ?, 'N')"),
                    {kJob, kWorker, kCompany}));
        QVERIFY(run(QStringLiteral("INSERT INTO FUNCAOANT (FUNCAOANTID, TRABALHOID, SETORID, FUNCAOID, DINICIO) "
                                   "VALUES (813, ?, 811, 812, ?)"),
                    {kJob, QDate(2020, 1, 1)}));
        QVERIFY(run(QStringLiteral("INSERT INTO EMO (EMOID, TRABALHOID, DATA, TIPO, EMO_APAGADO) "
                                   "VALUES (?, ?, ?, 'Per', 'N')"),
                    {kExam, kJob, QDate(2025, 3, 10)}));
        // The audiometry is marked 'S' and the glucose 'N'; only the 'S' one is expected among the
        // procedures.
        QVERIFY(run(QStringLiteral("INSERT INTO LAB2 (EXAMEID, EMOID, TIPOEXID, DATA, GRAVIDADE) VALUES "
                                   "(1, ?, ?, ?, 'S')"),
                    {kExam, kAudiometry, QDate(2025, 3, 10)}));
        QVERIFY(run(QStringLiteral("INSERT INTO LAB2 (EXAMEID, EMOID, TIPOEXID, DATA, GRAVIDADE) VALUES "
                                   "(2, ?, ?, ?, 'N')"),
                    {kExam, kGlucose, QDate(2025, 3, 10)}));
        // CB3 and CB8 set to 'Y' are expected as jobConducts[3] and [8], and CB36 'S' as
        // examConducts[1].
        QVERIFY(run(QStringLiteral("INSERT INTO CONDUTAS (TRABALHOID, CB3, CB8) VALUES (?, 'Y', 'Y')"), {kJob}));
        QVERIFY(run(QStringLiteral("INSERT INTO CONDUTAS24 (EMOID, CB36) VALUES (?, 'S')"), {kExam}));
        QVERIFY(run(QStringLiteral("INSERT INTO AVALIATEXTO (EMOID, TEXTO) VALUES (?, ?)"),
                    {kExam, sv("{\\rtf1 Sem altera\\'e7\\'f5es.\\par}")}));
    }

    // DATARETORNO is NULL at the start of each test, so load must compute and save a return date.
    void init()
    {
        QVERIFY(run(QStringLiteral("DELETE FROM AVALIACAO")));
        QVERIFY(run(QStringLiteral("INSERT INTO AVALIACAO (EMOID, AVALIACAO, RETORNO, DATARETORNO, CONDICAO) "
                                   "VALUES (?, ?, 'Anual', NULL, 'Normal')"),
                    {kExam, sv("Apto para a função")}));
    }

    void readsAndCompletesTheReturnDateOnce()
    {
        ScreenTextMap screens;
        // Screen texts 33 and 205 are expected as the first job caption and the second exam
        // caption.
        screens.set(33, ScreenField::Texto, QStringLiteral("Uso de protetor auricular"));
        screens.set(205, ScreenField::Texto, QStringLiteral("Retornar com exames"));
        auto data = AsoLoader::load(m_t.context, &screens, kExam);
        QVERIFY2(data.ok(), qPrintable(data.ok() ? QString() : data.error().text()));
        const AsoData& d = data.value();
        QCOMPARE(d.companyName, sv("Aço Forte"));
        QCOMPARE(d.sector, sv("Caldeiraria"));
        QCOMPARE(d.function, sv("Soldador"));
        QCOMPARE(d.recordNumber, QString::number(kWorker));
        QCOMPARE(d.ageText, QStringLiteral("44"));
        QCOMPARE(d.bloodType, QStringLiteral("O+"));
        QCOMPARE(d.procedures.size(), 1); // the exam marked 'N' is not printed
        QCOMPARE(d.procedures.first().name, QStringLiteral("AUDIOMETRIA"));
        QVERIFY(d.jobConducts[3]);
        QVERIFY(d.jobConducts[8]);
        QVERIFY(!d.jobConducts[1]);
        QVERIFY(d.examConducts[1]);
        QCOMPARE(d.jobCaptions.first(), QStringLiteral("Uso de protetor auricular"));
        QCOMPARE(d.examCaptions.at(1), QStringLiteral("Retornar com exames"));
        QVERIFY(d.evaluationText.startsWith(QStringLiteral("{\\rtf")));
        // Annual exam on 10/03/2025 gives 09/03/2026, and the same date must be written to
        // AVALIACAO.
        QCOMPARE(d.returnDate, QDate(2026, 3, 9));
        QCOMPARE(m_t.scalar(QStringLiteral("SELECT DATARETORNO FROM AVALIACAO WHERE EMOID = ?"), {kExam}).toDate(),
                 QDate(2026, 3, 9));

        // A date already there is read, never computed again.
        QVERIFY(
            run(QStringLiteral("UPDATE AVALIACAO SET DATARETORNO = ? WHERE EMOID = ?"), {QDate(2026, 1, 5), kExam}));
        auto again = AsoLoader::load(m_t.context, &screens, kExam);
        QVERIFY(again.ok());
        QCOMPARE(again.value().returnDate, QDate(2026, 1, 5));
    }

    // A trigger rejects every update of AVALIACAO, so load's save of the return date fails; the
    // trigger and exception are dropped before the asserts so later tests aren't blocked, and the
    // return date must stay NULL.
    void refusedSaveReturnsTheDatabaseText()
    {
        QVERIFY(
            m_t.db->execDirect(QStringLiteral("CREATE EXCEPTION E_ASO_TESTE 'Avaliação bloqueada para teste'")).ok());
        QVERIFY(m_t.db
                    ->execDirect(QStringLiteral("CREATE TRIGGER T_ASO_TESTE FOR AVALIACAO BEFORE UPDATE AS "
                                                "BEGIN EXCEPTION E_ASO_TESTE; END"))
                    .ok());
        auto data = AsoLoader::load(m_t.context, nullptr, kExam);
        QVERIFY(m_t.db->execDirect(QStringLiteral("DROP TRIGGER T_ASO_TESTE")).ok());
        QVERIFY(m_t.db->execDirect(QStringLiteral("DROP EXCEPTION E_ASO_TESTE")).ok());
        QVERIFY(!data.ok());
        QVERIFY2(data.error().text().contains(QStringLiteral("Avaliação bloqueada para teste")),
                 qPrintable(data.error().text()));
        QVERIFY(m_t.scalar(QStringLiteral("SELECT DATARETORNO FROM AVALIACAO WHERE EMOID = ?"), {kExam}).isNull());
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("exam");
        QTest::addColumn<QString>("message");
        // Each row may run a setup statement first, then expects load to fail with a message
        // starting with the given text.
        QTest::newRow("no such exam") << QString() << 999 << QStringLiteral("Exame não encontrado: 999.");
        QTest::newRow("no conclusion") << QStringLiteral("DELETE FROM AVALIACAO") << kExam << AsoLoader::kMissingData;
        QTest::newRow("a visit has no certificate")
            << QStringLiteral("UPDATE EMO SET TIPO = 'Con' WHERE EMOID = 830") << kExam << AsoLoader::kNoAso;
    }
    void refusals()
    {
        QFETCH(QString, setup);
        QFETCH(int, exam);
        QFETCH(QString, message);
        if (!setup.isEmpty())
            QVERIFY(run(setup));
        auto data = AsoLoader::load(m_t.context, nullptr, exam);
        // The exam type is reset to 'Per' whatever the row changed; AVALIACAO is restored by init.
        QVERIFY(run(QStringLiteral("UPDATE EMO SET TIPO = 'Per' WHERE EMOID = ?"), {kExam}));
        QVERIFY(!data.ok());
        QVERIFY2(data.error().text().startsWith(message), qPrintable(data.error().text()));
    }
};

// No widgets or fonts are used here, so no GUI application is needed.
QTEST_GUILESS_MAIN(AsoLoaderTest)
#include "AsoLoaderTest.moc"
