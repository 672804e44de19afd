/*
 * Rebuilds a combo box from a record set, with one item per row: its text comes from one field and
 * its data from another. The items can be sorted by Portuguese collation, the box's signals are
 * blocked while it is refilled, and it ends with no item chosen.
 */
#include "ui/ComboPicker.h"

#include "core/BrazilianLocale.h"
#include "data/RecordSet.h"

#include <QCollator>
#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>
#include <vector>

namespace quelvo {

void ComboPicker::fill(QComboBox* combo, const RecordSet* set, const QString& textField, const QString& dataField,
                       Order order)
{
    if (!combo)
        return;
    struct Item
    {
        QString text;
        QVariant data;
    };
    std::vector<Item> items;
    if (set && set->isActive()) {
        const int textColumn = set->fieldIndex(textField);
        const int dataColumn = set->fieldIndex(dataField);
        items.reserve(static_cast<std::size_t>(set->count()));
        for (int row = 0; row < set->count(); ++row)
            items.push_back({set->valueAt(row, textColumn).toString(), set->valueAt(row, dataColumn)});
    }
    if (order == Order::Portuguese) {
        QCollator collator(brazilianLocale());
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // stable_sort keeps texts that collate equal, such as "ana" and "Ana" under this
        // case-insensitive comparison, in the set's own row order.
        std::stable_sort(items.begin(), items.end(),
                         [&collator](const Item& a, const Item& b) { return collator.compare(a.text, b.text) < 0; });
    }
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const Item& item : items)
        combo->addItem(item.text, item.data);
    combo->setCurrentIndex(-1);
}

} // namespace quelvo
