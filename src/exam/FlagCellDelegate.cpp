/*
 * Paints a one-character flag cell as the style's apply or cancel icon, chosen by comparing the
 * cell's edit-role text with the on value, over the normal item background. It returns no editor,
 * so the view never opens one for the cell.
 */
#include "exam/FlagCellDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace quelvo {

FlagCellDelegate::FlagCellDelegate(const QString& onValue, QObject* parent) : QStyledItemDelegate(parent), m_on(onValue)
{
}

bool FlagCellDelegate::isOn(const QVariant& value) const
{
    // The comparison is exact and case-sensitive after trimming; any other value, including an
    // empty one, counts as off.
    return value.toString().trimmed() == m_on;
}

void FlagCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // The text is cleared so that background, selection and focus are drawn but the letter is not.
    background.text.clear();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
    const QIcon icon = style->standardIcon(isOn(index.data(Qt::EditRole)) ? QStyle::SP_DialogApplyButton
                                                                          : QStyle::SP_DialogCancelButton);
    // The icon is the cell's shorter side minus 4, but never under 8: a 20 by 100 cell gives a
    // 16-pixel square centred in it.
    const int side = qMax(8, qMin(option.rect.height(), option.rect.width()) - 4);
    QRect box(0, 0, side, side);
    box.moveCenter(option.rect.center());
    icon.paint(painter, box);
}

QWidget* FlagCellDelegate::createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const
{
    // With no editor the view cannot edit the cell in place.
    return nullptr;
}

} // namespace quelvo
