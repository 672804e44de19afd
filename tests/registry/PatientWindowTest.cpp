/*
 * Tests the worker record window and its PatientRecord against a database. Each test gets a fresh
 * TestContext with scripted prompts and a clock fixed at 2024-06-15 10:00, plus new tables, record
 * and window; cleanup tears them down in reverse. Tests act through named actions and widgets,
 * typing characters as real key events. They then check the fields, the database rows (through run
 * and text) and the questions asked, whose answers were queued before the action. Camera access is
 * replaced through the window's factory with FakeCamera, and PhoneValidator is tested on its own.
 */
#include "registry/PatientWindow.h"
#include "core/AppContext.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "reference/LocalTables.h"
#include "registry/CameraSource.h"
#include "registry/PatientRecord.h"
#include "registry/PhotoCamera.h"
#include "support/ScriptedPrompts.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"
#include "ui/PhoneValidator.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

namespace {

// A camera that is present or not, and delivers the frames a test pushes.
class FakeCamera : public CameraSource
{
public:
    // `present` decides whether start() succeeds, standing for a machine with or without a camera.
    explicit FakeCamera(bool present) : m_present(present) {}
    // Records and returns the outcome, so a camera that is not present never reports itself
    // active.
    bool start() override { return m_active = m_present; }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    // Emits CameraSource's frameReady with the given image, as if a frame had arrived.
    void push(const QImage& frame) { Q_EMIT frameReady(frame); }

private:
    bool m_present;
    bool m_active = false;
};

// Types text one character at a time, accents included.
void type(QWidget* widget, const QString& text)
{
    // Each character is sent as event text under Qt::Key_unknown, so letters with no key code of
    // their own, such as ã, still arrive as typed.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A gradient in which red rises across x and green down y: at width 90, x = 45 gives red 45*255/90
// = 127. Blue stays at 128.
QImage testPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    return image;
}

} // namespace

class PatientWindowTest : public QObject
{
    Q_OBJECT
private:
    // QSettings is redirected here in initTestCase, so settings the window saves do not land in
    // the user's own settings.
    QTemporaryDir m_settingsDir;
    std::unique_ptr<TestContext> m_t;
    std::unique_ptr<LocalTables> m_tables;
    std::unique_ptr<PatientRecord> m_record;
    std::unique_ptr<PatientWindow> m_window;

    void run(const QString& sql)
    {
        auto q = m_t->db->exec(sql);
        // The ternary calls error() only when the query failed. The message is the database's own
        // error text.
        QVERIFY2(q.ok(), qPrintable(q.ok() ? QString() : q.error().text()));
    }
    QString text(const QString& sql)
    {
        auto v = m_t->db->scalar(sql);
        // A failed query returns "error: …" rather than an empty string, so it can never match an
        // expected value. Values are trimmed, so padding spaces do not count in comparisons.
        return v ? v.value().toString().trimmed() : QStringLiteral("error: ") + v.error().text();
    }
    template <class T> T* child(const char* name)
    {
        T* w = m_window->findChild<T*>(QString::fromLatin1(name));
        // Callers use the pointer without checking it, so the warning names the missing widget
        // first.
        if (!w)
            qWarning("missing widget %s", name);
        return w;
    }
    // The action must exist, because the pointer is used without a check.
    void trigger(const char* actionName) { m_window->findChild<QAction*>(QString::fromLatin1(actionName))->trigger(); }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_settingsDir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    }
    void init()
    {
        // Each test gets its own context, so rows from one test are not seen by the next. The
        // COUNT(*) of 1 in namesakeRefusedWhenSaving relies on this.
        m_t = std::make_unique<TestContext>();
        QVERIFY2(m_t->isValid(), qPrintable(m_t->error()));
        // Fixed "now" for age checks: born 01/02/1980 gives 44, 2030 is a later year, and 2015
        // gives age 9.
        m_t->context.clock = [] { return QDateTime(QDate(2024, 6, 15), QTime(10, 0)); };
        m_tables = std::make_unique<LocalTables>(m_t->context);
        m_record = std::make_unique<PatientRecord>(m_t->context);
        m_window = std::make_unique<PatientWindow>(m_t->context, *m_record, m_tables.get());
        m_window->show();
        // Waits until the window is on screen, so the focus and visibility checks that follow mean
        // something.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        // Reverse order of creation: the window uses the record and tables, and all three use the
        // context.
        m_window.reset();
        m_record.reset();
        m_tables.reset();
        m_t.reset();
    }

    // Typed into the window, saved, and shown again from the database.
    void fieldsAreBound()
    {
        QCOMPARE(m_window->objectName(), QStringLiteral("frmClientes"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Cadastro de Clientes"));
        // Queued before actNovo, which asks the new-record question and takes button 0.
        m_t->prompts.answerButton(0); // "Acrescentar nova ficha de CADASTRO?" Sim
        trigger("actNovo");
        // The first worker in this test's empty table gets record number 1.
        QCOMPARE(child<QLineEdit>("recordNumberLineEdit")->text(), QStringLiteral("1"));
        type(child<QLineEdit>("nameLineEdit"), QStringLiteral("jo3ão silva"));
        // The digit 3 is dropped and lower case becomes upper case, accents kept.
        QCOMPARE(child<QLineEdit>("nameLineEdit")->text(), QStringLiteral("JOÃO SILVA"));
        type(child<QLineEdit>("workCardLineEdit"), QStringLiteral("12345671234"));
        // Shown as groups of 7, 3 and 1 digits, but stored as bare digits in CP (checked below).
        QCOMPARE(child<QLineEdit>("workCardLineEdit")->text(), QStringLiteral("1234567 123-4"));
        type(child<QLineEdit>("birthDateLineEdit"), QStringLiteral("01021980"));
        type(child<QLineEdit>("postalCodeLineEdit"), QStringLiteral("01310100"));
        type(child<QLineEdit>("phoneLineEdit"), QStringLiteral("11987654321"));
        type(child<QLineEdit>("nitLineEdit"), QStringLiteral("12345678901"));
        type(child<QLineEdit>("hppLineEdit"), QStringLiteral("hipertensão"));
        type(child<QLineEdit>("photoNote1LineEdit"), QStringLiteral("sorrindo"));
        trigger("actSalva");
        // Saving adds no question of its own; the new-record question is the only one asked.
        QCOMPARE(m_t->prompts.texts(), QStringList{PatientWindow::kNewQuestion});

        const QString id = QString::number(m_record->currentId().toInt());
        const QString row = QStringLiteral(" FROM CADASTRO WHERE NOMEID = ") + id;
        QCOMPARE(text(QStringLiteral("SELECT NOME") + row), QStringLiteral("JOÃO SILVA"));
        QCOMPARE(text(QStringLiteral("SELECT CP") + row), QStringLiteral("12345671234"));
        // Unlike CP, CEP and FONE are stored with their punctuation.
        QCOMPARE(text(QStringLiteral("SELECT CEP") + row), QStringLiteral("01.310-100"));
        QCOMPARE(text(QStringLiteral("SELECT FONE") + row), QStringLiteral("(11)98765-4321"));
        // A new worker's PRONTUARIO equals his NOMEID.
        QCOMPARE(text(QStringLiteral("SELECT PRONTUARIO") + row), id);
        QCOMPARE(text(QStringLiteral("SELECT DNASCIMENTO FROM CADASTRO WHERE NOMEID = ") + id),
                 QStringLiteral("1980-02-01"));
        // NIT, HPP and the first photo note are saved to the rows keyed by the same NOMEID in
        // three other tables.
        QCOMPARE(text(QStringLiteral("SELECT NIT FROM CADASTRO2 WHERE NOMEID = ") + id), QStringLiteral("12345678901"));
        QCOMPARE(text(QStringLiteral("SELECT HPP FROM HPP WHERE NOMEID = ") + id), QStringLiteral("hipertensão"));
        QCOMPARE(text(QStringLiteral("SELECT OBS1 FROM IMG WHERE NOMEID = ") + id), QStringLiteral("sorrindo"));

        // Clearing and reopening proves the fields are read back from the database, not left over
        // from typing.
        QVERIFY(m_record->openNone());
        QCOMPARE(child<QLineEdit>("nameLineEdit")->text(), QString());
        QVERIFY(m_record->openWorker(id.toInt()));
        QCOMPARE(child<QLineEdit>("recordNumberLineEdit")->text(), id);
        QCOMPARE(child<QLineEdit>("nameLineEdit")->text(), QStringLiteral("JOÃO SILVA"));
        QCOMPARE(child<QLineEdit>("workCardLineEdit")->text(), QStringLiteral("1234567 123-4"));
        QCOMPARE(child<QLineEdit>("birthDateLineEdit")->text(), QStringLiteral("01/02/1980"));
        // Age from the fixed clock: from 1980-02-01 to 2024-06-15 is 44 full years.
        QCOMPARE(child<QLineEdit>("ageLineEdit")->text(), QStringLiteral("44"));
        QCOMPARE(child<QLineEdit>("hppLineEdit")->text(), QStringLiteral("hipertensão"));
        // An opened record is browsed, not edited, so the name cannot be typed into.
        QVERIFY(child<QLineEdit>("nameLineEdit")->isReadOnly());
    }

    // Leaving the name or the birth date checks what was typed: a namesake is asked about
    // (Não drops the new worker), a birth date in a later year or under the labour-law age is
    // warned about and kept, the later year sending the focus back to the date.
    void typedValuesCheckedOnLeaving_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<bool>("stillInserting");
        QTest::addColumn<bool>("refocused");
        // Every row expects a prompt list beginning with the new-record question. `told` is what
        // follows it.
        const QString q = PatientRecord::kHomonymQuestion;
        QTest::newRow("namesake, Sim") << "nameLineEdit"
                                       << "joão silva" << 0 << QStringList{q} << true << false;
        QTest::newRow("namesake, Não") << "nameLineEdit"
                                       << "joão silva" << 1 << QStringList{q, PatientRecord::kEditCancelled} << false
                                       << false;
        // No question is asked, so the queued "Não" is never used.
        QTest::newRow("another name") << "nameLineEdit"
                                      << "joão silvano" << 1 << QStringList() << true << false;
        // 2030 is later than the clock's 2024: the date error is shown and focus returns to the
        // date, but the value is kept.
        QTest::newRow("later year") << "birthDateLineEdit"
                                    << "01012030" << 0 << QStringList{PatientRecord::kDateError} << true << true;
        // Born 2015 gives age 9 in 2024: warned about, but no refocus.
        QTest::newRow("under age") << "birthDateLineEdit"
                                   << "01012015" << 0 << QStringList{PatientRecord::kUnderAge} << true << false;
        QTest::newRow("adult") << "birthDateLineEdit"
                               << "01011990" << 0 << QStringList() << true << false;
    }
    void typedValuesCheckedOnLeaving()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QStringList, told);
        QFETCH(bool, stillInserting);
        QFETCH(bool, refocused);
        // An existing JOÃO SILVA, NOMEID 3, for the namesake check to find.
        run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (3, 'JOÃO SILVA')"));
        m_t->prompts.answerButton(0); // "Acrescentar nova ficha de CADASTRO?" Sim
        trigger("actNovo");
        auto* edit = m_window->findChild<QLineEdit*>(field);
        QVERIFY(edit);
        // The field has focus before typing, so leaving it is a real focus change.
        edit->setFocus();
        type(edit, typed);
        // Queued before the check runs and used only if that check asks a question.
        m_t->prompts.answerButton(answer);
        // The leave check is triggered by editingFinished, emitted directly. Focus then moves
        // away, and pending events run so any refocus happens before the checks.
        Q_EMIT edit->editingFinished();
        child<QLineEdit>("identityLineEdit")->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(m_t->prompts.texts(), QStringList{PatientWindow::kNewQuestion} + told);
        QCOMPARE(m_record->isEditing(), stillInserting);
        QCOMPARE(m_window->focusWidget() == edit, refocused);
        if (stillInserting && field == QLatin1String("birthDateLineEdit"))
            QVERIFY(!m_record->cdsCliente()->value(QStringLiteral("DNASCIMENTO")).isNull()); // kept
    }

    // A namesake refused while saving drops the new worker, with no other message.
    void namesakeRefusedWhenSaving()
    {
        run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (3, 'JOÃO SILVA')"));
        m_t->prompts.answerButton(0); // "Acrescentar nova ficha de CADASTRO?" Sim
        trigger("actNovo");
        type(child<QLineEdit>("nameLineEdit"), QStringLiteral("joão silva"));
        type(child<QLineEdit>("birthDateLineEdit"), QStringLiteral("01021980"));
        // Saving repeats the namesake check even though the name field was never left.
        m_t->prompts.answerButton(1); // "Nome existente. Grava como homônimo?" Não
        trigger("actSalva");
        QCOMPARE(m_t->prompts.texts(), (QStringList{PatientWindow::kNewQuestion, PatientRecord::kHomonymQuestion,
                                                    PatientRecord::kEditCancelled}));
        QVERIFY(!m_record->isEditing());
        // Only the pre-existing row 3 remains; the new worker was never written.
        QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM CADASTRO")), QStringLiteral("1"));
        QCOMPARE(child<QLineEdit>("nameLineEdit")->text(), QString());
    }

    // A worker flagged deleted does not open from the search, nor by his record number.
    void deletedWorkerNotShown()
    {
        run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (8, 'ROSA')"));
        run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME, CADASTRO_APAGADO) VALUES (7, 'PAULO', 'S')"));
        m_window->showWorker(8);
        QCOMPARE(child<QLineEdit>("nameLineEdit")->text(), QStringLiteral("ROSA"));
        // Worker 7 is flagged "S". Asking for him clears the record and fields rather than showing
        // him, and no message is shown.
        m_window->showWorker(7);
        QVERIFY(!m_record->hasWorker());
        QCOMPARE(child<QLineEdit>("nameLineEdit")->text(), QString());
        QCOMPARE(child<QLineEdit>("recordNumberLineEdit")->text(), QString());
        QVERIFY(m_t->prompts.asked().isEmpty());
    }

    // Entering the city while editing offers the register's cities in Portuguese order; a
    // click copies one into the field and moves on.
    void cityList()
    {
        for (const char* sql : {"INSERT INTO CADASTRO (NOMEID, NOME, CIDADE) VALUES (1, 'ANA', 'FRANCA')",
                                "INSERT INTO CADASTRO (NOMEID, NOME, CIDADE) VALUES (2, 'BIA', 'ÉRICO CARDOSO')",
                                "INSERT INTO CADASTRO (NOMEID, NOME, CIDADE) VALUES (3, 'CAIO', 'FÁTIMA')",
                                "INSERT INTO CADASTRO (NOMEID, NOME, CIDADE) VALUES (4, 'DUDA', 'ESTRELA')"})
            run(QString::fromUtf8(sql));
        m_window->showWorker(1);
        // The window must be active for setFocus to give focus, which the city list reacts to.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        auto* list = child<QListWidget>("cityListWidget");
        auto* city = child<QLineEdit>("cityLineEdit");
        city->setFocus();
        // While browsing, focusing the city shows no list.
        QVERIFY(!list->isVisible()); // not while browsing
        trigger("actEdita");
        city->setFocus();
        // Polled, because the list shows in response to the focus change after editing begins.
        QTRY_VERIFY(list->isVisible());
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        // Portuguese order puts ÉRICO before ESTRELA (É counts as E, then R before S) and FÁTIMA
        // before FRANCA. Byte order would put ÉRICO last.
        QCOMPARE(shown, (QStringList{QStringLiteral("ÉRICO CARDOSO"), QStringLiteral("ESTRELA"),
                                     QStringLiteral("FÁTIMA"), QStringLiteral("FRANCA")}));
        // Item 2 is FÁTIMA in the order checked above.
        const QRect cell = list->visualItemRect(list->item(2));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(m_record->cdsCliente()->text(QStringLiteral("CIDADE")), QStringLiteral("FÁTIMA"));
        QCOMPARE(city->text(), QStringLiteral("FÁTIMA"));
        QVERIFY(!list->isVisible());
        // After the pick, focus moves on to the state field.
        QCOMPARE(QApplication::focusWidget(), child<QWidget>("stateComboBox"));
    }

    void deleteWorker_data()
    {
        QTest::addColumn<QString>("protect");
        QTest::addColumn<QStringList>("jobFlags");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("flag");
        // Each row sets CADASTRO2.PROTEGETRABALHO, one job per flag, an answer (-1 queues none)
        // and the one message expected. It also gives the CADASTRO_APAGADO flag expected
        // afterwards. "Y" refuses before any job is looked at.
        QTest::newRow("protected") << "Y" << QStringList() << -1 << PatientWindow::kNotAuthorised << "N";
        // One live job ("N") among the worker's jobs blocks deletion.
        QTest::newRow("active job") << "N" << QStringList{"S", "N"} << -1 << PatientWindow::kHasJobs << "N";
        // With only deleted jobs, the worker may be deleted after a confirming question.
        QTest::newRow("only deleted jobs, Sim")
            << "N" << QStringList{"S"} << 0 << PatientWindow::kDeleteQuestion << "S";
        QTest::newRow("only deleted jobs, Não")
            << "N" << QStringList{"S"} << 1 << PatientWindow::kDeleteQuestion << "N";
    }
    void deleteWorker()
    {
        QFETCH(QString, protect);
        QFETCH(QStringList, jobFlags);
        QFETCH(int, answer);
        QFETCH(QString, asked);
        QFETCH(QString, flag);
        run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (5, 'CARLOS')"));
        run(QStringLiteral("INSERT INTO CADASTRO2 (NOMEID, PROTEGETRABALHO) VALUES (5, '%1')").arg(protect));
        for (int i = 0; i < jobFlags.size(); ++i)
            run(QStringLiteral("INSERT INTO TRABALHO (TRABALHOID, NOMEID, TRABALHO_APAGADO) VALUES (%1, 5, '%2')")
                    .arg(100 + i)
                    .arg(jobFlags[i]));
        m_window->showWorker(5);
        if (answer >= 0)
            m_t->prompts.answerButton(answer);
        trigger("actDeleta");
        QCOMPARE(m_t->prompts.texts(), QStringList{asked});
        QCOMPARE(text(QStringLiteral("SELECT CADASTRO_APAGADO FROM CADASTRO WHERE NOMEID = 5")), flag);
        // Once the worker is flagged deleted, the record no longer holds him.
        QCOMPARE(m_record->hasWorker(), flag == QLatin1String("N"));
    }

    // A picture pasted is stored as JPEG, the clipboard emptied; read again it is the same picture.
    void photoPastedSavedAndReloaded()
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setImage(testPicture(90, 120));
        // Some platforms cannot hold an image on the clipboard, and the test cannot run there.
        if (clipboard->image().isNull())
            QSKIP("no clipboard on this platform");
        run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (9, 'BRUNO')"));
        m_window->showWorker(9);
        auto* paste = child<QPushButton>("pastePhotoButton");
        QVERIFY(paste->isEnabled());
        QTest::mouseClick(paste, Qt::LeftButton);
        // Pasting empties the clipboard.
        QVERIFY(clipboard->image().isNull());
        const QImage shown = m_window->shownPhoto();
        QCOMPARE(shown.size(), QSize(90, 120));
        QVERIFY(text(QStringLiteral("SELECT COUNT(*) FROM IMG WHERE NOMEID = 9 AND IMG IS NOT NULL")) == "1");

        QVERIFY(m_record->openNone());
        QVERIFY(m_window->shownPhoto().isNull());
        QVERIFY(m_record->openWorker(9));
        // Compared with the first decoded picture, not with testPicture: JPEG is lossy, but the
        // same stored bytes must decode to the same image.
        QCOMPARE(m_window->shownPhoto(), shown);

        // Written to disk: an existing file is replaced only when the user agrees.
        const QString file = QDir(m_t->context.paths.photosDir()).filePath(QStringLiteral("9.jpg"));
        QDir().mkpath(m_t->context.paths.photosDir());
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Puts a non-image file in the way, so the replace question must be asked.
        old.write("old");
        old.close();
        // The chosen path for the save prompt, then "Sim" to replacing the existing file.
        m_t->prompts.answerNext(file);
        m_t->prompts.answerButton(0);
        QTest::mouseClick(child<QPushButton>("savePhotoButton"), Qt::LeftButton);
        QCOMPARE(m_t->prompts.texts().last(), PatientWindow::kReplaceFile);
        // The file now decodes as the 90 by 120 photo, so the old bytes were overwritten.
        QCOMPARE(QImage(file).size(), QSize(90, 120));

        // "Sim" to deleting the photo. The IMG row stays, but its image column becomes null.
        m_t->prompts.answerButton(0);
        QTest::mouseClick(child<QPushButton>("deletePhotoButton"), Qt::LeftButton);
        QCOMPARE(m_t->prompts.texts().last(), PatientWindow::kDeletePhoto);
        QVERIFY(m_window->shownPhoto().isNull());
        QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM IMG WHERE NOMEID = 9 AND IMG IS NOT NULL")), "0");
    }

    void camera_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("camera present") << true;
        QTest::newRow("no camera") << false;
    }
    void camera()
    {
        QFETCH(bool, present);
        FakeCamera* source = nullptr;
        // The window calls this when the camera button is pressed. It captures locals by
        // reference, which stay valid because cleanup destroys the window after this test returns.
        m_window->setCameraFactory([&]() -> std::unique_ptr<CameraSource> {
            auto fake = std::make_unique<FakeCamera>(present);
            source = fake.get();
            return fake;
        });
        run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (11, 'LAURA')"));
        m_window->showWorker(11);
        auto* onOff = child<QPushButton>("cameraButton");
        QTest::mouseClick(onOff, Qt::LeftButton);
        if (!present) {
            // With no camera, one message is shown, the button stays "Ligar" and capture stays
            // disabled.
            QCOMPARE(m_t->prompts.texts(), QStringList{PhotoCamera::kNoCamera});
            QCOMPARE(onOff->text(), QStringLiteral("Ligar"));
            QVERIFY(!child<QPushButton>("captureButton")->isEnabled());
            return;
        }
        QCOMPARE(onOff->text(), QStringLiteral("Desligar"));
        QVERIFY(source);
        // The window needs a frame in hand before capture can store one.
        source->push(testPicture(640, 480));
        QTest::mouseClick(child<QPushButton>("captureButton"), Qt::LeftButton);
        const QImage stored = QImage::fromData(m_record->photo());
        // The stored photo is rescaled from 640 by 480 to the camera's fixed size.
        QCOMPARE(stored.size(), QSize(PhotoCamera::kWidth, PhotoCamera::kHeight));
        QVERIFY(m_t->prompts.asked().isEmpty());
        // Capturing asks nothing and writes no file to the photos folder.
        QVERIFY(QDir(m_t->context.paths.photosDir()).entryList(QDir::Files).isEmpty());
        QTest::mouseClick(onOff, Qt::LeftButton);
        QCOMPARE(onOff->text(), QStringLiteral("Ligar"));
        // Turning the camera off stops the source.
        QVERIFY(!source->isActive());
    }

    // The jobs, exams, print and search belong to later windows: disabled until they hook in.
    void laterWindowsHookIn()
    {
        for (const char* name : {"actGoTrabalho", "actGoEMO", "actImprimir", "actPesquisa"}) {
            auto* action = m_window->findChild<QAction*>(QString::fromLatin1(name));
            QVERIFY2(action && !action->isEnabled(), name);
            QCOMPARE(action->toolTip(), PatientWindow::kComingSoon);
        }
        QCOMPARE(m_window->actGoTrabalho()->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(m_window->actGoEMO()->shortcut(), QKeySequence(Qt::Key_F9));

        // Starts holding a point, so the has_value() check at the end fails only if openJobs is
        // called with no position.
        std::optional<QPoint> jobsAt{QPoint(-1, -1)};
        int exams = 0;
        PatientWindow::Links links;
        links.openJobs = [&](std::optional<QPoint> at) { jobsAt = at; };
        links.openExams = [&] { ++exams; };
        links.workerHasJob = [] { return false; };
        // Setting the links enables the exams action.
        m_window->setLinks(links);
        QVERIFY(m_window->actGoEMO()->isEnabled());
        m_window->actGoEMO()->trigger();
        // With no worker open, only the select-worker message is shown.
        QCOMPARE(m_t->prompts.texts(), QStringList{PatientWindow::kSelectWorker});

        run(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (12, 'OTAVIO')"));
        m_window->showWorker(12);
        // Clears the first message, so only the second trigger's message is compared.
        m_t->prompts.clear();
        m_window->actGoEMO()->trigger();
        // The worker has no job (workerHasJob returns false), so the exams window is refused with
        // an error titled "ERRO GRAVE" and openExams never runs.
        QCOMPARE(m_t->prompts.texts(), QStringList{PatientWindow::kCompanyRequired});
        QCOMPARE(m_t->prompts.asked().first().title, QStringLiteral("ERRO GRAVE"));
        QVERIFY(jobsAt.has_value());
        QCOMPARE(exams, 0);
    }

    void phoneShape_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("complete");
        // Ten digits give the eight-digit shape (11)3456-7890; eleven give (11)98765-4321.
        QTest::newRow("eight-digit number") << "1134567890"
                                            << "(11)3456-7890" << true;
        QTest::newRow("nine-digit number") << "11987654321"
                                           << "(11)98765-4321" << true;
        // A partial number is kept as typed but not acceptable.
        QTest::newRow("half typed") << "113456"
                                    << "(11)3456" << false;
        // Digits past the eleventh are refused, so the full number stays.
        QTest::newRow("digits beyond eleven refused") << "1198765432199"
                                                      << "(11)98765-4321" << true;
        // Letters are refused, so only the digits 113456 remain.
        QTest::newRow("letters refused") << "11ab3456"
                                         << "(11)3456" << false;
    }
    void phoneShape()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, complete);
        QLineEdit edit;
        // Parented to the edit, so the validator is destroyed with it.
        edit.setValidator(new PhoneValidator(&edit));
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), shown);
        QCOMPARE(edit.hasAcceptableInput(), complete);
    }
};

QTEST_MAIN(PatientWindowTest)
#include "PatientWindowTest.moc"
