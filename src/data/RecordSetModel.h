#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

namespace quelvo {

class RecordSet;

// A grid's view of a record set: one row per record, one column per chosen field.
// Editing a cell edits the record under it (the set enters its editing state).
class RecordSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RecordSetModel(RecordSet* set, const QStringList& columns = {}, QObject* parent = nullptr);

    void setColumns(const QStringList& columns);
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Column titles in the order of the columns, in place of the fields' own labels.
    void setHeaders(const QStringList& headers) { m_headers = headers; }
    RecordSet* recordSet() const { return m_set; }
    QString fieldAt(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void reset();
    QStringList effectiveColumns() const;

    QPointer<RecordSet> m_set;
    QStringList m_columns;
    QStringList m_headers;
    bool m_readOnly = false;
};

} // namespace quelvo
