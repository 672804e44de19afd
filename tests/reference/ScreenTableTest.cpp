/*
 * Tests the per-workstation screen table and the tools that read and write it, all against a fresh
 * TestContext created for each test. refreshedTables loads the local Tela file from the database,
 * as a workstation would, and ScreenTable serves texts, colours and integer print adjustments from
 * it. ScreenCustomizer attaches mouse gestures to widgets: Ctrl+Shift+click on a caption and
 * Ctrl+click on a colour area. Each gesture asks through ScriptedPrompts and writes the answer to
 * the database, the local file and the in-memory table, but only for a user holding the "ActTelas"
 * right. Other tests cover the ColorText conversions, storing the delete password only as a hash
 * and publishing it, and how PrintService hands row 77's PRTPOSH to a document or stops with an
 * error.
 */
#include "reference/ScreenTable.h"
#include "core/AppContext.h"
#include "data/Database.h"
#include "data/PasswordHash.h"
#include "data/RecordSet.h"
#include "printing/PageGeometry.h"
#include "printing/PrintDialogs.h"
#include "printing/PrintDocument.h"
#include "printing/PrintService.h"
#include "printing/RecordingCanvas.h"
#include "reference/ColorText.h"
#include "reference/LocalTables.h"
#include "reference/ScreenCustomizer.h"
#include "support/ScriptedPrompts.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace quelvo;
using namespace quelvo::test;

namespace {

// A user who may do everything but customise screens.
class NoCustomising : public Rights
{
public:
    // Refuses only the screen-customising command and allows every other command.
    bool allows(const QString& command) const override { return command != QStringLiteral("ActTelas"); }
};

// A landscape document that places one text on the centre line, moved by the offset of
// screen row 77 (-1 when empty), as the two-copy documents do.
class CentreLineDocument : public PrintDocument
{
public:
    // Keeps a reference to the service, so the service must outlive the document, as it does in
    // printAdjustmentsComeFromTheScreenTable.
    explicit CentreLineDocument(const PrintService& service) : m_service(service) {}
    QString title() const override { return QStringLiteral("ASO"); }
    QPageLayout::Orientation orientation() const override { return QPageLayout::Landscape; }
    Status draw(PrintCanvas& canvas) override
    {
        // Reads row 77's PRTPOSH as a whole number, with -1 when it is empty; a parse error is
        // returned from draw, which ends the print run with that error.
        const Result<int> offset = m_service.settings().integer(77, ScreenField::PrtPosH, -1);
        if (!offset)
            return offset.error();
        // Records the centre with no offset so the test can expect the mark at unmovedHalf +
        // offset, for example 12 units to the right when PRTPOSH is "12".
        unmovedHalf = PageGeometry(canvas, 0).half();
        canvas.drawText(PageGeometry(canvas, offset.value()).half(), 0, QStringLiteral("|"));
        return {};
    }
    int unmovedHalf = 0;

private:
    const PrintService& m_service;
};

// Refuses the printer choice and does nothing on preview, so no print run waits on a real dialog.
class NoPrintDialogs : public PrintDialogs
{
public:
    bool choosePrinter(QPrinter&, const QString&) override { return false; }
    void preview(QPrinter&, const QString&, const std::function<void(QPrinter&)>&) override {}
};

} // namespace

class ScreenTableTest : public QObject
{
    Q_OBJECT
private:
    // Recreated in init and destroyed in cleanup, so every test function gets its own database and
    // scripted prompts.
    std::unique_ptr<TestContext> m_t;

    void run(const QString& sql, const QVariantList& values = {})
    {
        auto q = m_t->db->exec(sql, values);
        QVERIFY2(q.ok(), qPrintable(q.ok() ? QString() : q.error().text()));
    }
    // Firebird's UPDATE OR INSERT ... MATCHING creates the row when it is missing and otherwise
    // changes only TEXTO.
    void setRow(int id, const QVariant& text)
    {
        run(QStringLiteral("UPDATE OR INSERT INTO QVX20SCR (SCREENID, TEXTO) VALUES (?, ?) MATCHING (SCREENID)"),
            {id, text});
    }
    // Returns an invalid QVariant when the query fails or the row is missing.
    QVariant databaseText(int id)
    {
        auto v = m_t->db->scalar(QStringLiteral("SELECT TEXTO FROM QVX20SCR WHERE SCREENID = ?"), {id});
        return v ? v.value() : QVariant();
    }
    // Reads the Tela file back from disk instead of from memory, so the test checks what was
    // actually written; returns an empty value if the file or the row is missing.
    QVariant fileText(const LocalTables& tables, int id)
    {
        RecordSet file;
        if (!file.loadFromFile(tables.filePath(LocalTables::kTela)) || !file.locate(QStringLiteral("SCREENID"), id))
            return {};
        return file.value(QStringLiteral("TEXTO"));
    }
    // The local table as a workstation has it after "Telas".
    std::unique_ptr<LocalTables> refreshedTables()
    {
        auto tables = std::make_unique<LocalTables>(m_t->context);
        // The lambda is needed because QVERIFY returns void, which would not compile inside a
        // function that returns a pointer.
        [&] { QVERIFY(tables->refreshScreens().ok()); }();
        // Clears the prompts the refresh used, so later counts of asked() see only the test's own
        // prompts.
        m_t->prompts.clear();
        return tables;
    }

private Q_SLOTS:
    void init()
    {
        m_t = std::make_unique<TestContext>();
        QVERIFY2(m_t->isValid(), qPrintable(m_t->error()));
    }
    void cleanup() { m_t.reset(); }

    void readsByIdMissingAndNullAreNotCustomised()
    {
        setRow(1, QStringLiteral("HPP da clínica"));
        // Row 2 exists but its text is NULL: contains() is true while text() is null.
        setRow(2, QVariant());
        run(QStringLiteral("UPDATE QVX20SCR SET SCRPOSV = '-5', PRTPOSH = '12' WHERE SCREENID = 1"));
        run(QStringLiteral("DELETE FROM QVX20SCR WHERE SCREENID = 999"));
        auto tables = refreshedTables();
        const ScreenTable& screens = tables->screenTable();

        QCOMPARE(screens.text(1), QStringLiteral("HPP da clínica"));
        QVERIFY(screens.contains(2));
        QVERIFY(screens.text(2).isNull());
        QVERIFY(!screens.contains(999));
        QVERIFY(screens.text(999).isNull());
        // adjustment returns an optional integer parsed from the stored text; an empty column or a
        // missing row gives no value.
        QVERIFY(screens.adjustment(1, ScreenTable::kScrPosV) == -5);
        QVERIFY(screens.adjustment(1, ScreenTable::kPrtPosH) == 12);
        QVERIFY(!screens.adjustment(1, ScreenTable::kPrtPosV).has_value());
        QVERIFY(!screens.adjustment(999, ScreenTable::kScrPosV).has_value());
        QVERIFY(!screens.colour(2).isValid());
        // The rows there are, lowest first, as documents reading "the first row" take them.
        const QList<int> ids = screens.screenIds();
        QCOMPARE(ids.first(), 1);
        QVERIFY(std::is_sorted(ids.cbegin(), ids.cend()));
        QVERIFY(ids.contains(2) && !ids.contains(999));
    }

    void captionGestureStoresEverywhere_data()
    {
        QTest::addColumn<int>("screenId");
        QTest::addColumn<bool>("inDatabase");
        // Id 3 exists before the gesture; id 150 is deleted first, so the gesture must insert the
        // row.
        QTest::newRow("row of the database") << 3 << true;
        QTest::newRow("id the database does not have yet") << 150 << false;
    }

    void captionGestureStoresEverywhere()
    {
        QFETCH(int, screenId);
        QFETCH(bool, inDatabase);
        if (inDatabase)
            setRow(screenId, QStringLiteral("Alergias"));
        else
            run(QStringLiteral("DELETE FROM QVX20SCR WHERE SCREENID = ?"), {screenId});
        auto tables = refreshedTables();

        QWidget window;
        auto* label = new QLabel(QStringLiteral("Texto do projeto"), &window);
        ScreenCustomizer customizer(tables->screenTable(), &m_t->prompts);
        customizer.attachCaption(label, screenId);
        // attachCaption shows the stored text when the row has one and otherwise keeps the
        // widget's own text.
        const QString shown = inDatabase ? QStringLiteral("Alergias") : QStringLiteral("Texto do projeto");
        QCOMPARE(label->text(), shown);

        m_t->prompts.answerNext(QStringLiteral("Alergias conhecidas"));
        // Ctrl+Shift+left click is the caption gesture; it opens one input prompt and uses the
        // scripted answer.
        QTest::mouseClick(label, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);

        QCOMPARE(m_t->prompts.asked().size(), 1);
        const ScriptedPrompts::Asked& asked = m_t->prompts.asked().first();
        QCOMPARE(asked.kind, QStringLiteral("input"));
        QCOMPARE(asked.title, QStringLiteral("Configuração"));
        QCOMPARE(asked.text, QStringLiteral("Entre com o título desejado"));
        QCOMPARE(asked.buttons, QStringList{shown}); // pre-filled with the current caption

        // The new caption must reach the label, the database, the Tela file and the in-memory
        // table.
        QCOMPARE(label->text(), QStringLiteral("Alergias conhecidas"));
        QCOMPARE(databaseText(screenId).toString(), QStringLiteral("Alergias conhecidas"));
        QCOMPARE(fileText(*tables, screenId).toString(), QStringLiteral("Alergias conhecidas"));
        QCOMPARE(tables->screenTable().text(screenId), QStringLiteral("Alergias conhecidas"));
    }

    void answerThatChangesNothing_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("refused");
        // An empty answer and a cancelled prompt change nothing silently; the snowman answer is
        // refused with a second message that quotes it.
        QTest::newRow("empty answer") << QVariant(QStringLiteral("")) << false;
        QTest::newRow("cancelled") << QVariant() << false;
        QTest::newRow("text the database cannot hold") << QVariant(QStringLiteral("Alergias ☃")) << true;
    }

    void answerThatChangesNothing()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, refused);
        setRow(4, QStringLiteral("Doenças"));
        // The table is not refreshed, so the test can check that a refused answer never creates
        // the Tela file.
        LocalTables tables(m_t->context); // no Tela.cds yet

        QWidget window;
        auto* label = new QLabel(QStringLiteral("Doenças"), &window);
        ScreenCustomizer customizer(tables.screenTable(), &m_t->prompts);
        customizer.attachCaption(label, 4);
        m_t->prompts.answerNext(answer);
        QTest::mouseClick(label, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);

        QCOMPARE(label->text(), QStringLiteral("Doenças"));
        QCOMPARE(databaseText(4).toString(), QStringLiteral("Doenças"));
        QVERIFY(!QFileInfo::exists(tables.filePath(LocalTables::kTela)));
        // One prompt for the question, plus one for the refusal message when the answer is
        // refused.
        QCOMPARE(m_t->prompts.asked().size(), refused ? 2 : 1);
        if (refused)
            QVERIFY(m_t->prompts.asked().last().text.contains(QStringLiteral("☃")));
    }

    void checkBoxIsNotToggledByTheGesture()
    {
        setRow(212, QStringLiteral("Hipertensão"));
        auto tables = refreshedTables();
        QWidget window;
        auto* box = new QCheckBox(QStringLiteral("CB1"), &window);
        ScreenCustomizer customizer(tables->screenTable(), &m_t->prompts);
        customizer.attachCaption(box, 212);
        QCOMPARE(box->text(), QStringLiteral("Hipertensão"));

        m_t->prompts.answerNext(QStringLiteral("Hipertensão arterial"));
        QTest::mouseClick(box, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!box->isChecked());
        // A check box gets a different prompt text from the one a label gets.
        QCOMPARE(m_t->prompts.asked().first().text, QStringLiteral("Entre a informação desejada"));
        QCOMPARE(box->text(), QStringLiteral("Hipertensão arterial"));
        QCOMPARE(databaseText(212).toString(), QStringLiteral("Hipertensão arterial"));

        // An ordinary click still toggles it.
        QTest::mouseClick(box, Qt::LeftButton);
        // The single prompt shows that this plain click reached the box without opening the
        // gesture.
        QVERIFY(box->isChecked());
        QCOMPARE(m_t->prompts.asked().size(), 1);
    }

    void colourGestureStoresTheColour()
    {
        setRow(160, QVariant());
        auto tables = refreshedTables();
        QWidget window;
        auto* area = new QFrame(&window);
        // Sized so that the click at (10, 10) lands inside the frame.
        area->resize(50, 50);
        ScreenCustomizer customizer(tables->screenTable(), &m_t->prompts);
        customizer.attachColour(area, 160);

        m_t->prompts.answerNext(QVariant::fromValue(QColor(255, 0, 0)));
        // The colour gesture uses Ctrl alone, without Shift.
        QTest::mouseClick(area, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));

        QCOMPARE(m_t->prompts.asked().size(), 1);
        QCOMPARE(m_t->prompts.asked().first().kind, QStringLiteral("colour"));
        // A red colour is stored under its name "clRed" rather than as a number.
        QCOMPARE(databaseText(160).toString(), QStringLiteral("clRed"));
        QCOMPARE(fileText(*tables, 160).toString(), QStringLiteral("clRed"));
        QCOMPARE(tables->screenTable().colour(160), QColor(255, 0, 0));
        QCOMPARE(area->palette().color(QPalette::Window), QColor(255, 0, 0));

        // A second window made later takes the stored colour.
        QFrame other;
        // Attaching a new widget applies the stored colour at once, without a click.
        customizer.attachColour(&other, 160);
        QCOMPARE(other.palette().color(QPalette::Window), QColor(255, 0, 0));
    }

    void colourTextRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        // "*" marks rows whose colour comes from the running palette, so its written form is not
        // fixed.
        QTest::addColumn<QString>("written"); // what toText writes for that colour; "*" = not checked

        const QColor window = QGuiApplication::palette().color(QPalette::Active, QPalette::Base);
        QTest::newRow("clRed") << "clRed" << QColor(255, 0, 0) << "clRed";
        QTest::newRow("clWindow") << "clWindow" << window << "*";
        QTest::newRow("clWindow as a number") << "-16777211" << window << "*";
        // In the numeric forms the lowest byte is red: 255 is 0x0000FF, so it reads as pure red
        // and is written back as "clRed".
        QTest::newRow("decimal 255") << "255" << QColor(255, 0, 0) << "clRed";
        QTest::newRow("hexadecimal $000000FF") << "$000000FF" << QColor(255, 0, 0) << "clRed";
        // 16773087 is 0xFFEFDF: red 0xDF, green 0xEF and blue 0xFF. It has no name, so it is
        // written back in decimal.
        QTest::newRow("custom colour") << "16773087" << QColor(0xDF, 0xEF, 0xFF) << "16773087";
        QTest::newRow("custom colour in hexadecimal") << "$00FFEFDF" << QColor(0xDF, 0xEF, 0xFF) << "16773087";
        // Both an empty text and "clNone" read as an invalid QColor and are written as an empty
        // text.
        QTest::newRow("empty") << "" << QColor() << "";
        QTest::newRow("clNone") << "clNone" << QColor() << "";
    }

    void colourTextRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QFETCH(QString, written);
        const QColor read = ColorText::fromText(text);
        QCOMPARE(read, colour);
        if (written != QStringLiteral("*"))
            QCOMPARE(ColorText::toText(read), written);
        // Whatever toText writes must read back as the same colour, including the palette-based
        // rows.
        QCOMPARE(ColorText::fromText(ColorText::toText(read)), colour);
    }

    void deletePasswordIsKeptOnlyAsAHash()
    {
        // Row 185 is the row kDeletePasswordId names; the test reads it back by that number.
        setRow(185, QVariant());
        auto tables = refreshedTables();
        ScreenTable& screens = tables->screenTable();

        // Not a caption: the gesture is not attached and the text path refuses it.
        QWidget window;
        auto* label = new QLabel(QStringLiteral("Senha"), &window);
        ScreenCustomizer customizer(screens, &m_t->prompts);
        // No gesture is attached to the password row, so the click below opens no prompt.
        customizer.attachCaption(label, ScreenTable::kDeletePasswordId);
        QTest::mouseClick(label, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(m_t->prompts.asked().isEmpty());
        QVERIFY(!screens.setText(ScreenTable::kDeletePasswordId, QStringLiteral("1234")).ok());
        // A plain password is refused, and only a value produced by PasswordHash::hash is
        // accepted.
        QVERIFY(!screens.setDeletePasswordHash(QStringLiteral("1234")).ok());
        QVERIFY(databaseText(185).isNull());
        QVERIFY(m_t->prompts.asked().isEmpty()); // refused by returning, not by a box

        const QString hash = PasswordHash::hash(QStringLiteral("1234"));
        QVERIFY(screens.setDeletePasswordHash(hash).ok());
        QCOMPARE(databaseText(185).toString(), hash);
        QCOMPARE(screens.text(ScreenTable::kDeletePasswordId), hash);

        // Published in its distributed-files row for the other workstations.
        QVERIFY(screens.publish().ok());
        QFile file(tables->filePath(LocalTables::kTela));
        QVERIFY(file.open(QIODevice::ReadOnly));
        auto name = m_t->db->scalar(QStringLiteral("SELECT FILE_NAME FROM FILES_SYS WHERE HANDLE = 12"));
        auto bytes = m_t->db->scalar(QStringLiteral("SELECT FILE_ FROM FILES_SYS WHERE HANDLE = 12"));
        QVERIFY(name.ok() && bytes.ok());
        QCOMPARE(name.value().toString(), QStringLiteral("Tela.cds"));
        QCOMPARE(bytes.value().toByteArray(), file.readAll());
    }

    // The gestures write the table every workstation shares: without the right to customise
    // screens they are not there, and the click is an ordinary one.
    void gesturesNeedTheRightToCustomise_data()
    {
        QTest::addColumn<bool>("caption");
        QTest::newRow("caption") << true;
        QTest::newRow("colour") << false;
    }
    void gesturesNeedTheRightToCustomise()
    {
        QFETCH(bool, caption);
        // Id 212 holds a caption and id 160 a colour, with stored values the click must leave in
        // place.
        const int id = caption ? 212 : 160;
        const QString stored = caption ? QStringLiteral("Hipertensão") : QStringLiteral("clRed");
        setRow(id, stored);
        auto tables = refreshedTables();
        // An empty array stands for "no file", so the comparison at the end still holds if no file
        // existed.
        const QByteArray fileBefore = [&] {
            QFile f(tables->filePath(LocalTables::kTela));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        NoCustomising rights;
        // Points the context's rights at a stack object; this is cleared to nullptr at the end,
        // before the object goes out of scope.
        m_t->context.rights = &rights;

        QWidget window;
        auto* box = new QCheckBox(QStringLiteral("CB1"), &window);
        // Sized so the click at (10, 10) lands on the box and checks it.
        box->resize(120, 30);
        ScreenCustomizer customizer(tables->screenTable(), &m_t->prompts);
        if (caption)
            customizer.attachCaption(box, id);
        else
            customizer.attachColour(box, id);
        m_t->prompts.answerNext(caption ? QVariant(QStringLiteral("Outro título"))
                                        : QVariant::fromValue(QColor(0, 0, 255)));
        // Sends each gesture's own modifiers, so the test shows that the gesture is missing rather
        // than merely not triggered.
        QTest::mouseClick(box, Qt::LeftButton,
                          caption ? Qt::ControlModifier | Qt::ShiftModifier
                                  : Qt::KeyboardModifiers(Qt::ControlModifier),
                          QPoint(10, 10));

        QVERIFY(m_t->prompts.asked().isEmpty());
        // A checked box shows the click was handled as an ordinary one.
        QVERIFY(box->isChecked()); // the click reached the box
        QCOMPARE(databaseText(id).toString(), stored);
        QCOMPARE(tables->screenTable().text(id), stored);
        QFile file(tables->filePath(LocalTables::kTela));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), fileBefore);
        m_t->context.rights = nullptr;
    }

    // Documents read their print adjustments from the workstation's screen table: trimmed
    // whole numbers, the document's default when empty, and a value that is not a whole
    // number stops the printing with a message naming the row and the column.
    void printAdjustmentsComeFromTheScreenTable_data()
    {
        QTest::addColumn<QVariant>("prtPosH");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("error");
        // " -30" is trimmed before parsing, a NULL column gives the document's own -1, and "x1"
        // and "1,5" both fail; the offset column is not used on the error rows.
        QTest::newRow("number") << QVariant(QStringLiteral("12")) << 12 << QString();
        QTest::newRow("negative with blanks") << QVariant(QStringLiteral(" -30")) << -30 << QString();
        QTest::newRow("empty: the document's default") << QVariant() << -1 << QString();
        QTest::newRow("not a number") << QVariant(QStringLiteral("x1")) << 0
                                      << QStringLiteral("tela 77, campo PRTPOSH");
        QTest::newRow("not a whole number")
            << QVariant(QStringLiteral("1,5")) << 0 << QStringLiteral("tela 77, campo PRTPOSH");
    }
    void printAdjustmentsComeFromTheScreenTable()
    {
        QFETCH(QVariant, prtPosH);
        QFETCH(int, offset);
        QFETCH(QString, error);
        setRow(77, QStringLiteral("ASO"));
        // Passed as a parameter so that an invalid QVariant writes NULL.
        run(QStringLiteral("UPDATE QVX20SCR SET PRTPOSH = ? WHERE SCREENID = 77"), {prtPosH});
        auto tables = refreshedTables();

        NoPrintDialogs dialogs;
        PrintService service(m_t->prompts, dialogs);
        // Points the service's settings at this workstation's table, which is where
        // CentreLineDocument reads row 77.
        service.setScreenTexts(&tables->screenTable());
        CentreLineDocument document(service);
        // A 600 by 600 recording canvas with an A4 printable area.
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        const Status st = service.run(document, canvas);

        if (error.isEmpty()) {
            QVERIFY2(st.ok(), qPrintable(st.ok() ? QString() : st.error().text()));
            QCOMPARE(canvas.firstText(QStringLiteral("|")).x1, document.unmovedHalf + offset);
            QVERIFY(m_t->prompts.asked().isEmpty());
        } else {
            QVERIFY(!st.ok());
            QVERIFY2(st.error().text().contains(error), qPrintable(st.error().text()));
            // Even when drawing fails the job is ended exactly once, and the failure is shown in a
            // single prompt.
            QCOMPARE(canvas.jobsEnded(), 1);
            QCOMPARE(m_t->prompts.asked().size(), 1);
        }
    }
};

// Runs with a full application because the tests create widgets and read the GUI palette.
QTEST_MAIN(ScreenTableTest)
#include "ScreenTableTest.moc"
