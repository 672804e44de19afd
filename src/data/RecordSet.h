#pragma once

#include "core/Result.h"
#include "data/ApplyRow.h"
#include "data/ChangePacket.h"
#include "data/FieldDef.h"
#include "data/Provider.h"
#include "data/RowStore.h"
#include "data/RowValues.h"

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
#include <optional>
#include <vector>

namespace quelvo {

class Database;
class FirebirdStatement;
class FirebirdTransaction;
class RecordSetWriter;

// The client record set: rows in memory with their original values and change state, a
// cursor, browse/edit/insert states, hooks, nested detail sets, and applyUpdates() that
// sends every pending change of the set and its details to the database in one
// transaction (RecordSetWriter). Without a provider it is a purely local set (reference
// tables read from files, RecordSetFile).
//
// Rows are read through statements prepared once per connection; a set and the detail
// rows of its current row are read in one read-only transaction. A detail set whose rows
// could not be read is inactive (nothing can be appended to it or edited) and its
// readStatus() holds the error; open() returns it, and a read made while scrolling is
// reported through failed().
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
    // Whether post() applies at once (see ApplyOnPost); the provider's choice by default.
    void setApplyOnPost(ApplyOnPost mode) { m_provider.applyOnPost = mode; }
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
    // Ends the edit. A set whose provider applies on post applies every pending change of the
    // set and its details at once and returns the apply's status (see ApplyOnPost).
    Status post();
    void cancel();
    Status remove();

    // --- changes ----------------------------------------------------------------------
    bool hasChanges() const; // this set and its details
    // Writes every pending change of the set and its details in one transaction. When the
    // database refuses it (or the connection is lost) nothing is written and the set stays as
    // it was, every change still pending.
    Status applyUpdates();
    // Applies; when the database refuses, discards every pending change of the set and returns
    // the error. A lost connection discards nothing: the changes wait for the reconnection.
    Status applyOrDiscard();
    void cancelUpdates();
    int nextProvisionalKey() { return --m_provisionalCounter; }
    int provisionalCounter() const { return m_provisionalCounter; }
    QJsonObject changePacket() const;

    // --- local file -------------------------------------------------------------------
    Status saveToFile(const QString& path) const;
    Status loadFromFile(const QString& path);

    // The error of the last read of this set's rows (a detail set whose rows could not be read).
    Status readStatus() const;
    // Rows of a local set, added as unchanged rows.
    void appendLoadedRow(const QVector<QVariant>& values);
    void beginLocal(); // an empty local set in browse state with the current fields

Q_SIGNALS:
    void stateChanged();
    void currentChanged();
    void dataReset();
    void valueChanged(int row, int column);
    // An error met where no caller receives a status: detail rows that could not be read
    // while scrolling, a post refused when the cursor moved away from the row being edited.
    // Emitted by the set at the top of the tree.
    void failed(const quelvo::Error& error);

private:
    friend class RecordSetWriter;

    Row* currentRow();
    const Row* currentRowConst() const;
    const std::vector<Row>& rowsConst() const;
    void setState(State s);
    void scrolled();
    Status postAndApply();
    void bindDetails();
    Status loadDetails(RowStore& store);
    Result<std::shared_ptr<FirebirdStatement>> preparedSelect(FirebirdTransaction& transaction);
    void describeFields(const FirebirdStatement& statement);
    Status readRows(FirebirdStatement& statement, RowStore& store) const;
    void reportFailure(const Error& error);
    RecordSet* root();
    void resetCounters();
    void setStore(std::shared_ptr<RowStore> store);
    int storeIndex(int visibleRow) const;
    void rebuildView();
    void reloadView(int cursor);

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
    std::optional<Error> m_readError;   // this set's rows could not be read
    std::optional<Error> m_openFailure; // first detail read that failed while open() ran
    bool m_opening = false;
    QString m_describedSql; // the select whose columns m_fields describe
    QVector<int> m_forms;   // how each selected column is read (FirebirdStatement::Form)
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

} // namespace quelvo
