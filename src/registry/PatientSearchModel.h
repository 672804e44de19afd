#pragma once

#include "registry/PatientSearchRow.h"

#include <QAbstractTableModel>
#include <QVector>

namespace quelvo {

// The search list as the grid shows it: name, "Nascimento" and "Prontuário". A large list
// comes in pages; when the grid scrolls to the end of what is there, the model asks for
// the next page (moreWanted) and shows it when it comes (appendRows).
class PatientSearchModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NomeColumn = 0, NascimentoColumn = 1, ProntuarioColumn = 2 };

    explicit PatientSearchModel(QObject* parent = nullptr);

    // A new list (its first rows); `complete` when no row follows.
    void setRows(const QVector<PatientSearchRow>& rows, bool complete);
    void appendRows(const QVector<PatientSearchRow>& rows, bool complete);
    const PatientSearchRow* rowAt(int row) const;
    const QVector<PatientSearchRow>& rows() const { return m_rows; }
    bool isComplete() const { return m_complete; }

    // The database column of a grid column (for the order).
    static QString fieldOf(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

Q_SIGNALS:
    void moreWanted();

private:
    QVector<PatientSearchRow> m_rows;
    bool m_complete = true;
    bool m_waiting = false;
};

} // namespace quelvo
