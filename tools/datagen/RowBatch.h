#pragma once

#include "core/Result.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <vector>

namespace quelvo {
class Database;
}

namespace quelvo::datagen {

// The prepared INSERT of one table and the rows waiting for it. Rows are kept column by
// column and sent with one execBatch; the statement is prepared once per transaction
// (the Firebird driver ties a prepared statement to the transaction it was prepared in).
class RowBatch
{
public:
    RowBatch(QString table, QStringList columns);

    const QString& table() const { return m_table; }
    const QStringList& columns() const { return m_columns; }
    // One row, values in the order of the columns.
    void add(std::initializer_list<QVariant> values);
    void add(const QVariantList& values);
    int pending() const { return m_pending; }
    qint64 written() const { return m_written; }

    Status flush(const Database& db);
    // Forgets the prepared statement (after a commit).
    void release() { m_query.reset(); }

private:
    QString m_table;
    QStringList m_columns;
    QString m_sql;
    std::vector<QVariantList> m_values;
    int m_pending = 0;
    qint64 m_written = 0;
    std::unique_ptr<QSqlQuery> m_query;
};

} // namespace quelvo::datagen
