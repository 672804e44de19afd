#pragma once

#include "core/Result.h"
#include "data/Provider.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;

namespace quelvo {

class Database;

struct FieldDef
{
    FieldDef() = default;
    FieldDef(QString fieldName, QMetaType::Type fieldType = QMetaType::QString, int fieldSize = 0)
        : name(std::move(fieldName)), type(fieldType), size(fieldSize)
    {
    }

    QString name;
    QMetaType::Type type = QMetaType::QString;
    int size = 0;
    bool required = false;
    bool calculated = false;
    bool textBlob = false;  // BLOB SUB_TYPE 1 read as text
    bool fixedChar = false; // CHAR(n): the driver pads it, the set keeps it without trailing blanks
    QString label;          // column title shown in grids (the name when empty)
};

enum class RowState : quint8 { Unchanged, Inserted, Modified, Deleted };

struct RowStore;

struct Row
{
    QVector<QVariant> values;
    QVector<QVariant> original; // values as last read from or written to the database
    RowState state = RowState::Unchanged;
    QVector<std::shared_ptr<RowStore>> details; // one per nested set, created when first needed
};

struct RowStore
{
    std::vector<Row> rows;
    std::vector<Row> deleted; // rows removed in memory whose deletion is not applied yet
    bool loaded = false;
};

// A row on its way to the database, handed to the before-update hook, which may change
// its values (for example to substitute a key) or refuse it.
struct ApplyRow
{
    QString table;
    RowState state;
    const QList<FieldDef>* fields;
    QVector<QVariant>* values;

    QVariant value(const QString& field) const;
    void setValue(const QString& field, const QVariant& v);
};

// The values of one row, as a filter sees them.
struct RowValues
{
    const QList<FieldDef>* fields;
    const QVector<QVariant>* values;
    QVariant value(const QString& field) const;
};

// The client record set: rows in memory with their original values and change state, a
// cursor, browse/edit/insert states, hooks, nested detail sets, and applyUpdates() that
// sends every pending change of the set and its details to the database in one
// transaction. Without a provider it is a purely local set (reference tables read from
// files).
class RecordSet : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    RecordSet(Database* db, Provider provider, QObject* parent = nullptr);
    explicit RecordSet(QObject* parent = nullptr);
    ~RecordSet() override;

    QString name() const { return objectName(); }
    Database* database() const { return m_db; }
    const Provider& provider() const { return m_provider; }
    bool hasProvider() const { return m_db != nullptr && !m_provider.selectSql.isEmpty(); }

    // --- definition -------------------------------------------------------------------
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const { return m_params.value(name.toUpper()); }

    // A detail set nested in each row of this set. Its select takes the link fields of the
    // master row as parameters (:FIELD); new detail rows get them copied from the master.
    RecordSet* addNested(const QString& name, Provider provider, const QStringList& linkFields);
    RecordSet* nested(const QString& name) const;
    QList<RecordSet*> nestedSets() const { return m_nested; }
    RecordSet* master() const { return m_master; }

    void addCalculatedField(const FieldDef& def, std::function<QVariant(const RecordSet&)> compute);
    // Called before a value is set; returning false leaves the field unchanged.
    void setFieldValidator(const QString& field, std::function<bool(RecordSet&, const QVariant&)> validate);
    // Called after a value was set.
    void setFieldChanged(const QString& field, std::function<void(RecordSet&)> changed);
    // Fields of a local set (no provider).
    void setFields(const QList<FieldDef>& fields);
    void setFieldLabel(const QString& field, const QString& label);

    std::function<void(RecordSet&)> onNewRecord;
    std::function<Status(RecordSet&)> beforePost; // an error keeps the set in its editing state
    std::function<void(RecordSet&)> afterPost;
    std::function<void(RecordSet&)> afterScroll;
    // Root set only: every row written to the database, before it is written.
    std::function<Status(RecordSet& level, ApplyRow& row)> beforeUpdateRecord;
    // Root set only: after a successful apply, once per written row with its table's change packet.
    std::function<void(const QString& tabela, const QJsonObject& packet)> afterUpdateRecord;

    // --- opening ----------------------------------------------------------------------
    Status open();
    void close();
    Status refresh(); // close and open again, keeping the cursor on the same key when it is still there
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    // --- fields -----------------------------------------------------------------------
    const QList<FieldDef>& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // --- navigation -------------------------------------------------------------------
    int count() const;
    int recNo() const { return m_cur; } // 0-based, -1 when there is no current row
    bool isEmpty() const { return count() == 0; }
    bool first();
    bool last();
    bool next();
    bool prior();
    bool moveTo(int row);
    bool locate(const QString& field, const QVariant& value);

    // --- filter, order and second cursors ----------------------------------------------
    // Rows the filter refuses are not shown (nor counted); a row being inserted stays visible
    // until the next change of filter or order.
    void setFilter(std::function<bool(const RowValues&)> accept);
    void clearFilter() { setFilter(nullptr); }
    // Order of the rows by the given fields (text compared the Brazilian way); empty = as read.
    void setOrder(const QStringList& fields, const QList<bool>& descending = {});
    QStringList order() const { return m_orderFields; }
    // A second cursor over the same rows, with its own position, filter and order. It
    // follows the source when the source is opened again.
    RecordSet* cloneCursor(QObject* parent = nullptr);

    // --- values -----------------------------------------------------------------------
    QVariant value(const QString& field) const;
    QVariant valueAt(int row, int column) const;
    QVariant oldValue(const QString& field) const;
    QString text(const QString& field) const { return value(field).toString(); }
    bool isNull(const QString& field) const { return value(field).isNull(); }
    // Only while editing or inserting; false when the field is unknown or the validator refuses.
    bool setValue(const QString& field, const QVariant& value);
    RowState rowState() const;

    // --- editing ----------------------------------------------------------------------
    Status append();
    Status edit();
    Status post();
    void cancel();
    Status remove();

    // --- changes ----------------------------------------------------------------------
    bool hasChanges() const; // this set and its details
    Status applyUpdates();
    // Applies; on error discards every pending change of the set and returns the error.
    Status applyOrDiscard();
    void cancelUpdates();
    int nextProvisionalKey() { return --m_provisionalCounter; }
    int provisionalCounter() const { return m_provisionalCounter; }
    QJsonObject changePacket() const;

    // --- local file -------------------------------------------------------------------
    Status saveToFile(const QString& path) const;
    Status loadFromFile(const QString& path);

    // The last error met where no caller could receive it (reading details while scrolling).
    Error lastError() const { return m_lastError; }
    // Rows of a local set, added as unchanged rows.
    void appendLoadedRow(const QVector<QVariant>& values);
    void beginLocal(); // an empty local set in browse state with the current fields

Q_SIGNALS:
    void stateChanged();
    void currentChanged();
    void dataReset();
    void valueChanged(int row, int column);

private:
    Row* currentRow();
    const Row* currentRowConst() const;
    const std::vector<Row>& rowsConst() const;
    void setState(State s);
    void scrolled();
    void bindDetails();
    Status loadDetails(RowStore& store);
    void readFields(QSqlQuery& query);
    QVariant readValue(const QSqlQuery& query, int column) const;
    RecordSet* root();
    void resetCounters();
    void setStore(std::shared_ptr<RowStore> store);
    int storeIndex(int visibleRow) const;
    void rebuildView();
    static std::shared_ptr<RowStore> cloneStore(const RowStore& store);
    static void acceptStore(RowStore& store);
    static void revertStore(RowStore& store);
    static bool storeHasChanges(const RowStore& store);

    struct PendingLog
    {
        QString table;
        QJsonObject packet;
    };
    Status applyLevel(RowStore& store, QList<PendingLog>& logs);
    Status writeRow(Row& row, bool& wrote);
    Status deleteRow(const Row& row);
    Status assignKeysForInsert(Row& row);
    QStringList writableFields() const;
    QJsonObject packetFor(const RowStore& store) const;

    Database* m_db = nullptr;
    Provider m_provider;
    QVariantMap m_params;
    QList<FieldDef> m_fields;
    QHash<QString, int> m_fieldIndex;
    QHash<QString, std::function<QVariant(const RecordSet&)>> m_calculated;
    QHash<QString, std::function<bool(RecordSet&, const QVariant&)>> m_validators;
    QHash<QString, std::function<void(RecordSet&)>> m_changed;

    std::shared_ptr<RowStore> m_store;
    int m_cur = -1;
    State m_state = State::Inactive;
    QVector<QVariant> m_editBackup;
    int m_provisionalCounter = 0;
    Error m_lastError;
    std::function<bool(const RowValues&)> m_filter;
    QStringList m_orderFields;
    QList<bool> m_orderDescending;
    std::vector<int> m_view;
    bool m_hasView = false;

    RecordSet* m_master = nullptr;
    int m_nestedIndex = -1;
    QStringList m_linkFields;
    QList<RecordSet*> m_nested;
};

// Writes a value as text for change packets and local files (dates ISO, bytes base64).
QJsonValue variantToJson(const QVariant& value);

} // namespace quelvo
