/*
 * Writes every pending change of a root set and its nested detail sets inside one write
 * transaction. apply copies the store first, and applyLevel then handles each level's deleted rows
 * before its inserted and modified rows, descending into each row's detail slots after rewriting
 * their link fields. Any failure rolls back and puts the copied store and the cursor back, so
 * every change stays pending. A success accepts the store, rebuilds the view, emits the set's
 * signals and only then calls afterUpdateRecord with the logs collected during the walk.
 */
#include "data/RecordSetWriter.h"

#include "data/ChangePacket.h"
#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/FirebirdStatement.h"
#include "data/Keys.h"
#include "data/RecordSet.h"

namespace quelvo {

RecordSetWriter::RecordSetWriter(RecordSet& root) : m_root(root), m_db(*root.m_db) {}

RecordSetWriter::~RecordSetWriter() = default;

Status RecordSetWriter::apply()
{
    RecordSet& root = m_root;
    // With nothing pending, no transaction is started; only the counters are reset.
    if (!root.m_store || !RowStore::hasChanges(*root.m_store)) {
        root.resetCounters();
        return {};
    }
    if (m_db.attachmentHandle() == 0)
        return m_db.noteError(DatabaseError::notConnected());
    // Writing changes rows in place (generated keys, RETURNING values, rewritten link fields), so
    // this copy is what restores the provisional state if the transaction fails.
    const auto snapshot = RowStore::clone(*root.m_store);
    const int cursor = root.m_cur;
    m_logs.clear();
    Status st = m_transaction.start(m_db.attachmentHandle(), FirebirdTransaction::Mode::Write, m_db.lockTimeout());
    if (st)
        st = applyLevel(root, *root.m_store);
    if (st)
        st = m_transaction.commit(); // rolls back when the database refuses the commit
    else
        m_transaction.rollbackAfter(st.error());
    if (!st) {
        m_db.noteError(st.error());
        *root.m_store = std::move(*snapshot);
        root.reloadView(cursor);
        return st;
    }
    RowStore::accept(*root.m_store);
    root.resetCounters();
    // Under a filter or an order the rows written may show elsewhere: the cursor stays on its row.
    const int keep = root.storeIndex(root.m_cur);
    root.rebuildView();
    if (root.m_hasView) {
        root.m_cur = root.count() > 0 ? 0 : -1;
        for (int i = 0; i < root.count(); ++i)
            if (root.storeIndex(i) == keep)
                root.m_cur = i;
    }
    Q_EMIT root.dataReset();
    root.scrolled();
    // Runs only after a successful commit, once per entry in m_logs, so a refused apply never
    // reports rows.
    if (root.afterUpdateRecord)
        for (const PendingLog& log : std::as_const(m_logs))
            root.afterUpdateRecord(log.table, log.packet);
    return {};
}

// Prepares and executes in the writer's own transaction with positional values, returning the
// statement so callers can fetch from it or read rowsAffected.
Result<std::shared_ptr<FirebirdStatement>> RecordSetWriter::run(const QString& sql, const QVariantList& values)
{
    auto statement = m_db.prepared(sql, m_transaction);
    if (!statement)
        return statement.error();
    if (Status st = statement.value()->execute(m_transaction, values); !st)
        return st.error();
    return statement.value();
}

// Example: table CLIENTE with key ID 7 gives " de CLIENTE com ID = 7", and several keys are joined
// with " e ". The leading space lets it follow "O registro" directly.
QString RecordSetWriter::recordName(const RecordSet& level, const QVector<QVariant>& values)
{
    QStringList keys;
    for (const QString& k : level.m_provider.keyFields)
        keys << QStringLiteral("%1 = %2").arg(k, values.value(level.fieldIndex(k)).toString());
    if (keys.isEmpty())
        return QStringLiteral(" de %1").arg(level.m_provider.table);
    return QStringLiteral(" de %1 com %2").arg(level.m_provider.table, keys.join(QStringLiteral(" e ")));
}

Error RecordSetWriter::naming(const Error& error, const QString& record)
{
    // Only conflict, duplicate and reference errors get the record's name; every other error
    // passes through unchanged.
    switch (DatabaseError::kindOf(error)) {
    case DatabaseError::Kind::Conflict:
    case DatabaseError::Kind::Duplicate:
    case DatabaseError::Kind::Reference:
        return DatabaseError::make(error.detail, error.code, record);
    default:
        return error;
    }
}

// A field is written only when it exists as a column of the table, is not calculated and is not
// listed as read-only (case-insensitive). When the table's info can't be read, the list is empty.
QStringList RecordSetWriter::writableFields(const RecordSet& level) const
{
    QStringList out;
    auto info = m_db.tableInfo(level.m_provider.table);
    if (!info)
        return out;
    for (const FieldDef& f : level.m_fields) {
        if (f.calculated || level.m_provider.readOnlyFields.contains(f.name, Qt::CaseInsensitive))
            continue;
        if (info.value().column(f.name))
            out << f.name;
    }
    return out;
}

Status RecordSetWriter::assignKey(RecordSet& level, Row& row)
{
    const Provider& p = level.m_provider;
    if (p.keyFields.isEmpty())
        return {};
    const int k = level.fieldIndex(p.keyFields.first());
    if (k < 0)
        return {};
    const QVariant current = row.values[k];
    // A key is provisional when null or negative, the range nextProvisionalKey counts down into.
    // Only the first key field is considered.
    const bool provisional = current.isNull() || current.toLongLong() < 0;
    if (!provisional)
        return {};
    switch (p.keyScheme) {
    case KeyScheme::ProvisionalGenerator:
    case KeyScheme::GeneratorAtCreation:
    case KeyScheme::NextByMaximum: {
        // The generator name goes into the SQL text, so it is checked as an identifier before use.
        if (!Keys::isIdentifier(p.generator))
            return makeError(QStringLiteral("Nome de gerador inválido: %1").arg(p.generator));
        auto statement = run(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(p.generator), {});
        if (!statement)
            return statement.error();
        auto fetched = statement.value()->fetch();
        if (!fetched)
            return fetched.error();
        auto v = statement.value()->value(0);
        statement.value()->closeCursor();
        if (!v)
            return v.error();
        row.values[k] = v.value();
        break;
    }
    case KeyScheme::Trigger:
    case KeyScheme::None:
        break;
    }
    return {};
}

Status RecordSetWriter::writeRow(RecordSet& level, Row& row, bool& wrote)
{
    wrote = false;
    if (row.state != RowState::Inserted && row.state != RowState::Modified)
        return {};
    const Provider& p = level.m_provider;
    if (row.state == RowState::Inserted) {
        if (Status st = assignKey(level, row); !st)
            return st;
    }
    // The hook sees the row after key assignment; it can change the values through ApplyRow, and
    // an error stops the whole apply.
    if (m_root.beforeUpdateRecord) {
        ApplyRow ar{p.table, row.state, &level.m_fields, &row.values};
        if (Status st = m_root.beforeUpdateRecord(level, ar); !st)
            return st;
    }
    const QStringList writable = writableFields(level);
    if (row.state == RowState::Inserted) {
        QStringList cols;
        QStringList marks;
        QVariantList values;
        for (const QString& f : writable) {
            const QVariant& v = row.values[level.fieldIndex(f)];
            // Null values are left out of the INSERT so the column's default or a trigger can fill
            // them; with nothing left, DEFAULT VALUES is used.
            if (v.isNull())
                continue;
            cols << f;
            marks << QStringLiteral("?");
            values << v;
        }
        QStringList returning;
        // RETURNING reads back every writable non-blob column, so values set by the database land
        // in the row. Example: INSERT INTO X (NOME) VALUES (?) RETURNING ID, NOME.
        auto info = m_db.tableInfo(p.table);
        for (const QString& f : writable) {
            const ColumnInfo* c = info ? info.value().column(f) : nullptr;
            if (c && !c->isBlob())
                returning << f;
        }
        QString sql = cols.isEmpty()
                          ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(p.table)
                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(p.table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        if (!returning.isEmpty())
            sql += QStringLiteral(" RETURNING ") + returning.join(QStringLiteral(", "));
        auto statement = run(sql, values);
        if (!statement)
            return naming(statement.error(), recordName(level, row.values));
        FirebirdStatement& s = *statement.value();
        if (!returning.isEmpty()) {
            auto fetched = s.fetch();
            if (!fetched)
                return fetched.error();
            // When the fetch yields no row, the values stay as sent. Each value is read with the
            // form the set recorded for that column when it was described.
            for (int i = 0; fetched.value() && i < returning.size(); ++i) {
                const int col = level.fieldIndex(returning[i]);
                const auto form = static_cast<FirebirdStatement::Form>(level.m_forms.value(col));
                if (Status st = s.readValue(i, form, row.values[col]); !st)
                    return st;
            }
        }
    } else {
        QStringList sets;
        QVariantList values;
        for (const QString& f : writable) {
            const int col = level.fieldIndex(f);
            const QVariant& now = row.values[col];
            const QVariant& before = row.original.value(col);
            // Both equality and null-ness are compared, so a change between null and a value that
            // compares equal to it still counts as a change.
            if (now == before && now.isNull() == before.isNull())
                continue;
            if (now.isNull()) {
                sets << f + QStringLiteral(" = NULL");
            } else {
                sets << f + QStringLiteral(" = ?");
                values << now;
            }
        }
        // A modified row whose writable fields all match their originals writes nothing and leaves
        // wrote false.
        if (sets.isEmpty())
            return {};
        // The WHERE uses the original key values, so a row whose key was edited is still found by
        // its stored key.
        QStringList where;
        for (const QString& k : p.keyFields) {
            where << k + QStringLiteral(" = ?");
            values << row.original.value(level.fieldIndex(k));
        }
        if (where.isEmpty())
            return makeError(QStringLiteral("A tabela %1 não tem chave definida para gravação.").arg(p.table));
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                .arg(p.table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
        auto statement = run(sql, values);
        if (!statement)
            return naming(statement.error(), recordName(level, row.original));
        auto affected = statement.value()->rowsAffected();
        if (!affected)
            return affected.error();
        // No affected row means the row is gone from the table; the whole apply fails with that
        // message.
        if (affected.value() == 0)
            return makeError(QStringLiteral("O registro%1 não existe mais: foi apagado em outra estação. "
                                            "Abra-o novamente para continuar.")
                                 .arg(recordName(level, row.original)));
    }
    wrote = true;
    return {};
}

Status RecordSetWriter::deleteRow(RecordSet& level, const Row& row)
{
    // Details first: the rows of each nested table that belong to this row.
    for (RecordSet* n : level.m_nested) {
        const auto& slot = row.details.value(n->m_nestedIndex);
        if (!slot)
            continue;
        for (const Row& d : slot->rows)
            if (d.state != RowState::Inserted)
                if (Status st = deleteRow(*n, d); !st)
                    return st;
        for (const Row& d : slot->deleted)
            if (Status st = deleteRow(*n, d); !st)
                return st;
    }
    const Provider& p = level.m_provider;
    QStringList where;
    QVariantList values;
    for (const QString& k : p.keyFields) {
        where << k + QStringLiteral(" = ?");
        values << row.original.value(level.fieldIndex(k));
    }
    if (where.isEmpty())
        return makeError(QStringLiteral("A tabela %1 não tem chave definida para gravação.").arg(p.table));
    auto statement =
        run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(p.table, where.join(QStringLiteral(" AND "))), values);
    if (!statement)
        return naming(statement.error(), recordName(level, row.original));
    return {};
}

Status RecordSetWriter::applyLevel(RecordSet& level, RowStore& store)
{
    int written = 0;
    // Deletions run before inserts and updates; written counts deleted rows and rows that actually
    // ran a statement.
    for (const Row& r : store.deleted) {
        if (Status st = deleteRow(level, r); !st)
            return st;
        ++written;
    }
    for (Row& r : store.rows) {
        // before holds the values from before writing, so a key replaced by the generator or by
        // RETURNING can be detected below.
        const QVector<QVariant> before = r.values;
        bool wrote = false;
        if (Status st = writeRow(level, r, wrote); !st)
            return st;
        if (wrote)
            ++written;
        // Detail rows follow their master's key (a provisional key replaced above).
        for (RecordSet* n : level.m_nested) {
            auto slot = r.details.value(n->m_nestedIndex);
            if (!slot)
                continue;
            for (const QString& l : n->m_linkFields) {
                const int mi = level.fieldIndex(l);
                const int di = n->fieldIndex(l);
                // Example: master ID goes from -3 to 120; every detail row whose link value is -3
                // gets 120, and an unchanged one becomes modified so it is written too.
                if (mi < 0 || di < 0 || before[mi] == r.values[mi])
                    continue;
                for (Row& d : slot->rows) {
                    if (d.values[di] == before[mi]) {
                        d.values[di] = r.values[mi];
                        if (d.state == RowState::Unchanged)
                            d.state = RowState::Modified;
                    }
                }
            }
            if (Status ds = applyLevel(*n, *slot); !ds)
                return ds;
        }
    }
    // One packet is built from the whole store per level and logged once per written row, so
    // afterUpdateRecord receives the same packet that many times. Without publishTable the table
    // name is empty.
    if (written > 0) {
        const QString table = level.m_provider.publishTable ? level.m_provider.table : QString();
        const QJsonObject packet = ChangePacket::build(table, level.m_fields, store);
        for (int i = 0; i < written; ++i)
            m_logs << PendingLog{table, packet};
    }
    return {};
}

} // namespace quelvo
