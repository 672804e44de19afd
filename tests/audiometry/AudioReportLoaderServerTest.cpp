/*
 * Checks that the audiometry report's loader reads each stored field into AudioReportData, and
 * that the catalogue's "audiometria" document refuses bad keys or incomplete data with fixed
 * messages. initTestCase stores one worker, company, examiner with coordinator, audiometer, job
 * with conducts, exam and questionnaire, and every test shares them. init then empties the four
 * audiometry tables, so each test adds only its own AUDIO row, keyed by the exam's id. Tests read
 * the data back either through AudioReportLoader::load directly or through the catalogue's
 * Kind::make with a DocumentRequest key.
 */
#include "audiometry/AudioDocuments.h"
#include "audiometry/AudioReportLoader.h"

#include "printing/DocumentCatalogue.h"
#include "printing/PrintDocument.h"
#include "support/TestContext.h"

#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

namespace {

constexpr int kWorker = 801;
constexpr int kCompany = 810;
constexpr int kJob = 820;
constexpr int kExam = 830;
constexpr int kExaminer = 840;
constexpr int kCoordinator = 841;
constexpr int kAudiometer = 12; // past one character

// Builds a QString from a UTF-8 literal; used wherever the text holds accented letters.
QString sv(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The report's data as stored: the exam, the job's conducts, the audiometry with its
// audiometer, examiner and speech tests, and the first questionnaire with the practice's
// captions in the window's order.
class AudioReportLoaderServerTest : public QObject
{
    Q_OBJECT
private:
    // Test database shared by every slot; rows stored by initTestCase stay for the whole run,
    // since init clears only the audiometry tables.
    TestContext m_t;

    // Runs one statement with positional ? bindings and returns whether it succeeded, so every
    // setup step can sit inside QVERIFY.
    bool run(const QString& sql, const QVariantList& values = {}) { return m_t.run(sql, values); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_t.isValid(), qPrintable(m_t.error()));
        QVERIFY(run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME, PRONTUARIO) VALUES (?, ?, ?)"),
                    {kWorker, sv("JOSÉ DA SILVA"), QStringLiteral("4711")}));
        QVERIFY(run(QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (?, ?)"), {kCompany, sv("FUNDIÇÃO")}));
        QVERIFY(run(QStringLiteral("INSERT INTO COORDENADOR (COORDENADORID, NOME) VALUES (?, ?)"),
                    {kCoordinator, sv("DR. PAULO")}));
        QVERIFY(run(
            QStringLiteral("INSERT INTO EXAMINADOR (EXAMINADORID, EXAMINADOR, CRM, COORDENADORID) VALUES (?, ?, ?, ?)"),
            {kExaminer, sv("FGA. RITA"), sv("CRFa 555"), kCoordinator}));
        QVERIFY(run(QStringLiteral("INSERT INTO AUDIOMETRO (AUDIOMETROID, MARCA, CALIBRACAO) VALUES (?, ?, ?)"),
                    {kAudiometer, sv("Audiômetro B"), QDate(2024, 1, 5)}));
        // Clears any captions already present, so the 18 rows below are the only ones and the size
        // check of 18 in readsWhatTheReportPrints holds.
        QVERIFY(run(QStringLiteral("DELETE FROM QUESTOES")));
        for (int row = 1; row <= 18; ++row)
            QVERIFY(run(QStringLiteral("INSERT INTO QUESTOES (QUESTID, QUESTTXT) VALUES (?, ?)"),
                        {row, QStringLiteral("Linha %1").arg(row)}));
        QVERIFY(run(QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID, TRABALHO_APAGADO) "
                                   "VALUES (?, ?, ?, 'N')"),
                    {kJob, kWorker, kCompany}));
        // Only conducts 3 and 9 are set, which lets the load test check that conduct 8 stays
        // false.
        QVERIFY(run(QStringLiteral("INSERT INTO CONDUTAS (TRABALHOID, CB3, CB9) VALUES (?, 'Y', 'Y')"), {kJob}));
        QVERIFY(
            run(QStringLiteral("INSERT INTO EMO (EMOID, TRABALHOID, DATA, TIPO, EMO_APAGADO) VALUES (?, ?, ?, ?, 'N')"),
                {kExam, kJob, QDate(2024, 6, 3), QStringLiteral("Dem")}));
        // Q01 and Q17 are ticked and QUEST2 and QUEST18 carry text; with the captions' swap, this
        // shows whether ticks and notes follow the column number or the caption row.
        QVERIFY(run(QStringLiteral("INSERT INTO QUESTIONARIO (EMOID, Q01, Q17) VALUES (?, 'Y', 'Y')"), {kExam}));
        QVERIFY(run(QStringLiteral("INSERT INTO QUEST1 (EMOID, QUEST2, QUEST18) VALUES (?, ?, ?)"),
                    {kExam, sv("Desde 2010"), sv("Último")}));
    }

    // Runs before every test, so an AUDIO row left by an earlier test cannot make the "no
    // audiometry" refusal pass or fail wrongly.
    void init()
    {
        for (const char* table : {"AUDIOLOGO", "AUDIOLAUDO2", "AUDIOLAUDO", "AUDIO"})
            QVERIFY(run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
    }

    void readsWhatTheReportPrints()
    {
        // AVALIACAO holds '12', the audiometer's id as text, which the loader uses to find the
        // brand and calibration checked below, so it must stay equal to kAudiometer. OSSEA025D's
        // 'G' comes back as earCanal, not as a threshold.
        QVERIFY(run(QStringLiteral("INSERT INTO AUDIO (AUDIOID, EMOID, DATA, AVALIACAO, EXAMINADORID, REPOUSO, "
                                   "OSSEA025D, AEREA025D, AEREA4D, AEREA8E, OSSEA1D) "
                                   "VALUES (?, ?, ?, '12', ?, 8, 'G', '15', '45', 'SR', '40')"),
                    {kExam, kExam, QDate(2024, 6, 3), kExaminer}));
        QVERIFY(
            run(QStringLiteral("INSERT INTO AUDIOLAUDO (AUDIOID, LAUDO, AGRAVOD, ORIGEMD) VALUES (?, 'E', 'D', 'O')"),
                {kExam}));
        QVERIFY(run(QStringLiteral("INSERT INTO AUDIOLAUDO2 (AUDIOID, LAUDO) VALUES (?, ?)"),
                    {kExam, sv("Primeira linha\nSegunda linha")}));
        QVERIFY(run(QStringLiteral("INSERT INTO AUDIOLOGO (AUDIOID, MONODPERC, DISEMASC) VALUES (?, '96', '40')"),
                    {kExam}));

        const Result<AudioReportData> loaded = AudioReportLoader::load(m_t.context, nullptr, kExam);
        QVERIFY2(loaded.ok(), qPrintable(loaded.ok() ? QString() : loaded.error().text()));
        const AudioReportData& d = loaded.value();
        QCOMPARE(d.examType, QStringLiteral("Dem"));
        QCOMPARE(d.worker.name, sv("JOSÉ DA SILVA"));
        QCOMPARE(d.worker.recordNumber, QStringLiteral("4711"));
        // Each column CBn lands at conducts[n].
        QVERIFY(d.conducts[3] && d.conducts[9] && !d.conducts[8]);
        // AEREA025D lands at air[0], AEREA4D at air[5] and AEREA8E at air[15]; OSSEA1D lands at
        // bone[1].
        QCOMPARE(d.air[0], QStringLiteral("15"));
        QCOMPARE(d.air[5], QStringLiteral("45"));
        QCOMPARE(d.air[15], QStringLiteral("SR"));
        QCOMPARE(d.bone[1], QStringLiteral("40"));
        QCOMPARE(d.restHours, std::optional<int>(8));
        QCOMPARE(d.earCanal, QStringLiteral("G"));
        QCOMPARE(d.conclusion, QStringLiteral("E"));
        QCOMPARE(d.situation, QStringLiteral("D"));
        QCOMPARE(d.origin, QStringLiteral("O"));
        QCOMPARE(d.reportText, sv("Primeira linha\nSegunda linha"));
        QCOMPARE(d.audiometer, sv("Audiômetro B"));
        QCOMPARE(d.calibration, QDate(2024, 1, 5));
        QVERIFY(d.hasExaminer);
        QCOMPARE(d.examiner, sv("FGA. RITA"));
        QCOMPARE(d.examinerCrm, sv("CRFa 555"));
        // MONODPERC lands at speech[0] and DISEMASC at speech[11].
        QCOMPARE(d.speech[0], QStringLiteral("96"));
        QCOMPARE(d.speech[11], QStringLiteral("40"));

        // Rows 1 and 2 label the second and first questions, rows 17 and 18 the last two
        // the other way round.
        QCOMPARE(d.questions.size(), 18);
        QCOMPARE(d.questions.at(0).caption, QStringLiteral("Linha 2"));
        QCOMPARE(d.questions.at(1).caption, QStringLiteral("Linha 1"));
        QCOMPARE(d.questions.at(2).caption, QStringLiteral("Linha 3"));
        QCOMPARE(d.questions.at(16).caption, QStringLiteral("Linha 18"));
        QCOMPARE(d.questions.at(17).caption, QStringLiteral("Linha 17"));
        // Ticks follow the column number, not the caption: Q01 sets index 0, whose caption is
        // "Linha 2", and Q17 sets index 16.
        QVERIFY(d.questions.at(0).ticked && d.questions.at(16).ticked && !d.questions.at(1).ticked);
        // Observations follow the column number as well: QUEST2 fills index 1 and QUEST18 fills
        // index 17.
        QCOMPARE(d.questions.at(1).observation, sv("Desde 2010"));
        QCOMPARE(d.questions.at(17).observation, sv("Último"));
    }

    // Each row gives whether an incomplete AUDIO row is stored, the key as typed and the exact
    // error text expected.
    void refusals_data()
    {
        QTest::addColumn<bool>("audiometry");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        // 830 is kExam; in the last two rows the key names no exam or is not a number at all.
        QTest::newRow("right 4 kHz empty") << true << "830" << AudioReportLoader::kMissingData;
        QTest::newRow("no audiometry") << false << "830" << AudioReportLoader::kNoAudiometry;
        // kNoExam takes the key in its %1, so the expected text carries 999.
        QTest::newRow("no exam") << false << "999" << AudioReportLoader::kNoExam.arg(999);
        QTest::newRow("not a key") << false << "abc" << sv("Chave de exame inválida: \"abc\".");
    }
    void refusals()
    {
        QFETCH(bool, audiometry);
        QFETCH(QString, key);
        QFETCH(QString, message);
        // This row fills AEREA3D and AEREA6D but leaves AEREA4D empty, which the loader refuses as
        // missing data. catalogueMakesTheReport fills AEREA4D alone and succeeds.
        if (audiometry)
            QVERIFY(
                run(QStringLiteral("INSERT INTO AUDIO (AUDIOID, EMOID, AEREA3D, AEREA6D) VALUES (?, ?, '20', '20')"),
                    {kExam, kExam}));
        DocumentCatalogue catalogue;
        AudioDocuments::addTo(catalogue);
        // A null kind here means AudioDocuments::addTo registered nothing under this name.
        const DocumentCatalogue::Kind* kind = catalogue.find(QStringLiteral("audiometria"));
        QVERIFY(kind);
        DocumentRequest request;
        request.key = key;
        const auto made = kind->make(m_t.context, nullptr, request);
        QVERIFY(!made.ok());
        // The full message is compared, so any change in its wording fails the test.
        QCOMPARE(made.error().text(), message);
    }

    // The catalogue's document of a complete audiometry.
    void catalogueMakesTheReport()
    {
        // Only AEREA4D is filled, which shows that this one threshold is enough for the document
        // to be made.
        QVERIFY(run(QStringLiteral("INSERT INTO AUDIO (AUDIOID, EMOID, AEREA4D) VALUES (?, ?, '20')"), {kExam, kExam}));
        DocumentCatalogue catalogue;
        AudioDocuments::addTo(catalogue);
        const DocumentCatalogue::Kind* kind = catalogue.find(QStringLiteral("audiometria"));
        QVERIFY(kind);
        // keyName tells callers that the request key is an EMOID value.
        QCOMPARE(kind->keyName, QStringLiteral("EMOID"));
        DocumentRequest request;
        request.key = QString::number(kExam);
        const auto made = kind->make(m_t.context, nullptr, request);
        QVERIFY2(made.ok(), qPrintable(made.ok() ? QString() : made.error().text()));
        QCOMPARE(made.value()->title(), QStringLiteral("Audiometria"));
    }
};

QTEST_MAIN(AudioReportLoaderServerTest)
#include "AudioReportLoaderServerTest.moc"
