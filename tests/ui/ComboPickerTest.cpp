/*
 * Tests ComboPicker::fill on a plain QComboBox. Old items are replaced by one per row of a
 * RecordSet, each carrying the key column as item data. The texts come in the set's order or in
 * Portuguese order, with no current item and no signal; an unopened or null set leaves the box
 * empty.
 */
#include "ui/ComboPicker.h"
#include "data/RecordSet.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

using namespace quelvo;

class ComboPickerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // One item per row with the row's data; the texts in the set's own order or in
    // Portuguese order; nothing chosen and no signal while filling.
    void filledFromTheSet_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("texts");
        // Portuguese order ignores case and accents, so Élen sorts between EDUARDO and ELIANE as
        // if it were ELEN.
        QTest::newRow("as in the set") << int(ComboPicker::Order::AsInSet)
                                       << QStringList{"FRANCISCO", "Élen", "FÁBIO", "EDUARDO", "ELIANE", "ZÉLIA"};
        QTest::newRow("Portuguese order") << int(ComboPicker::Order::Portuguese)
                                          << QStringList{"EDUARDO", "Élen", "ELIANE", "FÁBIO", "FRANCISCO", "ZÉLIA"};
    }
    void filledFromTheSet()
    {
        QFETCH(int, order);
        QFETCH(QStringList, texts);
        RecordSet set;
        set.setFields({FieldDef(QStringLiteral("ID"), QMetaType::Int), FieldDef(QStringLiteral("NOME"))});
        set.beginLocal();
        const QStringList names{"FRANCISCO", "Élen", "FÁBIO", "EDUARDO", "ELIANE", "ZÉLIA"};
        for (int i = 0; i < names.size(); ++i)
            set.appendLoadedRow({i + 1, names[i]});
        QComboBox combo;
        // A stale current item is added first, so the spy shows that fill clears it without
        // emitting currentIndexChanged.
        combo.addItem(QStringLiteral("antigo"));
        QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
        ComboPicker::fill(&combo, &set, QStringLiteral("NOME"), QStringLiteral("ID"), ComboPicker::Order(order));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(combo.currentIndex(), -1);
        QStringList shown;
        for (int i = 0; i < combo.count(); ++i) {
            shown << combo.itemText(i);
            // Each item's data must be the ID of the row with that name, which is that name's
            // position in names plus one.
            QCOMPARE(combo.itemData(i).toInt(), names.indexOf(combo.itemText(i)) + 1);
        }
        QCOMPARE(shown, texts);
    }

    void closedSetLeavesThePickerEmpty()
    {
        RecordSet set;
        // Fields but no beginLocal and no rows; fill must still clear the stale item.
        set.setFields({FieldDef(QStringLiteral("ID"), QMetaType::Int), FieldDef(QStringLiteral("NOME"))});
        QComboBox combo;
        combo.addItem(QStringLiteral("antigo"));
        ComboPicker::fill(&combo, &set, QStringLiteral("NOME"), QStringLiteral("ID"));
        QCOMPARE(combo.count(), 0);
        ComboPicker::fill(&combo, nullptr, QStringLiteral("NOME"), QStringLiteral("ID"));
        QCOMPARE(combo.count(), 0);
    }
};

QTEST_MAIN(ComboPickerTest)
#include "ComboPickerTest.moc"
