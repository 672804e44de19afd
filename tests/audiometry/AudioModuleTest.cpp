/*
 * Exercises AudioModule, which edits an exam's audiometry, against the test database. initTestCase
 * inserts the worker, company, coordinator, examiner and audiometers 1 to 12 once. Before each
 * test, init rebuilds the worker's two jobs and a single Adm exam, kExam. openModule opens an
 * ExamRecord on a job with its last exam current and builds the module on it; tests that add an
 * exam call it afterwards. fillAudiometry then puts a complete audiometry, with every detail, in
 * edit. From that state the tests save, paste, delete, copy or make a reference, and read the
 * written tables back with SQL.
 */
#include "audiometry/AudioModule.h"
#include "audiometry/AudioProviders.h"

#include "data/RecordSet.h"
#include "exam/ExamRecord.h"
#include "support/TestContext.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

using namespace quelvo;
using namespace quelvo::test;

namespace {

constexpr int kWorker = 701;
constexpr int kCompany = 710;
constexpr int kJob = 720;
constexpr int kOtherJob = 721;
constexpr int kExam = 730;
constexpr int kOtherExam = 731;
constexpr int kExaminer = 740;
constexpr int kCoordinator = 741;
constexpr int kAudiometer = 12; // past the keys one character could hold

const QDate kToday(2024, 6, 10);
// The DATA that fillAudiometry gives the audiometry, and the date kExam is created with. The LAB2
// result row and a made reference must carry this date, not kToday.
const QDate kTestDate(2024, 6, 3);

const QString kLaudo = QStringLiteral("LAUDO");

// Makes a QString from a UTF-8 literal, for accented names and texts that are compared with what
// the database returns.
QString sv(const char* text)
{
    return QString::fromUtf8(text);
}

using Checks = QList<std::pair<QString, int>>;

// Flattens the failed checks into message and page pairs, in the order save reported them, so a
// data row's expected list compares with QCOMPARE.
Checks checksOf(const AudioModule::SaveResult& result)
{
    Checks out;
    for (const AudioModule::Check& c : result.failed)
        out.append({c.message, c.page});
    return out;
}

} // namespace

class AudioModuleTest : public QObject
{
    Q_OBJECT
private:
    TestContext m_t;
    std::unique_ptr<ExamRecord> m_exams;
    std::unique_ptr<AudioModule> m_audio;

    bool run(const QString& sql, const QVariantList& values = {}) { return m_t.run(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return m_t.count(sql, values); }
    QString text(const QString& sql, const QVariantList& values = {})
    {
        return m_t.scalar(sql, values).toString().trimmed();
    }
    // The columns of the first row, each trimmed, joined by "/".
    QString row(const QString& sql, const QVariantList& values = {})
    {
        // Returns "(no row)" when the query fails or finds nothing, so a failing comparison shows
        // that text instead of an empty value.
        auto q = m_t.db->exec(sql, values);
        if (!q || !q.value().next())
            return QStringLiteral("(no row)");
        QStringList columns;
        for (int i = 0; i < q.value().record().count(); ++i)
            columns << q.value().value(i).toString().trimmed();
        return columns.join(QLatin1Char('/'));
    }

    void addExam(int id, int job, const QDate& date, const QString& type)
    {
        QVERIFY(
            run(QStringLiteral("INSERT INTO EMO (EMOID, TRABALHOID, DATA, TIPO, EMO_APAGADO) VALUES (?, ?, ?, ?, 'N')"),
                {id, job, date, type}));
    }

    // The module on the job's exams, the last exam current.
    void openModule(int job = kJob)
    {
        // The module is released before its ExamRecord is replaced, since it was built on the
        // previous one.
        m_audio.reset();
        m_exams = std::make_unique<ExamRecord>(m_t.context);
        QVERIFY(m_exams->openJob(job));
        m_audio = std::make_unique<AudioModule>(m_t.context, *m_exams);
        const Status st = m_audio->open();
        // The error text is built only when st failed; on success the message is empty.
        QVERIFY2(st, st ? "" : qPrintable(st.error().text()));
    }

    // A complete audiometry in edit: every threshold, the audiometer, the examiner, a report
    // with the conclusion `laudo`, its origin and situation, two lines of text and masking.
    void fillAudiometry(const QString& laudo = QStringLiteral("A"))
    {
        QVERIFY(m_audio->insertOrEdit());
        RecordSet* audio = m_audio->cdsAudio();
        int n = 0;
        for (const QString& column : AudioProviders::airColumns())
            QVERIFY(audio->setValue(column, QString::number(5 * (n++ % 6))));
        for (const QString& column : AudioProviders::boneColumns())
            QVERIFY(audio->setValue(column, QStringLiteral("10")));
        QVERIFY(audio->setValue(QStringLiteral("DATA"), kTestDate));
        // The audiometer is set through the module rather than as a column value. It ends up in
        // AVALIACAO, which the audiometer check and audiometerPastNine read.
        QVERIFY(m_audio->setAudiometer(kAudiometer));
        QVERIFY(audio->setValue(QStringLiteral("EXAMINADORID"), kExaminer));
        // Each detail set is put in edit with editDetail before its values are set.
        QVERIFY(m_audio->editDetail(m_audio->cdsLaudo()));
        QVERIFY(m_audio->cdsLaudo()->setValue(kLaudo, laudo));
        // Origin "M" goes with conclusion A and "O" with any other conclusion;
        // saveWritesTheExamResult expects these back from AUDIOLAUDO.
        QVERIFY(m_audio->cdsLaudo()->setValue(QStringLiteral("ORIGEMD"), laudo == QLatin1String("A") ? "M" : "O"));
        QVERIFY(m_audio->cdsLaudo()->setValue(QStringLiteral("AGRAVOD"), QStringLiteral("I")));
        QVERIFY(m_audio->editDetail(m_audio->cdsLaudoTxt()));
        QVERIFY(m_audio->cdsLaudoTxt()->setValue(kLaudo, sv("Primeira linha.\nSegunda linha.")));
        QVERIFY(m_audio->editDetail(m_audio->cdsMasc()));
        QVERIFY(m_audio->cdsMasc()->setValue(QStringLiteral("AEREA4D"), QStringLiteral("45")));
    }

    void saveOk()
    {
        const AudioModule::SaveResult result = m_audio->save();
        // The messages are checked before the status, so a refused save reports its first message.
        // value(0) gives an empty check when none failed.
        QVERIFY2(result.failed.isEmpty(), qPrintable(result.failed.value(0).message));
        QVERIFY2(result.status, result.status ? "" : qPrintable(result.status.error().text()));
        QVERIFY(result.written);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_t.isValid(), qPrintable(m_t.error()));
        m_t.fixClock(QDateTime(kToday, QTime(9, 30)));
        // These rows are shared by every test and inserted once; init deletes none of CADASTRO,
        // FIRMA, COORDENADOR, EXAMINADOR or AUDIOMETRO.
        QVERIFY(run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (?, ?)"),
                    {kWorker, sv("MARIA JOSÉ DOS SANTOS")}));
        QVERIFY(run(QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (?, ?)"), {kCompany, sv("METALÚRGICA")}));
        QVERIFY(run(QStringLiteral("INSERT INTO COORDENADOR (COORDENADORID, NOME) VALUES (?, ?)"),
                    {kCoordinator, sv("DR. JOÃO PEREIRA")}));
        QVERIFY(run(QStringLiteral("INSERT INTO EXAMINADOR (EXAMINADORID, EXAMINADOR, COORDENADORID) VALUES (?, ?, ?)"),
                    {kExaminer, sv("FGA. ANA LÚCIA"), kCoordinator}));
        // Audiometer id is calibrated on January id of 2024, so audiometer 12 reads back as
        // "Audiômetro 12" with calibration 2024-01-12.
        for (int id = 1; id <= kAudiometer; ++id)
            QVERIFY(run(QStringLiteral("INSERT INTO AUDIOMETRO (AUDIOMETROID, MARCA, CALIBRACAO) VALUES (?, ?, ?)"),
                        {id, QStringLiteral("Audiômetro %1").arg(id), QDate(2024, 1, id)}));
    }

    void init()
    {
        m_audio.reset();
        m_exams.reset();
        // The per-test rows are removed, then the protection flag, the two jobs and the Adm exam
        // kExam are rebuilt. Opening kJob therefore always finds kExam as its last exam.
        for (const char* table : {"LAB2", "AUDIO", "AUDIOREF", "EMO", "CONDUTAS", "TRABALHO", "CADASTRO2"})
            QVERIFY(run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
        // PROTEGEEMO 'N' leaves the worker's exam data unprotected; deletion switches it to 'Y' to
        // see the delete refused.
        QVERIFY(run(QStringLiteral("INSERT INTO CADASTRO2 (NOMEID, PROTEGEEMO) VALUES (?, 'N')"), {kWorker}));
        for (int job : {kJob, kOtherJob})
            QVERIFY(run(QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID, ADMISSAO, TRABALHO_APAGADO) "
                                       "VALUES (?, ?, ?, ?, 'N')"),
                        {job, kWorker, kCompany, QDate(2024, 6, 1)}));
        addExam(kExam, kJob, kTestDate, QStringLiteral("Adm"));
    }

    void newAudiometryDefaults()
    {
        openModule();
        QVERIFY(!m_audio->hasAudiometry());
        // With no audiometry yet, the proposed test date is the clock's today, not the exam's
        // kTestDate.
        QCOMPARE(m_audio->newTestDate(), kToday);
        QVERIFY(m_audio->insertOrEdit());
        RecordSet* audio = m_audio->cdsAudio();
        // A new audiometry is keyed by its exam, so both AUDIOID and EMOID are kExam.
        QCOMPARE(audio->value(QStringLiteral("AUDIOID")).toInt(), kExam);
        QCOMPARE(audio->value(QStringLiteral("EMOID")).toInt(), kExam);
        QCOMPARE(audio->value(QStringLiteral("DATA")).toDate(), kToday);
        // A new audiometry starts with REPOUSO 15 and the 025 air columns at "25" on both ears.
        // Other thresholds, such as AEREA050D, stay null.
        QCOMPARE(audio->value(QStringLiteral("REPOUSO")).toInt(), 15);
        QCOMPARE(audio->text(QStringLiteral("AEREA025D")), QStringLiteral("25"));
        QCOMPARE(audio->text(QStringLiteral("AEREA025E")), QStringLiteral("25"));
        QVERIFY(audio->isNull(QStringLiteral("AEREA050D")));
        // Posting without an ear-canal size chosen stores "M".
        QVERIFY(audio->post());
        QCOMPARE(audio->text(QStringLiteral("OSSEA025D")), QStringLiteral("M"));
        QVERIFY(m_audio->isEditing()); // posted, not written
        m_audio->cancel();
        QVERIFY(!m_audio->hasAudiometry());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM AUDIO")), 0);
    }

    // Each missing item names its message and page; nothing is written. The examiner stops
    // the checks after it.
    void saveChecks_data()
    {
        QTest::addColumn<QStringList>("cleared");
        QTest::addColumn<Checks>("expected");
        using M = AudioModule;
        // Entries prefixed "laudo:" are cleared in the report set and the others in the audiometry
        // set. The number with each message is the page it points to.
        QTest::newRow("500 Hz right empty") << QStringList{"AEREA050D"} << Checks{{M::kMissingThresholds, 0}};
        QTest::newRow("8 kHz left empty") << QStringList{"AEREA8E"} << Checks{{M::kMissingThresholds, 0}};
        QTest::newRow("conclusion") << QStringList{"laudo:LAUDO"} << Checks{{M::kMissingConclusion, 2}};
        QTest::newRow("audiometer") << QStringList{"AVALIACAO"} << Checks{{M::kMissingAudiometer, 1}};
        // Situation and origin are cleared here too, so a single expected entry shows that nothing
        // after the examiner was checked.
        QTest::newRow("examiner stops the checks")
            << QStringList{"EXAMINADORID", "laudo:AGRAVOD", "laudo:ORIGEMD"} << Checks{{M::kMissingExaminer, 1}};
        QTest::newRow("situation") << QStringList{"laudo:AGRAVOD"} << Checks{{M::kMissingSituation, 3}};
        QTest::newRow("origin") << QStringList{"laudo:ORIGEMD"} << Checks{{M::kMissingOrigin, 3}};
        // The report order is thresholds, conclusion, audiometer, situation, origin, whatever the
        // pages are; here page 2 comes before page 1.
        QTest::newRow("every check in its order")
            << QStringList{"AEREA1E", "laudo:LAUDO", "AVALIACAO", "laudo:AGRAVOD", "laudo:ORIGEMD"}
            << Checks{{M::kMissingThresholds, 0},
                      {M::kMissingConclusion, 2},
                      {M::kMissingAudiometer, 1},
                      {M::kMissingSituation, 3},
                      {M::kMissingOrigin, 3}};
    }
    void saveChecks()
    {
        QFETCH(QStringList, cleared);
        QFETCH(Checks, expected);
        openModule();
        fillAudiometry();
        for (const QString& field : cleared) {
            // mid(6) drops the 6 characters of "laudo:" to leave the column name: "laudo:AGRAVOD"
            // gives AGRAVOD.
            if (field.startsWith(QLatin1String("laudo:")))
                QVERIFY(m_audio->cdsLaudo()->setValue(field.mid(6), QVariant()));
            else
                QVERIFY(m_audio->cdsAudio()->setValue(field, QVariant()));
        }
        const AudioModule::SaveResult result = m_audio->save();
        QCOMPARE(checksOf(result), expected);
        // A failed check leaves the audiometry in edit and writes neither AUDIO nor the LAB2
        // result.
        QVERIFY(!result.written);
        QVERIFY(m_audio->isEditing());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM AUDIO")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LAB2")), 0);
    }

    void emptyLowFrequencySaves()
    {
        openModule();
        fillAudiometry();
        // Unlike AEREA050D or AEREA8E, emptying both AEREA025 columns does not fail the threshold
        // check, so the save goes through.
        QVERIFY(m_audio->cdsAudio()->setValue(QStringLiteral("AEREA025D"), QVariant()));
        QVERIFY(m_audio->cdsAudio()->setValue(QStringLiteral("AEREA025E"), QVariant()));
        saveOk();
    }

    // The audiometry with its details, then the exam's result row 87 (appended, or the one the
    // exam has, edited).
    void saveWritesTheExamResult_data()
    {
        QTest::addColumn<QString>("laudo");
        QTest::addColumn<bool>("resultRowBefore");
        QTest::addColumn<QString>("resultado");
        QTest::addColumn<QString>("avaliacao");
        // Conclusion A gives RESULTADO and AVALIACAO "Normal"; conclusion E gives "PAINPSE leve"
        // and "Alterado".
        QTest::newRow("A") << "A" << false << "Normal"
                           << "Normal";
        QTest::newRow("E") << "E" << false << "PAINPSE leve"
                           << "Alterado";
        QTest::newRow("E, the exam's row edited") << "E" << true << "PAINPSE leve"
                                                  << "Alterado";
    }
    void saveWritesTheExamResult()
    {
        QFETCH(QString, laudo);
        QFETCH(bool, resultRowBefore);
        QFETCH(QString, resultado);
        QFETCH(QString, avaliacao);
        // Adds a type 87 result row on kExam with RESULTADO 'Antigo', keyed from the SEQ_EXLAB
        // generator. The save must edit this row, so the count stays at 1.
        if (resultRowBefore)
            QVERIFY(run(QStringLiteral("INSERT INTO LAB2 (EXAMEID, EMOID, TIPOEXID, RESULTADO, AVALIACAO, DATA) "
                                       "VALUES (GEN_ID(SEQ_EXLAB, 1), ?, 87, 'Antigo', 'Normal', ?)"),
                        {kExam, kToday}));
        openModule();
        fillAudiometry(laudo);
        saveOk();
        QVERIFY(!m_audio->isEditing());

        const QVariantList exam{kExam};
        // AVALIACAO holds audiometer 12, and OSSEA025D holds the "M" stored when no size was
        // chosen.
        QCOMPARE(row(QStringLiteral("SELECT AEREA1D, AEREA8E, OSSEA4E, AVALIACAO, EXAMINADORID, REPOUSO, OSSEA025D "
                                    "FROM AUDIO WHERE AUDIOID = ?"),
                     exam),
                 QStringLiteral("10/15/10/12/%1/15/M").arg(kExaminer));
        QCOMPARE(row(QStringLiteral("SELECT LAUDO, ORIGEMD, AGRAVOD FROM AUDIOLAUDO WHERE AUDIOID = ?"), exam),
                 laudo + (laudo == QLatin1String("A") ? "/M" : "/O") + "/I");
        QCOMPARE(text(QStringLiteral("SELECT LAUDO FROM AUDIOLAUDO2 WHERE AUDIOID = ?"), exam),
                 sv("Primeira linha.\nSegunda linha."));
        QCOMPARE(text(QStringLiteral("SELECT AEREA4D FROM MASCARA WHERE AUDIOID = ?"), exam), QStringLiteral("45"));

        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LAB2 WHERE EMOID = ? AND TIPOEXID = 87"), exam), 1);
        QCOMPARE(text(QStringLiteral("SELECT RESULTADO FROM LAB2 WHERE EMOID = ? AND TIPOEXID = 87"), exam), resultado);
        QCOMPARE(text(QStringLiteral("SELECT AVALIACAO FROM LAB2 WHERE EMOID = ? AND TIPOEXID = 87"), exam), avaliacao);
        // The result row is dated with the audiometry's DATA, kTestDate, not with the fixed today.
        QCOMPARE(m_t.scalar(QStringLiteral("SELECT DATA FROM LAB2 WHERE EMOID = ? AND TIPOEXID = 87"), exam).toDate(),
                 kTestDate);
        // The exam record shows the row it wrote, and holds nothing unsaved.
        QVERIFY(m_exams->resultRowOf(87) >= 0);
        QVERIFY(!m_exams->hasPendingChanges());
    }

    // The exam window moved to another exam: the result row is written all the same.
    void examResultOfAnExamNoLongerShown()
    {
        // kOtherExam is dated today, later than kExam, so openModule makes it current; the module
        // is then moved back onto kExam before filling.
        addExam(kOtherExam, kJob, kToday, QStringLiteral("Per"));
        openModule();
        QVERIFY(m_exams->cdsEMO()->locate(QStringLiteral("EMOID"), kExam));
        QVERIFY(m_audio->open());
        fillAudiometry(QStringLiteral("E"));
        // The exam cursor moves away before saving. The LAB2 row still goes to kExam, the exam the
        // audiometry was opened on, and kOtherExam gets none.
        QVERIFY(m_exams->cdsEMO()->locate(QStringLiteral("EMOID"), kOtherExam));
        saveOk();
        QCOMPARE(
            row(QStringLiteral("SELECT RESULTADO, AVALIACAO FROM LAB2 WHERE EMOID = ? AND TIPOEXID = 87"), {kExam}),
            QStringLiteral("PAINPSE leve/Alterado"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LAB2 WHERE EMOID = ?"), {kOtherExam}), 0);
    }

    // A read or paste cancelled leaves nothing on the exam.
    void cancelledReadLeavesNoResult()
    {
        openModule();
        AudiometerReading reading;
        // fill gives every frequency of an ear the same value. Values are stored as sent, with
        // leading spaces and "SR" kept, and an all-blank value becomes null.
        reading.airRight.fill(QStringLiteral(" 40"));
        reading.airLeft.fill(QStringLiteral(" SR"));
        reading.boneRight.fill(QStringLiteral("   "));
        reading.boneLeft.fill(QStringLiteral(" 30"));
        // With true, the reading is refused with kNoAudiometry because the exam has no audiometry
        // yet. With false, it starts one, dated today and left in edit.
        QCOMPARE(m_audio->storeReading(reading, true).error().message, AudioModule::kNoAudiometry);
        QVERIFY(m_audio->storeReading(reading, false));
        RecordSet* audio = m_audio->cdsAudio();
        QCOMPARE(audio->text(QStringLiteral("AEREA6D")), QStringLiteral(" 40"));
        QCOMPARE(audio->text(QStringLiteral("AEREA025E")), QStringLiteral(" SR"));
        QVERIFY(audio->isNull(QStringLiteral("OSSEA2D"))); // sent blank: not measured
        QCOMPARE(audio->text(QStringLiteral("OSSEA4E")), QStringLiteral(" 30"));
        QCOMPARE(audio->value(QStringLiteral("DATA")).toDate(), kToday);
        QVERIFY(m_audio->isEditing());
        m_audio->cancel();
        QVERIFY(!m_audio->hasAudiometry());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM AUDIO")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LAB2")), 0);
    }

    // The audiometer keyed 12 is stored and read back as itself, with its make and calibration.
    void audiometerPastNine()
    {
        openModule();
        fillAudiometry();
        saveOk();
        // The audiometer is stored as the text "12" in AVALIACAO. On reopening, it resolves back
        // to id 12 with its make and calibration.
        QCOMPARE(text(QStringLiteral("SELECT AVALIACAO FROM AUDIO WHERE AUDIOID = ?"), {kExam}), QStringLiteral("12"));
        openModule();
        QVERIFY(m_audio->hasAudiometry());
        QCOMPARE(m_audio->audiometerId(), QVariant(kAudiometer));
        QCOMPARE(m_audio->cdsAudio()->text(QStringLiteral("MARCA")), sv("Audiômetro 12"));
        QCOMPARE(m_audio->cdsAudio()->value(QStringLiteral("AUDIOMETRO_CALIBRACAO")).toDate(), QDate(2024, 1, 12));
    }

    // A database refusal discards what was typed and reports the database's text.
    void refusedApplyDiscards()
    {
        openModule();
        fillAudiometry();
        // Another workstation wrote this exam's audiometry meanwhile.
        QVERIFY(run(QStringLiteral("INSERT INTO AUDIO (AUDIOID, EMOID, AEREA1D) VALUES (?, ?, '55')"), {kExam, kExam}));
        // The checks pass, so failed is empty. The database then refuses the insert on the
        // PK_AUDIO key, and the status detail carries that name.
        const AudioModule::SaveResult result = m_audio->save();
        QVERIFY(result.failed.isEmpty());
        QVERIFY(!result.status);
        QVERIFY(result.status.error().detail.contains(QLatin1String("PK_AUDIO")));
        QVERIFY(!result.written);
        // After the refusal the edit is dropped, the other workstation's '55' stays, and no LAB2
        // row is written.
        QVERIFY(!m_audio->isEditing());
        QCOMPARE(text(QStringLiteral("SELECT AEREA1D FROM AUDIO WHERE AUDIOID = ?"), {kExam}), QStringLiteral("55"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LAB2")), 0);
    }

    // An exam still on its provisional key is written before its audiometry opens.
    void newExamSavedFirst()
    {
        m_exams = std::make_unique<ExamRecord>(m_t.context);
        QVERIFY(m_exams->openJob(kJob));
        QVERIFY(m_exams->newExam());
        // A new exam has a negative provisional key. open() writes the exam, and its positive key
        // becomes the ExamRecord's current exam and the audiometry's AUDIOID and EMOID.
        QVERIFY(m_exams->currentExamId().toInt() < 0);
        m_audio = std::make_unique<AudioModule>(m_t.context, *m_exams);
        QVERIFY(m_audio->open());
        const int emoId = m_audio->examId().toInt();
        QVERIFY(emoId > 0);
        QCOMPARE(m_exams->currentExamId().toInt(), emoId);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM EMO WHERE EMOID = ?"), {emoId}), 1);
        fillAudiometry();
        saveOk();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM AUDIO WHERE AUDIOID = ? AND EMOID = ?"), {emoId, emoId}),
                 1);
    }

    // The first audiometry of a job whose only exam is not a dismissal exam, with no
    // reference yet, is offered as the reference.
    void referenceOffer_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("secondExam");
        QTest::addColumn<bool>("referenceBefore");
        QTest::addColumn<bool>("offered");
        // Only an Adm exam that is the job's only one, on a job with no AUDIOREF row, is offered.
        // A Dem exam, a second exam or an existing reference each stop the offer.
        QTest::newRow("Adm, first exam") << "Adm" << false << false << true;
        QTest::newRow("Dem, first exam") << "Dem" << false << false << false;
        QTest::newRow("second exam of the job") << "Adm" << true << false << false;
        QTest::newRow("job with a reference") << "Adm" << false << true << false;
    }
    void referenceOffer()
    {
        QFETCH(QString, type);
        QFETCH(bool, secondExam);
        QFETCH(bool, referenceBefore);
        QFETCH(bool, offered);
        QVERIFY(run(QStringLiteral("UPDATE EMO SET TIPO = ? WHERE EMOID = ?"), {type, kExam}));
        if (secondExam)
            addExam(kOtherExam, kJob, QDate(2023, 1, 5), QStringLiteral("Per"));
        if (referenceBefore)
            QVERIFY(run(QStringLiteral("INSERT INTO AUDIOREF (TRABALHOID, AEREA1D) VALUES (?, '5')"), {kJob}));
        openModule();
        fillAudiometry();
        const AudioModule::SaveResult result = m_audio->save();
        QVERIFY(result.written);
        QCOMPARE(result.offerReference, offered);
        // jobHasSingleExam turns false once kOtherExam, dated 2023, is added to kJob.
        QCOMPARE(m_audio->jobHasSingleExam().value(), !secondExam);
    }

    void makeReference_data()
    {
        QTest::addColumn<bool>("referenceBefore");
        QTest::newRow("job without a reference") << false;
        QTest::newRow("the job's reference replaced") << true;
    }
    void makeReference()
    {
        QFETCH(bool, referenceBefore);
        if (referenceBefore)
            QVERIFY(run(QStringLiteral("INSERT INTO AUDIOREF (TRABALHOID, DATA, AEREA1D, AEREA8E, ORIGEMD, PROTEGE) "
                                       "VALUES (?, '2020-01-01', '50', '50', 'O', 'S')"),
                        {kJob}));
        openModule();
        fillAudiometry(QStringLiteral("E"));
        // makeReference is refused until the audiometry has been saved.
        QCOMPARE(m_audio->makeReference().error().message, AudioModule::kSaveBeforeReference);
        saveOk();
        QVERIFY(m_audio->makeReference());
        QVERIFY(m_audio->hasReference());
        // Either way the job ends with one AUDIOREF row: an existing reference is updated, not
        // duplicated.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM AUDIOREF WHERE TRABALHOID = ?"), {kJob}), 1);
        // The conclusion and thresholds come from the saved audiometry (E, 10, 15, 10, M) and
        // replace the old '50' values.
        QCOMPARE(row(QStringLiteral("SELECT LAUDO, AEREA1D, AEREA8E, OSSEA4E, OSSEA025D FROM AUDIOREF "
                                    "WHERE TRABALHOID = ?"),
                     {kJob}),
                 QStringLiteral("E/10/15/10/M"));
        QCOMPARE(m_t.scalar(QStringLiteral("SELECT DATA FROM AUDIOREF WHERE TRABALHOID = ?"), {kJob}).toDate(),
                 kTestDate);
        // The other columns of a reference are left as they were.
        if (referenceBefore)
            QCOMPARE(row(QStringLiteral("SELECT ORIGEMD, PROTEGE FROM AUDIOREF WHERE TRABALHOID = ?"), {kJob}),
                     QStringLiteral("O/S"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM AUDIOREF WHERE TRABALHOID = ?"), {kOtherJob}), 0);
    }

    void deletion_data()
    {
        QTest::addColumn<QString>("protection");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("exam data protected") << "Y" << false;
        QTest::newRow("not protected") << "N" << true;
    }
    void deletion()
    {
        QFETCH(QString, protection);
        QFETCH(bool, deleted);
        openModule();
        fillAudiometry();
        // A logo detail row with MONODPERC is saved as well, so AUDIOLOGO has a row for the delete
        // to remove or keep.
        QVERIFY(m_audio->editDetail(m_audio->cdsLogo()));
        QVERIFY(m_audio->cdsLogo()->setValue(QStringLiteral("MONODPERC"), QStringLiteral("96")));
        saveOk();
        // PROTEGEEMO 'Y' makes the delete fail with kNotAllowed, and each of the five tables keeps
        // its one row. With 'N', all five lose it.
        QVERIFY(run(QStringLiteral("UPDATE CADASTRO2 SET PROTEGEEMO = ? WHERE NOMEID = ?"), {protection, kWorker}));
        const Status st = m_audio->deleteAudiometry();
        QCOMPARE(st.ok(), deleted);
        if (!deleted)
            QCOMPARE(st.error().message, AudioModule::kNotAllowed);
        QCOMPARE(m_audio->hasAudiometry(), !deleted);
        const int left = deleted ? 0 : 1;
        for (const char* table : {"AUDIO", "AUDIOLAUDO", "AUDIOLAUDO2", "MASCARA", "AUDIOLOGO"})
            QCOMPARE(
                count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE AUDIOID = ?").arg(QLatin1String(table)), {kExam}),
                left);
    }

    // Copy from one exam, paste into another: line 27 is the audiometry's own audiometer.
    void copyAndPaste()
    {
        // kExam moves to kOtherJob, so the copy comes from there and the paste goes to a new exam
        // on kJob.
        QVERIFY(run(QStringLiteral("UPDATE EMO SET TRABALHOID = ? WHERE EMOID = ?"), {kOtherJob, kExam}));
        openModule(kOtherJob);
        QVERIFY(m_audio->copyLines().isEmpty());
        fillAudiometry(QStringLiteral("E"));
        saveOk();
        // The audiometer list's own cursor stands elsewhere.
        m_audio->cdsAudiometro()->first();
        const QStringList lines = m_audio->copyLines();
        QCOMPARE(lines.size(), AudioModule::kTransferHead + 2);
        QCOMPARE(lines.at(1), QStringLiteral("5"));
        QCOMPARE(lines.at(26), QStringLiteral("15"));
        QCOMPARE(lines.at(27), QStringLiteral("12"));
        QCOMPARE(lines.at(28), QString::number(kExaminer));
        QCOMPARE(lines.mid(29, 3), (QStringList{"E", "O", "I"}));
        QCOMPARE(lines.mid(32), (QStringList{sv("Primeira linha."), sv("Segunda linha.")}));

        addExam(kOtherExam, kJob, kToday, QStringLiteral("Per"));
        openModule(kJob);
        QCOMPARE(m_audio->examId().toInt(), kOtherExam);
        // A 20-line list, shorter than the head, is refused with kNoTransfer.
        QCOMPARE(m_audio->paste(lines.mid(0, 20)).status.error().message, AudioModule::kNoTransfer);
        // paste fills and saves in one call on kOtherExam, the current exam after openModule. It
        // writes the LAB2 result that conclusion E gives.
        const AudioModule::SaveResult pasted = m_audio->paste(lines);
        QVERIFY(pasted.failed.isEmpty());
        QVERIFY2(pasted.status, pasted.status ? "" : qPrintable(pasted.status.error().text()));
        QVERIFY(pasted.written);
        QCOMPARE(row(QStringLiteral("SELECT AEREA050D, AVALIACAO, REPOUSO FROM AUDIO WHERE AUDIOID = ?"), {kOtherExam}),
                 QStringLiteral("5/12/15"));
        QCOMPARE(text(QStringLiteral("SELECT LAUDO FROM AUDIOLAUDO2 WHERE AUDIOID = ?"), {kOtherExam}),
                 sv("Primeira linha.\nSegunda linha."));
        QCOMPARE(text(QStringLiteral("SELECT RESULTADO FROM LAB2 WHERE EMOID = ? AND TIPOEXID = 87"), {kOtherExam}),
                 QStringLiteral("PAINPSE leve"));
    }

    void reportTextKeepsTenLines()
    {
        openModule();
        fillAudiometry();
        QStringList lines;
        for (int i = 1; i <= 12; ++i)
            lines << QStringLiteral("Linha %1").arg(i);
        QVERIFY(m_audio->cdsLaudoTxt()->setValue(kLaudo, lines.join(QLatin1Char('\n'))));
        // Twelve lines are set, and only the first ten are kept.
        QCOMPARE(m_audio->cdsLaudoTxt()->text(kLaudo), lines.mid(0, 10).join(QLatin1Char('\n')));
        // Text under ten lines comes back unchanged, with its \r\n break kept.
        QCOMPARE(AudioModule::limitReport(QStringLiteral("a\r\nb")), QStringLiteral("a\r\nb"));
    }
};

QTEST_GUILESS_MAIN(AudioModuleTest)
#include "AudioModuleTest.moc"
