/*
 * A table view bound to a record set through a RecordSetModel that keeps the selected row and the
 * set's cursor in step both ways. showCurrent moves the selection to the set's recNo whenever the
 * set reports a change. rowChosen moves the set when the user picks a row. m_showing stops the
 * first from setting off the second.
 */
#include "ui/RecordGrid.h"

#include "data/RecordSet.h"
#include "data/RecordSetModel.h"

#include <QHeaderView>

namespace quelvo {

RecordGrid::RecordGrid(const QString& objectName, QWidget* parent) : QTableView(parent)
{
    setObjectName(objectName);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

void RecordGrid::setRecordSet(RecordSet* set, const QStringList& columns, const QStringList& headers)
{
    // Only this grid's connections to the previous set are dropped.
    if (m_set)
        disconnect(m_set, nullptr, this, nullptr);
    m_set = set;
    m_columns = columns;
    auto* old = m_model;
    m_model = new RecordSetModel(set, columns, this);
    m_model->setHeaders(headers);
    setModel(m_model);
    // The old model is deleted only after the view holds the new one. setModel also gives the view
    // a new selection model, which is why the row signal is connected again on each call.
    delete old;
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &RecordGrid::rowChosen);
    if (set) {
        connect(set, &RecordSet::currentChanged, this, &RecordGrid::showCurrent);
        connect(set, &RecordSet::dataReset, this, &RecordGrid::showCurrent);
    }
    showCurrent();
}

void RecordGrid::setReadOnly(bool readOnly)
{
    if (m_model)
        m_model->setReadOnly(readOnly);
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
}

int RecordGrid::columnOf(const QString& field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void RecordGrid::showCurrent()
{
    if (!m_model || !selectionModel())
        return;
    const int row = m_set && m_set->isActive() ? m_set->recNo() : -1;
    // A cursor outside the model's rows, or an inactive set (row -1), leaves the selection as it
    // is.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() == row)
        return;
    m_showing = true;
    // The column of the current cell is kept, so following the cursor does not send the user back
    // to the first column.
    setCurrentIndex(m_model->index(row, current.isValid() ? current.column() : 0));
    m_showing = false;
}

void RecordGrid::rowChosen(const QModelIndex& current)
{
    if (m_showing || !m_set || !current.isValid() || current.row() == m_set->recNo())
        return;
    const bool moved = m_mover ? m_mover(current.row()) : m_set->moveTo(current.row());
    // A refused move puts the selection back on the set's current row.
    if (!moved)
        showCurrent();
}

} // namespace quelvo
