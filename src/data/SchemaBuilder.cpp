/*
 * Brings a Firebird database up to a creation script one object at a time. Each create, add, widen
 * or drop first asks the cached catalogue whether the work is already done. It runs the script's
 * DDL, or a generated statement, only when it is not, and then notes the change or reloads the
 * relation so later checks in the same run see it. Every statement goes through ddl, exec or
 * scalar, which turn a database error into a message naming the current step and, through
 * ObjectScope, the object in hand. beginStep sets that step and clears the work flag that ddl,
 * exec and apply raise.
 */
#include "data/SchemaBuilder.h"

#include "data/Database.h"

#include <QRegularExpression>

#include <algorithm>

namespace quelvo {

namespace {

using Kind = ScriptObject::Kind;
using KeyType = CatalogueCache::KeyType;

// Trimmed and upper-cased: the form used for object names in messages and for comparison with the
// script's column names.
QString upper(const QString& s)
{
    return s.trimmed().toUpper();
}

// Doubles single quotes so that a column definition can sit inside the quoted string of an EXECUTE
// STATEMENT.
QString quotedInStatement(QString s)
{
    return s.replace(QLatin1Char('\''), QStringLiteral("''"));
}

// An index expression without blanks and outer parentheses, for comparison.
QString normalExpression(const QString& expression)
{
    // Example: "computed by ( (UPPER(NAME)) )" loses its blanks and becomes
    // COMPUTEDBY((UPPER(NAME))). The prefix is then cut, and both enclosing pairs are stripped,
    // leaving UPPER(NAME).
    QString e = expression.toUpper();
    e.remove(QRegularExpression(QStringLiteral("\\s+")));
    // COMPUTEDBY is tested first because COMPUTED is its prefix. The lengths 10 and 8 are the
    // letters removed.
    if (e.startsWith(QLatin1String("COMPUTEDBY")))
        e = e.mid(10);
    else if (e.startsWith(QLatin1String("COMPUTED")))
        e = e.mid(8);
    while (e.startsWith(QLatin1Char('(')) && e.endsWith(QLatin1Char(')'))) {
        // Strip only a pair that encloses the whole text.
        int depth = 0;
        bool encloses = true;
        // The scan stops before the last character. If depth reaches zero earlier, the first
        // parenthesis closes before the end, as in (A)+(B), and those parentheses must stay.
        for (qsizetype i = 0; i < e.size() - 1; ++i) {
            if (e.at(i) == QLatin1Char('('))
                ++depth;
            else if (e.at(i) == QLatin1Char(')'))
                --depth;
            if (depth == 0) {
                encloses = false;
                break;
            }
        }
        if (!encloses)
            break;
        e = e.mid(1, e.size() - 2);
    }
    return e;
}

// Takes the list by value, so column sets can be compared regardless of order without touching the
// caller's list.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// Names the object being changed for the error message, and restores the outer one.
class SchemaBuilder::ObjectScope
{
public:
    // Saves the outer object name. A nested scope, such as a domain created while a column is
    // added, then reports the inner object and restores the outer one when it ends.
    ObjectScope(SchemaBuilder& builder, const QString& object) : m_builder(builder), m_previous(builder.m_object)
    {
        builder.m_object = object;
    }
    ~ObjectScope() { m_builder.m_object = m_previous; }
    ObjectScope(const ObjectScope&) = delete;
    ObjectScope& operator=(const ObjectScope&) = delete;

private:
    SchemaBuilder& m_builder;
    QString m_previous;
};

// Returns the first failing Status from the enclosing function. The do/while makes the macro a
// single statement, so it works in the unbraced for and if bodies below.
#define BUILDER_TRY(expr)                                                                                              \
    do {                                                                                                               \
        const Status tryStatus_ = (expr);                                                                              \
        if (!tryStatus_)                                                                                               \
            return tryStatus_;                                                                                         \
    } while (false)

SchemaBuilder::SchemaBuilder(Database& db, const CreationScript& script) : m_db(db), m_script(script), m_cat(db) {}

Status SchemaBuilder::loadCatalogue()
{
    return m_cat.load();
}

// Unlike loadCatalogue, a failure here is wrapped by fail with the current step and object.
Status SchemaBuilder::reloadCatalogue()
{
    const Status st = m_cat.load();
    if (!st)
        return fail(st.error(), QStringLiteral("catálogo"));
    return {};
}

// Clears the object name and the work flag so that neither carries over from the previous step.
void SchemaBuilder::beginStep(int number, const QString& name)
{
    m_step = number;
    m_stepName = name;
    m_object.clear();
    m_didWork = false;
}

Error SchemaBuilder::fail(const Error& error, const QString& sql) const
{
    // The log gets at most 400 characters of the statement. The returned error carries only the
    // step, the object and the database's own text.
    qWarning("Schema upgrade step %d (%s) failed at %s: %s\n%s", m_step, qPrintable(m_stepName), qPrintable(m_object),
             qPrintable(error.text()), qPrintable(sql.left(400)));
    QString message =
        QStringLiteral("A atualização do banco de dados parou no passo %1 (%2)").arg(m_step).arg(m_stepName);
    // The object is left out when it is empty or merely repeats the step name.
    if (!m_object.isEmpty() && m_object != m_stepName)
        message += QStringLiteral(", em %1").arg(m_object);
    return makeError(message + QLatin1Char('.'), error.text());
}

Error SchemaBuilder::failure(const QString& message) const
{
    return fail(makeError(message), {});
}

Status SchemaBuilder::ddl(const QString& sql)
{
    // The flag is raised before the statement runs, so a failed attempt still counts as work done
    // in this step.
    m_didWork = true;
    const Status st = m_db.execDirect(sql);
    if (!st)
        return fail(st.error(), sql);
    return {};
}

Status SchemaBuilder::exec(const QString& sql, const QVariantList& values)
{
    m_didWork = true;
    auto q = m_db.exec(sql, values);
    if (!q)
        return fail(q.error(), sql);
    return {};
}

Result<QVariant> SchemaBuilder::scalar(const QString& sql, const QVariantList& values)
{
    // A read only: unlike ddl and exec, it leaves the work flag alone.
    auto v = m_db.scalar(sql, values);
    if (!v)
        return fail(v.error(), sql);
    return v;
}

void SchemaBuilder::execIgnoringFailure(const QString& sql)
{
    m_didWork = true;
    static_cast<void>(m_db.execDirect(sql)); // the caller reports the error that led here
}

// Runs work supplied by the caller under the given object name. On failure, the object name is
// logged where a statement would otherwise appear.
Status SchemaBuilder::apply(const QString& object, const std::function<Status(Database&)>& work)
{
    ObjectScope scope(*this, object);
    m_didWork = true;
    const Status st = work(m_db);
    if (!st)
        return fail(st.error(), object);
    return {};
}

Status SchemaBuilder::reload(const QString& relation)
{
    // Refreshes the cached entry of one relation, so that checks later in the same step see the
    // DDL just run.
    const Status st = m_cat.reload(relation);
    if (!st)
        return fail(st.error(), QStringLiteral("catálogo: ") + relation);
    return {};
}

// --- objects -----------------------------------------------------------------------------

Status SchemaBuilder::createDomain(const QString& name)
{
    // An existing domain needs nothing. A new one is only noted in the catalogue, with no reload.
    if (m_cat.hasDomain(name))
        return {};
    ObjectScope scope(*this, upper(name));
    const ScriptObject* d = m_script.find(Kind::Domain, name);
    if (!d)
        return failure(QStringLiteral("O domínio %1 não está no roteiro de criação.").arg(name));
    BUILDER_TRY(ddl(d->sql));
    m_cat.noteDomain(name);
    return {};
}

// A column definition that names a domain of the script needs the domain first.
Status SchemaBuilder::ensureDomainsOf(const QString& definition)
{
    // Only the type part of the definition is parsed. A definition that does not parse, names no
    // domain, or names an existing domain needs nothing.
    const auto type = ColumnType::parse(ColumnType::typeOnly(definition));
    if (!type || type->domain.isEmpty() || m_cat.hasDomain(type->domain))
        return {};
    if (!m_script.find(Kind::Domain, type->domain))
        return {}; // not a domain of the script: the database names what is wrong
    return createDomain(type->domain);
}

Result<qint64> SchemaBuilder::maxKey(const QString& table, const QString& key)
{
    // An empty table gives a null MAX, which is read as 0.
    auto v = scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table));
    if (!v)
        return v.error();
    return v.value().isNull() ? 0 : v.value().toLongLong();
}

Status SchemaBuilder::createGenerator(const QString& name, qint64 start)
{
    ObjectScope scope(*this, upper(name));
    // The generator is set to the larger of start and the current highest key of the table whose
    // script trigger feeds it. With start 1 and MAX 57 it is set to 57, so the trigger's
    // GEN_ID(...,1) next gives 58.
    qint64 value = start;
    if (const ScriptObject* t = m_script.triggerOfGenerator(name); t && m_cat.hasColumn(t->table, t->keyColumn)) {
        auto max = maxKey(t->table, t->keyColumn);
        if (!max)
            return max.error();
        value = std::max(value, max.value());
    }
    if (!m_cat.hasGenerator(name)) {
        BUILDER_TRY(ddl(QStringLiteral("CREATE GENERATOR %1").arg(name)));
        m_cat.noteGenerator(name, true);
        return ddl(QStringLiteral("SET GENERATOR %1 TO %2").arg(name).arg(value));
    }
    // GEN_ID with step 0 reads the value without changing it. An existing generator is only ever
    // moved forward here.
    auto current = scalar(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(name));
    if (!current)
        return current.error();
    if (current.value().toLongLong() < value)
        return ddl(QStringLiteral("SET GENERATOR %1 TO %2").arg(name).arg(value));
    return {};
}

Status SchemaBuilder::dropGenerator(const QString& name)
{
    if (!m_cat.hasGenerator(name))
        return {};
    ObjectScope scope(*this, upper(name));
    BUILDER_TRY(ddl(QStringLiteral("DROP GENERATOR %1").arg(name)));
    m_cat.noteGenerator(name, false);
    return {};
}

Status SchemaBuilder::createTable(const QString& name, bool withData)
{
    if (m_cat.hasRelation(name))
        return {};
    ObjectScope scope(*this, upper(name));
    // Domains named by the columns are created first. The relation is reloaded so its columns are
    // known, and the script's data statements run only when withData is set.
    const ScriptObject* t = m_script.find(Kind::Table, name);
    if (!t)
        return failure(QStringLiteral("A tabela %1 não está no roteiro de criação.").arg(name));
    for (const ScriptObject::Column& c : t->columns)
        BUILDER_TRY(ensureDomainsOf(c.definition));
    BUILDER_TRY(ddl(t->sql));
    BUILDER_TRY(reload(name));
    if (withData)
        for (const ScriptObject* d : m_script.ofTable(Kind::Data, name))
            BUILDER_TRY(ddl(d->sql));
    return {};
}

Status SchemaBuilder::addTableKeys(const QString& table)
{
    // Primary, unique and other non-foreign constraints come first, then indices, then foreign
    // keys. A foreign key is added only when the table it references already exists.
    const QList<const ScriptObject*> constraints = m_script.ofTable(Kind::Constraint, table);
    for (const ScriptObject* c : constraints)
        if (c->keyType != ScriptObject::KeyType::Foreign)
            BUILDER_TRY(addConstraint(*c));
    for (const ScriptObject* i : m_script.ofTable(Kind::Index, table))
        BUILDER_TRY(createIndex(*i));
    for (const ScriptObject* c : constraints)
        if (c->keyType == ScriptObject::KeyType::Foreign && m_cat.hasRelation(c->refTable))
            BUILDER_TRY(addConstraint(*c));
    return {};
}

const CatalogueCache::Key* SchemaBuilder::existingKey(const ScriptObject& c) const
{
    // A key counts as already present when it does what the script asks. For a primary key, any
    // primary key matches. For a unique key, a primary or unique key on the same columns in any
    // order matches. For a foreign key, the same columns in order, the same target table and the
    // same target index columns must match. Any other constraint matches by name.
    const CatalogueCache::Relation* r = m_cat.relation(c.table);
    if (!r)
        return nullptr;
    for (const CatalogueCache::Key& k : r->keys) {
        switch (c.keyType) {
        case ScriptObject::KeyType::Primary:
            // A table has one primary key: whatever its columns, a second cannot be added.
            if (k.type == KeyType::Primary)
                return &k;
            break;
        case ScriptObject::KeyType::Unique:
            if ((k.type == KeyType::Primary || k.type == KeyType::Unique) && sorted(k.columns) == sorted(c.keyColumns))
                return &k;
            break;
        case ScriptObject::KeyType::Foreign:
            if (k.type == KeyType::Foreign && k.columns == c.keyColumns && k.refTable == c.refTable &&
                m_cat.indexColumns(k.refIndex) == c.refColumns)
                return &k;
            break;
        case ScriptObject::KeyType::None:
            if (k.name == c.name)
                return &k;
            break;
        }
    }
    return nullptr;
}

// Rows that point nowhere would make the database refuse a foreign key at every start.
bool SchemaBuilder::hasOrphans(const ScriptObject& c, Status& status)
{
    // For a key (A,B) referencing (X,Y) this builds: SELECT FIRST 1 1 FROM T C WHERE C.A IS NOT
    // NULL AND C.B IS NOT NULL AND NOT EXISTS (SELECT 1 FROM R P WHERE P.X = C.A AND P.Y = C.B). A
    // row with a null key column is therefore never an orphan.
    QStringList present;
    QStringList join;
    for (int i = 0; i < c.keyColumns.size() && i < c.refColumns.size(); ++i) {
        present << QStringLiteral("C.%1 IS NOT NULL").arg(c.keyColumns.at(i));
        join << QStringLiteral("P.%1 = C.%2").arg(c.refColumns.at(i), c.keyColumns.at(i));
    }
    auto orphan = scalar(
        QStringLiteral("SELECT FIRST 1 1 FROM %1 C WHERE %2 AND NOT EXISTS "
                       "(SELECT 1 FROM %3 P WHERE %4)")
            .arg(c.table, present.join(QStringLiteral(" AND ")), c.refTable, join.join(QStringLiteral(" AND "))));
    // A failed query sets status and returns false, so a caller must test status before trusting
    // the result.
    if (!orphan) {
        status = orphan.error();
        return false;
    }
    return !orphan.value().isNull();
}

Status SchemaBuilder::addConstraint(const ScriptObject& c)
{
    // A constraint whose table does not exist is skipped without an error.
    if (!m_cat.hasRelation(c.table))
        return {};
    ObjectScope scope(*this, c.name);
    if (const CatalogueCache::Key* k = existingKey(c)) {
        // A primary key on other columns is kept and only reported, because a table can hold just
        // one primary key.
        if (c.keyType == ScriptObject::KeyType::Primary && k->columns != c.keyColumns)
            qWarning("Primary key %s not created: %s already has the primary key %s on (%s)", qPrintable(c.name),
                     qPrintable(c.table), qPrintable(k->name), qPrintable(k->columns.join(QLatin1Char(','))));
        return {};
    }
    if (c.keyType == ScriptObject::KeyType::Foreign) {
        if (!m_cat.hasRelation(c.refTable))
            return {};
        // The key is then left out (and tried again at the next start) and the rows are kept.
        Status st;
        const bool orphans = hasOrphans(c, st);
        if (!st)
            return st;
        if (orphans) {
            qWarning("Foreign key %s not created: %s has rows without a matching %s row", qPrintable(c.name),
                     qPrintable(c.table), qPrintable(c.refTable));
            return {};
        }
    }
    BUILDER_TRY(ddl(c.sql));
    // The reload lets existingKey find the new key the next time this constraint comes up.
    return reload(c.table);
}

Status SchemaBuilder::replaceForeignKey(const ScriptObject& c)
{
    const CatalogueCache::Key* k = existingKey(c);
    // A matching foreign key with different delete or update rules is dropped first, and
    // addConstraint then creates the script's version. A key whose rules match is left as it is.
    if (k && (k->deleteRule != c.deleteRule || k->updateRule != c.updateRule)) {
        ObjectScope scope(*this, k->name);
        BUILDER_TRY(ddl(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(c.table, k->name)));
        BUILDER_TRY(reload(c.table));
    }
    return addConstraint(c);
}

Status SchemaBuilder::createIndex(const ScriptObject& i)
{
    const CatalogueCache::Relation* r = m_cat.relation(i.table);
    if (!r || m_cat.hasIndex(i.name))
        return {};
    // An index is also skipped when an index of another name already has the same columns,
    // expression, uniqueness and direction. Indices that back keys do not count, and expressions
    // are compared after normalExpression.
    const QString expression = normalExpression(i.expression);
    for (const CatalogueCache::Index& have : r->indices)
        if (!have.ofKey && have.columns == i.indexColumns && normalExpression(have.expression) == expression &&
            have.unique == i.unique && have.descending == i.descending)
            return {};
    ObjectScope scope(*this, i.name);
    BUILDER_TRY(ddl(i.sql));
    return reload(i.table);
}

Status SchemaBuilder::keyTrigger(const QString& trigger, const QString& table, const QString& key,
                                 const QString& generator)
{
    ObjectScope scope(*this, upper(trigger));
    // The trigger draws a key from the generator whenever an insert leaves the key null or
    // negative. CREATE OR ALTER replaces a trigger of the same name, so the catalogue only needs
    // to note it.
    BUILDER_TRY(ddl(QStringLiteral("CREATE OR ALTER TRIGGER %1 FOR %2\n"
                                   "ACTIVE BEFORE INSERT POSITION 0\n"
                                   "AS\n"
                                   "BEGIN\n"
                                   "  IF (NEW.%3 IS NULL OR NEW.%3 < 0) THEN\n"
                                   "      NEW.%3 = GEN_ID(%4,1);\n"
                                   "END;")
                        .arg(trigger, table, key, generator)));
    m_cat.noteTrigger(trigger, table, true);
    return {};
}

Status SchemaBuilder::keyTriggerOf(const QString& generator)
{
    const ScriptObject* t = m_script.triggerOfGenerator(generator);
    // Nothing happens when no script trigger uses the generator, when the trigger already exists,
    // or when its key column is not there yet.
    if (!t || m_cat.hasTrigger(t->name) || !m_cat.hasColumn(t->table, t->keyColumn))
        return {};
    return keyTrigger(t->name, t->table, t->keyColumn, generator);
}

Status SchemaBuilder::createFromScript(Kind kind, const QString& name)
{
    ObjectScope scope(*this, upper(name));
    const ScriptObject* o = m_script.find(kind, name);
    if (!o)
        return failure(QStringLiteral("O objeto %1 não está no roteiro de criação.").arg(name));
    BUILDER_TRY(ddl(o->sql));
    // Triggers, functions and procedures are only noted. Views and tables are reloaded because
    // later checks read their columns.
    switch (kind) {
    case Kind::Trigger:
        m_cat.noteTrigger(o->name, o->table, true);
        break;
    case Kind::Function:
        m_cat.noteFunction(o->name);
        break;
    case Kind::Procedure:
        m_cat.noteProcedure(o->name);
        break;
    case Kind::View:
    case Kind::Table:
        return reload(o->name);
    default:
        break;
    }
    return {};
}

// --- columns -----------------------------------------------------------------------------

Status SchemaBuilder::addColumn(const QString& table, const QString& column)
{
    // An existing column, or a table that does not exist, needs nothing.
    if (m_cat.hasColumn(table, column) || !m_cat.hasRelation(table))
        return {};
    ObjectScope scope(*this, QStringLiteral("%1.%2").arg(upper(table), upper(column)));
    const ScriptObject::Column* def = m_script.column(table, column);
    if (!def)
        return failure(QStringLiteral("A coluna %1.%2 não está no roteiro de criação.").arg(table, column));
    BUILDER_TRY(ensureDomainsOf(def->definition));
    // The EXECUTE BLOCK checks RDB$RELATION_FIELDS itself, so the ALTER is skipped if the column
    // is already in the database even though the cache lacks it.
    BUILDER_TRY(ddl(QStringLiteral("EXECUTE block as BEGIN \n"
                                   "if (not exists( select 1 from RDB$RELATION_FIELDS rf where rf.RDB$RELATION_NAME = "
                                   "'%1' and rf.RDB$FIELD_NAME = '%2')) \n"
                                   "then execute statement 'ALTER TABLE %1 ADD %2 %3';\n"
                                   "END")
                        .arg(table, column, quotedInStatement(def->definition))));
    return reload(table);
}

Status SchemaBuilder::dropColumn(const QString& table, const QString& column)
{
    if (!m_cat.hasColumn(table, column))
        return {};
    ObjectScope scope(*this, QStringLiteral("%1.%2").arg(upper(table), upper(column)));
    // Same guard as in addColumn: the DROP runs only if RDB$RELATION_FIELDS still lists the
    // column.
    BUILDER_TRY(ddl(QStringLiteral("EXECUTE block as BEGIN \n"
                                   "if (exists( select 1 from RDB$RELATION_FIELDS rf where rf.RDB$RELATION_NAME = '%1' "
                                   "and rf.RDB$FIELD_NAME = '%2')) \n"
                                   "then execute statement 'ALTER TABLE %1 DROP %2';\n"
                                   "END")
                        .arg(table, column)));
    return reload(table);
}

Status SchemaBuilder::retype(const QString& table, const QString& column)
{
    // Changes a column's type through TEMP_<column>. The data is copied into TEMP_, the old column
    // is dropped, the column is re-added with the script definition, the data is copied back,
    // TEMP_ is dropped, and the column is returned to its script position. A TEMP_ column left by
    // an interrupted run lets these steps resume.
    ObjectScope scope(*this, QStringLiteral("%1.%2").arg(upper(table), upper(column)));
    const ScriptObject::Column* def = m_script.column(table, column);
    if (!def)
        return failure(QStringLiteral("A coluna %1.%2 não está no roteiro de criação.").arg(table, column));
    const auto want = ColumnType::parse(ColumnType::typeOnly(def->definition));
    if (!want)
        return failure(QStringLiteral("Tipo desconhecido: %1").arg(def->definition));
    BUILDER_TRY(ensureDomainsOf(def->definition));
    const QString temp = QStringLiteral("TEMP_") + column;
    const CatalogueCache::Column* have = m_cat.column(table, column);
    const bool hasTemp = m_cat.hasColumn(table, temp);
    const bool oldType = have && !have->type.satisfies(*want, have->fieldSource);
    // With no TEMP_ column and a satisfied type there is nothing to do, apart from adding the
    // column if it is missing.
    if (!hasTemp && !oldType)
        return have ? Status() : addColumn(table, column);
    if (!hasTemp) {
        BUILDER_TRY(
            ddl(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, temp, ColumnType::typeOnly(def->definition))));
        BUILDER_TRY(reload(table));
    }
    if (oldType) {
        BUILDER_TRY(exec(QStringLiteral("UPDATE %1 SET %2 = %3").arg(table, temp, column)));
        BUILDER_TRY(ddl(QStringLiteral("ALTER TABLE %1 DROP %2").arg(table, column)));
        BUILDER_TRY(reload(table));
    }
    // The column is missing either because it was just dropped or because an earlier run dropped
    // it before stopping.
    if (!m_cat.hasColumn(table, column)) {
        BUILDER_TRY(ddl(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, column, def->definition)));
        BUILDER_TRY(reload(table));
    }
    BUILDER_TRY(exec(QStringLiteral("UPDATE %1 SET %2 = %3").arg(table, column, temp)));
    BUILDER_TRY(ddl(QStringLiteral("ALTER TABLE %1 DROP %2").arg(table, temp)));
    BUILDER_TRY(reload(table));
    const ScriptObject* t = m_script.find(Kind::Table, table);
    // A re-added column lands last, so a script position equal to the column count needs no move.
    // With 5 columns and the column third in the script, POSITION 3 is set; fourth of 4 needs
    // nothing.
    qsizetype position = 0;
    for (qsizetype i = 0; t && i < t->columns.size(); ++i)
        if (t->columns.at(i).name == upper(column))
            position = i + 1;
    if (position > 0 && position < m_cat.relation(table)->columns.size()) {
        BUILDER_TRY(ddl(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 POSITION %3").arg(table, column).arg(position)));
        BUILDER_TRY(reload(table));
    }
    return {};
}

Status SchemaBuilder::widen(const QString& table, const QString& column)
{
    // Only a text column shorter than the script's length is altered. A missing column is added
    // instead, and a column that is not text in the database is left alone.
    if (!m_cat.hasRelation(table))
        return {};
    ObjectScope scope(*this, QStringLiteral("%1.%2").arg(upper(table), upper(column)));
    const ScriptObject::Column* def = m_script.column(table, column);
    const auto want = def ? ColumnType::parse(ColumnType::typeOnly(def->definition)) : std::nullopt;
    if (!want || !want->isText())
        return failure(QStringLiteral("A coluna %1.%2 não é de texto no roteiro de criação.").arg(table, column));
    const CatalogueCache::Column* have = m_cat.column(table, column);
    if (!have)
        return addColumn(table, column);
    if (!have->type.isText() || have->type.length >= want->length)
        return {};
    // VARCHAR is used if either side is VARCHAR, so CHAR becomes VARCHAR when the script asks for
    // it, while CHAR to CHAR stays CHAR.
    const QString type = want->type == ColumnType::Varchar || have->type.type == ColumnType::Varchar
                             ? QStringLiteral("VARCHAR")
                             : QStringLiteral("CHAR");
    BUILDER_TRY(
        ddl(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3(%4)").arg(table, column, type).arg(want->length)));
    return reload(table);
}

// Puts the script's columns first, in the script's order; columns the script does not
// know follow them.
Status SchemaBuilder::orderColumns(const QString& table)
{
    const ScriptObject* t = m_script.find(Kind::Table, table);
    const CatalogueCache::Relation* r = m_cat.relation(table);
    if (!t || !r)
        return {};
    // The catalogue keeps the columns in their order: most tables need nothing.
    auto inOrder = [t](const CatalogueCache::Relation& relation) {
        // Each relation column must be found at or after the previous match in the script. With
        // script A,B,C: A,C passes, C,A fails, and A,X fails. A table with any column the script
        // lacks therefore always reaches the loop below, which then issues no DDL once the order
        // is right.
        qsizetype next = 0;
        for (const CatalogueCache::Column& c : relation.columns) {
            while (next < t->columns.size() && t->columns.at(next).name != c.name)
                ++next;
            if (next == t->columns.size())
                return false; // a column the script does not know, or one out of order
            ++next;
        }
        return true;
    };
    if (inOrder(*r))
        return {};
    ObjectScope scope(*this, upper(table));
    // place counts the script columns found so far. A found column is moved to position place+1
    // only when its index differs, and the relation is re-read after each move because positions
    // shift. Example: B,A with script A,B moves A to 1, after which B already sits at 2.
    qsizetype place = 0;
    for (const ScriptObject::Column& wanted : t->columns) {
        r = m_cat.relation(table);
        qsizetype at = -1;
        for (qsizetype i = 0; r && i < r->columns.size(); ++i)
            if (r->columns.at(i).name == wanted.name)
                at = i;
        if (at < 0)
            continue;
        if (at != place) {
            BUILDER_TRY(ddl(
                QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 POSITION %3").arg(t->name, wanted.name).arg(place + 1)));
            BUILDER_TRY(reload(table));
        }
        ++place;
    }
    return {};
}

Status SchemaBuilder::completeTable(const QString& table)
{
    const ScriptObject* t = m_script.find(Kind::Table, table);
    // A view of that name is left alone.
    if (!t || !m_cat.hasRelation(table) || m_cat.hasView(table))
        return {};
    for (const ScriptObject::Column& c : t->columns) {
        const CatalogueCache::Column* have = m_cat.column(table, c.name);
        if (!have) {
            BUILDER_TRY(addColumn(t->name, c.name));
            continue;
        }
        const auto want = ColumnType::parse(ColumnType::typeOnly(c.definition));
        // Only a text column of the same type but shorter is widened here. Other type differences
        // are not handled by this method.
        if (want && want->isText() && have->type.type == want->type && have->type.length < want->length)
            BUILDER_TRY(widen(t->name, c.name));
    }
    // Columns are completed before reordering, and keys are added last so their columns exist.
    BUILDER_TRY(orderColumns(table));
    return addTableKeys(table);
}

// --- removal -----------------------------------------------------------------------------

Status SchemaBuilder::dropTable(const QString& name)
{
    // A view of that name is not dropped as a table. The catalogue forgets the relation without a
    // reload.
    if (!m_cat.hasRelation(name) || m_cat.hasView(name))
        return {};
    ObjectScope scope(*this, upper(name));
    BUILDER_TRY(ddl(QStringLiteral("DROP TABLE %1").arg(name)));
    m_cat.noteDropped(name);
    return {};
}

Status SchemaBuilder::dropView(const QString& name)
{
    if (!m_cat.hasView(name))
        return {};
    ObjectScope scope(*this, upper(name));
    BUILDER_TRY(ddl(QStringLiteral("DROP VIEW %1").arg(name)));
    m_cat.noteDropped(name);
    return {};
}

Status SchemaBuilder::dropTrigger(const QString& name)
{
    if (!m_cat.hasTrigger(name))
        return {};
    ObjectScope scope(*this, upper(name));
    BUILDER_TRY(ddl(QStringLiteral("DROP TRIGGER %1").arg(name)));
    m_cat.noteTrigger(name, {}, false);
    return {};
}

#undef BUILDER_TRY

} // namespace quelvo
