#pragma once

#include "core/Result.h"
#include "data/FirebirdTransaction.h"
#include "data/RowStore.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace quelvo {

class Database;
class FirebirdStatement;
class RecordSet;

// The apply of a record set: every pending change of the set and of its nested sets, sent
// to the database in one read-committed transaction that waits for a row lock at most the
// database's lock timeout.
//
// Rows are located by their key fields alone; an update writes only the columns that
// changed, an insert leaves null columns out (so defaults apply) and reads keys and defaults
// back with RETURNING. Provisional keys are replaced by generator values and detail rows
// follow their master's new key. The root set's beforeUpdateRecord hook sees every row
// before it is written; afterUpdateRecord hears of each written row once the commit
// succeeded.
//
// When anything fails — a statement, the commit, the connection — the transaction is rolled
// back and the set goes back to the snapshot taken before: every change still pending,
// nothing written.
class RecordSetWriter
{
public:
    explicit RecordSetWriter(RecordSet& root);
    ~RecordSetWriter();
    RecordSetWriter(const RecordSetWriter&) = delete;
    RecordSetWriter& operator=(const RecordSetWriter&) = delete;

    Status apply();

private:
    struct PendingLog
    {
        QString table;
        QJsonObject packet;
    };

    Status applyLevel(RecordSet& level, RowStore& store);
    Status writeRow(RecordSet& level, Row& row, bool& wrote);
    Status deleteRow(RecordSet& level, const Row& row);
    Status assignKey(RecordSet& level, Row& row);
    Result<std::shared_ptr<FirebirdStatement>> run(const QString& sql, const QVariantList& values);
    QStringList writableFields(const RecordSet& level) const;
    // " de CADASTRO com NOMEID = 12": the record an error names.
    static QString recordName(const RecordSet& level, const QVector<QVariant>& values);
    static Error naming(const Error& error, const QString& record);

    RecordSet& m_root;
    Database& m_db;
    FirebirdTransaction m_transaction;
    QList<PendingLog> m_logs;
};

} // namespace quelvo
