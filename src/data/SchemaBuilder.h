#pragma once

#include "core/Result.h"
#include "data/CatalogueCache.h"
#include "data/CreationScript.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace quelvo {

class Database;

// The building blocks of the schema upgrade. Each one brings one object of the creation
// script into the database when it is missing (and only then), executes each statement by
// itself, and keeps the catalogue cache in step with what it changed. A refused statement
// becomes an error that names the step being run and the object being changed.
class SchemaBuilder
{
public:
    SchemaBuilder(Database& db, const CreationScript& script);

    Status loadCatalogue();
    const CatalogueCache& catalogue() const { return m_cat; }
    const CreationScript& script() const { return m_script; }

    // The step that the next statements belong to (for the error messages).
    void beginStep(int number, const QString& name);
    // Whether a statement was executed since the step began.
    bool didWork() const { return m_didWork; }

    // --- statements ----------------------------------------------------------------------
    // A data statement (its values bound as parameters).
    Status exec(const QString& sql, const QVariantList& values = {});
    Result<QVariant> scalar(const QString& sql, const QVariantList& values = {});
    // An error of the upgrade itself (the creation script lacks what a step needs).
    Error failure(const QString& message) const;

    // --- objects -------------------------------------------------------------------------
    Status createDomain(const QString& name);
    // Creates a generator when missing and sets it to its start value, or to the highest key
    // its table already holds; an existing generator below that value is raised, never lowered.
    Status createGenerator(const QString& name, qint64 start);
    Status dropGenerator(const QString& name);
    // The table as the creation script defines it (and its built-in rows, when asked).
    Status createTable(const QString& name, bool withData = false);
    // The primary key, indices and foreign keys the script gives a table. Foreign keys to
    // tables that do not exist yet are left for later.
    Status addTableKeys(const QString& table);
    // A key is present when the table has one of the same kind over the same columns (and,
    // for a foreign key, to the same table and columns), whatever its name.
    Status addConstraint(const ScriptObject& constraint);
    // Drops a foreign key of the same shape whose delete or update rules differ from the
    // script's, then adds the script's.
    Status replaceForeignKey(const ScriptObject& constraint);
    // An index is present by its name, or when the table has an index of the same columns,
    // order and uniqueness.
    Status createIndex(const ScriptObject& index);
    // The before-insert trigger, of one form for every generated key.
    Status keyTrigger(const QString& trigger, const QString& table, const QString& key, const QString& generator);
    // The script's key trigger that draws a generator, when it is missing.
    Status keyTriggerOf(const QString& generator);
    // The script's statement for an object (view, trigger, procedure, function).
    Status createFromScript(ScriptObject::Kind kind, const QString& name);

    // --- columns -------------------------------------------------------------------------
    // Adds a column with the script's definition, in the column-test form of statement.
    Status addColumn(const QString& table, const QString& column);
    Status dropColumn(const QString& table, const QString& column);
    // Gives a column the script's type by six statements (temporary column, copy, drop, add
    // again, copy back, drop the temporary column), then puts it back in its place. A retype
    // that stopped halfway goes on from where it stopped without losing the copied values.
    Status retype(const QString& table, const QString& column);
    // Widens a text column to the script's length (never narrows it).
    Status widen(const QString& table, const QString& column);
    // An existing table brought to the script's shape: missing columns added, text columns
    // narrower than the script's widened, columns in the script's order, keys and indices.
    // Columns the script does not know are kept.
    Status completeTable(const QString& table);

    // --- removal -------------------------------------------------------------------------
    Status dropTable(const QString& name);
    Status dropView(const QString& name);
    Status dropTrigger(const QString& name);
    // A statement whose failure is left unreported (cleaning up after another error, which
    // is the one reported); the catalogue is read again afterwards by the caller.
    void execIgnoringFailure(const QString& sql);
    Status reloadCatalogue();

    // Work on the database that is not one statement (filling an index, for example): marked
    // as done by the step, its failure reported as the step's.
    Status apply(const QString& object, const std::function<Status(Database&)>& work);

private:
    class ObjectScope;

    Status ddl(const QString& sql);
    Error fail(const Error& error, const QString& sql) const;
    Status reload(const QString& relation);
    Status ensureDomainsOf(const QString& definition);
    Status orderColumns(const QString& table);
    Result<qint64> maxKey(const QString& table, const QString& key);
    const CatalogueCache::Key* existingKey(const ScriptObject& constraint) const;
    bool hasOrphans(const ScriptObject& constraint, Status& status);

    Database& m_db;
    const CreationScript& m_script;
    CatalogueCache m_cat;
    int m_step = 0;
    QString m_stepName;
    QString m_object;
    bool m_didWork = false;
};

} // namespace quelvo
