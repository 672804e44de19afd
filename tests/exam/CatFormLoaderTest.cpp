/*
 * Checks that CatFormLoader::load gathers the accident form's data from the tables, resolving
 * codes and issuers to their text, and that it refuses unknown or non-accident exams. One
 * TestContext serves every test function, so the rows seeded in initTestCase are shared by all of
 * them. readsTheFormsData adds the only CAT row and deletes it right after loading, which leaves
 * withoutAnAccidentRow with no CAT row whatever order the slots run in. The refusal cases are
 * data-driven and compare the exact message.
 */
#include "exam/CatFormLoader.h"

#include "support/TestContext.h"

#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

namespace {

// Two exams on the same job: kAccident is typed "Aci" and kPeriodic "Per", so the refusal case
// turns on the type alone.
constexpr int kWorker = 701;
constexpr int kCompany = 710;
constexpr int kJob = 720;
constexpr int kAccident = 730;
constexpr int kPeriodic = 731;

// Converts UTF-8 literals so accented text compares equal to what the loader returns.
QString sv(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The accident form's data: the employer's other data with its codes, the worker, the job's
// current function and the accident row, all read before drawing.
class CatFormLoaderTest : public QObject
{
    Q_OBJECT
private:
    // Built once with the test object and shared by every slot, so the seeded rows stay for the
    // whole run.
    TestContext m_t;

    bool run(const QString& sql, const QVariantList& values = {}) { return m_t.run(sql, values); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_t.isValid(), qPrintable(m_t.error()));
        // Fixing the clock makes the form's today field predictable; it is checked as 2025-03-12
        // at the end of readsTheFormsData.
        m_t.fixClock(QDateTime(QDate(2025, 3, 12), QTime(10, 0)));
        QVERIFY(run(QStringLiteral("INSERT INTO EMISSOR (EMISSORID, EMISSOR) VALUES (9701, 'DRT-SP')")));
        QVERIFY(run(QStringLiteral("INSERT INTO EMISSOR (EMISSORID, EMISSOR) VALUES (9702, 'SSP-SP')")));
        QVERIFY(run(QStringLiteral("INSERT INTO CENAE (CENAEID, CENAE, ATIVIDADE) VALUES (9703, '2599-3/99', 'X')")));
        QVERIFY(run(QStringLiteral("INSERT INTO QVXCBO (CBOID, CBO, TITULO) VALUES (9704, '7243-15', 'Soldador')")));
        QVERIFY(run(QStringLiteral("INSERT INTO CID10 (CIDID, CID, TEXTO) VALUES (9705, 'S62.3', ?)"),
                    {sv("Fratura de outros ossos do metacarpo")}));
        QVERIFY(
            run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME, SEXO, ESTCIVIL, DNASCIMENTO, CP, EMISSORCP, CI, "
                               "EMISSORCI, ENDERECO, CIDADE, ESTADO, FONE) VALUES (?, ?, 'Feminino', 'Solteiro', "
                               "?, '12345', 9701, '998877', 9702, ?, 'Campinas', 'SP', '(19) 9999-0000')"),
                {kWorker, sv("Maria Souza"), QDate(1990, 4, 2), sv("Rua A, 10")}));
        QVERIFY(run(QStringLiteral("INSERT INTO CADASTRO2 (NOMEID, NIT) VALUES (?, '12011122233')"), {kWorker}));
        QVERIFY(run(QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (?, ?)"), {kCompany, sv("Aço Forte")}));
        QVERIFY(run(QStringLiteral("INSERT INTO EMPRESA_DOIS (FIRMAID, TIPONUMERO, ENDERECO, MUNICIPIO, UF, CNAE, CBO) "
                                   "VALUES (?, '12.345.678/0001-95', ?, 'Sumaré', 'SP', 9703, 9704)"),
                    {kCompany, sv("Av. Industrial, 500")}));
        QVERIFY(
            run(QStringLiteral("INSERT INTO SETOR (SETORID, FIRMAID, SETOR) VALUES (711, ?, 'Prensas')"), {kCompany}));
        QVERIFY(run(QStringLiteral("INSERT INTO FUNCAO (FUNCAOID, SETORID, FUNCAO) VALUES (712, 711, 'Ajudante')")));
        QVERIFY(run(QStringLiteral("INSERT INTO FUNCAO (FUNCAOID, SETORID, FUNCAO) VALUES (713, 711, ?)"),
                    {sv("Operadora de prensa")}));
        QVERIFY(run(QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID, TRABALHO_APAGADO) "
                                   "VALUES (?, ?, ?, 'N')"),
                    {kJob, kWorker, kCompany}));
        // The later start date is inserted first and under the smaller key. Row 714 (function 713,
        // from 2023) must beat row 715 (function 712, from 2020), so a loader that picked the
        // highest key would return "Ajudante" and fail.
        QVERIFY(run(QStringLiteral("INSERT INTO FUNCAOANT (FUNCAOANTID, TRABALHOID, SETORID, FUNCAOID, DINICIO) "
                                   "VALUES (714, ?, 711, 713, ?)"),
                    {kJob, QDate(2023, 1, 2)}));
        QVERIFY(run(QStringLiteral("INSERT INTO FUNCAOANT (FUNCAOANTID, TRABALHOID, SETORID, FUNCAOID, DINICIO) "
                                   "VALUES (715, ?, 711, 712, ?)"),
                    {kJob, QDate(2020, 1, 2)}));
        // Both exams share job and date and differ only in TIPO.
        for (const auto& [id, type] : {std::pair{kAccident, "Aci"}, std::pair{kPeriodic, "Per"}})
            QVERIFY(run(QStringLiteral("INSERT INTO EMO (EMOID, TRABALHOID, DATA, TIPO, EMO_APAGADO) "
                                       "VALUES (?, ?, ?, ?, 'N')"),
                        {id, kJob, QDate(2025, 2, 3), QString::fromLatin1(type)}));
    }

    void readsTheFormsData()
    {
        // CIDID 9705 must come back as the code "S62.3", and the NULL DATA must come back as an
        // invalid catDate.
        QVERIFY(
            run(QStringLiteral("INSERT INTO CAT (EMOID, HOSPITAL, DATAAC, HORAAC, REGIME, AFASTAMENTO, CIDID, DATA) "
                               "VALUES (?, ?, ?, ?, ?, 'Sim', 9705, NULL)"),
                {kAccident, sv("HOSPITAL SÃO LUCAS"), QDate(2025, 2, 3), QTime(14, 30), sv("Não")}));
        auto data = CatFormLoader::load(m_t.context, kAccident);
        // The row is deleted before any check, because a failing QVERIFY returns early and would
        // otherwise leave the row for the next test.
        QVERIFY(run(QStringLiteral("DELETE FROM CAT")));
        // error() is only called when the result is not ok.
        QVERIFY2(data.ok(), qPrintable(data.ok() ? QString() : data.error().text()));
        const CatFormData& d = data.value();
        QCOMPARE(d.company.name, sv("Aço Forte"));
        QCOMPARE(d.company.taxNumber, QStringLiteral("12.345.678/0001-95"));
        QCOMPARE(d.company.town, sv("Sumaré"));
        QCOMPARE(d.company.activityCode, QStringLiteral("2599-3/99"));
        QCOMPARE(d.company.occupationCode, QStringLiteral("7243-15"));
        QCOMPARE(d.worker.sex, QStringLiteral("Feminino"));
        QCOMPARE(d.worker.workCardIssuer, QStringLiteral("DRT-SP"));
        QCOMPARE(d.worker.identityIssuer, QStringLiteral("SSP-SP"));
        QCOMPARE(d.worker.nit, QStringLiteral("12011122233"));
        QCOMPARE(d.worker.function, QStringLiteral("Operadora de prensa")); // the most recent row
        QVERIFY(d.accident.recorded);
        QCOMPARE(d.accident.time, QTime(14, 30));
        QCOMPARE(d.accident.internment, sv("Não"));
        QCOMPARE(d.accident.cidCode, QStringLiteral("S62.3"));
        QVERIFY(!d.accident.catDate.isValid());
        QCOMPARE(d.today, QDate(2025, 3, 12));
    }

    void withoutAnAccidentRow()
    {
        // No CAT row exists here, yet loading succeeds: recorded is false and the worker's data is
        // still filled in.
        auto data = CatFormLoader::load(m_t.context, kAccident);
        QVERIFY(data.ok());
        QVERIFY(!data.value().accident.recorded);
        QCOMPARE(data.value().worker.name, QStringLiteral("Maria Souza"));
    }

    void refusals_data()
    {
        QTest::addColumn<int>("exam");
        QTest::addColumn<QString>("message");
        // Exam 999 is absent from EMO; kNoExam is a format string that takes the requested id.
        QTest::newRow("no such exam") << 999 << CatFormLoader::kNoExam.arg(999);
        QTest::newRow("not an accident") << kPeriodic << CatFormLoader::kNotAnAccident;
    }
    void refusals()
    {
        QFETCH(int, exam);
        QFETCH(QString, message);
        auto data = CatFormLoader::load(m_t.context, exam);
        QVERIFY(!data.ok());
        QCOMPARE(data.error().message, message);
    }
};

// No widgets are involved, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(CatFormLoaderTest)
#include "CatFormLoaderTest.moc"
