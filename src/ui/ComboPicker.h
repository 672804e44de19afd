#pragma once

#include <QString>

class QComboBox;

namespace quelvo {

class RecordSet;

// Pickers filled from a record set: one item per row, its text from one field and its data
// (what a bound field stores) from another. The picker starts with nothing chosen; filling it
// sends no signal, so a binder does not take the new list for a choice of the user.
class ComboPicker
{
public:
    enum class Order {
        AsInSet,    // the rows' own order
        Portuguese, // the texts in Portuguese order: "Élen" among the E's, "Fábio" before "Francisco"
    };

    // An inactive or missing set leaves the picker empty.
    static void fill(QComboBox* combo, const RecordSet* set, const QString& textField, const QString& dataField,
                     Order order = Order::AsInSet);
};

} // namespace quelvo
