/*
 * Presents a RecordSet as a flat table for Qt views: one row per visible record, and one column
 * per chosen field name, or per field of the set when none were chosen. The set's dataReset resets
 * the whole model, and valueChanged is mapped from the set's field index to the shown column.
 * Editing a cell moves the set's cursor to that row, enters its editing state and sets the value;
 * posting is left to the set.
 */
#include "data/RecordSetModel.h"

#include "data/RecordSet.h"

namespace quelvo {

RecordSetModel::RecordSetModel(RecordSet* set, const QStringList& columns, QObject* parent)
    : QAbstractTableModel(parent), m_set(set), m_columns(columns)
{
    connect(set, &RecordSet::dataReset, this, &RecordSetModel::reset);
    // Example: with fields ID, NAME, PRICE shown as PRICE, NAME, valueChanged(3, 1) names NAME,
    // which is shown column 1, so only index(3, 1) is refreshed. A field not shown is ignored.
    connect(set, &RecordSet::valueChanged, this, [this](int row, int column) {
        const int shown = effectiveColumns().indexOf(m_set->fields().value(column).name);
        if (shown >= 0)
            Q_EMIT dataChanged(index(row, shown), index(row, shown));
    });
}

void RecordSetModel::setColumns(const QStringList& columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void RecordSetModel::reset()
{
    beginResetModel();
    endResetModel();
}

QStringList RecordSetModel::effectiveColumns() const
{
    // An empty column list means every field in the set's order, rebuilt on each call so it
    // follows the set's current fields.
    if (!m_columns.isEmpty() || !m_set)
        return m_columns;
    QStringList all;
    for (const FieldDef& f : m_set->fields())
        all << f.name;
    return all;
}

QString RecordSetModel::fieldAt(int column) const
{
    return effectiveColumns().value(column);
}

int RecordSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_set ? 0 : m_set->count();
}

int RecordSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(effectiveColumns().size());
}

QVariant RecordSetModel::data(const QModelIndex& index, int role) const
{
    if (!m_set || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_set->valueAt(index.row(), m_set->fieldIndex(fieldAt(index.column())));
}

bool RecordSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_set || m_readOnly || role != Qt::EditRole || !index.isValid())
        return false;
    if (!m_set->moveTo(index.row()))
        return false;
    if (!m_set->edit())
        return false;
    return m_set->setValue(fieldAt(index.column()), value);
}

Qt::ItemFlags RecordSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!m_readOnly && m_set) {
        const int i = m_set->fieldIndex(fieldAt(index.column()));
        if (i >= 0 && !m_set->fields().at(i).calculated)
            f |= Qt::ItemIsEditable;
    }
    return f;
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !m_set)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Titles match by position. Columns past the end of m_headers use the field's label, then its
    // name, and a column naming no field shows its own text.
    if (section < m_headers.size())
        return m_headers.at(section);
    const int i = m_set->fieldIndex(fieldAt(section));
    if (i < 0)
        return fieldAt(section);
    const FieldDef& f = m_set->fields().at(i);
    return f.label.isEmpty() ? f.name : f.label;
}

} // namespace quelvo
