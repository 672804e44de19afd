#pragma once

#include <QPointer>
#include <QStringList>
#include <QTableView>

#include <functional>

namespace quelvo {

class RecordSet;
class RecordSetModel;

// A grid over a record set: one row per record, the chosen fields as columns. The selected
// row follows the set's cursor, and choosing a row moves the cursor there (through the
// owner's mover when it has one: a move may have to write what follows the set first; a
// refused move puts the selection back).
class RecordGrid : public QTableView
{
    Q_OBJECT
public:
    using Mover = std::function<bool(int row)>;

    RecordGrid(const QString& objectName, QWidget* parent = nullptr);

    void setRecordSet(RecordSet* set, const QStringList& columns, const QStringList& headers = {});
    RecordSet* recordSet() const { return m_set; }
    RecordSetModel* recordModel() const { return m_model; }
    void setMover(Mover mover) { m_mover = std::move(mover); }
    void setReadOnly(bool readOnly);
    // The grid column of a field, or -1.
    int columnOf(const QString& field) const;

    // Selects the set's current row.
    void showCurrent();

private:
    void rowChosen(const QModelIndex& current);

    QPointer<RecordSet> m_set;
    RecordSetModel* m_model = nullptr;
    QStringList m_columns;
    Mover m_mover;
    bool m_showing = false;
};

} // namespace quelvo
