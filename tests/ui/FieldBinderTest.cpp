/*
 * Exercises FieldBinder over a two-row RecordSet of workers and a window holding line edits, a
 * check box, a combo and a plain-text edit. init builds a fresh set, window and binder before each
 * test, and cleanup destroys them again. The tests cover controls showing the current row,
 * read-only state following the set's edit state, typing writing fields, values set in code
 * appearing in controls, errors reported at commit, fields written only on leaving a control, and
 * the text and value conversions.
 */
#include "ui/FieldBinder.h"
#include "data/RecordSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace quelvo;

namespace {

// Row 1, ANA, has a value in every column; row 2 is null except the key and ATIVO, so the tests
// can see how nulls show. NOME's length of 10 becomes the bound line edit's maxLength.
void fillWorkers(RecordSet& set)
{
    FieldDef nome(QStringLiteral("NOME"), QMetaType::QString, 10);
    set.setFields({FieldDef(QStringLiteral("NOMEID"), QMetaType::Int), nome,
                   FieldDef(QStringLiteral("DNASCIMENTO"), QMetaType::QDate), FieldDef(QStringLiteral("ATIVO")),
                   FieldDef(QStringLiteral("TIPO")), FieldDef(QStringLiteral("OBS")),
                   FieldDef(QStringLiteral("PESO"), QMetaType::Double), FieldDef(QStringLiteral("CP"))});
    // The label replaces the field name in error messages, as halfTypedDateIsReportedAtCommit
    // checks.
    set.setFieldLabel(QStringLiteral("DNASCIMENTO"), QStringLiteral("Nascimento"));
    set.beginLocal();
    set.appendLoadedRow({1, QStringLiteral("ANA"), QDate(1980, 3, 9), QStringLiteral("S"), QStringLiteral("Per"),
                         QStringLiteral("linha 1\nlinha 2"), 72.5, QStringLiteral("1234567")});
    set.appendLoadedRow(
        {2, QVariant(), QVariant(), QStringLiteral("N"), QVariant(), QVariant(), QVariant(), QVariant()});
    // Positions the set on ANA, so the bound controls start from the first row.
    set.first();
}

} // namespace

class FieldBinderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_set = std::make_unique<RecordSet>();
        fillWorkers(*m_set);
        m_window = std::make_unique<QWidget>();
        m_name = new QLineEdit(m_window.get());
        m_birth = new QLineEdit(m_window.get());
        // A date mask with '_' for blanks; an empty date still shows its two slashes, which is why
        // row 2 reads "//".
        m_birth->setInputMask(QStringLiteral("99/99/9999;_"));
        m_active = new QCheckBox(m_window.get());
        m_type = new QComboBox(m_window.get());
        // Item text is the shown label and item data the stored code; TIPO is matched by data.
        m_type->addItem(QStringLiteral("Admissional"), QStringLiteral("Adm"));
        m_type->addItem(QStringLiteral("Periódico"), QStringLiteral("Per"));
        m_notes = new QPlainTextEdit(m_window.get());
        m_weight = new QLineEdit(m_window.get());
        m_binder = std::make_unique<FieldBinder>(m_set.get());
        m_binder->bind(m_name, QStringLiteral("NOME"));
        m_binder->bind(m_birth, QStringLiteral("DNASCIMENTO"));
        // Checked stores S and unchecked stores N.
        m_binder->bind(m_active, QStringLiteral("ATIVO"), QStringLiteral("S"), QStringLiteral("N"));
        m_binder->bind(m_type, QStringLiteral("TIPO"));
        m_binder->bind(m_notes, QStringLiteral("OBS"));
        m_binder->bind(m_weight, QStringLiteral("PESO"));
        m_window->show();
    }
    void cleanup()
    {
        // The binder goes first, then the window that owns the controls, then the set the binder
        // watches.
        m_binder.reset();
        m_window.reset();
        m_set.reset();
    }

    void controlsShowAndFollowTheCurrentRow()
    {
        QCOMPARE(m_name->text(), QStringLiteral("ANA"));
        QCOMPARE(m_name->maxLength(), 10);
        QCOMPARE(m_birth->text(), QStringLiteral("09/03/1980"));
        QVERIFY(m_active->isChecked());
        QCOMPARE(m_type->currentText(), QStringLiteral("Periódico"));
        QCOMPARE(m_notes->toPlainText(), QStringLiteral("linha 1\nlinha 2"));
        // PESO 72.5 is shown with a decimal comma.
        QCOMPARE(m_weight->text(), QStringLiteral("72,5"));

        // Moving to row 2 refreshes every control: nulls empty them and leave the combo without a
        // current item.
        m_set->next();
        QCOMPARE(m_name->text(), QString());
        QCOMPARE(m_birth->text(), QStringLiteral("//"));
        QVERIFY(!m_active->isChecked());
        QCOMPARE(m_type->currentIndex(), -1);
        QCOMPARE(m_notes->toPlainText(), QString());
        QCOMPARE(m_weight->text(), QString());
    }

    void readOnlyUnlessEditing()
    {
        QVERIFY(m_name->isReadOnly());
        QVERIFY(m_notes->isReadOnly());
        QVERIFY(!m_active->isEnabled());
        QVERIFY(!m_type->isEnabled());
        // Typing while browsing neither starts an edit nor changes the row.
        QTest::keyClicks(m_name, QStringLiteral("X"));
        QCOMPARE(m_set->state(), RecordSet::State::Browse);
        QCOMPARE(m_set->text(QStringLiteral("NOME")), QStringLiteral("ANA"));

        // edit() unlocks the controls; setAlwaysReadOnly then keeps the combo disabled even while
        // editing.
        QVERIFY(m_set->edit());
        QVERIFY(!m_name->isReadOnly());
        QVERIFY(m_active->isEnabled());
        m_binder->setAlwaysReadOnly(m_type);
        QVERIFY(!m_type->isEnabled());
        // Posting returns to browsing, so the controls lock again.
        QVERIFY(m_set->post());
        QVERIFY(m_name->isReadOnly());
    }

    void typingWritesTheFields()
    {
        QVERIFY(m_set->edit());
        m_name->setFocus();
        m_name->selectAll();
        // A plain binding writes the field on each keystroke, unlike bindOnLeave.
        QTest::keyClicks(m_name, QStringLiteral("BEATRIZ"));
        QCOMPARE(m_set->text(QStringLiteral("NOME")), QStringLiteral("BEATRIZ"));
        // ANA's box starts checked, so a click makes ATIVO N.
        m_active->click();
        QCOMPARE(m_set->text(QStringLiteral("ATIVO")), QStringLiteral("N"));
        // Index 0 is Admissional, whose data Adm is stored.
        m_type->setCurrentIndex(0);
        QCOMPARE(m_set->text(QStringLiteral("TIPO")), QStringLiteral("Adm"));
        m_weight->selectAll();
        QTest::keyClicks(m_weight, QStringLiteral("80,25"));
        // "80,25" is read with a decimal comma as 80.25.
        QCOMPARE(m_set->value(QStringLiteral("PESO")).toDouble(), 80.25);
        // Emptying a control makes the field null.
        m_name->selectAll();
        QTest::keyClick(m_name, Qt::Key_Delete);
        QVERIFY(m_set->isNull(QStringLiteral("NOME")));
        m_notes->setPlainText(QString());
        QVERIFY(m_set->isNull(QStringLiteral("OBS")));
    }

    void valuesSetByTheProgramAreShown()
    {
        QVERIFY(m_set->edit());
        // A value set in code shows in the control at once, and cancel brings the stored row back.
        QVERIFY(m_set->setValue(QStringLiteral("DNASCIMENTO"), QDate(2001, 12, 31)));
        QCOMPARE(m_birth->text(), QStringLiteral("31/12/2001"));
        m_set->cancel();
        QCOMPARE(m_birth->text(), QStringLiteral("09/03/1980"));
    }

    // Typing 3102 fills only the day and month, day 31 of month 02 with no year. The field stays
    // null while typing, and commit reports the text under the field's label.
    void halfTypedDateIsReportedAtCommit()
    {
        QVERIFY(m_set->edit());
        m_birth->setFocus();
        m_birth->selectAll();
        QTest::keyClick(m_birth, Qt::Key_Delete);
        QVERIFY(m_set->isNull(QStringLiteral("DNASCIMENTO")));
        m_birth->setCursorPosition(0);
        QTest::keyClicks(m_birth, QStringLiteral("3102"));
        QVERIFY(m_set->isNull(QStringLiteral("DNASCIMENTO")));
        const Status st = m_binder->commit();
        QVERIFY(!st);
        QVERIFY2(st.error().message.startsWith(QStringLiteral("Nascimento: '")), qPrintable(st.error().message));
        QVERIFY(st.error().message.endsWith(QStringLiteral("não é uma data válida.")));

        // A 29 February in a leap year is accepted at commit.
        m_birth->setText(QStringLiteral("29/02/2024"));
        QVERIFY(m_binder->commit());
        QCOMPARE(m_set->value(QStringLiteral("DNASCIMENTO")).toDate(), QDate(2024, 2, 29));
    }

    // A field written on leaving: typing leaves the field alone until the user leaves the
    // control (or the row is committed); the control shows the field through its own to-text
    // and writes it through its own from-text.
    void onLeaveFieldWrittenWhenLeft()
    {
        // card is a child of m_window, so cleanup deletes it together with the window.
        auto* card = new QLineEdit(m_window.get());
        card->show();
        // to-text puts a dash after four characters, 1234567 showing as 1234-567; from-text drops
        // dashes, fails on '?' and turns empty text into null.
        m_binder->bindOnLeave(
            card, QStringLiteral("CP"),
            [](const RecordSet& set) {
                const QString stored = set.text(QStringLiteral("CP"));
                return stored.size() > 4 ? stored.left(4) + QLatin1Char('-') + stored.mid(4) : stored;
            },
            [](QString text) -> Result<QVariant> {
                text.remove(QLatin1Char('-'));
                if (text.contains(QLatin1Char('?')))
                    return makeError(QStringLiteral("número incompleto."));
                return text.isEmpty() ? QVariant() : QVariant(text);
            });
        QCOMPARE(card->text(), QStringLiteral("1234-567"));
        QVERIFY(card->isReadOnly());
        // Focus changes, and with them leaving card, need the window to be active.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

        QVERIFY(m_set->edit());
        QVERIFY(!card->isReadOnly());
        card->setFocus();
        card->selectAll();
        QTest::keyClicks(card, QStringLiteral("7654-321"));
        QCOMPARE(m_set->text(QStringLiteral("CP")), QStringLiteral("1234567")); // not yet
        m_name->setFocus();                                                     // leaving it
        QCOMPARE(m_set->text(QStringLiteral("CP")), QStringLiteral("7654321"));
        QCOMPARE(card->text(), QStringLiteral("7654-321"));

        // setText does not leave card; commit writes the pending text, so 1111-2 is stored as
        // 11112.
        card->setText(QStringLiteral("1111-2"));
        QVERIFY(m_binder->commit());
        QCOMPARE(m_set->text(QStringLiteral("CP")), QStringLiteral("11112"));
        // A '?' makes from-text fail; commit puts the field name before the message and returns
        // focus to card.
        card->setText(QStringLiteral("11?"));
        const Status st = m_binder->commit();
        QVERIFY(!st);
        QCOMPARE(st.error().message, QStringLiteral("CP: número incompleto."));
        QCOMPARE(QApplication::focusWidget(), card);

        // Cancelling drops what was typed: the control shows the row again.
        m_set->cancel();
        QCOMPARE(card->text(), QStringLiteral("1234-567"));
        // Row 2 has a null CP, which to-text shows as empty text.
        m_set->next();
        QCOMPARE(card->text(), QString());
    }

    // A read-only control on a field written on leaving shows a value computed from the row,
    // and follows every change of the row.
    void computedValueFollowsTheRow()
    {
        auto* summary = new QLineEdit(m_window.get());
        // Bound to NOME with no from-text; the to-text takes NOME's first letter, a slash and
        // TIPO, so ANA with Per gives A/Per.
        m_binder->bindOnLeave(summary, QStringLiteral("NOME"), [](const RecordSet& set) {
            return set.text(QStringLiteral("NOME")).left(1) + QLatin1Char('/') + set.text(QStringLiteral("TIPO"));
        });
        m_binder->setAlwaysReadOnly(summary);
        QCOMPARE(summary->text(), QStringLiteral("A/Per"));
        QVERIFY(m_set->edit());
        QVERIFY(summary->isReadOnly());
        // Changing TIPO, not the bound NOME, still refreshes the summary.
        QVERIFY(m_set->setValue(QStringLiteral("TIPO"), QStringLiteral("Adm")));
        QCOMPARE(summary->text(), QStringLiteral("A/Adm"));
        QVERIFY(m_set->setValue(QStringLiteral("NOME"), QStringLiteral("BEATRIZ")));
        QCOMPARE(summary->text(), QStringLiteral("B/Adm"));
        QVERIFY(m_binder->commit()); // never written back
        QCOMPARE(m_set->text(QStringLiteral("NOME")), QStringLiteral("BEATRIZ"));
    }

    // Each row gives a field type, a text, the value it should read as, and whether reading
    // succeeds.
    void textConversions_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty text is null") << int(QMetaType::QString) << "" << QVariant() << true;
        QTest::newRow("text") << int(QMetaType::QString) << "São Paulo" << QVariant("São Paulo") << true;
        QTest::newRow("date") << int(QMetaType::QDate) << "01/02/2023" << QVariant(QDate(2023, 2, 1)) << true;
        // Day 31 of month 02 is no real date, so reading fails.
        QTest::newRow("bad date") << int(QMetaType::QDate) << "31/02/2023" << QVariant() << false;
        QTest::newRow("integer") << int(QMetaType::Int) << "1234" << QVariant(1234) << true;
        QTest::newRow("bad integer") << int(QMetaType::Int) << "12a" << QVariant() << false;
        QTest::newRow("decimal comma") << int(QMetaType::Double) << "1,75" << QVariant(1.75) << true;
        // Text of spaces only is null for a number.
        QTest::newRow("blank number is null") << int(QMetaType::Double) << "  " << QVariant() << true;
    }
    void textConversions()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        QFETCH(bool, valid);
        const auto t = static_cast<QMetaType::Type>(type);
        const auto read = FieldBinder::valueFor(text, t);
        QCOMPARE(read.ok(), valid);
        if (!valid)
            return;
        // A null result is checked only for nullness; a non-null one must also turn back into the
        // same text through textFor, so "1,75" round-trips.
        QCOMPARE(read.value().isNull(), value.isNull());
        if (!value.isNull()) {
            QCOMPARE(read.value(), value);
            QCOMPARE(FieldBinder::textFor(value, t), text);
        }
    }

private:
    // Recreated by init for each test; the raw control pointers below are owned by m_window.
    std::unique_ptr<RecordSet> m_set;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<FieldBinder> m_binder;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_birth = nullptr;
    QCheckBox* m_active = nullptr;
    QComboBox* m_type = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QLineEdit* m_weight = nullptr;
};

QTEST_MAIN(FieldBinderTest)
#include "FieldBinderTest.moc"
