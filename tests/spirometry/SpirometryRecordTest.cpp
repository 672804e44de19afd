/*
 * Exercises SpirometryRecord against the TestContext database. Each test opens an ExamRecord on a
 * job and builds the spirometry record on it. It then drives insertOrEdit, save, paste, reference
 * and delete calls and checks the rows left in ESPIROMETRIA, ESPIROMETRIA23, ESPIROMETRIAREF and
 * LAB2. initTestCase adds the worker, company, coordinator and examiners once and freezes the
 * clock. init empties the per-test tables and recreates two jobs and three exams before every
 * test. A seeded fuzz loop checks the line cap and the parameter table on arbitrary pasted text.
 */
#include "spirometry/SpirometryRecord.h"
#include "spirometry/SpirometryTable.h"

#include "core/RtfText.h"
#include "data/RecordSet.h"
#include "exam/ExamRecord.h"
#include "support/TestContext.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

using namespace quelvo;
using namespace quelvo::test;

namespace {

// These fixed ids link the inserted rows, and tests compare stored values against them directly.
constexpr int kWorker = 801;
constexpr int kCompany = 810;
constexpr int kJob = 820;
constexpr int kTwoExamJob = 821;
constexpr int kExam = 830;
constexpr int kFirstExam = 831;
constexpr int kSecondExam = 832;
constexpr int kExaminer = 840;
constexpr int kOtherExaminer = 841;
constexpr int kCoordinator = 842;

// kToday is what the frozen clock returns, so defaulted dates compare equal to it; kExamDate is
// the date given to kExam and kSecondExam.
const QDate kToday(2024, 6, 10);
const QDate kExamDate(2024, 6, 3);

// Turns UTF-8 literals with accented letters into QString.
QString sv(const char* text)
{
    return QString::fromUtf8(text);
}

// Builds "linha 1" to "linha n" joined by LF, so a test can tell which lines survived a cap from
// the first and last numbers.
QString numberedLines(int n)
{
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << QStringLiteral("linha %1").arg(i);
    return lines.join(QLatin1Char('\n'));
}

// A 40×30 solid image whose size is compared after it round-trips through the database.
QImage smallGraph()
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    return image;
}

} // namespace

class SpirometryRecordTest : public QObject
{
    Q_OBJECT
private:
    TestContext m_t;
    std::unique_ptr<ExamRecord> m_exams;
    // This record is built on *m_exams, so it is always released before m_exams is replaced or
    // reset.
    std::unique_ptr<SpirometryRecord> m_spiro;

    bool run(const QString& sql, const QVariantList& values = {}) { return m_t.run(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return m_t.count(sql, values); }
    // Reads the first row of a query as its trimmed column texts joined by '/', or "(no row)" when
    // the query fails or returns nothing; dates come out in the ISO form the expected strings use.
    QString row(const QString& sql, const QVariantList& values = {})
    {
        auto q = m_t.db->exec(sql, values);
        if (!q || !q.value().next())
            return QStringLiteral("(no row)");
        QStringList columns;
        for (int i = 0; i < q.value().record().count(); ++i)
            columns << q.value().value(i).toString().trimmed();
        return columns.join(QLatin1Char('/'));
    }

    // Inserts an exam of type 'Per', not marked deleted, for a job.
    void addExam(int id, int job, const QDate& date)
    {
        QVERIFY(run(QStringLiteral("INSERT INTO EMO (EMOID, TRABALHOID, DATA, TIPO, EMO_APAGADO) "
                                   "VALUES (?, ?, ?, 'Per', 'N')"),
                    {id, job, date}));
    }

    // Every call builds a fresh ExamRecord on the job, so each open reads the database again; a
    // failed open reports the Status text.
    void openRecord(int job = kJob)
    {
        // The old spirometry record goes first, since it was built on the exam record that is
        // about to be replaced.
        m_spiro.reset();
        m_exams = std::make_unique<ExamRecord>(m_t.context);
        QVERIFY(m_exams->openJob(job));
        m_spiro = std::make_unique<SpirometryRecord>(m_t.context, *m_exams);
        const Status st = m_spiro->open();
        QVERIFY2(st, st ? "" : qPrintable(st.error().text()));
    }

    // Fails the test unless save succeeds and reports that it wrote.
    void saveOk()
    {
        const SpirometryRecord::SaveResult result = m_spiro->save();
        QVERIFY2(result.status, result.status ? "" : qPrintable(result.status.error().text()));
        QVERIFY(result.written);
    }

    // A stored spirometry with an interpretation, a situation and an examiner.
    void storeSpirometry(const QString& avaliacao, const QString& situacao, int examiner)
    {
        // The spirometry is saved first so its ESPIROMETRIA row exists; the device text and graph
        // are pasted after that, and the pastes write at once without another save.
        QVERIFY(m_spiro->insertOrEdit());
        RecordSet* espiro = m_spiro->cdsEspiro();
        QVERIFY(espiro->setValue(QStringLiteral("AVALIACAO"), avaliacao));
        QVERIFY(espiro->setValue(QStringLiteral("SITUACAO"), situacao));
        QVERIFY(espiro->setValue(QStringLiteral("EXAMINADORID"), examiner));
        QVERIFY(espiro->setValue(QStringLiteral("ESPIRO"), RtfText::fromPlainText(sv("Laudo da espirometria."))));
        saveOk();
        QVERIFY(m_spiro->pasteText(QStringLiteral("FVC  4,50 4,20")));
        QVERIFY(m_spiro->pasteGraph(smallGraph()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once; the rows added here survive every init, which never deletes these tables.
        QVERIFY2(m_t.isValid(), qPrintable(m_t.error()));
        // The clock is frozen so every default date equals kToday.
        m_t.fixClock(QDateTime(kToday, QTime(9, 30)));
        QVERIFY(
            run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (?, ?)"), {kWorker, sv("JOSÉ DA SILVA")}));
        QVERIFY(run(QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (?, ?)"), {kCompany, sv("FUNDIÇÃO")}));
        QVERIFY(run(QStringLiteral("INSERT INTO COORDENADOR (COORDENADORID, NOME) VALUES (?, ?)"),
                    {kCoordinator, sv("DR. JOÃO PEREIRA")}));
        for (int id : {kExaminer, kOtherExaminer})
            QVERIFY(
                run(QStringLiteral("INSERT INTO EXAMINADOR (EXAMINADORID, EXAMINADOR, COORDENADORID) VALUES (?, ?, ?)"),
                    {id, QStringLiteral("EXAMINADOR %1").arg(id), kCoordinator}));
    }

    void init()
    {
        m_spiro.reset();
        m_exams.reset();
        // Per-test tables are emptied, so every test starts with no spirometry, reference or
        // result rows.
        for (const char* table :
             {"LAB2", "ESPIROMETRIA23", "ESPIROMETRIA", "ESPIROMETRIAREF", "EMO", "CONDUTAS", "TRABALHO", "CADASTRO2"})
            QVERIFY(run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
        QVERIFY(run(QStringLiteral("INSERT INTO CADASTRO2 (NOMEID, PROTEGEEMO) VALUES (?, 'N')"), {kWorker}));
        // Both jobs belong to the same worker, whose reference row is keyed by NOMEID.
        for (int job : {kJob, kTwoExamJob})
            QVERIFY(run(QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, FIRMAID, ADMISSAO, TRABALHO_APAGADO) "
                                       "VALUES (?, ?, ?, ?, 'N')"),
                        {job, kWorker, kCompany, QDate(2024, 1, 1)}));
        addExam(kExam, kJob, kExamDate);
        // kTwoExamJob gets an earlier exam, and this is what changes the default situation of its
        // new spirometry.
        addExam(kFirstExam, kTwoExamJob, QDate(2023, 6, 1));
        addExam(kSecondExam, kTwoExamJob, kExamDate);
    }

    void newSpirometrySituation_data()
    {
        QTest::addColumn<int>("job");
        QTest::addColumn<QString>("situation");
        // With no earlier exam on the job the situation defaults to "AI"; with one it defaults to
        // "ES".
        QTest::newRow("only exam of the job") << kJob << QStringLiteral("AI");
        QTest::newRow("second exam of the job") << kTwoExamJob << QStringLiteral("ES");
    }

    void newSpirometrySituation()
    {
        QFETCH(int, job);
        QFETCH(QString, situation);
        openRecord(job);
        QVERIFY(!m_spiro->hasSpirometry());
        QVERIFY(m_spiro->insertOrEdit());
        RecordSet* espiro = m_spiro->cdsEspiro();
        // A new spirometry belongs to the current exam, is "NM" and is dated by the frozen clock.
        QCOMPARE(espiro->value(QStringLiteral("EMOID")).toInt(), m_exams->currentExamId().toInt());
        QCOMPARE(espiro->text(QStringLiteral("AVALIACAO")), QStringLiteral("NM"));
        QCOMPARE(espiro->value(QStringLiteral("DATA")).toDate(), kToday);
        QCOMPARE(espiro->text(QStringLiteral("SITUACAO")), situation);
    }

    // Nothing chosen: a normal, stable spirometry, and the exam's result says so.
    void saveWithNothingChosen()
    {
        openRecord();
        QVERIFY(m_spiro->insertOrEdit());
        RecordSet* espiro = m_spiro->cdsEspiro();
        // Both choices are set to null and the date to 1899-12-30; the save must fill in all
        // three.
        QVERIFY(espiro->setValue(QStringLiteral("AVALIACAO"), QVariant(QMetaType(QMetaType::QString))));
        QVERIFY(espiro->setValue(QStringLiteral("SITUACAO"), QVariant(QMetaType(QMetaType::QString))));
        QVERIFY(espiro->setValue(QStringLiteral("DATA"), QDate(1899, 12, 30)));
        saveOk();
        // Save fills the blanks with "NM" and "ES", although a new record on this one-exam job
        // defaults to "AI".
        QCOMPARE(row(QStringLiteral("SELECT AVALIACAO, SITUACAO FROM ESPIROMETRIA WHERE EMOID = ?"), {kExam}),
                 QStringLiteral("NM/ES"));
        // The LAB2 row of type 88 gets the spelled-out result and "Normal", dated today instead of
        // 1899-12-30.
        QCOMPARE(row(QStringLiteral("SELECT RESULTADO, AVALIACAO, DATA FROM LAB2 WHERE EMOID = ? AND TIPOEXID = 88"),
                     {kExam}),
                 QStringLiteral("Espirometria Normal/Normal/") + kToday.toString(Qt::ISODate));
    }

    // A second save edits the exam's result row instead of adding one.
    void changedInterpretationEditsResult()
    {
        openRecord();
        QVERIFY(m_spiro->insertOrEdit());
        saveOk();
        // Editing the saved record to "OM" with the exam date must update the LAB2 row, not add
        // one.
        QVERIFY(m_spiro->insertOrEdit());
        QVERIFY(m_spiro->cdsEspiro()->setValue(QStringLiteral("AVALIACAO"), QStringLiteral("OM")));
        QVERIFY(m_spiro->cdsEspiro()->setValue(QStringLiteral("DATA"), kExamDate));
        saveOk();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LAB2 WHERE EMOID = ? AND TIPOEXID = 88"), {kExam}), 1);
        // The result text and date follow the new interpretation and DATA: "OM" reads as
        // "Obstrutivo Moderado" and is classed "Alterado".
        QCOMPARE(row(QStringLiteral("SELECT RESULTADO, AVALIACAO, DATA FROM LAB2 WHERE EMOID = ? AND TIPOEXID = 88"),
                     {kExam}),
                 QStringLiteral("Obstrutivo Moderado/Alterado/") + kExamDate.toString(Qt::ISODate));
    }

    // A refused apply writes no exam result.
    void refusedApplyWritesNoResult()
    {
        openRecord();
        QVERIFY(m_spiro->insertOrEdit());
        // Another workstation wrote this exam's spirometry meanwhile.
        QVERIFY(run(QStringLiteral("INSERT INTO ESPIROMETRIA (EMOID, AVALIACAO) VALUES (?, 'RL')"), {kExam}));
        // Save fails because a row for this exam already exists; it reports nothing written and
        // leaves edit mode.
        const SpirometryRecord::SaveResult result = m_spiro->save();
        QVERIFY(!result.status);
        QVERIFY(!result.written);
        QVERIFY(!m_spiro->isEditing());
        // No LAB2 row exists at all, and the row written by the other workstation keeps its value.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LAB2")), 0);
        QCOMPARE(row(QStringLiteral("SELECT AVALIACAO FROM ESPIROMETRIA WHERE EMOID = ?"), {kExam}),
                 QStringLiteral("RL"));
    }

    void pastedTextKeepsLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        // Lines beyond 24 are cut from the end, and CRLF counts as one break, so 26 lines become
        // 24; short text is kept whole.
        QTest::newRow("30 lines") << numberedLines(30) << 24;
        QTest::newRow("24 lines") << numberedLines(24) << 24;
        QTest::newRow("CRLF") << numberedLines(26).replace(QLatin1Char('\n'), QLatin1String("\r\n")) << 24;
        QTest::newRow("3 lines") << numberedLines(3) << 3;
    }

    void pastedTextKeepsLines()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        openRecord();
        // Pasting writes at once, with no insertOrEdit or save, and reopening reads the stored row
        // back.
        QVERIFY(m_spiro->pasteText(text));
        openRecord();
        const QString stored = row(QStringLiteral("SELECT TEXTO FROM ESPIROMETRIA23 WHERE EMOID = ?"), {kExam});
        // The text is stored as RTF and read back line by line through SpirometryTable.
        QVERIFY(RtfText::isRtf(stored));
        const QStringList read = SpirometryTable::lines(stored);
        QCOMPARE(read.size(), lines);
        QCOMPARE(read.first(), QStringLiteral("linha 1"));
        QCOMPARE(read.last(), QStringLiteral("linha %1").arg(lines));
        // parameterText gives the same lines joined by LF.
        QCOMPARE(m_spiro->parameterText().split(QLatin1Char('\n')), read);
    }

    void evaluationKeepsTenLines()
    {
        openRecord();
        QVERIFY(m_spiro->insertOrEdit());
        // Plain text set into ESPIRO is converted to RTF and cut to 10 lines when assigned, before
        // any save.
        QVERIFY(m_spiro->cdsEspiro()->setValue(QStringLiteral("ESPIRO"), numberedLines(12)));
        QCOMPARE(RtfText::read(m_spiro->cdsEspiro()->text(QStringLiteral("ESPIRO"))).size(), 10);
        QVERIFY(RtfText::isRtf(m_spiro->cdsEspiro()->text(QStringLiteral("ESPIRO"))));
    }

    void pastedGraphStoredAsJpeg()
    {
        openRecord();
        // A null image is refused and writes nothing.
        QVERIFY(!m_spiro->pasteGraph(QImage()));
        QVERIFY(m_spiro->pasteGraph(smallGraph()));
        openRecord();
        const QByteArray bytes =
            m_t.scalar(QStringLiteral("SELECT GRAFICO FROM ESPIROMETRIA23 WHERE EMOID = ?"), {kExam}).toByteArray();
        // The stored bytes begin with the JPEG start-of-image marker, and the graph decodes back
        // at 40×30.
        QVERIFY(bytes.startsWith("\xFF\xD8"));
        QCOMPARE(m_spiro->graph().size(), QSize(40, 30));
        // A pasted graph alone counts as having a spirometry.
        QVERIFY(m_spiro->hasSpirometry());
    }

    void printNeedsTextAndGraph()
    {
        openRecord();
        // The refusals come in order: first nothing stored, then text without a graph; printing
        // needs both.
        QCOMPARE(m_spiro->checkPrint().error().text(), SpirometryRecord::kNoSpirometry);
        QVERIFY(m_spiro->pasteText(QStringLiteral("FVC  4,50")));
        QCOMPARE(m_spiro->checkPrint().error().text(), SpirometryRecord::kNotEnoughData);
        QVERIFY(m_spiro->pasteGraph(smallGraph()));
        QVERIFY(m_spiro->checkPrint());
    }

    void referenceRefusals()
    {
        openRecord();
        // The reference is refused as no spirometry both when nothing exists and when an insert is
        // still unsaved.
        QCOMPARE(m_spiro->checkReference().error().text(), SpirometryRecord::kNoSpirometry);
        QVERIFY(m_spiro->insertOrEdit());
        QCOMPARE(m_spiro->checkReference().error().text(), SpirometryRecord::kNoSpirometry); // not stored yet
        m_spiro->cancel();
        storeSpirometry(QStringLiteral("RL"), QStringLiteral("PJ"), kExaminer);
        // A stored spirometry with this evaluation and situation is refused as impaired, and
        // makeReference then writes nothing.
        QCOMPARE(m_spiro->checkReference().error().text(), SpirometryRecord::kImpairedReference);
        QVERIFY(!m_spiro->makeReference());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ESPIROMETRIAREF")), 0);
    }

    // The reference takes the spirometry, its device output, the exam's date and its examiner;
    // replacing one replaces the examiner too.
    void referenceCopiesWithExaminer()
    {
        // An earlier reference exists, by the other examiner and on an older date.
        QVERIFY(run(QStringLiteral("INSERT INTO ESPIROMETRIAREF (NOMEID, AVALIACAO, SITUACAO, EXAMINADORID, DATA) "
                                   "VALUES (?, 'NM', 'AI', ?, ?)"),
                    {kWorker, kOtherExaminer, QDate(2020, 1, 1)}));
        openRecord();
        storeSpirometry(QStringLiteral("OL"), QStringLiteral("AG"), kExaminer);
        auto check = m_spiro->checkReference();
        QVERIFY(check);
        // The check succeeds, and its value is true because the worker already has a reference.
        QVERIFY(check.value()); // one exists: the window asks first
        QVERIFY(m_spiro->makeReference());
        // The old reference is overwritten. Evaluation, situation and examiner come from the
        // spirometry, and the date is the exam's kExamDate, not the spirometry's defaulted kToday.
        QCOMPARE(row(QStringLiteral("SELECT AVALIACAO, SITUACAO, EXAMINADORID, DATA FROM ESPIROMETRIAREF "
                                    "WHERE NOMEID = ?"),
                     {kWorker}),
                 QStringLiteral("OL/AG/%1/%2").arg(kExaminer).arg(kExamDate.toString(Qt::ISODate)));
        // The device text, the report and the graph are copied along with it.
        QCOMPARE(SpirometryTable::lines(
                     row(QStringLiteral("SELECT TEXTO FROM ESPIROMETRIAREF WHERE NOMEID = ?"), {kWorker})),
                 QStringList{QStringLiteral("FVC  4,50 4,20")});
        QCOMPARE(
            RtfText::plainText(row(QStringLiteral("SELECT ESPIRO FROM ESPIROMETRIAREF WHERE NOMEID = ?"), {kWorker})),
            sv("Laudo da espirometria."));
        QVERIFY(!m_t.scalar(QStringLiteral("SELECT GRAFICO FROM ESPIROMETRIAREF WHERE NOMEID = ?"), {kWorker})
                     .toByteArray()
                     .isEmpty());
        QCOMPARE(m_spiro->referenceGraph().size(), QSize(40, 30));
    }

    void deleteRemovesBothRows()
    {
        openRecord();
        storeSpirometry(QStringLiteral("NM"), QStringLiteral("AI"), kExaminer);
        // Deleting clears the spirometry row, the pasted text and graph row, and the loaded graph.
        QVERIFY(m_spiro->deleteSpirometry());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ESPIROMETRIA")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ESPIROMETRIA23")), 0);
        QVERIFY(!m_spiro->hasSpirometry());
        QVERIFY(m_spiro->graph().isNull());
    }

    // Whatever the clipboard held, the stored text reads back as at most 24 lines and every
    // value of the parameter table is a piece of its line.
    void clipboardFuzz()
    {
        openRecord();
        // A fixed seed makes each failing round repeatable.
        QRandomGenerator random(20240610);
        auto junk = [&random](int size) {
            QByteArray bytes(size, '\0');
            for (char& c : bytes)
                c = static_cast<char>(random.bounded(256));
            return bytes;
        };
        // Pieces of RTF syntax are mixed at random: control words, escapes, braces, CR, LF, NUL
        // and one real parameter line.
        static const QStringList rtfPieces = {QStringLiteral("{\\rtf1"),
                                              QStringLiteral("{"),
                                              QStringLiteral("}"),
                                              QStringLiteral("\\par "),
                                              QStringLiteral("\\'e7"),
                                              QStringLiteral("\\u-3913?"),
                                              QStringLiteral("{\\*\\x "),
                                              QStringLiteral("\\"),
                                              QStringLiteral("\r"),
                                              QStringLiteral("\n"),
                                              QStringLiteral("FEV1   3,21  3,40"),
                                              QString(QChar(0))};
        for (int round = 0; round < 3000; ++round) {
            QString text;
            // Five kinds of input take turns: invalid UTF-8, Latin-1 bytes, random RTF pieces, one
            // line of 20000 to 21999 nines ended by CR and NUL, and many short junk lines ended
            // alternately by CR and LF.
            switch (round % 5) {
            case 0:
                text = QString::fromUtf8(junk(random.bounded(400)));
                break;
            case 1:
                text = QString::fromLatin1(junk(random.bounded(400)));
                break;
            case 2:
                for (int i = random.bounded(80); i > 0; --i)
                    text += rtfPieces.at(random.bounded(rtfPieces.size()));
                break;
            case 3:
                text = QString(20000 + random.bounded(2000), QLatin1Char('9')) + QLatin1Char('\r') + QChar(0);
                break;
            default:
                for (int i = random.bounded(60); i > 0; --i)
                    text += QString::fromLatin1(junk(random.bounded(40))) + (i % 2 ? u'\r' : u'\n');
            }
            // Every 25th paste goes through the database and is read back from it.
            QString stored;
            if (round % 25 == 0) {
                const Status st = m_spiro->pasteText(text);
                QVERIFY2(st, st ? "" : qPrintable(st.error().text()));
                QVERIFY(m_spiro->cdsEspiro()->refresh());
                stored = m_spiro->cdsEspiro23()->text(QStringLiteral("TEXTO"));
            } else {
                // The other rounds apply the same cap with limitLines to the RTF form of the text,
                // without touching the database.
                stored = SpirometryRecord::limitLines(RtfText::fromPlainText(text), SpirometryRecord::kParameterLines);
            }
            const QStringList lines = SpirometryTable::lines(stored);
            QVERIFY(lines.size() <= SpirometryRecord::kParameterLines);
            const QList<SpirometryRow> rows = SpirometryTable::rows(stored);
            // Each line yields exactly one row, and each value must be a substring of its line.
            QCOMPARE(rows.size(), lines.size());
            for (int n = 0; n < rows.size(); ++n) {
                const QString& line = lines.at(n);
                const SpirometryRow& r = rows.at(n);
                QVERIFY(line.contains(r.second));
                // Row 23 keeps its decimal comma with the value, so its first value is checked
                // only when it has no comma. Row 0 alone takes its label from the line; the other
                // rows have fixed names.
                if (n != 23 || !r.first.contains(u','))
                    QVERIFY(line.contains(r.first));
                if (n == 0)
                    QVERIFY(line.contains(r.label));
            }
        }
        // Reopening confirms that the last stored paste reads back within the 24-line cap.
        openRecord();
        QVERIFY(SpirometryTable::lines(m_spiro->cdsEspiro23()->text(QStringLiteral("TEXTO"))).size() <= 24);
    }
};

QTEST_GUILESS_MAIN(SpirometryRecordTest)
#include "SpirometryRecordTest.moc"
