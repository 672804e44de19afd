/*
 * Parses each statement of a creation script into a ScriptObject, in script order, by matching a
 * fixed series of patterns against the statement with its whitespace collapsed; the first pattern
 * that matches decides the kind, and a statement matching none is kept as Other. Two hashes map
 * keys of kind and upper-cased name to positions in the object list: one by the object's own name,
 * one by the table that owns it, so lookups ignore case. A statement that sets a generator's start
 * value is not kept as an object but stored on the generator created earlier, so it must follow
 * that generator's CREATE statement.
 */
#include "data/CreationScript.h"

#include "data/SchemaCreator.h"

#include <QRegularExpression>

#include <algorithm>

namespace quelvo {

namespace {

using Kind = ScriptObject::Kind;

QString upper(const QString& s)
{
    return s.trimmed().toUpper();
}

QRegularExpression re(const char* pattern)
{
    return QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption |
                                                          QRegularExpression::DotMatchesEverythingOption);
}

// Table (2) and CUSTOMER give "2:CUSTOMER"; the kind prefix lets an index and a constraint share a
// name without colliding.
QString key(Kind kind, const QString& name)
{
    return QString::number(int(kind)) + QLatin1Char(':') + name;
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
            // Skips appending the separating comma to the next part.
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
    // Splits at every comma, with no regard for parentheses; used for plain column lists.
    QStringList names;
    for (const QString& n : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        names << upper(n);
    return names;
}

QString ruleOf(const QString& sql, const char* event)
{
    static const QRegularExpression deleteRe =
        re("\\bON\\s+DELETE\\s+(CASCADE|SET\\s+NULL|SET\\s+DEFAULT|NO\\s+ACTION|RESTRICT)");
    static const QRegularExpression updateRe =
        re("\\bON\\s+UPDATE\\s+(CASCADE|SET\\s+NULL|SET\\s+DEFAULT|NO\\s+ACTION|RESTRICT)");
    const auto m = (qstrcmp(event, "DELETE") == 0 ? deleteRe : updateRe).match(sql);
    // Without a matching ON DELETE or ON UPDATE clause the rule is RESTRICT, the same as
    // ScriptObject's default; "SET  NULL" is normalised to "SET NULL".
    return m.hasMatch() ? m.captured(1).simplified().toUpper() : QStringLiteral("RESTRICT");
}

} // namespace

CreationScript::CreationScript(const QStringList& statements)
{
    for (const QString& sql : statements)
        add(sql);
}

CreationScript CreationScript::base()
{
    return CreationScript(SchemaCreator::baseStatements());
}

const ScriptObject* CreationScript::find(Kind kind, const QString& name) const
{
    const auto it = m_index.constFind(key(kind, upper(name)));
    // The pointer goes into this object's list, which add only fills during construction.
    return it == m_index.constEnd() ? nullptr : &m_objects.at(*it);
}

QList<const ScriptObject*> CreationScript::ofTable(Kind kind, const QString& table) const
{
    // A multi-hash returns its values in no set order, so positions are sorted to give the
    // script's order.
    QList<qsizetype> positions = m_ofTable.values(key(kind, upper(table)));
    std::sort(positions.begin(), positions.end()); // in the script's order
    QList<const ScriptObject*> list;
    for (const qsizetype i : positions)
        list << &m_objects.at(i);
    return list;
}

const ScriptObject::Column* CreationScript::column(const QString& table, const QString& column) const
{
    const ScriptObject* t = find(Kind::Table, table);
    if (!t)
        return nullptr;
    const QString c = upper(column);
    for (const ScriptObject::Column& col : t->columns)
        if (col.name == c)
            return &col;
    return nullptr;
}

const ScriptObject* CreationScript::triggerOfGenerator(const QString& generator) const
{
    const QString g = upper(generator);
    // Linear scan; when several triggers draw the same generator the first in script order is
    // returned.
    for (const ScriptObject& o : m_objects)
        if (o.kind == Kind::Trigger && o.generator == g)
            return &o;
    return nullptr;
}

void CreationScript::add(const QString& sql)
{
    static const QRegularExpression domainRe = re("^CREATE\\s+DOMAIN\\s+(\\w+)");
    static const QRegularExpression generatorRe = re("^CREATE\\s+(GENERATOR|SEQUENCE)\\s+(\\w+)");
    static const QRegularExpression startRe =
        re("^(SET\\s+GENERATOR\\s+(\\w+)\\s+TO|ALTER\\s+SEQUENCE\\s+(\\w+)\\s+RESTART\\s+WITH)\\s+(-?\\d+)");
    static const QRegularExpression tableRe = re("^CREATE\\s+TABLE\\s+(\\w+)\\s*\\((.*)\\)$");
    static const QRegularExpression tableConstraintRe = re("^(CONSTRAINT|PRIMARY|FOREIGN|UNIQUE|CHECK)\\b");
    static const QRegularExpression indexRe =
        re("^CREATE\\s+(UNIQUE\\s+)?((ASC|ASCENDING|DESC|DESCENDING)\\s+)?INDEX\\s+(\\w+)\\s+ON\\s+(\\w+)\\s*"
           "(\\((.*)\\)|COMPUTED\\s+(BY\\s+)?\\((.*)\\))$");
    static const QRegularExpression constraintRe =
        re("^ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+CONSTRAINT\\s+(\\w+)\\s+(.*)$");
    static const QRegularExpression foreignKeyRe =
        re("^FOREIGN\\s+KEY\\s*\\(([^)]*)\\)\\s*REFERENCES\\s+(\\w+)\\s*\\(([^)]*)\\)");
    static const QRegularExpression primaryRe = re("^PRIMARY\\s+KEY\\s*\\(([^)]*)\\)");
    static const QRegularExpression uniqueRe = re("^UNIQUE\\s*\\(([^)]*)\\)");
    static const QRegularExpression triggerRe = re("^CREATE\\s+(OR\\s+ALTER\\s+)?TRIGGER\\s+(\\w+)\\s+FOR\\s+(\\w+)");
    static const QRegularExpression keyRe = re("NEW\\.(\\w+)\\s*=\\s*GEN_ID\\s*\\(\\s*(\\w+)\\s*,\\s*1\\s*\\)");
    static const QRegularExpression functionRe = re("^CREATE\\s+(OR\\s+ALTER\\s+)?FUNCTION\\s+(\\w+)");
    static const QRegularExpression procedureRe = re("^CREATE\\s+(OR\\s+ALTER\\s+)?PROCEDURE\\s+(\\w+)");
    static const QRegularExpression viewRe = re("^CREATE\\s+(OR\\s+ALTER\\s+)?VIEW\\s+(\\w+)");
    static const QRegularExpression insertRe = re("^INSERT\\s+INTO\\s+(\\w+)");
    static const QRegularExpression blockRe = re("^EXECUTE\\s+BLOCK\\b");
    static const QRegularExpression blockInsertRe = re("\\bINSERT\\s+INTO\\s+(\\w+)");

    // Patterns match the collapsed text, while the stored sql keeps the statement exactly as
    // written.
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
        // Capture 2 holds the name of a SET GENERATOR form and capture 3 that of ALTER SEQUENCE;
        // capture 4 is the value. A generator not yet indexed is ignored.
        const QString name = upper(m.captured(2).isEmpty() ? m.captured(3) : m.captured(2));
        const auto it = m_index.constFind(key(Kind::Generator, name));
        if (it != m_index.constEnd())
            m_objects[*it].start = m.captured(4).toLongLong();
        return;
    } else if ((m = tableRe.match(s)).hasMatch()) {
        o.kind = Kind::Table;
        o.name = upper(m.captured(1));
        for (const QString& part : splitTopLevel(m.captured(2))) {
            // Table-level constraints are skipped; each other part splits at its first space:
            // "NAME VARCHAR(40) NOT NULL" gives column NAME with definition "VARCHAR(40) NOT
            // NULL". A part without a space is dropped.
            if (tableConstraintRe.match(part).hasMatch())
                continue;
            const qsizetype space = part.indexOf(QLatin1Char(' '));
            if (space < 0)
                continue;
            o.columns << ScriptObject::Column{upper(part.left(space)), part.mid(space + 1).trimmed()};
        }
    } else if ((m = indexRe.match(s)).hasMatch()) {
        o.kind = Kind::Index;
        o.unique = !m.captured(1).isEmpty();
        o.descending = m.captured(3).toUpper().startsWith(QLatin1String("DESC"));
        o.name = upper(m.captured(4));
        o.table = upper(m.captured(5));
        // Capture 7 is a plain column list and capture 9 the expression of a COMPUTED BY index;
        // the two come from different branches of the pattern.
        if (m.captured(9).isEmpty() && !m.captured(7).isEmpty())
            o.indexColumns = nameList(m.captured(7));
        else
            o.expression = m.captured(9).simplified();
    } else if ((m = constraintRe.match(s)).hasMatch()) {
        o.kind = Kind::Constraint;
        o.table = upper(m.captured(1));
        o.name = upper(m.captured(2));
        const QString rest = m.captured(3);
        QRegularExpressionMatch k;
        // A constraint matching none of the three key forms, such as CHECK, stays with key type
        // None but is still indexed by name and table.
        if ((k = foreignKeyRe.match(rest)).hasMatch()) {
            o.keyType = ScriptObject::KeyType::Foreign;
            o.keyColumns = nameList(k.captured(1));
            o.refTable = upper(k.captured(2));
            o.refColumns = nameList(k.captured(3));
            o.deleteRule = ruleOf(rest, "DELETE");
            o.updateRule = ruleOf(rest, "UPDATE");
        } else if ((k = primaryRe.match(rest)).hasMatch()) {
            o.keyType = ScriptObject::KeyType::Primary;
            o.keyColumns = nameList(k.captured(1));
        } else if ((k = uniqueRe.match(rest)).hasMatch()) {
            o.keyType = ScriptObject::KeyType::Unique;
            o.keyColumns = nameList(k.captured(1));
        }
    } else if ((m = triggerRe.match(s)).hasMatch()) {
        o.kind = Kind::Trigger;
        o.name = upper(m.captured(2));
        o.table = upper(m.captured(3));
        // Looks anywhere in the trigger for NEW.ID = GEN_ID(GEN_X, 1), giving key column ID and
        // generator GEN_X; only the first such assignment with a step of 1 is recognised.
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
    // A later object of the same kind and name replaces the earlier one in the index, though both
    // stay in the list.
    if (!o.name.isEmpty())
        m_index.insert(key(o.kind, o.name), m_objects.size());
    // Objects without a name, such as data statements, are reached only through their table.
    if (!o.table.isEmpty())
        m_ofTable.insert(key(o.kind, o.table), m_objects.size());
    m_objects << o;
}

} // namespace quelvo
