#pragma once

#include "data/RecordSet.h"
#include "data/RecordSetModel.h"

#include <QColor>

namespace quelvo {

// The catalogue grid: name, button number and key. The title of the column the rows are
// ordered by is highlighted; the key is never typed; the button number is typed as text
// (empty for none).
class ExamCatalogueModel : public RecordSetModel
{
    Q_OBJECT
public:
    // The colour of the ordering column's title.
    static inline const QColor kOrderColour = QColor(0xFF, 0x89, 0x8A);

    explicit ExamCatalogueModel(RecordSet* set, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The column of the field the rows are ordered by (-1 for none); refreshes the titles.
    void setOrderedColumn(int column);
    int orderedColumn() const { return m_orderedColumn; }

private:
    int m_orderedColumn = 0;
};

} // namespace quelvo
