#include "data/SchemaUpgrade.h"

#include "core/InstallationSettings.h"
#include "data/Database.h"
#include "data/NameIndexLists.h"
#include "data/SchemaCreator.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace quelvo {

namespace {

QString upper(const QString& s)
{
    return s.trimmed().toUpper();
}

QRegularExpression re(const QString& pattern)
{
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
}

// Splits at the commas that are not inside parentheses or quotes.
QStringList splitTopLevel(const QString& text)
{
    QStringList parts;
    QString current;
    int depth = 0;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            parts << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        parts << current.trimmed();
    return parts;
}

QStringList nameList(const QString& text)
{
    QStringList names;
    for (const QString& n : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        names << upper(n);
    return names;
}

// ---------------------------------------------------------------------------------------
// Column types, as written in a definition and as the catalogue stores them
// ---------------------------------------------------------------------------------------

struct TypeSpec
{
    int type = 0; // RDB$FIELD_TYPE
    int subType = 0;
    int length = 0; // characters of text types
    int scale = 0;
    QString domain; // set when the definition names a domain
};

std::optional<TypeSpec> parseType(const QString& definition)
{
    const QString d = definition.simplified().toUpper();
    QRegularExpressionMatch m;
    TypeSpec t;
    if ((m = re(QStringLiteral("^VARCHAR\\s*\\((\\d+)\\)")).match(d)).hasMatch()) {
        t.type = 37;
        t.length = m.captured(1).toInt();
    } else if ((m = re(QStringLiteral("^CHAR(ACTER)?\\s*\\((\\d+)\\)")).match(d)).hasMatch()) {
        t.type = 14;
        t.length = m.captured(2).toInt();
    } else if ((m = re(QStringLiteral("^(NUMERIC|DECIMAL)\\s*\\((\\d+)\\s*,\\s*(\\d+)\\)")).match(d)).hasMatch()) {
        const int precision = m.captured(2).toInt();
        t.type = precision <= 4 ? 7 : precision <= 9 ? 8 : 16;
        t.scale = -m.captured(3).toInt();
    } else if ((m = re(QStringLiteral("^BLOB SUB_TYPE (\\w+)")).match(d)).hasMatch()) {
        t.type = 261;
        const QString sub = m.captured(1);
        t.subType = (sub == QLatin1String("1") || sub == QLatin1String("TEXT")) ? 1 : 0;
    } else if (re(QStringLiteral("^(INTEGER|INT)\\b")).match(d).hasMatch()) {
        t.type = 8;
    } else if (re(QStringLiteral("^SMALLINT\\b")).match(d).hasMatch()) {
        t.type = 7;
    } else if (re(QStringLiteral("^BIGINT\\b")).match(d).hasMatch()) {
        t.type = 16;
    } else if (re(QStringLiteral("^TIMESTAMP\\b")).match(d).hasMatch()) {
        t.type = 35;
    } else if (re(QStringLiteral("^DATE\\b")).match(d).hasMatch()) {
        t.type = 12;
    } else if (re(QStringLiteral("^TIME\\b")).match(d).hasMatch()) {
        t.type = 13;
    } else if ((m = re(QStringLiteral("^([A-Z][A-Z0-9_$]*)")).match(d)).hasMatch()) {
        t.domain = m.captured(1);
    } else {
        return std::nullopt;
    }
    return t;
}

// The type part of a column definition: without default, nullability and checks.
QString typeOnly(const QString& definition)
{
    QString d = definition.simplified();
    static const QRegularExpression tail(QStringLiteral("\\s+(DEFAULT|NOT\\s+NULL|CHECK|COLLATE)\\b.*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    d.remove(tail);
    return d;
}

struct ColumnState
{
    TypeSpec type;
    QString fieldSource;
    int position = 0;
};

// ---------------------------------------------------------------------------------------
// The creation script, indexed by object
// ---------------------------------------------------------------------------------------

enum class Kind { Domain, Generator, Table, Index, Constraint, Trigger, Function, Procedure, View, Data, Other };

struct ColumnDef
{
    QString name;
    QString definition;
};

struct ScriptObject
{
    Kind kind = Kind::Other;
    QString name;
    QString table; // owner of an index, constraint, trigger or data statement
    QString sql;
    // tables
    QList<ColumnDef> columns;
    // generators
    qint64 start = 0;
    // constraints
    bool primaryOrUnique = false;
    bool foreignKey = false;
    QStringList fkColumns;
    QString fkTable;
    QStringList fkRefColumns;
    QString deleteRule = QStringLiteral("RESTRICT");
    QString updateRule = QStringLiteral("RESTRICT");
    // key triggers
    QString keyColumn;
    QString generator;
};

QString ruleOf(const QString& sql, const QString& event)
{
    const auto m =
        re(QStringLiteral("\\bON\\s+%1\\s+(CASCADE|SET\\s+NULL|SET\\s+DEFAULT|NO\\s+ACTION|RESTRICT)").arg(event))
            .match(sql);
    return m.hasMatch() ? m.captured(1).simplified().toUpper() : QStringLiteral("RESTRICT");
}

class CreationScript
{
public:
    bool load()
    {
        const QStringList statements = SchemaCreator::baseStatements();
        for (const QString& sql : statements)
            add(sql);
        return !m_objects.isEmpty();
    }

    const QList<ScriptObject>& objects() const { return m_objects; }

    const ScriptObject* find(Kind kind, const QString& name) const
    {
        const auto it = m_index.constFind(key(kind, upper(name)));
        return it == m_index.constEnd() ? nullptr : &m_objects.at(*it);
    }

    QList<const ScriptObject*> ofTable(Kind kind, const QString& table) const
    {
        QList<const ScriptObject*> list;
        for (const ScriptObject& o : m_objects)
            if (o.kind == kind && o.table == upper(table))
                list << &o;
        return list;
    }

    const ColumnDef* column(const QString& table, const QString& column) const
    {
        const ScriptObject* t = find(Kind::Table, table);
        if (!t)
            return nullptr;
        for (const ColumnDef& c : t->columns)
            if (c.name == upper(column))
                return &c;
        return nullptr;
    }

    int columnPosition(const QString& table, const QString& column) const
    {
        const ScriptObject* t = find(Kind::Table, table);
        if (!t)
            return 0;
        for (int i = 0; i < t->columns.size(); ++i)
            if (t->columns.at(i).name == upper(column))
                return i + 1;
        return 0;
    }

    // The key trigger that draws a generator: its table and key column.
    const ScriptObject* triggerOfGenerator(const QString& generator) const
    {
        for (const ScriptObject& o : m_objects)
            if (o.kind == Kind::Trigger && o.generator == upper(generator))
                return &o;
        return nullptr;
    }

private:
    static QString key(Kind kind, const QString& name) { return QString::number(int(kind)) + QLatin1Char(':') + name; }

    void add(const QString& sql)
    {
        static const QRegularExpression domainRe = re(QStringLiteral("^CREATE\\s+DOMAIN\\s+(\\w+)"));
        static const QRegularExpression generatorRe = re(QStringLiteral("^CREATE\\s+(GENERATOR|SEQUENCE)\\s+(\\w+)"));
        static const QRegularExpression startRe = re(QStringLiteral(
            "^(SET\\s+GENERATOR\\s+(\\w+)\\s+TO|ALTER\\s+SEQUENCE\\s+(\\w+)\\s+RESTART\\s+WITH)\\s+(-?\\d+)"));
        static const QRegularExpression tableRe = re(QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)\\s*\\((.*)\\)$"));
        static const QRegularExpression tableConstraintRe =
            re(QStringLiteral("^(CONSTRAINT|PRIMARY|FOREIGN|UNIQUE|CHECK)\\b"));
        static const QRegularExpression indexRe = re(QStringLiteral(
            "^CREATE\\s+(UNIQUE\\s+)?((ASC|ASCENDING|DESC|DESCENDING)\\s+)?INDEX\\s+(\\w+)\\s+ON\\s+(\\w+)"));
        static const QRegularExpression constraintRe =
            re(QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+CONSTRAINT\\s+(\\w+)\\s+(.*)$"));
        static const QRegularExpression foreignKeyRe =
            re(QStringLiteral("^FOREIGN\\s+KEY\\s*\\(([^)]*)\\)\\s*REFERENCES\\s+(\\w+)\\s*\\(([^)]*)\\)"));
        static const QRegularExpression primaryRe = re(QStringLiteral("^(PRIMARY\\s+KEY|UNIQUE)\\b"));
        static const QRegularExpression triggerRe =
            re(QStringLiteral("^CREATE\\s+(OR\\s+ALTER\\s+)?TRIGGER\\s+(\\w+)\\s+FOR\\s+(\\w+)"));
        static const QRegularExpression keyRe =
            re(QStringLiteral("NEW\\.(\\w+)\\s*=\\s*GEN_ID\\s*\\(\\s*(\\w+)\\s*,\\s*1\\s*\\)"));
        static const QRegularExpression functionRe =
            re(QStringLiteral("^CREATE\\s+(OR\\s+ALTER\\s+)?FUNCTION\\s+(\\w+)"));
        static const QRegularExpression procedureRe =
            re(QStringLiteral("^CREATE\\s+(OR\\s+ALTER\\s+)?PROCEDURE\\s+(\\w+)"));
        static const QRegularExpression viewRe = re(QStringLiteral("^CREATE\\s+(OR\\s+ALTER\\s+)?VIEW\\s+(\\w+)"));
        static const QRegularExpression insertRe = re(QStringLiteral("^INSERT\\s+INTO\\s+(\\w+)"));
        static const QRegularExpression blockRe = re(QStringLiteral("^EXECUTE\\s+BLOCK\\b"));
        static const QRegularExpression blockInsertRe = re(QStringLiteral("\\bINSERT\\s+INTO\\s+(\\w+)"));

        const QString s = sql.simplified();
        ScriptObject o;
        o.sql = sql;
        QRegularExpressionMatch m;
        if ((m = domainRe.match(s)).hasMatch()) {
            o.kind = Kind::Domain;
            o.name = upper(m.captured(1));
        } else if ((m = generatorRe.match(s)).hasMatch()) {
            o.kind = Kind::Generator;
            o.name = upper(m.captured(2));
        } else if ((m = startRe.match(s)).hasMatch()) {
            const QString name = upper(m.captured(2).isEmpty() ? m.captured(3) : m.captured(2));
            const auto it = m_index.constFind(key(Kind::Generator, name));
            if (it != m_index.constEnd())
                m_objects[*it].start = m.captured(4).toLongLong();
            return;
        } else if ((m = tableRe.match(s)).hasMatch()) {
            o.kind = Kind::Table;
            o.name = upper(m.captured(1));
            for (const QString& part : splitTopLevel(m.captured(2))) {
                if (tableConstraintRe.match(part).hasMatch())
                    continue;
                const qsizetype space = part.indexOf(QLatin1Char(' '));
                if (space < 0)
                    continue;
                o.columns << ColumnDef{upper(part.left(space)), part.mid(space + 1).trimmed()};
            }
        } else if ((m = indexRe.match(s)).hasMatch()) {
            o.kind = Kind::Index;
            o.name = upper(m.captured(4));
            o.table = upper(m.captured(5));
        } else if ((m = constraintRe.match(s)).hasMatch()) {
            o.kind = Kind::Constraint;
            o.table = upper(m.captured(1));
            o.name = upper(m.captured(2));
            const QString rest = m.captured(3);
            const auto fk = foreignKeyRe.match(rest);
            if (fk.hasMatch()) {
                o.foreignKey = true;
                o.fkColumns = nameList(fk.captured(1));
                o.fkTable = upper(fk.captured(2));
                o.fkRefColumns = nameList(fk.captured(3));
                o.deleteRule = ruleOf(rest, QStringLiteral("DELETE"));
                o.updateRule = ruleOf(rest, QStringLiteral("UPDATE"));
            } else {
                o.primaryOrUnique = primaryRe.match(rest).hasMatch();
            }
        } else if ((m = triggerRe.match(s)).hasMatch()) {
            o.kind = Kind::Trigger;
            o.name = upper(m.captured(2));
            o.table = upper(m.captured(3));
            const auto k = keyRe.match(s);
            if (k.hasMatch()) {
                o.keyColumn = upper(k.captured(1));
                o.generator = upper(k.captured(2));
            }
        } else if ((m = functionRe.match(s)).hasMatch()) {
            o.kind = Kind::Function;
            o.name = upper(m.captured(2));
        } else if ((m = procedureRe.match(s)).hasMatch()) {
            o.kind = Kind::Procedure;
            o.name = upper(m.captured(2));
        } else if ((m = viewRe.match(s)).hasMatch()) {
            o.kind = Kind::View;
            o.name = upper(m.captured(2));
        } else if ((m = insertRe.match(s)).hasMatch()) {
            o.kind = Kind::Data;
            o.table = upper(m.captured(1));
        } else if (blockRe.match(s).hasMatch() && (m = blockInsertRe.match(s)).hasMatch()) {
            o.kind = Kind::Data;
            o.table = upper(m.captured(1));
        }
        if (!o.name.isEmpty())
            m_index.insert(key(o.kind, o.name), m_objects.size());
        m_objects << o;
    }

    QList<ScriptObject> m_objects;
    QHash<QString, qsizetype> m_index;
};

// ---------------------------------------------------------------------------------------
// What the database holds, read in a few queries and read again after every change
// ---------------------------------------------------------------------------------------

struct Catalogue
{
    QSet<QString> relations;
    QSet<QString> views;
    QHash<QString, QSet<QString>> columns;
    QSet<QString> generators;
    QSet<QString> domains;
    QSet<QString> indices;
    QSet<QString> constraints;
    QSet<QString> triggers;
    QSet<QString> procedures;
    QSet<QString> functions;
};

// ---------------------------------------------------------------------------------------
// One run of the upgrade
// ---------------------------------------------------------------------------------------

#define UPGRADE_TRY(expr)                                                                                              \
    do {                                                                                                               \
        const Status tryStatus_ = (expr);                                                                              \
        if (!tryStatus_)                                                                                               \
            return tryStatus_;                                                                                         \
    } while (false)

class Runner
{
public:
    Runner(Database& db, const InstallationSettings& settings, QList<int>& stepsRun)
        : m_db(db), m_settings(settings), m_stepsRun(stepsRun)
    {
    }

    Status run(const QDate& today);

private:
    using StepFn = Status (Runner::*)();

    // --- execution ---------------------------------------------------------------------
    Status fail(const Error& error, const QString& sql) const
    {
        qWarning("Schema upgrade step %d failed: %s\n%s", m_step, qPrintable(error.text()), qPrintable(sql.left(400)));
        return makeError(QStringLiteral("A atualização do banco de dados parou no passo %1.").arg(m_step),
                         error.text());
    }

    Status exec(const QString& sql)
    {
        m_dirty = true;
        m_didWork = true;
        const Status st = m_db.execDirect(sql);
        return st ? Status() : fail(st.error(), sql);
    }

    Status exec(const QString& sql, const QVariantList& values)
    {
        m_dirty = true;
        m_didWork = true;
        auto q = m_db.exec(sql, values);
        return q ? Status() : fail(q.error(), sql);
    }

    Result<QVariant> scalar(const QString& sql, const QVariantList& values = {}) const
    {
        auto v = m_db.scalar(sql, values);
        if (!v)
            return fail(v.error(), sql).error();
        return v;
    }

    // --- catalogue ---------------------------------------------------------------------
    Status loadCatalogue();
    const Catalogue& cat()
    {
        if (m_dirty)
            m_catalogueStatus = loadCatalogue();
        return m_cat;
    }
    bool hasRelation(const QString& n) { return cat().relations.contains(upper(n)); }
    bool hasView(const QString& n) { return cat().views.contains(upper(n)); }
    bool hasColumn(const QString& t, const QString& c) { return cat().columns.value(upper(t)).contains(upper(c)); }
    bool hasGenerator(const QString& n) { return cat().generators.contains(upper(n)); }
    bool hasDomain(const QString& n) { return cat().domains.contains(upper(n)); }
    bool hasIndex(const QString& n) { return cat().indices.contains(upper(n)); }
    bool hasConstraint(const QString& n) { return cat().constraints.contains(upper(n)); }
    bool hasTrigger(const QString& n) { return cat().triggers.contains(upper(n)); }
    bool hasProcedure(const QString& n) { return cat().procedures.contains(upper(n)); }
    bool hasFunction(const QString& n) { return cat().functions.contains(upper(n)); }
    Result<std::optional<ColumnState>> columnState(const QString& table, const QString& column) const;

    // The list of tables and views read once, before the first step.
    bool listed(const QString& name) const { return m_listed.contains(upper(name)); }
    void held() { m_held = true; }

    // --- building blocks ---------------------------------------------------------------
    Status createDomain(const QString& name);
    Status createGenerator(const QString& name, qint64 start);
    Status dropGenerator(const QString& name);
    Status createTable(const QString& name, bool withData = false);
    Status addTableKeys(const QString& table);
    Status addConstraint(const ScriptObject& c);
    Status createIndex(const ScriptObject& i);
    Status keyTrigger(const QString& trigger, const QString& table, const QString& key, const QString& generator);
    Status keyTriggerOf(const QString& generator);
    Status createFromScript(Kind kind, const QString& name);
    Status addColumn(const QString& table, const QString& column);
    Status dropColumn(const QString& table, const QString& column);
    Status retype(const QString& table, const QString& column);
    Status widen(const QString& table, const QString& column);
    Status dropTable(const QString& name);
    Status dropTrigger(const QString& name);
    Result<qint64> maxKey(const QString& table, const QString& key) const;
    Status missingColumnsOf(const ScriptObject& table);

    // --- the steps ----------------------------------------------------------------------
    Status step1();
    Status step2();
    Status step3();
    Status step4();
    Status step5();
    Status step6();
    Status step7();
    Status step8();
    Status step9();
    Status step10();
    Status step11();
    Status step12();
    Status step13();
    Status step14();
    Status step15();
    Status step16();
    Status step17();
    Status step18();
    Status step19();
    Status step20();
    Status step21();
    Status step22();
    Status step23();
    Status step24();
    Status step25();
    Status step26();
    Status step27();
    Status step28();
    Status step29();
    Status step30();
    Status step31();
    Status step32();
    Status step33();
    Status step34();
    Status step35();
    Status step36();
    Status step37();
    Status step38();
    Status step39();
    Status step40();
    Status step41();
    Status step42();
    Status fillNameIndex();

    // A marker step that only creates its table (with keys, indices and foreign keys).
    Status tableStep(const QString& marker)
    {
        if (listed(marker))
            return {};
        held();
        UPGRADE_TRY(createTable(marker));
        return addTableKeys(marker);
    }
    // A marker step made of a generator, its table and the key trigger.
    Status generatedTableStep(const QString& marker, const QString& generator, qint64 start, const QString& trigger,
                              const QString& key)
    {
        if (listed(marker))
            return {};
        held();
        UPGRADE_TRY(createGenerator(generator, start));
        UPGRADE_TRY(createTable(marker));
        UPGRADE_TRY(keyTrigger(trigger, marker, key, generator));
        return addTableKeys(marker);
    }

    Database& m_db;
    const InstallationSettings& m_settings;
    QList<int>& m_stepsRun;
    CreationScript m_script;
    QSet<QString> m_listed;
    QDate m_today;
    Catalogue m_cat;
    Status m_catalogueStatus;
    bool m_dirty = true;
    int m_step = 0;
    bool m_held = false;
    bool m_didWork = false;
};

Status Runner::loadCatalogue()
{
    m_dirty = false;
    m_cat = Catalogue();
    auto names = [this](const QString& sql, QSet<QString>& into) -> Status {
        auto q = m_db.exec(sql);
        if (!q)
            return q.error();
        while (q.value().next())
            into.insert(q.value().value(0).toString().trimmed());
        return {};
    };
    {
        auto q = m_db.exec(
            QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), IIF(RDB$VIEW_BLR IS NULL, 0, 1) FROM RDB$RELATIONS "
                           "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        if (!q)
            return q.error();
        while (q.value().next()) {
            const QString n = q.value().value(0).toString().trimmed();
            m_cat.relations.insert(n);
            if (q.value().value(1).toInt() == 1)
                m_cat.views.insert(n);
        }
    }
    {
        auto q =
            m_db.exec(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                     "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        if (!q)
            return q.error();
        while (q.value().next())
            m_cat.columns[q.value().value(0).toString().trimmed()].insert(q.value().value(1).toString().trimmed());
    }
    Status st;
    if (!(st = names(
              QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
              m_cat.generators)))
        return st;
    if (!(st = names(QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$FIELDS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                    "AND RDB$FIELD_NAME NOT STARTING WITH 'RDB$'"),
                     m_cat.domains)))
        return st;
    if (!(st = names(QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
                     m_cat.indices)))
        return st;
    if (!(st = names(QStringLiteral("SELECT RDB$CONSTRAINT_NAME FROM RDB$RELATION_CONSTRAINTS"), m_cat.constraints)))
        return st;
    if (!(st = names(QStringLiteral("SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
                     m_cat.triggers)))
        return st;
    if (!(st = names(
              QStringLiteral("SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
              m_cat.procedures)))
        return st;
    return names(QStringLiteral("SELECT RDB$FUNCTION_NAME FROM RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
                 m_cat.functions);
}

Result<std::optional<ColumnState>> Runner::columnState(const QString& table, const QString& column) const
{
    auto q = m_db.exec(
        QStringLiteral("SELECT f.RDB$FIELD_TYPE, COALESCE(f.RDB$FIELD_SUB_TYPE, 0), "
                       "COALESCE(f.RDB$CHARACTER_LENGTH, 0), COALESCE(f.RDB$FIELD_SCALE, 0), "
                       "TRIM(rf.RDB$FIELD_SOURCE), COALESCE(rf.RDB$FIELD_POSITION, 0) "
                       "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                       "WHERE rf.RDB$RELATION_NAME = ? AND rf.RDB$FIELD_NAME = ?"),
        {upper(table), upper(column)});
    if (!q)
        return fail(q.error(), QStringLiteral("RDB$RELATION_FIELDS")).error();
    if (!q.value().next())
        return std::optional<ColumnState>();
    ColumnState c;
    c.type.type = q.value().value(0).toInt();
    c.type.subType = q.value().value(1).toInt();
    c.type.length = q.value().value(2).toInt();
    c.type.scale = q.value().value(3).toInt();
    c.fieldSource = q.value().value(4).toString();
    c.position = q.value().value(5).toInt();
    return std::optional<ColumnState>(c);
}

bool sameType(const ColumnState& have, const TypeSpec& want)
{
    if (!want.domain.isEmpty())
        return have.fieldSource == want.domain;
    if (have.type.type != want.type)
        return false;
    if (want.type == 14 || want.type == 37)
        return have.type.length >= want.length; // a wider column is never narrowed
    if (want.type == 261)
        return have.type.subType == want.subType;
    return have.type.scale == want.scale;
}

// --- building blocks -------------------------------------------------------------------

Status Runner::createDomain(const QString& name)
{
    if (hasDomain(name))
        return {};
    const ScriptObject* d = m_script.find(Kind::Domain, name);
    if (!d)
        return fail(makeError(QStringLiteral("O domínio %1 não está no roteiro de criação.").arg(name)), {});
    return exec(d->sql);
}

Result<qint64> Runner::maxKey(const QString& table, const QString& key) const
{
    auto v = scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table));
    if (!v)
        return v.error();
    return v.value().isNull() ? 0 : v.value().toLongLong();
}

// Creates a generator when missing and sets it to its start value, or above the highest key
// its table already holds; an existing generator below that value is raised, never lowered.
Status Runner::createGenerator(const QString& name, qint64 start)
{
    qint64 value = start;
    if (const ScriptObject* t = m_script.triggerOfGenerator(name); t && hasColumn(t->table, t->keyColumn)) {
        auto max = maxKey(t->table, t->keyColumn);
        if (!max)
            return max.error();
        value = std::max(value, max.value());
    }
    if (!hasGenerator(name)) {
        UPGRADE_TRY(exec(QStringLiteral("CREATE GENERATOR %1").arg(name)));
        return exec(QStringLiteral("SET GENERATOR %1 TO %2").arg(name).arg(value));
    }
    auto current = scalar(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(name));
    if (!current)
        return current.error();
    if (current.value().toLongLong() < value)
        return exec(QStringLiteral("SET GENERATOR %1 TO %2").arg(name).arg(value));
    return {};
}

Status Runner::dropGenerator(const QString& name)
{
    return hasGenerator(name) ? exec(QStringLiteral("DROP GENERATOR %1").arg(name)) : Status();
}

Status Runner::createTable(const QString& name, bool withData)
{
    if (hasRelation(name))
        return {};
    const ScriptObject* t = m_script.find(Kind::Table, name);
    if (!t)
        return fail(makeError(QStringLiteral("A tabela %1 não está no roteiro de criação.").arg(name)), {});
    UPGRADE_TRY(exec(t->sql));
    if (withData)
        for (const ScriptObject* d : m_script.ofTable(Kind::Data, name))
            UPGRADE_TRY(exec(d->sql));
    return {};
}

// The primary key, indices and foreign keys the creation script gives a table. Foreign keys
// to tables that do not exist yet are left to the last step.
Status Runner::addTableKeys(const QString& table)
{
    const QList<const ScriptObject*> constraints = m_script.ofTable(Kind::Constraint, table);
    for (const ScriptObject* c : constraints)
        if (!c->foreignKey)
            UPGRADE_TRY(addConstraint(*c));
    for (const ScriptObject* i : m_script.ofTable(Kind::Index, table))
        UPGRADE_TRY(createIndex(*i));
    for (const ScriptObject* c : constraints)
        if (c->foreignKey && hasRelation(c->fkTable))
            UPGRADE_TRY(addConstraint(*c));
    return {};
}

Status Runner::addConstraint(const ScriptObject& c)
{
    if (hasConstraint(c.name) || !hasRelation(c.table))
        return {};
    if (c.foreignKey) {
        if (!hasRelation(c.fkTable))
            return {};
        // Rows that point nowhere would make the database refuse the key at every start;
        // the key is then left out (and tried again at the next start) and the rows are kept.
        QStringList missing;
        QStringList join;
        for (int i = 0; i < c.fkColumns.size() && i < c.fkRefColumns.size(); ++i) {
            missing << QStringLiteral("C.%1 IS NOT NULL").arg(c.fkColumns.at(i));
            join << QStringLiteral("P.%1 = C.%2").arg(c.fkRefColumns.at(i), c.fkColumns.at(i));
        }
        auto orphan = scalar(
            QStringLiteral("SELECT FIRST 1 1 FROM %1 C WHERE %2 AND NOT EXISTS "
                           "(SELECT 1 FROM %3 P WHERE %4)")
                .arg(c.table, missing.join(QStringLiteral(" AND ")), c.fkTable, join.join(QStringLiteral(" AND "))));
        if (!orphan)
            return orphan.error();
        if (!orphan.value().isNull()) {
            qWarning("Foreign key %s not created: %s has rows without a matching %s row", qPrintable(c.name),
                     qPrintable(c.table), qPrintable(c.fkTable));
            return {};
        }
    }
    return exec(c.sql);
}

Status Runner::createIndex(const ScriptObject& i)
{
    if (hasIndex(i.name) || !hasRelation(i.table))
        return {};
    return exec(i.sql);
}

// Every generated key has a before-insert trigger of this one form.
Status Runner::keyTrigger(const QString& trigger, const QString& table, const QString& key, const QString& generator)
{
    return exec(QStringLiteral("CREATE OR ALTER TRIGGER %1 FOR %2\n"
                               "ACTIVE BEFORE INSERT POSITION 0\n"
                               "AS\n"
                               "BEGIN\n"
                               "  IF (NEW.%3 IS NULL OR NEW.%3 < 0) THEN\n"
                               "      NEW.%3 = GEN_ID(%4,1);\n"
                               "END;")
                    .arg(trigger, table, key, generator));
}

// The creation script's key trigger for a generator, when it is missing.
Status Runner::keyTriggerOf(const QString& generator)
{
    const ScriptObject* t = m_script.triggerOfGenerator(generator);
    if (!t || hasTrigger(t->name) || !hasColumn(t->table, t->keyColumn))
        return {};
    return keyTrigger(t->name, t->table, t->keyColumn, generator);
}

Status Runner::createFromScript(Kind kind, const QString& name)
{
    const ScriptObject* o = m_script.find(kind, name);
    if (!o)
        return fail(makeError(QStringLiteral("O objeto %1 não está no roteiro de criação.").arg(name)), {});
    return exec(o->sql);
}

QString quotedInStatement(QString s)
{
    return s.replace(QLatin1Char('\''), QStringLiteral("''"));
}

// Adds a column with the definition of the creation script, by one statement of the
// column-test form.
Status Runner::addColumn(const QString& table, const QString& column)
{
    if (hasColumn(table, column) || !hasRelation(table))
        return {};
    const ColumnDef* def = m_script.column(table, column);
    if (!def)
        return fail(makeError(QStringLiteral("A coluna %1.%2 não está no roteiro de criação.").arg(table, column)), {});
    return exec(QStringLiteral("EXECUTE block as BEGIN \n"
                               "if (not exists( select 1 from RDB$RELATION_FIELDS rf where rf.RDB$RELATION_NAME = '%1' "
                               "and rf.RDB$FIELD_NAME = '%2')) \n"
                               "then execute statement 'ALTER TABLE %1 ADD %2 %3';\n"
                               "END")
                    .arg(table, column, quotedInStatement(def->definition)));
}

Status Runner::dropColumn(const QString& table, const QString& column)
{
    if (!hasColumn(table, column))
        return {};
    return exec(QStringLiteral("EXECUTE block as BEGIN \n"
                               "if (exists( select 1 from RDB$RELATION_FIELDS rf where rf.RDB$RELATION_NAME = '%1' "
                               "and rf.RDB$FIELD_NAME = '%2')) \n"
                               "then execute statement 'ALTER TABLE %1 DROP %2';\n"
                               "END")
                    .arg(table, column));
}

// Gives a column the type of the creation script by six statements: a temporary column of
// the new type, copy, drop, add again, copy back, drop the temporary column; then the column
// goes back to its place. Every statement is checked against the catalogue, so a retype that
// stopped halfway goes on from where it stopped without losing the copied values.
Status Runner::retype(const QString& table, const QString& column)
{
    const ColumnDef* def = m_script.column(table, column);
    if (!def)
        return fail(makeError(QStringLiteral("A coluna %1.%2 não está no roteiro de criação.").arg(table, column)), {});
    const auto want = parseType(typeOnly(def->definition));
    if (!want)
        return fail(makeError(QStringLiteral("Tipo desconhecido: %1").arg(def->definition)), {});
    const QString temp = QStringLiteral("TEMP_") + column;
    auto state = columnState(table, column);
    if (!state)
        return state.error();
    const bool hasTemp = hasColumn(table, temp);
    const bool oldType = state.value().has_value() && !sameType(*state.value(), *want);
    if (!hasTemp && !oldType) {
        if (!state.value().has_value())
            return addColumn(table, column);
        return {};
    }
    if (!hasTemp)
        UPGRADE_TRY(exec(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, temp, typeOnly(def->definition))));
    if (oldType) {
        UPGRADE_TRY(exec(QStringLiteral("UPDATE %1 SET %2 = %3").arg(table, temp, column)));
        UPGRADE_TRY(exec(QStringLiteral("ALTER TABLE %1 DROP %2").arg(table, column)));
    }
    if (!hasColumn(table, column))
        UPGRADE_TRY(exec(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, column, def->definition)));
    UPGRADE_TRY(exec(QStringLiteral("UPDATE %1 SET %2 = %3").arg(table, column, temp)));
    UPGRADE_TRY(exec(QStringLiteral("ALTER TABLE %1 DROP %2").arg(table, temp)));
    const int position = m_script.columnPosition(table, column);
    if (position > 0 && position < cat().columns.value(upper(table)).size())
        UPGRADE_TRY(
            exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 POSITION %3").arg(table, column).arg(position)));
    return {};
}

// Widens a text column to the length of the creation script (never narrows it).
Status Runner::widen(const QString& table, const QString& column)
{
    if (!hasRelation(table))
        return {};
    const ColumnDef* def = m_script.column(table, column);
    const auto want = def ? parseType(typeOnly(def->definition)) : std::nullopt;
    if (!want || want->type != 37)
        return fail(makeError(QStringLiteral("A coluna %1.%2 não é VARCHAR no roteiro de criação.").arg(table, column)),
                    {});
    auto state = columnState(table, column);
    if (!state)
        return state.error();
    if (!state.value().has_value())
        return addColumn(table, column);
    const ColumnState& have = *state.value();
    const bool text = have.type.type == 14 || have.type.type == 37;
    if (!text || have.type.length >= want->length)
        return {};
    return exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE VARCHAR(%3)").arg(table, column).arg(want->length));
}

Status Runner::dropTable(const QString& name)
{
    return hasRelation(name) && !hasView(name) ? exec(QStringLiteral("DROP TABLE %1").arg(name)) : Status();
}

Status Runner::dropTrigger(const QString& name)
{
    return hasTrigger(name) ? exec(QStringLiteral("DROP TRIGGER %1").arg(name)) : Status();
}

Status Runner::missingColumnsOf(const ScriptObject& table)
{
    for (const ColumnDef& c : table.columns)
        UPGRADE_TRY(addColumn(table.name, c.name));
    return {};
}

// --- the steps --------------------------------------------------------------------------

// The change log keeps the months of the installation's retention setting; older rows go.
// Nothing of the current month is ever removed.
Status Runner::step1()
{
    if (!listed(QStringLiteral("LOGS")))
        return {};
    bool ok = false;
    const int months = m_settings.logRetentionMonths().trimmed().toInt(&ok);
    if (!ok || months <= 0)
        return {};
    const QDate cutoff = m_today.addMonths(-months);
    auto old = scalar(QStringLiteral("SELECT FIRST 1 1 FROM LOGS WHERE DATA < ?"), {cutoff});
    if (!old)
        return old.error();
    if (old.value().isNull())
        return {};
    held();
    return exec(QStringLiteral("DELETE FROM LOGS WHERE DATA < ?"), {cutoff});
}

Status Runner::step2()
{
    return tableStep(QStringLiteral("LOGS"));
}

Status Runner::step3()
{
    return tableStep(QStringLiteral("AUDITORIA"));
}

Status Runner::step4()
{
    return generatedTableStep(QStringLiteral("MP_EXAMEFUNC"), QStringLiteral("SEQ_MP_EXAMEFUNC"), 0,
                              QStringLiteral("TRIG_MP_EXAMEFUNC_BI"), QStringLiteral("MP_EXAMEFUNCID"));
}

Status Runner::step5()
{
    return generatedTableStep(QStringLiteral("MP_FUNCAO"), QStringLiteral("SEQ_MP_FUNCAO"), 0,
                              QStringLiteral("TRIG_MP_FUNCAO_BI"), QStringLiteral("MP_FUNCAOID"));
}

Status Runner::step6()
{
    if (listed(QStringLiteral("MOTIVO")))
        return {};
    held();
    UPGRADE_TRY(createGenerator(QStringLiteral("SEQ_EVENTO_ID"), 5000));
    UPGRADE_TRY(keyTrigger(QStringLiteral("TRIG_EVENTO_BI"), QStringLiteral("EVENTO"), QStringLiteral("EVENTOID"),
                           QStringLiteral("SEQ_EVENTO_ID")));
    UPGRADE_TRY(createGenerator(QStringLiteral("SEQ_REALIZADOR_ID"), 5000));
    UPGRADE_TRY(keyTrigger(QStringLiteral("TRIG_REALIZADOR_BI"), QStringLiteral("REALIZADOR"),
                           QStringLiteral("REALIZADORID"), QStringLiteral("SEQ_REALIZADOR_ID")));
    UPGRADE_TRY(createGenerator(QStringLiteral("SEQ_PUBLICO_ID"), 5000));
    UPGRADE_TRY(keyTrigger(QStringLiteral("TRIG_PUBLICO_BI"), QStringLiteral("PUBLICO"), QStringLiteral("PUBLICOID"),
                           QStringLiteral("SEQ_PUBLICO_ID")));
    UPGRADE_TRY(createGenerator(QStringLiteral("SEQ_MOTIVO_ID"), 5000));
    UPGRADE_TRY(retype(QStringLiteral("CADASTRO"), QStringLiteral("PRONTUARIO")));
    UPGRADE_TRY(createTable(QStringLiteral("MOTIVO")));
    UPGRADE_TRY(keyTrigger(QStringLiteral("TRIG_MOTIVO_BI"), QStringLiteral("MOTIVO"), QStringLiteral("MOTIVOID"),
                           QStringLiteral("SEQ_MOTIVO_ID")));
    return addTableKeys(QStringLiteral("MOTIVO"));
}

Status Runner::step7()
{
    if (!listed(QStringLiteral("RELATORIO")))
        return {};
    held();
    return hasView(QStringLiteral("RELATORIO")) ? exec(QStringLiteral("DROP VIEW RELATORIO")) : Status();
}

Status Runner::step8()
{
    if (listed(QStringLiteral("RELATORIO23")))
        return {};
    held();
    return hasRelation(QStringLiteral("RELATORIO23")) ? Status()
                                                      : createFromScript(Kind::View, QStringLiteral("RELATORIO23"));
}

Status Runner::step9()
{
    if (!listed(QStringLiteral("USUARIOS")))
        return {};
    held();
    UPGRADE_TRY(dropTable(QStringLiteral("USUARIOS")));
    UPGRADE_TRY(createGenerator(QStringLiteral("GEN_FILESSYS_ID"), 20));
    return dropGenerator(QStringLiteral("SEQ_USUARIOID"));
}

// The user table of this step's first form is not created: the next form of the upgrade
// dropped it again, so the profiles and distributed files are brought to their final form here.
Status Runner::step10()
{
    if (listed(QStringLiteral("PERFIL")))
        return {};
    held();
    UPGRADE_TRY(createGenerator(QStringLiteral("SEQ_CID_ID"), 15000));
    UPGRADE_TRY(keyTrigger(QStringLiteral("TRIG_CIDID_BI"), QStringLiteral("CID10"), QStringLiteral("CIDID"),
                           QStringLiteral("SEQ_CID_ID")));
    UPGRADE_TRY(createDomain(QStringLiteral("DM_LONGTEXT")));
    UPGRADE_TRY(createDomain(QStringLiteral("DM_SMALLTEXT")));
    UPGRADE_TRY(createGenerator(QStringLiteral("GEN_PERFIL_ID"), 0));
    // The distributed files first: a retype that stops halfway is taken up again only
    // while the marker table is still missing.
    UPGRADE_TRY(retype(QStringLiteral("FILES_SYS"), QStringLiteral("FILE_NAME")));
    UPGRADE_TRY(retype(QStringLiteral("FILES_SYS"), QStringLiteral("FILE_")));
    UPGRADE_TRY(retype(QStringLiteral("FILES_SYS"), QStringLiteral("LAST_UPDATE")));
    UPGRADE_TRY(createTable(QStringLiteral("PERFIL")));
    UPGRADE_TRY(createTable(QStringLiteral("PERFIL_CONF")));
    UPGRADE_TRY(addTableKeys(QStringLiteral("PERFIL")));
    UPGRADE_TRY(addTableKeys(QStringLiteral("PERFIL_CONF")));
    UPGRADE_TRY(keyTrigger(QStringLiteral("PERFIL_BI"), QStringLiteral("PERFIL"), QStringLiteral("PERFILID"),
                           QStringLiteral("GEN_PERFIL_ID")));
    // The distributed files' generator exists only where an older step dropped USUARIOS.
    UPGRADE_TRY(createGenerator(QStringLiteral("GEN_FILESSYS_ID"), 20));
    UPGRADE_TRY(keyTrigger(QStringLiteral("GEN_FILESYS_BI"), QStringLiteral("FILES_SYS"), QStringLiteral("HANDLE"),
                           QStringLiteral("GEN_FILESSYS_ID")));
    return keyTrigger(QStringLiteral("TRIG_CENAE_BI"), QStringLiteral("CENAE"), QStringLiteral("CENAEID"),
                      QStringLiteral("GEN_CENAE_CENAEID"));
}

Status Runner::step11()
{
    if (listed(QStringLiteral("FATURA")))
        return {};
    held();
    UPGRADE_TRY(createGenerator(QStringLiteral("SEQ_EMISSORID"), 1000));
    UPGRADE_TRY(keyTrigger(QStringLiteral("TRIG_EMISSOR_BI"), QStringLiteral("EMISSOR"), QStringLiteral("EMISSORID"),
                           QStringLiteral("SEQ_EMISSORID")));
    UPGRADE_TRY(createGenerator(QStringLiteral("SEQ_FATURAID"), 0));
    UPGRADE_TRY(createDomain(QStringLiteral("FK_KEY")));
    UPGRADE_TRY(createTable(QStringLiteral("FATURA")));
    UPGRADE_TRY(addTableKeys(QStringLiteral("FATURA")));
    return keyTrigger(QStringLiteral("TRIG_FATURA_BI"), QStringLiteral("FATURA"), QStringLiteral("FATURAID"),
                      QStringLiteral("SEQ_FATURAID"));
}

Status Runner::step12()
{
    return generatedTableStep(QStringLiteral("FATPROCVALOR"), QStringLiteral("SEQ_FATPROCVALORID"), 13,
                              QStringLiteral("TRIG_FATVALOR_BI"), QStringLiteral("FATPROCVALORID"));
}

Status Runner::step13()
{
    return generatedTableStep(QStringLiteral("FATPROC"), QStringLiteral("SEQ_FATPROCID"), 0,
                              QStringLiteral("TRIG_FATPROC_BI"), QStringLiteral("FATPROCID"));
}

Status Runner::step14()
{
    return tableStep(QStringLiteral("FATFIRMA"));
}

Status Runner::step15()
{
    return tableStep(QStringLiteral("FATPROGRAMA"));
}

Status Runner::step16()
{
    return generatedTableStep(QStringLiteral("FATTEXTO"), QStringLiteral("SEQ_FATTEXTOID"), 0,
                              QStringLiteral("TRIG_FATTEXTO_BI"), QStringLiteral("FATTEXTOID"));
}

Status Runner::step17()
{
    if (!listed(QStringLiteral("ALTERACAO")))
        return {};
    held();
    UPGRADE_TRY(dropTrigger(QStringLiteral("ALTERACAO_BI")));
    UPGRADE_TRY(dropGenerator(QStringLiteral("SEQ_ALTERACAO_ID")));
    return dropTable(QStringLiteral("ALTERACAO"));
}

// Runs where an older version left the user table, and wherever step 10 ran in this start
// (the table it used to create is never created now). The user table goes last, so that a
// stop halfway leaves the step to run again.
Status Runner::step18()
{
    if (!listed(QStringLiteral("USUARIO")) && listed(QStringLiteral("PERFIL")) &&
        !hasGenerator(QStringLiteral("GEN_USUARIO_ID")))
        return {};
    held();
    const ScriptObject* fk = m_script.find(Kind::Constraint, QStringLiteral("FK_FUNCAOANT_2"));
    if (!fk)
        return fail(makeError(QStringLiteral("A chave FK_FUNCAOANT_2 não está no roteiro de criação.")), {});
    if (hasConstraint(fk->name)) {
        auto rules =
            m_db.exec(QStringLiteral("SELECT TRIM(RDB$DELETE_RULE), TRIM(RDB$UPDATE_RULE) FROM RDB$REF_CONSTRAINTS "
                                     "WHERE RDB$CONSTRAINT_NAME = ?"),
                      {fk->name});
        if (!rules)
            return fail(rules.error(), QStringLiteral("RDB$REF_CONSTRAINTS"));
        bool same = false;
        if (rules.value().next())
            same = rules.value().value(0).toString() == fk->deleteRule &&
                   rules.value().value(1).toString() == fk->updateRule;
        if (!same)
            UPGRADE_TRY(exec(QStringLiteral("ALTER TABLE FUNCAOANT DROP CONSTRAINT %1").arg(fk->name)));
    }
    UPGRADE_TRY(addConstraint(*fk));
    UPGRADE_TRY(addColumn(QStringLiteral("EMPRESA_DOIS"), QStringLiteral("EMPRESA")));
    UPGRADE_TRY(dropTable(QStringLiteral("USUARIO")));
    return dropGenerator(QStringLiteral("GEN_USUARIO_ID"));
}

Status Runner::step19()
{
    if (listed(QStringLiteral("AUDIOREFPESSOAL")))
        return {};
    held();
    UPGRADE_TRY(addColumn(QStringLiteral("EMPRESA_DOIS"), QStringLiteral("COORDENACAO")));
    UPGRADE_TRY(createTable(QStringLiteral("AUDIOREFPESSOAL")));
    return addTableKeys(QStringLiteral("AUDIOREFPESSOAL"));
}

Status Runner::step20()
{
    if (listed(QStringLiteral("MENSAGEM")))
        return {};
    held();
    UPGRADE_TRY(createTable(QStringLiteral("MENSAGEM")));
    UPGRADE_TRY(addTableKeys(QStringLiteral("MENSAGEM")));
    UPGRADE_TRY(addColumn(QStringLiteral("FATURA"), QStringLiteral("EMPRESA")));
    UPGRADE_TRY(addColumn(QStringLiteral("EMPRESA_DOIS"), QStringLiteral("MASCULINOS")));
    return addColumn(QStringLiteral("EMPRESA_DOIS"), QStringLiteral("FEMININOS"));
}

Status Runner::step21()
{
    return tableStep(QStringLiteral("ACUIDADE"));
}

Status Runner::step22()
{
    return tableStep(QStringLiteral("ESPIROMETRIA23"));
}

// The audiometry columns come before the marker table, so that a stop halfway runs the step
// again; rest hours already recorded are kept.
Status Runner::step23()
{
    if (listed(QStringLiteral("AUDIO24")))
        return {};
    held();
    UPGRADE_TRY(addColumn(QStringLiteral("AUDIO"), QStringLiteral("CAE")));
    UPGRADE_TRY(addColumn(QStringLiteral("AUDIO"), QStringLiteral("REPOUSO")));
    UPGRADE_TRY(exec(QStringLiteral("UPDATE AUDIO SET REPOUSO = 15 WHERE REPOUSO IS NULL")));
    UPGRADE_TRY(createTable(QStringLiteral("AUDIO24")));
    return addTableKeys(QStringLiteral("AUDIO24"));
}

Status Runner::step24()
{
    if (listed(QStringLiteral("CONDUTAS24")))
        return {};
    held();
    UPGRADE_TRY(retype(QStringLiteral("QVX20SCR"), QStringLiteral("TEXTO")));
    UPGRADE_TRY(createTable(QStringLiteral("CONDUTAS24")));
    return addTableKeys(QStringLiteral("CONDUTAS24"));
}

Status Runner::step25()
{
    if (listed(QStringLiteral("MP_EXAMEDEM")))
        return {};
    UPGRADE_TRY(generatedTableStep(QStringLiteral("MP_EXAMEDEM"), QStringLiteral("SEQ_MP_EXAMEDEM"), 0,
                                   QStringLiteral("TRIG_MP_EXAMEDEM_BI"), QStringLiteral("MP_EXAMEDEMID")));
    UPGRADE_TRY(addColumn(QStringLiteral("FATURA"), QStringLiteral("DINICIO")));
    return addColumn(QStringLiteral("FATURA"), QStringLiteral("DFIM"));
}

Status Runner::step26()
{
    return generatedTableStep(QStringLiteral("FCOORDENADOR"), QStringLiteral("SEQ_FCOORDENADOR"), 0,
                              QStringLiteral("TRIG_FCOORDENADOR_BI"), QStringLiteral("FCOORDENADORID"));
}

Status Runner::step27()
{
    return tableStep(QStringLiteral("ESPIROMETRIAREF"));
}

Status Runner::step28()
{
    return tableStep(QStringLiteral("EXISTENTE2"));
}

Status Runner::step29()
{
    return generatedTableStep(QStringLiteral("MP_EXAMEPER"), QStringLiteral("SEQ_MP_EXAMEPER"), 0,
                              QStringLiteral("TRIG_MP_EXAMEPER_BI"), QStringLiteral("MP_EXAMEPERID"));
}

Status Runner::step30()
{
    static const char* const added[][2] = {{"EXAME", "BOTAO"},
                                           {"REMEDIOS", "BOTAO"},
                                           {"AUDIO", "EXAMINADORID"},
                                           {"AUDIO", "CALIBRACAO"},
                                           {"AUDIOREF", "EXAMINADORID"},
                                           {"AUDIOREF", "CALIBRACAO"},
                                           {"AUDIOREFPESSOAL", "EXAMINADORID"},
                                           {"ESPIROMETRIA", "AVALIACAO"},
                                           {"ESPIROMETRIA", "SITUACAO"},
                                           {"ESPIROMETRIA", "EXAMINADORID"},
                                           {"ESPIROMETRIAREF", "EXAMINADORID"}};
    for (const auto& c : added)
        UPGRADE_TRY(addColumn(QLatin1String(c[0]), QLatin1String(c[1])));
    for (const char* column : {"APARELHO", "DIAGNOSTICO", "DATA"})
        UPGRADE_TRY(dropColumn(QStringLiteral("ESPIROMETRIA23"), QLatin1String(column)));
    UPGRADE_TRY(addColumn(QStringLiteral("FATPROCVALOR"), QStringLiteral("DATA")));
    return addColumn(QStringLiteral("FUNCAO"), QStringLiteral("NFUNC"));
}

// The e-mail contacts of the practice are kept: the table is only created where it is missing.
Status Runner::step31()
{
    return tableStep(QStringLiteral("CONDUTAS25"));
}

Status Runner::step32()
{
    return generatedTableStep(QStringLiteral("EMAIL"), QStringLiteral("SEQ_EMAIL"), 0, QStringLiteral("TRIG_EMAIL_BI"),
                              QStringLiteral("EMAILID"));
}

Status Runner::step33()
{
    static const char* const added[][2] = {
        {"COORDENADOR", "SMTP"},      {"COORDENADOR", "PORTA"},   {"COORDENADOR", "USUARIO"},
        {"COORDENADOR", "SENHASMTP"}, {"ACUIDADE", "AV_AMBOS"},   {"ACUIDADE", "JAEGERBI"},
        {"ACUIDADE", "JAEGEROD"},     {"ACUIDADE", "JAEGEROE"},   {"ACUIDADE", "PTERIGEOOD"},
        {"ACUIDADE", "PTERIGEOOE"},   {"ACUIDADE", "CATARATAOE"}, {"ACUIDADE", "CATARATAOD"},
        {"ACUIDADE", "CEGOOE"},       {"ACUIDADE", "CEGOOD"},     {"ACUIDADE", "DALTONISMO"},
        {"AVALIACAO", "DATARETORNO"}, {"AGENDA", "SEXO"},         {"EMPRESA_DOIS", "CPF"}};
    for (const auto& c : added)
        UPGRADE_TRY(addColumn(QLatin1String(c[0]), QLatin1String(c[1])));
    return {};
}

Status Runner::step34()
{
    return tableStep(QStringLiteral("QUESTPRE"));
}

Status Runner::step35()
{
    return generatedTableStep(QStringLiteral("FATRECIBO"), QStringLiteral("SEQ_FATRECIBO"), 0,
                              QStringLiteral("TRIG_FATRECIBO_BI"), QStringLiteral("FATRECIBOID"));
}

// Password columns wide enough for the hashed and encrypted values.
Status Runner::step36()
{
    UPGRADE_TRY(widen(QStringLiteral("COORDENADOR"), QStringLiteral("SENHA")));
    UPGRADE_TRY(widen(QStringLiteral("COORDENADOR"), QStringLiteral("SENHASMTP")));
    return widen(QStringLiteral("QVX20SCR"), QStringLiteral("TEXTO"));
}

// Access control tables.
Status Runner::step37()
{
    for (const char* table : {"UCTABUSERS", "UCTABRIGHTS", "UCTABUSERSLOGGED"}) {
        UPGRADE_TRY(createTable(QLatin1String(table)));
        UPGRADE_TRY(addTableKeys(QLatin1String(table)));
    }
    return {};
}

// Keys that used to be "maximum + 1" get a generator, started at the highest key the table
// holds, and the key trigger.
Status Runner::step38()
{
    for (const char* generator :
         {"SEQ_QVX20SCR_SCREENID", "SEQ_UCTABUSERS_UCIDUSER", "SEQ_UCTABUSERSLOGGED_UCIDLOGON", "SEQ_EXAME_EXAMEID",
          "SEQ_AUDIOMETRO_AUDIOMETROID", "SEQ_REMEDIOS_MEDID", "SEQ_AGENDA_AGENDAID"}) {
        const QString name = QLatin1String(generator);
        if (!hasGenerator(name))
            UPGRADE_TRY(createGenerator(name, 0));
        UPGRADE_TRY(keyTriggerOf(name));
    }
    return {};
}

// The full disease description; rows that exist take the short text until the table is
// loaded again.
Status Runner::step39()
{
    if (hasColumn(QStringLiteral("CID10"), QStringLiteral("TEXTOCOMPLETO")))
        return {};
    UPGRADE_TRY(addColumn(QStringLiteral("CID10"), QStringLiteral("TEXTOCOMPLETO")));
    return exec(QStringLiteral("UPDATE CID10 SET TEXTOCOMPLETO = TEXTO WHERE TEXTOCOMPLETO IS NULL"));
}

// The phonetic code of names, the trigger that keeps it and the deletion procedures. When
// the code is new, the names already recorded get theirs.
Status Runner::step40()
{
    bool newCode = false;
    if (!hasFunction(QStringLiteral("FCODIFONPT_BR"))) {
        UPGRADE_TRY(createFromScript(Kind::Function, QStringLiteral("FCODIFONPT_BR")));
        newCode = true;
    }
    if (!hasTrigger(QStringLiteral("TRIG_CADASTRO_FONEMA"))) {
        UPGRADE_TRY(addColumn(QStringLiteral("CADASTRO"), QStringLiteral("FONEMA_NOME")));
        UPGRADE_TRY(createFromScript(Kind::Trigger, QStringLiteral("TRIG_CADASTRO_FONEMA")));
        newCode = true;
    }
    if (newCode)
        UPGRADE_TRY(exec(QStringLiteral("UPDATE CADASTRO SET FONEMA_NOME = FCODIFONPT_BR(NOME)")));
    for (const char* procedure : {"PROC_DEL_EMO", "PROC_DEL_TRABALHO", "PROC_DEL_CADASTRO"})
        if (!hasProcedure(QLatin1String(procedure)))
            UPGRADE_TRY(createFromScript(Kind::Procedure, QLatin1String(procedure)));
    return {};
}

// Whatever else of the creation script the database lacks, in the script's order: domains,
// generators, tables (with their built-in rows) and columns, indices, keys, triggers,
// functions, procedures and views.
Status Runner::step41()
{
    for (const ScriptObject& o : m_script.objects()) {
        switch (o.kind) {
        case Kind::Domain:
            UPGRADE_TRY(createDomain(o.name));
            break;
        case Kind::Generator:
            if (!hasGenerator(o.name))
                UPGRADE_TRY(createGenerator(o.name, o.start));
            break;
        case Kind::Table:
            if (hasRelation(o.name))
                UPGRADE_TRY(missingColumnsOf(o));
            else
                UPGRADE_TRY(createTable(o.name, true));
            break;
        case Kind::Index:
            UPGRADE_TRY(createIndex(o));
            break;
        case Kind::Constraint:
            UPGRADE_TRY(addConstraint(o));
            break;
        case Kind::Trigger:
            if (!hasTrigger(o.name) && hasRelation(o.table))
                UPGRADE_TRY(exec(o.sql));
            break;
        case Kind::Function:
            if (!hasFunction(o.name))
                UPGRADE_TRY(exec(o.sql));
            break;
        case Kind::Procedure:
            if (!hasProcedure(o.name))
                UPGRADE_TRY(exec(o.sql));
            break;
        case Kind::View:
            if (!hasRelation(o.name))
                UPGRADE_TRY(exec(o.sql));
            break;
        case Kind::Data:
        case Kind::Other:
            break;
        }
    }
    return {};
}

// The name search index: its tables, the procedure and trigger that keep it, and the pieces
// of the names already recorded. Those are written straight into the packed lists (one row
// per piece and block of ids, in the format the search reads), in one transaction: a start
// that stops in it leaves nothing half done. When the database refuses the filling, the
// index is taken away again so that the next start builds it anew instead of searching an
// index that lacks those names.
Status Runner::step42()
{
    if (listed(QStringLiteral("NOME_TRIGRAMA")))
        return {};
    held();
    for (const char* table : {"NOME_TRIGRAMA", "FONEMA_TRIGRAMA", "NOME_TRIGRAMA_LISTA", "FONEMA_TRIGRAMA_LISTA"}) {
        UPGRADE_TRY(createTable(QLatin1String(table)));
        UPGRADE_TRY(addTableKeys(QLatin1String(table)));
    }
    if (!hasProcedure(QStringLiteral("PROC_CADASTRO_TRIGRAMA")))
        UPGRADE_TRY(createFromScript(Kind::Procedure, QStringLiteral("PROC_CADASTRO_TRIGRAMA")));
    if (!hasTrigger(QStringLiteral("TRIG_CADASTRO_TRIGRAMA")))
        UPGRADE_TRY(createFromScript(Kind::Trigger, QStringLiteral("TRIG_CADASTRO_TRIGRAMA")));
    const Status filled = fillNameIndex();
    if (!filled) {
        for (const char* sql : {"DROP TRIGGER TRIG_CADASTRO_TRIGRAMA", "DROP PROCEDURE PROC_CADASTRO_TRIGRAMA",
                                "DROP TABLE NOME_TRIGRAMA"})
            static_cast<void>(m_db.execDirect(QLatin1String(sql))); // best effort: the filling's error is reported
        m_dirty = true;
    }
    return filled;
}

Status Runner::fillNameIndex()
{
    m_dirty = true;
    m_didWork = true;
    const Status st = NameIndexLists::rebuild(m_db);
    if (!st)
        return fail(st.error(), QStringLiteral("NOME_TRIGRAMA_LISTA"));
    return {};
}

Status Runner::run(const QDate& today)
{
    m_today = today;
    if (!m_script.load())
        return makeError(QStringLiteral("O roteiro de criação do banco de dados não foi encontrado."));
    auto names = m_db.relationNames();
    if (!names)
        return makeError(QStringLiteral("Não foi possível ler as tabelas do banco de dados."), names.error().text());
    for (const QString& n : names.value())
        m_listed.insert(upper(n));

    static const StepFn steps[] = {
        &Runner::step1,  &Runner::step2,  &Runner::step3,  &Runner::step4,  &Runner::step5,  &Runner::step6,
        &Runner::step7,  &Runner::step8,  &Runner::step9,  &Runner::step10, &Runner::step11, &Runner::step12,
        &Runner::step13, &Runner::step14, &Runner::step15, &Runner::step16, &Runner::step17, &Runner::step18,
        &Runner::step19, &Runner::step20, &Runner::step21, &Runner::step22, &Runner::step23, &Runner::step24,
        &Runner::step25, &Runner::step26, &Runner::step27, &Runner::step28, &Runner::step29, &Runner::step30,
        &Runner::step31, &Runner::step32, &Runner::step33, &Runner::step34, &Runner::step35, &Runner::step36,
        &Runner::step37, &Runner::step38, &Runner::step39, &Runner::step40, &Runner::step41, &Runner::step42};

    int number = 0;
    for (StepFn step : steps) {
        m_step = ++number;
        m_held = false;
        m_didWork = false;
        Status st = (this->*step)();
        if (st && !m_catalogueStatus)
            st = fail(m_catalogueStatus.error(), QStringLiteral("catalogue"));
        if (m_held || m_didWork)
            m_stepsRun << m_step;
        if (!st)
            return st;
    }
    return {};
}

#undef UPGRADE_TRY

} // namespace

SchemaUpgrade::SchemaUpgrade(Database& db, const InstallationSettings& settings) : m_db(db), m_settings(settings) {}

Status SchemaUpgrade::run(const QDate& today)
{
    m_stepsRun.clear();
    Runner runner(m_db, m_settings, m_stepsRun);
    const Status st = runner.run(today);
    m_db.invalidateCatalogue();
    return st;
}

} // namespace quelvo
