#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace quelvo {

// One statement of the creation script, with what the upgrade needs to know about the
// object it creates.
struct ScriptObject
{
    enum class Kind { Domain, Generator, Table, Index, Constraint, Trigger, Function, Procedure, View, Data, Other };
    enum class KeyType { None, Primary, Unique, Foreign };

    struct Column
    {
        QString name;
        QString definition; // everything after the name: type, default, nullability
    };

    Kind kind = Kind::Other;
    QString name;
    QString table; // owner of an index, constraint, trigger or data statement
    QString sql;

    // tables
    QList<Column> columns;
    // generators: the value the script sets after creating it
    qint64 start = 0;
    // constraints
    KeyType keyType = KeyType::None;
    QStringList keyColumns;
    QString refTable;
    QStringList refColumns;
    QString deleteRule = QStringLiteral("RESTRICT");
    QString updateRule = QStringLiteral("RESTRICT");
    // indices
    QStringList indexColumns;
    QString expression; // an index computed by an expression
    bool unique = false;
    bool descending = false;
    // key triggers: the column a generator fills
    QString keyColumn;
    QString generator;
};

// The creation script of the current database, indexed by object: the upgrade takes every
// definition from it by name, so that an upgraded database and a new one cannot drift apart.
class CreationScript
{
public:
    explicit CreationScript(const QStringList& statements = {});

    // The statements of the program's own creation script (empty when it cannot be read).
    static CreationScript base();

    bool isEmpty() const { return m_objects.isEmpty(); }
    const QList<ScriptObject>& objects() const { return m_objects; }

    const ScriptObject* find(ScriptObject::Kind kind, const QString& name) const;
    QList<const ScriptObject*> ofTable(ScriptObject::Kind kind, const QString& table) const;
    const ScriptObject::Column* column(const QString& table, const QString& column) const;
    // The key trigger that draws a generator (its table and key column), if any.
    const ScriptObject* triggerOfGenerator(const QString& generator) const;

private:
    void add(const QString& sql);

    QList<ScriptObject> m_objects;
    QHash<QString, qsizetype> m_index;        // kind and name -> object
    QMultiHash<QString, qsizetype> m_ofTable; // kind and table -> objects
};

} // namespace quelvo
