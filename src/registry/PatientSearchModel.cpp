/*
 * Table model of the search list with three columns: name, birth date and record number. setRows()
 * replaces the rows and appendRows() adds a batch, and both record whether the list is complete.
 * m_complete and m_waiting drive Qt's lazy fetching: fetchMore() emits moreWanted() once and
 * blocks further requests until the next batch arrives. fieldOf() turns a column into the order
 * field used for sorting.
 */
#include "registry/PatientSearchModel.h"

#include "core/BrazilianLocale.h"
#include "registry/PatientSearchOrder.h"

namespace quelvo {

PatientSearchModel::PatientSearchModel(QObject* parent) : QAbstractTableModel(parent) {}

void PatientSearchModel::setRows(const QVector<PatientSearchRow>& rows, bool complete)
{
    beginResetModel();
    m_rows = rows;
    m_complete = complete;
    m_waiting = false;
    endResetModel();
}

void PatientSearchModel::appendRows(const QVector<PatientSearchRow>& rows, bool complete)
{
    // Waiting is cleared even for an empty batch, so an incomplete list lets the view ask for more
    // again.
    m_waiting = false;
    m_complete = complete;
    if (rows.isEmpty())
        return;
    // With 10 rows shown and 5 arriving, rows 10 to 14 are announced as inserted.
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    m_rows += rows;
    endInsertRows();
}

const PatientSearchRow* PatientSearchModel::rowAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? &m_rows.at(row) : nullptr;
}

QString PatientSearchModel::fieldOf(int column)
{
    switch (column) {
    case NascimentoColumn:
        return PatientSearchOrder::kNascimento;
    case ProntuarioColumn:
        return PatientSearchOrder::kNomeId;
    // Any column other than the birth date or the record number, including the name column, sorts
    // by name.
    default:
        return PatientSearchOrder::kNome;
    }
}

int PatientSearchModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int PatientSearchModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant PatientSearchModel::data(const QModelIndex& index, int role) const
{
    const PatientSearchRow* r = rowAt(index.row());
    if (!r || role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case NomeColumn:
        return r->nome;
    case NascimentoColumn:
        return r->nascimento.isValid() ? brazilianLocale().toString(r->nascimento, QStringLiteral("dd/MM/yyyy"))
                                       : QString();
    case ProntuarioColumn:
        return r->nomeId;
    default:
        return {};
    }
}

QVariant PatientSearchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NomeColumn:
        return QStringLiteral("Nome");
    case NascimentoColumn:
        return QStringLiteral("Nascimento");
    case ProntuarioColumn:
        return QStringLiteral("Prontuário");
    default:
        return {};
    }
}

bool PatientSearchModel::canFetchMore(const QModelIndex& parent) const
{
    // A valid parent would be a child level, which this flat table does not have.
    return !parent.isValid() && !m_complete && !m_waiting;
}

void PatientSearchModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // The flag is set before the signal, so a batch delivered synchronously by the slot through
    // appendRows() clears it rather than being overwritten afterwards.
    m_waiting = true;
    Q_EMIT moreWanted();
}

} // namespace quelvo
