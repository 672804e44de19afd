#pragma once

#include <QStyledItemDelegate>

namespace quelvo {

// A date column edited with a calendar picker that covers the cell. Once the picker writes
// its date into the row, dateStored() lets the grid's owner post and apply it.
class DateCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DateCellDelegate(QObject* parent = nullptr);

    QString displayText(const QVariant& value, const QLocale& locale) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

Q_SIGNALS:
    void dateStored(const QModelIndex& index) const;
};

} // namespace quelvo
