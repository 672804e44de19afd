/*
 * Keeps an in-memory copy of the database's user-defined objects, read from its RDB$ system
 * tables. load() clears everything and fills it. reload() refreshes one relation, and the note*
 * methods record changes made elsewhere without a query. Relations hold their columns, indices and
 * keys. Two flat maps from index name to columns and to table serve hasIndex() and readKeys().
 * That is why indices must be read before keys. Every name is stored trimmed and uppercased, and
 * every lookup normalises the same way.
 */
#include "data/CatalogueCache.h"

#include "data/Database.h"

#include <QSqlQuery>
#include <QVariant>

namespace quelvo {

namespace {

QString upper(const QString& s)
{
    return s.trimmed().toUpper();
}

QString text(const QSqlQuery& q, int i)
{
    // Names read from the system tables are trimmed again, so padded CHAR values compare equal to
    // stored names.
    return q.value(i).toString().trimmed();
}

// A query of the whole catalogue, or of one relation when `only` is given (the filter
// is appended as the last condition of the statement).
Result<QSqlQuery> select(Database& db, QString sql, const QString& filter, const QString& only,
                         const QString& orderBy = {})
{
    QVariantList values;
    // The filter is passed as a parameter and uppercased. Every base statement ends in a WHERE
    // clause, so appending " AND ..." stays valid.
    if (!only.isEmpty()) {
        sql += QStringLiteral(" AND ") + filter + QStringLiteral(" = ?");
        values << upper(only);
    }
    // ORDER BY goes after the filter condition, so the order of appends matters.
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    return db.exec(sql, values);
}

} // namespace

CatalogueCache::CatalogueCache(Database& db) : m_db(db) {}

Status CatalogueCache::load()
{
    // Everything is cleared first. If a later read fails, the cache is left partly filled, and the
    // failing Status is returned.
    m_relations.clear();
    m_indexColumns.clear();
    m_indexTables.clear();
    m_generators.clear();
    m_domains.clear();
    m_triggers.clear();
    m_procedures.clear();
    m_functions.clear();
    Status st;
    // Relations come first because columns, indices and keys attach only to relations already in
    // the map. Indices come before keys because keys copy their columns from m_indexColumns. The
    // chain stops at the first failure.
    if (!(st = readRelations({})) || !(st = readColumns({})) || !(st = readIndices({})) || !(st = readKeys({})) ||
        !(st = readTriggers()))
        return st;
    if (!(st = readNames("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
                         m_generators)))
        return st;
    // Names starting with RDB$ are excluded from the domains.
    if (!(st = readNames("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$FIELDS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                         "AND RDB$FIELD_NAME NOT STARTING WITH 'RDB$'",
                         m_domains)))
        return st;
    if (!(st = readNames("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
                         m_procedures)))
        return st;
    return readNames("SELECT TRIM(RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
                     m_functions);
}

Status CatalogueCache::reload(const QString& relation)
{
    const QString name = upper(relation);
    // The relation is forgotten before being read again. A relation that no longer exists is
    // simply absent afterwards. Triggers are not refreshed here.
    forget(name);
    Status st;
    if (!(st = readRelations(name)))
        return st;
    // The relation no longer exists, so there are no columns or indices to read.
    if (!m_relations.contains(name))
        return {};
    if (!(st = readColumns(name)) || !(st = readIndices(name)))
        return st;
    return readKeys(name);
}

void CatalogueCache::forget(const QString& relation)
{
    // Expects the name already uppercased. The relation's indices are removed from the flat maps
    // before the relation itself is removed.
    const auto it = m_relations.constFind(relation);
    if (it == m_relations.constEnd())
        return;
    for (const Index& i : it->indices) {
        m_indexColumns.remove(i.name);
        m_indexTables.remove(i.name);
    }
    m_relations.remove(relation);
}

void CatalogueCache::noteDropped(const QString& relation)
{
    const QString name = upper(relation);
    forget(name);
    // Also drops every trigger recorded for that table. erase() returns the next iterator, so the
    // loop advances without skipping.
    for (auto it = m_triggers.begin(); it != m_triggers.end();)
        it = it.value() == name ? m_triggers.erase(it) : std::next(it);
}

void CatalogueCache::noteGenerator(const QString& name, bool exists)
{
    if (exists)
        m_generators.insert(upper(name));
    else
        m_generators.remove(upper(name));
}

void CatalogueCache::noteDomain(const QString& name)
{
    m_domains.insert(upper(name));
}

void CatalogueCache::noteTrigger(const QString& name, const QString& table, bool exists)
{
    if (exists)
        m_triggers.insert(upper(name), upper(table));
    else
        m_triggers.remove(upper(name));
}

void CatalogueCache::noteProcedure(const QString& name)
{
    m_procedures.insert(upper(name));
}

void CatalogueCache::noteFunction(const QString& name)
{
    m_functions.insert(upper(name));
}

bool CatalogueCache::hasRelation(const QString& name) const
{
    return m_relations.contains(upper(name));
}

bool CatalogueCache::hasView(const QString& name) const
{
    const Relation* r = relation(name);
    return r && r->view;
}

bool CatalogueCache::hasColumn(const QString& table, const QString& name) const
{
    return column(table, name) != nullptr;
}

bool CatalogueCache::hasGenerator(const QString& name) const
{
    return m_generators.contains(upper(name));
}

bool CatalogueCache::hasDomain(const QString& name) const
{
    return m_domains.contains(upper(name));
}

bool CatalogueCache::hasIndex(const QString& name) const
{
    return m_indexTables.contains(upper(name));
}

bool CatalogueCache::hasTrigger(const QString& name) const
{
    return m_triggers.contains(upper(name));
}

bool CatalogueCache::hasProcedure(const QString& name) const
{
    return m_procedures.contains(upper(name));
}

bool CatalogueCache::hasFunction(const QString& name) const
{
    return m_functions.contains(upper(name));
}

const CatalogueCache::Relation* CatalogueCache::relation(const QString& name) const
{
    const auto it = m_relations.constFind(upper(name));
    // The pointer refers into m_relations. It dangles once that relation is forgotten or the cache
    // is loaded again.
    return it == m_relations.constEnd() ? nullptr : &*it;
}

const CatalogueCache::Column* CatalogueCache::column(const QString& table, const QString& name) const
{
    const Relation* r = relation(table);
    if (!r)
        return nullptr;
    const QString c = upper(name);
    // A linear scan with exact comparison against the uppercased name.
    for (const Column& col : r->columns)
        if (col.name == c)
            return &col;
    return nullptr;
}

QStringList CatalogueCache::indexColumns(const QString& index) const
{
    // An unknown index gives an empty list.
    return m_indexColumns.value(upper(index));
}

QString CatalogueCache::indexTable(const QString& index) const
{
    return m_indexTables.value(upper(index));
}

Status CatalogueCache::readRelations(const QString& only)
{
    auto q = select(m_db,
                    QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), IIF(RDB$VIEW_BLR IS NULL, 0, 1) FROM RDB$RELATIONS "
                                   "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
                    QStringLiteral("RDB$RELATION_NAME"), only);
    if (!q)
        return q.error();
    while (q.value().next())
        m_relations[text(q.value(), 0)].view = q.value().value(1).toInt() == 1;
    return {};
}

Status CatalogueCache::readColumns(const QString& only)
{
    // Ordered by relation and field position, so each relation's columns are appended in
    // declaration order.
    auto q = select(
        m_db,
        QStringLiteral("SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, "
                       "COALESCE(f.RDB$FIELD_SUB_TYPE, 0), COALESCE(f.RDB$CHARACTER_LENGTH, 0), "
                       "COALESCE(f.RDB$FIELD_SCALE, 0), TRIM(rf.RDB$FIELD_SOURCE), "
                       "COALESCE(rf.RDB$FIELD_POSITION, 0) "
                       "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                       "WHERE COALESCE(rf.RDB$SYSTEM_FLAG, 0) = 0"),
        QStringLiteral("rf.RDB$RELATION_NAME"), only, QStringLiteral("rf.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION"));
    if (!q)
        return q.error();
    while (q.value().next()) {
        const auto it = m_relations.find(text(q.value(), 0));
        // Columns of relations that are not in the map are skipped.
        if (it == m_relations.end())
            continue;
        Column c;
        c.name = text(q.value(), 1);
        c.type.type = q.value().value(2).toInt();
        c.type.subType = q.value().value(3).toInt();
        c.type.length = q.value().value(4).toInt();
        c.type.scale = q.value().value(5).toInt();
        c.fieldSource = text(q.value(), 6);
        c.position = q.value().value(7).toInt();
        it->columns << c;
    }
    return {};
}

Status CatalogueCache::readIndices(const QString& only)
{
    // The query returns one row per index segment. The LEFT JOIN still gives a row, with an empty
    // field, for an index that has no segments. Ordering by index name keeps each index's rows
    // together, which the grouping below relies on.
    auto q =
        select(m_db,
               QStringLiteral(
                   "SELECT TRIM(i.RDB$INDEX_NAME), TRIM(i.RDB$RELATION_NAME), COALESCE(i.RDB$UNIQUE_FLAG, 0), "
                   "COALESCE(i.RDB$INDEX_TYPE, 0), i.RDB$EXPRESSION_SOURCE, TRIM(s.RDB$FIELD_NAME), "
                   "IIF(EXISTS(SELECT 1 FROM RDB$RELATION_CONSTRAINTS c WHERE c.RDB$INDEX_NAME = i.RDB$INDEX_NAME), "
                   "1, 0) "
                   "FROM RDB$INDICES i LEFT JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                   "WHERE COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0"),
               QStringLiteral("i.RDB$RELATION_NAME"), only, QStringLiteral("i.RDB$INDEX_NAME, s.RDB$FIELD_POSITION"));
    if (!q)
        return q.error();
    Index* current = nullptr;
    while (q.value().next()) {
        const QString name = text(q.value(), 0);
        const QString table = text(q.value(), 1);
        const auto it = m_relations.find(table);
        if (it == m_relations.end())
            continue;
        // A new index starts whenever the name changes. Rows (IDX_A, C1), (IDX_A, C2), (IDX_B,
        // empty) give IDX_A with [C1, C2] and IDX_B with no columns. current is reassigned right
        // after each append to the list, so it points at the newly appended Index.
        if (!current || current->name != name) {
            Index i;
            i.name = name;
            i.unique = q.value().value(2).toInt() == 1;
            // An index type of 1 means a descending index.
            i.descending = q.value().value(3).toInt() == 1;
            i.expression = q.value().value(4).toString().simplified();
            // ofKey is set when some constraint uses this index.
            i.ofKey = q.value().value(6).toInt() == 1;
            it->indices << i;
            current = &it->indices.last();
            m_indexTables.insert(name, table);
        }
        const QString field = text(q.value(), 5);
        // An index with no segment contributes no column.
        if (!field.isEmpty()) {
            current->columns << field;
            m_indexColumns[name] << field;
        }
    }
    return {};
}

Status CatalogueCache::readKeys(const QString& only)
{
    // Foreign keys get the referenced table, the referenced index and the rules from the LEFT
    // JOINs. For other constraint types these fields come out empty.
    auto q =
        select(m_db,
               QStringLiteral("SELECT TRIM(rc.RDB$CONSTRAINT_NAME), TRIM(rc.RDB$RELATION_NAME), "
                              "TRIM(rc.RDB$CONSTRAINT_TYPE), TRIM(rc.RDB$INDEX_NAME), TRIM(uq.RDB$RELATION_NAME), "
                              "TRIM(uq.RDB$INDEX_NAME), TRIM(r.RDB$DELETE_RULE), TRIM(r.RDB$UPDATE_RULE) "
                              "FROM RDB$RELATION_CONSTRAINTS rc "
                              "LEFT JOIN RDB$REF_CONSTRAINTS r ON r.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME "
                              "LEFT JOIN RDB$RELATION_CONSTRAINTS uq ON uq.RDB$CONSTRAINT_NAME = r.RDB$CONST_NAME_UQ "
                              "WHERE rc.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY', 'CHECK')"),
               QStringLiteral("rc.RDB$RELATION_NAME"), only);
    if (!q)
        return q.error();
    while (q.value().next()) {
        const auto it = m_relations.find(text(q.value(), 1));
        if (it == m_relations.end())
            continue;
        Key k;
        k.name = text(q.value(), 0);
        const QString type = text(q.value(), 2);
        // The WHERE clause admits only four types, so anything that is not one of the first three
        // is CHECK.
        k.type = type == QLatin1String("PRIMARY KEY")   ? KeyType::Primary
                 : type == QLatin1String("UNIQUE")      ? KeyType::Unique
                 : type == QLatin1String("FOREIGN KEY") ? KeyType::Foreign
                                                        : KeyType::Check;
        k.index = text(q.value(), 3);
        // The columns are taken from the index read earlier. A constraint without an index gets an
        // empty list.
        k.columns = m_indexColumns.value(k.index);
        k.refTable = text(q.value(), 4);
        k.refIndex = text(q.value(), 5);
        k.deleteRule = text(q.value(), 6);
        k.updateRule = text(q.value(), 7);
        it->keys << k;
    }
    return {};
}

Status CatalogueCache::readTriggers()
{
    // All triggers are read, with no relation filter. A trigger not tied to a table is stored with
    // an empty table name.
    auto q = m_db.exec(QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME), TRIM(RDB$RELATION_NAME) FROM RDB$TRIGGERS "
                                      "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    if (!q)
        return q.error();
    while (q.value().next())
        m_triggers.insert(text(q.value(), 0), text(q.value(), 1));
    return {};
}

Status CatalogueCache::readNames(const char* sql, QSet<QString>& into)
{
    // The target set is not cleared here; load() clears it first.
    auto q = m_db.exec(QLatin1String(sql));
    if (!q)
        return q.error();
    while (q.value().next())
        into.insert(text(q.value(), 0));
    return {};
}

} // namespace quelvo
