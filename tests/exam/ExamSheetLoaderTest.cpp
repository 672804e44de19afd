/*
 * Checks that ExamSheetLoader gathers every part of an exam's sheet and that WorkerSheetLoader
 * picks a worker's job, all from rows written once in initTestCase. initTestCase fixes the clock,
 * fills the database with one worker, one company, two jobs, a fully filled exam (kExam) and a
 * bare one (kPlainExam), and gives captions to some screen numbers in m_screens. The test slots
 * only read, so they share that fixture in any order. readsTheWholeExam traces values from the
 * rows into ExamSheetData. anExamWithoutItsRows checks the empty defaults and the error for an
 * unknown exam, and workerSheetJob checks which job the worker sheet takes.
 */
#include "exam/ExamSheetLoader.h"
#include "exam/WorkerSheetLoader.h"

#include "printing/ScreenTextMap.h"
#include "support/TestContext.h"

#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

namespace {

// Keys of the fixture rows that the assertions refer back to; kOldJob and kJob are two jobs of the
// same worker at the same company, kJob admitted later.
constexpr int kWorker = 801;
constexpr int kCompany = 810;
constexpr int kOldJob = 819;
constexpr int kJob = 820;
constexpr int kExam = 830;
constexpr int kPlainExam = 831;

// Converts UTF-8 literals so that accented names compare equal to the text read back from the
// database.
QString sv(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The sheets' data are read with the exam: the audiometry with its report, audiometer and
// examiner, the lists in the exam window's order, the check boxes with their captions.
class ExamSheetLoaderTest : public QObject
{
    Q_OBJECT
private:
    // Database context, fixed clock and statement runner that every slot uses.
    TestContext m_t;
    // Captions by screen number, passed to the loader only in readsTheWholeExam; the other slots
    // pass nullptr and get the default captions.
    ScreenTextMap m_screens;

    // Returns false when the statement fails, so each fixture insert can be verified.
    bool run(const QString& sql, const QVariantList& values = {}) { return m_t.run(sql, values); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_t.isValid(), qPrintable(m_t.error()));
        // The fixed date sets the worker's age: born 1980-03-13, so on 2025-03-12 he is one day
        // short of 45 and the sheet shows 44. It also becomes the worker sheet's "today".
        m_t.fixClock(QDateTime(QDate(2025, 3, 12), QTime(10, 0)));
        // Each pair is a statement with its positional values, run in list order; a failing one
        // stops initTestCase and reports its SQL.
        const QList<QPair<QString, QVariantList>> fixture = {
            {QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME, PRONTUARIO, DNASCIMENTO, FUMA, QUANTO, CP) "
                            "VALUES (?, ?, '801', ?, 'Sim', '10', '12345671234')"),
             {kWorker, sv("JOSÉ DA SILVA"), QDate(1980, 3, 13)}},
            {QStringLiteral("INSERT INTO CADASTRO2 (NOMEID, NIT, USUARIO1) VALUES (?, '123', 'Turno B')"), {kWorker}},
            {QStringLiteral("INSERT INTO HPP (NOMEID, HPP, OBS) VALUES (?, 'Apendicectomia', 'Nada')"), {kWorker}},
            {QStringLiteral("INSERT INTO VACINAS (VACINAID, NOMEID, VACINA, DATA) VALUES (1, ?, 'Tétano', ?)"),
             {kWorker, QDate(2024, 5, 1)}},
            {QStringLiteral("INSERT INTO VACINAS (VACINAID, NOMEID, VACINA, DATA) VALUES (2, ?, 'Hepatite B', ?)"),
             {kWorker, QDate(2020, 1, 1)}},
            {QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (?, ?)"), {kCompany, sv("Aço Forte")}},
            {QStringLiteral("INSERT INTO SETOR (SETORID, FIRMAID, SETOR) VALUES (811, ?, 'Caldeiraria')"), {kCompany}},
            {QStringLiteral("INSERT INTO FUNCAO (FUNCAOID, SETORID, FUNCAO) VALUES (812, 811, 'Soldador')"), {}},
            {QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID, ADMISSAO, TRABALHO_APAGADO) "
                            "VALUES (?, ?, ?, ?, 'N')"),
             {kOldJob, kWorker, kCompany, QDate(2010, 1, 1)}},
            {QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID, ADMISSAO, TRABALHO_APAGADO) "
                            "VALUES (?, ?, ?, ?, 'N')"),
             {kJob, kWorker, kCompany, QDate(2020, 1, 1)}},
            {QStringLiteral("INSERT INTO FUNCAOANT (FUNCAOANTID, TRABALHOID, SETORID, FUNCAOID, DINICIO) "
                            "VALUES (813, ?, 811, 812, ?)"),
             {kJob, QDate(2020, 1, 1)}},
            {QStringLiteral("INSERT INTO RISCO (RISCOID, RISCO) VALUES (1, 'Físico')"), {}},
            {QStringLiteral("INSERT INTO AGENTE (AGENTEID, RISCOID, AGENTE) VALUES (1, 1, 'Ruído')"), {}},
            {QStringLiteral("INSERT INTO FUNCRISCO (FUNCRISCOID, TRABALHOID, RISCOID, AGENTEID) VALUES (1, ?, 1, 1)"),
             {kJob}},
            {QStringLiteral("INSERT INTO EXAME (EXAMEID, EXAME) VALUES (9801, 'AUDIOMETRIA')"), {}},
            {QStringLiteral("INSERT INTO EXAME (EXAMEID, EXAME) VALUES (9802, 'GLICEMIA')"), {}},
            {QStringLiteral("INSERT INTO EMO (EMOID, TRABALHOID, DATA, TIPO, EMO_APAGADO, ALTURA, PESO, ANATXT1, "
                            "ANATXT12) VALUES (?, ?, ?, 'Per', 'N', '1,75', '70', 'Sem lesões', 'Bom')"),
             {kExam, kJob, QDate(2025, 3, 10)}},
            {QStringLiteral("INSERT INTO EMO (EMOID, TRABALHOID, DATA, TIPO, EMO_APAGADO) "
                            "VALUES (?, ?, ?, 'Con', 'N')"),
             {kPlainExam, kJob, QDate(2025, 3, 11)}},
            {QStringLiteral("INSERT INTO LAB2 (EXAMEID, EMOID, TIPOEXID, DATA, RESULTADO) VALUES (1, ?, 9802, ?, "
                            "'98 mg/dl')"),
             {kExam, QDate(2025, 3, 11)}},
            {QStringLiteral("INSERT INTO LAB2 (EXAMEID, EMOID, TIPOEXID, DATA, RESULTADO) VALUES (2, ?, 9801, ?, "
                            "'Normal')"),
             {kExam, QDate(2025, 3, 10)}},
            {QStringLiteral("INSERT INTO AUDIOMETRO (AUDIOMETROID, MARCA, CALIBRACAO) VALUES (3, 'Interacoustics', ?)"),
             {QDate(2024, 12, 1)}},
            {QStringLiteral("INSERT INTO COORDENADOR (COORDENADORID, NOME) VALUES (1, 'Dra. Ana')"), {}},
            {QStringLiteral("INSERT INTO EXAMINADOR (EXAMINADORID, EXAMINADOR, CRM, COORDENADORID) "
                            "VALUES (5, 'Ana Fono', 'CRFa 77', 1)"),
             {}},
            {QStringLiteral("INSERT INTO AUDIO (AUDIOID, EMOID, DATA, AEREA025D, AEREA3D, AEREA8E, OSSEA050D, "
                            "OSSEA4E, AVALIACAO, EXAMINADORID, REPOUSO) "
                            "VALUES (?, ?, ?, '25', 'SR', '40', '15', '30', '3', 5, 15)"),
             {kExam, kExam, QDate(2025, 3, 9)}},
            {QStringLiteral("INSERT INTO AUDIOLAUDO (AUDIOID, LAUDO, AGRAVOD, ORIGEMD) VALUES (?, 'E', 'A', 'O')"),
             {kExam}},
            {QStringLiteral("INSERT INTO AUDIOLAUDO2 (AUDIOID, LAUDO) VALUES (?, ?)"),
             {kExam, sv("Perda em 4 kHz.\nRepetir em 6 meses.")}},
            {QStringLiteral("INSERT INTO QUESTPRE (NOMEID, QP2) VALUES (?, 'S')"), {kWorker}},
            {QStringLiteral("INSERT INTO AVALIACAO (EMOID, AVALIACAO, CONDICAO, RETORNO, CB2) "
                            "VALUES (?, ?, 'Anormal', 'Anual', 'Y')"),
             {kExam, sv("Apto para a função")}},
            {QStringLiteral("INSERT INTO EXISTENTE2 (NOMEID, CB1) VALUES (?, 'Y')"), {kWorker}},
            {QStringLiteral("INSERT INTO ADQUIRIDAS (EMOID, CB19) VALUES (?, 'Y')"), {kExam}},
            {QStringLiteral("INSERT INTO AVALIATEXTO (EMOID, TEXTO) VALUES (?, 'Sem queixas.')"), {kExam}},
            {QStringLiteral("INSERT INTO ATESTADO (EMOID, TAFASTAMENTO, DAFASTINICIO, DAFASTFIM) VALUES (?, 2, ?, ?)"),
             {kExam, QDate(2025, 3, 10), QDate(2025, 3, 12)}},
            {QStringLiteral("INSERT INTO CONDUTAS (TRABALHOID, CB3, CB9) VALUES (?, 'Y', 'Y')"), {kJob}},
            {QStringLiteral("INSERT INTO CONDUTAS24 (EMOID, CB35) VALUES (?, 'S')"), {kExam}},
            {QStringLiteral("INSERT INTO CONDUTAS25 (NOMEID, NR8) VALUES (?, 'S')"), {kWorker}},
        };
        for (const auto& [sql, values] : fixture)
            QVERIFY2(run(sql, values), qPrintable(sql));
        // These screen numbers are the ones the assertions find: 50 gives userFieldCaption, 240
        // questionnaire item 1, 81 and 212 existing pathologies 1 and 19, 148 acquired pathology
        // 18, 34 job conduct 1, 204 exam conduct 0, 238 worker conduct 7, and 1 and 7 the first
        // history and finding captions.
        m_screens.set(1, ScreenField::Texto, QStringLiteral("Antecedentes"));
        m_screens.set(7, ScreenField::Texto, QStringLiteral("Pele"));
        m_screens.set(50, ScreenField::Texto, QStringLiteral("Turno"));
        m_screens.set(240, ScreenField::Texto, QStringLiteral("Medo de altura?"));
        m_screens.set(81, ScreenField::Texto, QStringLiteral("Hipertensão"));
        m_screens.set(212, ScreenField::Texto, QStringLiteral("Varizes"));
        m_screens.set(148, ScreenField::Texto, QStringLiteral("PAIR"));
        m_screens.set(34, ScreenField::Texto, QStringLiteral("Vacinar"));
        m_screens.set(204, ScreenField::Texto, QStringLiteral("Retorno em 30 dias"));
        m_screens.set(238, ScreenField::Texto, QStringLiteral("NR-35"));
    }

    void readsTheWholeExam()
    {
        auto loaded = ExamSheetLoader::load(m_t.context, &m_screens, kExam);
        // error() is read only when the load failed, so a failure message never reads a missing
        // error.
        QVERIFY2(loaded.ok(), qPrintable(loaded.ok() ? QString() : loaded.error().text()));
        const ExamSheetData& d = loaded.value();
        QCOMPARE(d.examType, QStringLiteral("Per"));
        QCOMPARE(d.worker.name, sv("JOSÉ DA SILVA"));
        QCOMPARE(d.worker.ageText, QStringLiteral("44"));
        // The CP value '12345671234' becomes seven digits, a space, three digits, a dash and the
        // last digit.
        QCOMPARE(d.worker.workCard, QStringLiteral("1234567 123-4"));
        QCOMPARE(d.worker.userFieldCaption, QStringLiteral("Turno"));
        // No screen text is set for this caption, so the loader's own "Contato" is used.
        QCOMPARE(d.worker.contactCaption, QStringLiteral("Contato"));
        QCOMPARE(d.job.companyName, sv("Aço Forte"));
        QCOMPARE(d.job.function, QStringLiteral("Soldador"));
        // Only one FUNCRISCO row exists for kJob, the physical risk with the noise agent.
        QCOMPARE(d.job.risks.size(), 1);
        QCOMPARE(d.job.risks.first().agent, sv("Ruído"));
        // Index 0 holds ANATXT1 of the exam row.
        QCOMPARE(d.findings[0], sv("Sem lesões"));
        QCOMPARE(d.historyCaptions.first(), QStringLiteral("Antecedentes"));
        // Index 5 has no screen caption here, so it falls back to "Observações", and its value
        // comes from the HPP row's OBS column.
        QCOMPARE(d.historyCaptions.at(5), sv("Observações"));
        QCOMPARE(d.history[5], QStringLiteral("Nada"));
        QCOMPARE(d.findingCaptions.first(), QStringLiteral("Pele"));

        // Vaccinations and complementary exams by date.
        QCOMPARE(d.vaccinations.first().name, QStringLiteral("Hepatite B"));
        QCOMPARE(d.tests.size(), 2);
        QCOMPARE(d.tests.first().name, QStringLiteral("AUDIOMETRIA"));
        QCOMPARE(d.tests.last().result, QStringLiteral("98 mg/dl"));

        QVERIFY(d.audiometry.has_value());
        const ExamSheetData::Audiometry& a = *d.audiometry;
        // AEREA025D lands at air index 0, AEREA3D at 4 and AEREA8E at 15; the text "SR" is kept as
        // written, not read as a number.
        QCOMPARE(a.air[0], QStringLiteral("25"));
        QCOMPARE(a.air[4], QStringLiteral("SR"));
        QCOMPARE(a.air[15], QStringLiteral("40"));
        // OSSEA050D lands at bone index 0 and OSSEA4E at 9.
        QCOMPARE(a.bone[0], QStringLiteral("15"));
        QCOMPARE(a.bone[9], QStringLiteral("30"));
        // LAUDO and AGRAVOD of the AUDIOLAUDO row give report and progression.
        QCOMPARE(a.report, QStringLiteral("E"));
        QCOMPARE(a.progression, QStringLiteral("A"));
        // REPOUSO is stored as a number and read as an optional int.
        QCOMPARE(a.restHours, std::optional<int>(15));
        QCOMPARE(a.audiometer, QStringLiteral("Interacoustics"));
        QCOMPARE(a.calibration, QDate(2024, 12, 1));
        QVERIFY(a.hasExaminer);
        // Examiner and registration come from EXAMINADOR row 5, which the AUDIO row names.
        QCOMPARE(a.examiner + QStringLiteral(" - ") + a.examinerCrm, QStringLiteral("Ana Fono - CRFa 77"));
        // The AUDIOLAUDO2 text has two lines, so only its start is compared.
        QVERIFY(a.reportText.startsWith(QStringLiteral("Perda em 4 kHz.")));

        // QP2 = 'S' ticks index 1 and leaves index 0 unticked, with the caption from screen 240.
        QCOMPARE(d.questionnaire.size(), 24);
        QCOMPARE(d.questionnaire.at(1).caption, QStringLiteral("Medo de altura?"));
        QVERIFY(d.questionnaire.at(1).ticked);
        QVERIFY(!d.questionnaire.at(0).ticked);
        // The row flags here are stored as 'Y' in some tables and 'S' in others, and both read as
        // ticked.
        QCOMPARE(d.existingPathologies.size(), 38);
        QVERIFY(d.existingPathologies.at(1).ticked);
        QCOMPARE(d.existingPathologies.at(1).caption, sv("Hipertensão"));
        QVERIFY(d.existingPathologies.at(19).ticked);
        QCOMPARE(d.existingPathologies.at(19).caption, QStringLiteral("Varizes"));
        // CB19 of the ADQUIRIDAS row ticks acquired pathology 18.
        QVERIFY(d.acquiredPathologies.at(18).ticked);
        QCOMPARE(d.acquiredPathologies.at(18).caption, QStringLiteral("PAIR"));

        QCOMPARE(d.conclusion, sv("Apto para a função"));
        QCOMPARE(d.condition, QStringLiteral("Anormal"));
        QCOMPARE(d.evaluationText, QStringLiteral("Sem queixas."));
        QVERIFY(d.certificate.has_value());
        // TAFASTAMENTO = 2 becomes the certificate kind.
        QCOMPARE(d.certificate->kind, 2);
        // CONDUTAS is keyed by the job, CB3 and CB9 set and CB1 not; the exam's conducts come from
        // CONDUTAS24 by EMOID and the worker's from CONDUTAS25 by NOMEID.
        QVERIFY(d.jobConducts[3] && d.jobConducts[9] && !d.jobConducts[1]);
        QCOMPARE(d.jobCaptions.at(1), QStringLiteral("Vacinar"));
        QVERIFY(d.examConducts[0]);
        QCOMPARE(d.examCaptions.at(0), QStringLiteral("Retorno em 30 dias"));
        QVERIFY(d.workerConducts[7]);
        QCOMPARE(d.workerCaptions.at(7), QStringLiteral("NR-35"));
    }

    void anExamWithoutItsRows()
    {
        // No screen map is given, and this exam has no AUDIO, LAB2, ATESTADO or AVALIACAO rows.
        auto loaded = ExamSheetLoader::load(m_t.context, nullptr, kPlainExam);
        QVERIFY(loaded.ok());
        QVERIFY(!loaded.value().audiometry.has_value());
        QVERIFY(!loaded.value().certificate.has_value());
        QVERIFY(loaded.value().tests.isEmpty());
        QVERIFY(loaded.value().conclusion.isEmpty());
        // Without a screen map the caption at index 12 is the loader's default.
        QCOMPARE(loaded.value().findingCaptions.at(12), QStringLiteral("Pele e anexos"));

        // An id with no EMO row fails, and the message names the id.
        auto missing = ExamSheetLoader::load(m_t.context, nullptr, 999);
        QVERIFY(!missing.ok());
        QCOMPARE(missing.error().text(), QStringLiteral("Exame não encontrado: 999."));
    }

    // The worker sheet takes the job it is given, else the worker's latest.
    void workerSheetJob()
    {
        // No job is given, so the loader takes the worker's latest one, kJob, whose FUNCAOANT row
        // names the sector.
        auto latest = WorkerSheetLoader::load(m_t.context, nullptr, kWorker);
        QVERIFY(latest.ok());
        QCOMPARE(latest.value().job.sector, QStringLiteral("Caldeiraria"));
        QCOMPARE(latest.value().today, QDate(2025, 3, 12));
        // kOldJob has no FUNCAOANT row, so its sector is empty while the company still comes from
        // its TRABALHO row.
        auto older = WorkerSheetLoader::load(m_t.context, nullptr, kWorker, kOldJob);
        QVERIFY(older.ok());
        QVERIFY(older.value().job.sector.isEmpty());
        QCOMPARE(older.value().job.companyName, sv("Aço Forte"));
        // An unknown worker fails the load.
        QVERIFY(!WorkerSheetLoader::load(m_t.context, nullptr, 999).ok());
    }
};

// The class is declared in this .cpp, so its moc output must be included here.
QTEST_MAIN(ExamSheetLoaderTest)
#include "ExamSheetLoaderTest.moc"
