/*
 * Tests ExamCatalogue's checks on saving and deleting, its choice of new keys, and the workstation
 * copy of the exam list, against a new TestContext for each function. The EXAME table already
 * holds rows the tests rely on, such as key 89 named HEMOGRAMA with button 36. A test opens the
 * catalogue, moves or adds a row through the cdsExame RecordSet, then calls save or deleteExam and
 * reads the Status and the tables. When built with LocalTables, save writes EXAMES.cds, cdsExLab
 * reloads from it, and publish copies the file's bytes into FILES_SYS.
 */
#include "exam/ExamCatalogue.h"
#include "core/AppContext.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "reference/LocalTables.h"
#include "support/TestContext.h"

#include <QFile>
#include <QTest>

#include <memory>

using namespace quelvo;
using namespace quelvo::test;

namespace {

const QString kExameId = QStringLiteral("EXAMEID");
const QString kExame = QStringLiteral("EXAME");
const QString kBotao = QStringLiteral("BOTAO");

// Returns an empty array when the file cannot be opened, so a missing copy fails the isEmpty
// check.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ExamCatalogueTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestContext> m_t;

    QString localCopy() const { return m_t->context.paths.tablesDir() + QStringLiteral("/EXAMES.cds"); }
    int examCount() { return m_t->count(QStringLiteral("SELECT COUNT(*) FROM EXAME")); }

    // A function of a company's sector, for the programmed-exam lists.
    int addFunction()
    {
        if (!m_t->run(QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (900, 'FIRMA DO TESTE')")) ||
            !m_t->run(QStringLiteral("INSERT INTO SETOR (SETORID, FIRMAID, SETOR) VALUES (901, 900, 'Oficina')")) ||
            !m_t->run(QStringLiteral("INSERT INTO FUNCAO (FUNCAOID, SETORID, FUNCAO) VALUES (902, 901, 'Soldador')")))
            return -1;
        return 902;
    }

private Q_SLOTS:
    // A new context for each function, so keys and files from one test never reach the next.
    void init()
    {
        m_t = std::make_unique<TestContext>();
        QVERIFY2(m_t->isValid(), qPrintable(m_t->error()));
    }
    void cleanup() { m_t.reset(); }

    // With entries 1 to 140 in the table the next one is 141, whatever the generator was
    // left at by a program that added rows with MAX + 1; the entry is saved with that key.
    void newKeyFollowsTheLargestKey()
    {
        // Rows 127 to 140 are written straight into the table without going through the catalogue,
        // which must still hand out 141.
        for (int key = 127; key <= 140; ++key)
            QVERIFY(m_t->run(QStringLiteral("INSERT INTO EXAME (EXAMEID, EXAME) VALUES (?, ?)"),
                             {key, QStringLiteral("Exame %1").arg(key)}));
        // With no LocalTables, no workstation copy is involved.
        ExamCatalogue catalogue(m_t->context, nullptr);
        QVERIFY(catalogue.open());
        QVERIFY(catalogue.newExam());
        // The key is assigned by newExam, before anything is saved.
        QCOMPARE(catalogue.cdsExame()->value(kExameId).toInt(), 141);
        catalogue.cdsExame()->setValue(kExame, QStringLiteral("Dosagem de lítio"));
        const Status st = catalogue.save();
        QVERIFY2(st, qPrintable(st ? QString() : st.error().text()));
        QCOMPARE(m_t->scalar(QStringLiteral("SELECT EXAME FROM EXAME WHERE EXAMEID = 141")).toString(),
                 QStringLiteral("Dosagem de lítio"));
    }

    // Two workstations adding an exam at the same time draw different keys, and both saves go in.
    void twoConnectionsDrawDifferentKeys()
    {
        // A second connection to the same test database. The other AppContext shares paths and
        // prompts but has its own database, standing for a second workstation.
        std::unique_ptr<Database> otherDb = m_t->testDb.connect(QStringLiteral("QVX_OTHER_STATION"));
        QVERIFY(otherDb);
        AppContext other(m_t->context.paths, &m_t->prompts);
        other.database = otherDb.get();

        ExamCatalogue first(m_t->context, nullptr);
        ExamCatalogue second(other, nullptr);
        QVERIFY(first.open());
        QVERIFY(second.open());
        QVERIFY(first.newExam());
        QVERIFY(second.newExam());
        const int a = first.cdsExame()->value(kExameId).toInt();
        const int b = second.cdsExame()->value(kExameId).toInt();
        QVERIFY(a > 126);
        QVERIFY(b > 126);
        // Both keys are drawn before either save, and still differ.
        QVERIFY(a != b);
        first.cdsExame()->setValue(kExame, QStringLiteral("Exame da estação A"));
        second.cdsExame()->setValue(kExame, QStringLiteral("Exame da estação B"));
        QVERIFY(first.save());
        QVERIFY(second.save());
        QCOMPARE(m_t->count(QStringLiteral("SELECT COUNT(*) FROM EXAME WHERE EXAMEID IN (?, ?)"), {a, b}), 2);
    }

    // Each refused entry stays in edit with its message; nothing reaches the table.
    void refusedEntries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("button");
        QTest::addColumn<QString>("message");
        // A null name and a blank name get the same message. A name of 61 characters exceeds the
        // limit of 60, which fills in the message.
        QTest::newRow("no name") << QString() << QVariant() << ExamCatalogue::kNameMissing;
        QTest::newRow("blank name") << QStringLiteral("   ") << QVariant() << ExamCatalogue::kNameMissing;
        QTest::newRow("name too long") << QString(61, QLatin1Char('x')) << QVariant()
                                       << ExamCatalogue::kNameTooLong.arg(60);
        // The spaces are ignored and case is not, so " hemograma " clashes with HEMOGRAMA, and the
        // message names the stored spelling.
        QTest::newRow("name of another exam, other case")
            << QStringLiteral(" hemograma ") << QVariant()
            << ExamCatalogue::kNameRepeated.arg(QStringLiteral("HEMOGRAMA"));
        QTest::newRow("accented name, other case") << QStringLiteral("ÁCIDO ÚRICO") << QVariant()
                                                   << ExamCatalogue::kNameRepeated.arg(QStringLiteral("Ácido Úrico"));
        // Buttons 0 and 83 are outside the range; 82 is accepted in acceptedEntries.
        QTest::newRow("button 0") << QStringLiteral("Exame novo") << QVariant(0) << ExamCatalogue::kButtonOutOfRange;
        QTest::newRow("button 83") << QStringLiteral("Exame novo") << QVariant(83) << ExamCatalogue::kButtonOutOfRange;
        // Button 36 already belongs to HEMOGRAMA, and both the number and the name appear in the
        // message.
        QTest::newRow("button of another exam")
            << QStringLiteral("Exame novo") << QVariant(36)
            << ExamCatalogue::kButtonRepeated.arg(36).arg(QStringLiteral("HEMOGRAMA"));
    }
    void refusedEntries()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, button);
        QFETCH(QString, message);
        const int before = examCount();
        ExamCatalogue catalogue(m_t->context, nullptr);
        QVERIFY(catalogue.open());
        QVERIFY(catalogue.newExam());
        RecordSet* set = catalogue.cdsExame();
        // The "no name" row stores a null value rather than an empty string.
        set->setValue(kExame, name.isNull() ? QVariant() : QVariant(name));
        set->setValue(kBotao, button);
        const Status st = catalogue.save();
        QVERIFY(!st);
        // A refused save keeps the row in edit and writes nothing.
        QCOMPARE(st.error().code, int(ExamCatalogue::CheckRefused));
        QCOMPARE(st.error().message, message);
        QVERIFY(catalogue.isEditing());
        QCOMPARE(examCount(), before);
    }

    // The checks leave alone what is right: an entry keeps its own name and button, the last
    // button is free once its exam gives it up, and no button at all is fine.
    void acceptedEntries()
    {
        ExamCatalogue catalogue(m_t->context, nullptr);
        QVERIFY(catalogue.open());
        RecordSet* set = catalogue.cdsExame();
        // Renaming exam 89 to its own name in another case is no repeat, and its button 36 stays
        // as it was.
        QVERIFY(set->locate(kExameId, 89));
        QVERIFY(set->edit());
        set->setValue(kExame, QStringLiteral("Hemograma"));
        QVERIFY(catalogue.save());
        QCOMPARE(m_t->scalar(QStringLiteral("SELECT BOTAO FROM EXAME WHERE EXAMEID = 89")).toInt(), 36);

        // Exam 126 gives up its button, which frees 82 for the new exam below.
        QVERIFY(set->locate(kExameId, 126));
        QVERIFY(set->edit());
        set->setValue(kBotao, QVariant());
        QVERIFY(catalogue.save());
        // The same RecordSet pointer stays valid for the new row.
        QVERIFY(catalogue.newExam());
        set->setValue(kExame, QStringLiteral("Teste de Romberg"));
        set->setValue(kBotao, 82);
        const Status st = catalogue.save();
        QVERIFY2(st, qPrintable(st ? QString() : st.error().text()));
        QCOMPARE(m_t->count(QStringLiteral("SELECT COUNT(*) FROM EXAME WHERE BOTAO = 82")), 1);
    }

    // Exams the program names by key, and exams that an exam or a programmed list names,
    // stay; the refusal says why.
    void refusedDeletions_data()
    {
        QTest::addColumn<int>("exameId");
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("message");
        // Each of these keys is refused with kFixedExam even when nothing uses it.
        for (int fixed : {41, 87, 88, 89, 93, 94, 97, 98, 99, 101})
            QTest::addRow("fixed %d", fixed) << fixed << QString() << ExamCatalogue::kFixedExam;
        // The exam's key goes into TIPOEXID; the LAB2 row's own EXAMEID is -1.
        QTest::newRow("done exam") << 20 << QStringLiteral("INSERT INTO LAB2 (EXAMEID, TIPOEXID) VALUES (-1, ?)")
                                   << ExamCatalogue::kExamInUse;
        // Each programmed list names function 902, which is why addFunction runs first.
        for (const char* list : {"MP_EXAMEFUNC", "MP_EXAMEPER", "MP_EXAMEDEM"})
            QTest::newRow(list)
                << 20 << QStringLiteral("INSERT INTO %1 (FUNCAOID, EXAMEID) VALUES (902, ?)").arg(QLatin1String(list))
                << ExamCatalogue::kExamInUse;
    }
    void refusedDeletions()
    {
        QFETCH(int, exameId);
        QFETCH(QString, use);
        QFETCH(QString, message);
        // Runs for every row, the fixed-key ones included.
        QCOMPARE(addFunction(), 902);
        if (!use.isEmpty())
            QVERIFY(m_t->run(use, {exameId}));
        ExamCatalogue catalogue(m_t->context, nullptr);
        QVERIFY(catalogue.open());
        QVERIFY(catalogue.cdsExame()->locate(kExameId, exameId));
        const Status st = catalogue.deleteExam();
        QVERIFY(!st);
        QCOMPARE(st.error().code, int(ExamCatalogue::CheckRefused));
        QCOMPARE(st.error().message, message);
        // The row is still in the table and the cursor still rests on it.
        QCOMPARE(m_t->count(QStringLiteral("SELECT COUNT(*) FROM EXAME WHERE EXAMEID = ?"), {exameId}), 1);
        QCOMPARE(catalogue.cdsExame()->value(kExameId).toInt(), exameId);
    }

    // A deletion removes the entry from the table, the catalogue and the workstation's copy.
    void deletionRewritesTheLocalCopy()
    {
        LocalTables tables(m_t->context);
        ExamCatalogue catalogue(m_t->context, &tables);
        QVERIFY(catalogue.open());
        // The workstation list holds exam 20 before the deletion.
        QVERIFY(tables.cdsExLab()->locate(kExameId, 20));
        QVERIFY(catalogue.cdsExame()->locate(kExameId, 20));
        const Status st = catalogue.deleteExam();
        QVERIFY2(st, qPrintable(st ? QString() : st.error().text()));
        QCOMPARE(m_t->count(QStringLiteral("SELECT COUNT(*) FROM EXAME WHERE EXAMEID = 20")), 0);
        QVERIFY(!catalogue.cdsExame()->locate(kExameId, 20));
        QVERIFY(QFile::exists(localCopy()));
        QVERIFY(!tables.cdsExLab()->locate(kExameId, 20));
        // After the rewrite the workstation list has as many rows as the table.
        QCOMPARE(tables.cdsExLab()->count(), examCount());
    }

    // "Gravar" writes EXAMES.cds and cdsExLab reads it; "Sair" stores exactly those bytes
    // in row 5 under the same name.
    void saveWritesAndLeavingPublishes()
    {
        LocalTables tables(m_t->context);
        ExamCatalogue catalogue(m_t->context, &tables);
        QVERIFY(catalogue.open());
        QVERIFY(catalogue.newExam());
        const int key = catalogue.cdsExame()->value(kExameId).toInt();
        catalogue.cdsExame()->setValue(kExame, QStringLiteral("Zinco sérico"));
        catalogue.cdsExame()->setValue(kBotao, 81);
        QVERIFY(catalogue.save());
        // wroteLocalCopy tells publish that this catalogue wrote the file.
        QVERIFY(catalogue.wroteLocalCopy());
        const QByteArray written = fileBytes(localCopy());
        QVERIFY(!written.isEmpty());
        QVERIFY(tables.cdsExLab()->locate(kExameId, key));
        QCOMPARE(tables.cdsExLab()->text(kExame), QStringLiteral("Zinco sérico"));

        // Publishing stores the file written by save at HANDLE 5 under its own name.
        const Status st = catalogue.publish();
        QVERIFY2(st, qPrintable(st ? QString() : st.error().text()));
        QCOMPARE(m_t->scalar(QStringLiteral("SELECT FILE_NAME FROM FILES_SYS WHERE HANDLE = 5")).toString(),
                 QStringLiteral("EXAMES.cds"));
        QCOMPARE(m_t->scalar(QStringLiteral("SELECT FILE_ FROM FILES_SYS WHERE HANDLE = 5")).toByteArray(), written);
    }

    // Nothing is published without a file this catalogue wrote: none written, or written and
    // gone since.
    void nothingPublishedWithoutTheFile_data()
    {
        // In both cases publish still succeeds but stores no row.
        QTest::addColumn<bool>("save");
        QTest::newRow("nothing saved") << false;
        QTest::newRow("file removed") << true;
    }
    void nothingPublishedWithoutTheFile()
    {
        QFETCH(bool, save);
        LocalTables tables(m_t->context);
        ExamCatalogue catalogue(m_t->context, &tables);
        QVERIFY(catalogue.open());
        if (save) {
            QVERIFY(catalogue.newExam());
            catalogue.cdsExame()->setValue(kExame, QStringLiteral("Exame passageiro"));
            QVERIFY(catalogue.save());
            // The file is removed after save, so publish finds nothing to store.
            QVERIFY(QFile::remove(localCopy()));
        }
        QVERIFY(catalogue.publish());
        QCOMPARE(m_t->count(QStringLiteral("SELECT COUNT(*) FROM FILES_SYS WHERE HANDLE = 5")), 0);
    }

    // The letters and the search box go to the first name in the order shown that starts with
    // the text, case and accents aside.
    void locateByPrefix_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("exameId");
        QTest::newRow("glic") << QStringLiteral("glic") << 94;
        QTest::newRow("aci finds the accented name") << QStringLiteral("aci") << 72;
        QTest::newRow("ACUI") << QStringLiteral("ACUI") << 97;
        QTest::newRow("none") << QStringLiteral("xyz") << -1;
    }
    void locateByPrefix()
    {
        QFETCH(QString, text);
        QFETCH(int, exameId);
        ExamCatalogue catalogue(m_t->context, nullptr);
        QVERIFY(catalogue.open());
        // Starting on exam 1 shows that a failed search leaves the cursor where it was.
        QVERIFY(catalogue.cdsExame()->locate(kExameId, 1));
        // "aci" reaches exam 72 whose name starts with an accented letter; "xyz" matches nothing
        // and returns false.
        QCOMPARE(catalogue.locateByPrefix(text), exameId > 0);
        QCOMPARE(catalogue.cdsExame()->value(kExameId).toInt(), exameId > 0 ? exameId : 1);
    }
};

// A full application object, as the widget test above uses.
QTEST_MAIN(ExamCatalogueTest)
#include "ExamCatalogueTest.moc"
