#pragma once

#include "core/Result.h"
#include "data/ColumnType.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace quelvo {

class Database;

// What the database holds of its own layout, read once in a few queries and then kept up
// to date by whoever changes the layout: a table is read again after a change to it, a
// generator, domain, trigger or routine is noted when it is created or dropped.
class CatalogueCache
{
public:
    struct Column
    {
        QString name;
        ColumnType type;
        QString fieldSource; // the domain, or the engine's RDB$ name
        int position = 0;
    };

    enum class KeyType { Primary, Unique, Foreign, Check };

    struct Key
    {
        QString name;
        KeyType type = KeyType::Primary;
        QStringList columns;
        QString index;
        // foreign keys
        QString refTable;
        QString refIndex; // the referenced primary or unique key's index
        QString deleteRule;
        QString updateRule;
    };

    struct Index
    {
        QString name;
        QStringList columns;
        QString expression;
        bool unique = false;
        bool descending = false;
        bool ofKey = false; // made by a primary, unique or foreign key
    };

    struct Relation
    {
        bool view = false;
        QList<Column> columns; // in their order
        QList<Key> keys;
        QList<Index> indices;
    };

    explicit CatalogueCache(Database& db);

    // Reads the whole catalogue.
    Status load();
    // Reads one table or view again, after a change to it (or forgets it when it is gone).
    Status reload(const QString& relation);

    // A dropped table or view, with its keys, indices and triggers.
    void noteDropped(const QString& relation);
    void noteGenerator(const QString& name, bool exists);
    void noteDomain(const QString& name);
    void noteTrigger(const QString& name, const QString& table, bool exists);
    void noteProcedure(const QString& name);
    void noteFunction(const QString& name);

    bool hasRelation(const QString& name) const;
    bool hasView(const QString& name) const;
    bool hasColumn(const QString& table, const QString& column) const;
    bool hasGenerator(const QString& name) const;
    bool hasDomain(const QString& name) const;
    bool hasIndex(const QString& name) const;
    bool hasTrigger(const QString& name) const;
    bool hasProcedure(const QString& name) const;
    bool hasFunction(const QString& name) const;

    const Relation* relation(const QString& name) const;
    QStringList relationNames() const { return m_relations.keys(); }
    const Column* column(const QString& table, const QString& column) const;
    // The columns a key's index covers, in order; empty for an unknown index.
    QStringList indexColumns(const QString& index) const;
    // The table a key's index belongs to.
    QString indexTable(const QString& index) const;

private:
    Status readRelations(const QString& only);
    Status readColumns(const QString& only);
    Status readIndices(const QString& only);
    Status readKeys(const QString& only);
    Status readTriggers();
    Status readNames(const char* sql, QSet<QString>& into);
    void forget(const QString& relation);

    Database& m_db;
    QHash<QString, Relation> m_relations;
    QHash<QString, QStringList> m_indexColumns;
    QHash<QString, QString> m_indexTables;
    QSet<QString> m_generators;
    QSet<QString> m_domains;
    QHash<QString, QString> m_triggers; // name -> table
    QSet<QString> m_procedures;
    QSet<QString> m_functions;
};

} // namespace quelvo
