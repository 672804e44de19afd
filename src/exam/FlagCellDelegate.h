#pragma once

#include <QStyledItemDelegate>

namespace quelvo {

// A one-character flag shown as one of two pictures (on: a tick, off: a cross) instead of
// its letter. The cell is not edited in place: the grid's owner toggles it on a click.
class FlagCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    FlagCellDelegate(const QString& onValue, QObject* parent = nullptr);

    bool isOn(const QVariant& value) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QString m_on;
};

} // namespace quelvo
