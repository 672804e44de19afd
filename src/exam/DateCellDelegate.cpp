/*
 * Shows date cells as day/month/year and edits them with a calendar-popup date editor. Only a
 * changed date is written back, and dateStored() is then emitted for that cell.
 */
#include "exam/DateCellDelegate.h"

#include <QDate>
#include <QDateEdit>

namespace quelvo {

namespace {

const QString kFormat = QStringLiteral("dd/MM/yyyy");

} // namespace

DateCellDelegate::DateCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QString DateCellDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    // Null cells show blank; a value that is not a valid date falls back to the default text.
    if (value.isNull())
        return {};
    if (value.canConvert<QDate>() && value.toDate().isValid())
        return value.toDate().toString(kFormat);
    return QStyledItemDelegate::displayText(value, locale);
}

QWidget* DateCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new QDateEdit(parent);
    editor->setObjectName(QStringLiteral("dataCelulaDateEdit"));
    editor->setCalendarPopup(true);
    editor->setDisplayFormat(kFormat);
    return editor;
}

void DateCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QDate date = index.data(Qt::EditRole).toDate();
    // An empty or invalid cell opens on today's date, so accepting the editor unchanged stores
    // today.
    static_cast<QDateEdit*>(editor)->setDate(date.isValid() ? date : QDate::currentDate());
}

void DateCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QDate date = static_cast<QDateEdit*>(editor)->date();
    // An unchanged date neither writes nor signals, and dateStored() fires only when the model
    // accepts the value.
    if (date == index.data(Qt::EditRole).toDate())
        return;
    if (model->setData(index, date, Qt::EditRole))
        Q_EMIT dateStored(index);
}

} // namespace quelvo
