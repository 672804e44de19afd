/*
 * Shows a stored key as a name and edits it with a combo box. createEditor fills the box from the
 * choices callback for that cell's index, setEditorData selects the item whose key matches the
 * cell, and setModelData writes the chosen key back.
 */
#include "ui/PickerDelegate.h"

#include <QComboBox>

namespace quelvo {

PickerDelegate::PickerDelegate(Choices choices, Name name, QObject* parent)
    : QStyledItemDelegate(parent), m_choices(std::move(choices)), m_name(std::move(name))
{
}

QString PickerDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    if (value.isNull())
        return {};
    // Without a name function, the key is shown the way the default delegate shows any value.
    return m_name ? m_name(value) : QStyledItemDelegate::displayText(value, locale);
}

QWidget* PickerDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("pickerComboBox"));
    for (const Choice& choice : m_choices(index))
        combo->addItem(choice.second, choice.first);
    return combo;
}

void PickerDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    const QVariant key = index.data(Qt::EditRole);
    int found = -1;
    // Keys are compared as strings. A null or unknown key leaves the box with no item chosen
    // (index -1).
    for (int i = 0; i < combo->count() && !key.isNull(); ++i)
        if (combo->itemData(i).toString() == key.toString()) {
            found = i;
            break;
        }
    combo->setCurrentIndex(found);
}

void PickerDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    // Nothing is written when no item is chosen or when the key is unchanged, so the model then
    // receives no setData call.
    if (combo->currentIndex() < 0)
        return;
    const QVariant chosen = combo->currentData();
    if (chosen.toString() != index.data(Qt::EditRole).toString())
        model->setData(index, chosen, Qt::EditRole);
}

} // namespace quelvo
