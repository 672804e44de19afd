#pragma once

#include "RowBatch.h"
#include "core/Result.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

namespace quelvo {
class Database;
}

namespace quelvo::datagen {

// The tables being filled, in the order their rows must reach the database (masters before
// details, so every foreign key finds its row). Rows wait in their batches until enough of
// them are pending; then every batch is flushed in that order and the transaction is
// committed, so each transaction holds a few thousand complete rows.
class BatchWriter
{
public:
    BatchWriter(Database& db, int rowsPerTransaction);
    ~BatchWriter();

    // Registers a table; its place in the flush order is the order of registration.
    RowBatch& add(const QString& table, const QStringList& columns);
    RowBatch& operator[](const QString& table);

    Status begin();
    // Called between complete units (a worker with all his rows): commits when enough rows wait.
    Status checkpoint();
    // Flushes and commits everything still pending.
    Status finish();
    void abandon();

    qint64 rowsWritten() const;
    qint64 rowsPending() const;
    QList<QPair<QString, qint64>> counts() const;

private:
    Status flushAndCommit();

    Database& m_db;
    int m_rowsPerTransaction;
    std::vector<std::unique_ptr<RowBatch>> m_batches;
    bool m_open = false;
};

} // namespace quelvo::datagen
