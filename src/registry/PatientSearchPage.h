#pragma once

#include "registry/PatientSearchRow.h"

#include <QMetaType>
#include <QString>
#include <QVector>

namespace quelvo {

// An answer of the search: the first rows of a new list, or the next rows of the list
// being shown. `complete` says that no row follows.
struct PatientSearchPage
{
    int generation = 0;
    QVector<PatientSearchRow> rows;
    bool complete = true;
    QString error; // the database's message when the search failed
};

} // namespace quelvo

Q_DECLARE_METATYPE(quelvo::PatientSearchPage)
