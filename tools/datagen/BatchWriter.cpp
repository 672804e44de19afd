/*
 * Buffers rows per table in RowBatch objects and writes them to the Database in transactions of
 * about rowsPerTransaction rows. begin opens a transaction, checkpoint commits and reopens once
 * the pending rows of all batches together reach the limit, and finish commits the rest. A failed
 * flush rolls back and drops the pending rows of every batch, and the destructor does the same to
 * anything not finished.
 */
#include "BatchWriter.h"

#include "data/Database.h"

namespace quelvo::datagen {

BatchWriter::BatchWriter(Database& db, int rowsPerTransaction) : m_db(db), m_rowsPerTransaction(rowsPerTransaction) {}

BatchWriter::~BatchWriter()
{
    abandon();
}

RowBatch& BatchWriter::add(const QString& table, const QStringList& columns)
{
    m_batches.push_back(std::make_unique<RowBatch>(table, columns));
    return *m_batches.back();
}

RowBatch& BatchWriter::operator[](const QString& table)
{
    for (const auto& b : m_batches)
        if (b->table() == table)
            return *b;
    Q_ASSERT_X(false, "BatchWriter", "unknown table");
    return *m_batches.front();
}

Status BatchWriter::begin()
{
    if (m_open)
        return {};
    if (Status st = m_db.beginTransaction(); !st)
        return st;
    m_open = true;
    return {};
}

Status BatchWriter::checkpoint()
{
    int pending = 0;
    for (const auto& b : m_batches)
        pending += b->pending();
    // Summed over all tables: with a limit of 500, batches pending 300 and 250 give 550 and
    // trigger a commit.
    if (pending < m_rowsPerTransaction)
        return {};
    if (Status st = flushAndCommit(); !st)
        return st;
    return begin();
}

Status BatchWriter::finish()
{
    return flushAndCommit();
}

Status BatchWriter::flushAndCommit()
{
    // Finishing with no open transaction opens one first, so flushes never run outside a
    // transaction.
    if (!m_open)
        if (Status st = begin(); !st)
            return st;
    for (const auto& b : m_batches) {
        if (Status st = b->flush(m_db); !st) {
            abandon();
            return st;
        }
    }
    // Released only after every batch has flushed; a failure part-way goes through abandon
    // instead.
    for (const auto& b : m_batches)
        b->release();
    m_open = false;
    return m_db.commit();
}

void BatchWriter::abandon()
{
    for (const auto& b : m_batches)
        b->release();
    if (m_open)
        m_db.rollback();
    m_open = false;
}

qint64 BatchWriter::rowsWritten() const
{
    qint64 total = 0;
    for (const auto& b : m_batches)
        total += b->written();
    return total;
}

qint64 BatchWriter::rowsPending() const
{
    qint64 total = 0;
    for (const auto& b : m_batches)
        total += b->pending();
    return total;
}

QList<QPair<QString, qint64>> BatchWriter::counts() const
{
    QList<QPair<QString, qint64>> list;
    for (const auto& b : m_batches)
        list << qMakePair(b->table(), b->written());
    return list;
}

} // namespace quelvo::datagen
