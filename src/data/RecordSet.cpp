/*
 * Holds the rows read by a provider's select in a shared RowStore, with an optional view that maps
 * visible rows to store indexes when a filter or an order is set. Nested detail sets hang off a
 * master; each master row keeps one RowStore slot per detail, indexed by m_nestedIndex, which
 * bindDetails reads lazily whenever the cursor moves. Editing runs Browse → Edit/Insert → post or
 * cancel; post either marks the row Modified or, for a top-level set that applies on post, writes
 * through RecordSetWriter. open, refresh, applyUpdates and cancelUpdates called on a detail are
 * handed to its master.
 */
#include "data/RecordSet.h"

#include "core/TextCheck.h"
#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/FirebirdStatement.h"
#include "data/FirebirdTransaction.h"
#include "data/Keys.h"
#include "data/RecordSetFile.h"
#include "data/RecordSetWriter.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace quelvo {

namespace {

// The reads of one open: the set and the detail rows of its current row in one read-only
// transaction (or in the one already open when an outer read holds it).
class ReadScope
{
public:
    // beginRead yields a Result; the destructor calls endRead only when that Result holds a
    // transaction, so a failed begin is never paired with an end.
    explicit ReadScope(Database& db) : m_db(db), m_transaction(db.beginRead()) {}
    ~ReadScope()
    {
        if (m_transaction)
            m_db.endRead();
    }
    // Copying is deleted so that each successful beginRead is matched by exactly one endRead.
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

    bool ok() const { return m_transaction.ok(); }
    const Error& error() const { return m_transaction.error(); }
    // Valid only when ok() is true; every caller here checks ok() first.
    FirebirdTransaction& transaction() const { return *m_transaction.value(); }

private:
    Database& m_db;
    Result<FirebirdTransaction*> m_transaction;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Construction and definition

RecordSet::RecordSet(Database* db, Provider provider, QObject* parent)
    : QObject(parent), m_db(db), m_provider(std::move(provider))
{
}

RecordSet::RecordSet(QObject* parent) : QObject(parent) {}

RecordSet::~RecordSet() = default;

void RecordSet::setParam(const QString& name, const QVariant& value)
{
    // Names are stored upper-cased, so "id" and "ID" set the same parameter that executeNamed
    // receives.
    m_params.insert(name.toUpper(), value);
}

RecordSet* RecordSet::addNested(const QString& name, Provider provider, const QStringList& linkFields)
{
    // The detail shares the database, is owned by its master as a QObject child, and takes the
    // next m_nestedIndex, which is its slot in every master row's details vector.
    auto* detail = new RecordSet(m_db, std::move(provider), this);
    detail->setObjectName(name);
    detail->m_master = this;
    detail->m_nestedIndex = static_cast<int>(m_nested.size());
    detail->m_linkFields = linkFields;
    m_nested << detail;
    return detail;
}

RecordSet* RecordSet::nested(const QString& name) const
{
    // Compared case-insensitively by object name; with duplicate names, the first one added wins.
    for (RecordSet* n : m_nested)
        if (n->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return nullptr;
}

void RecordSet::addCalculatedField(const FieldDef& def, std::function<QVariant(const RecordSet&)> compute)
{
    // The compute function is registered under the upper-case name; a field already present keeps
    // its existing definition and position.
    FieldDef d = def;
    d.calculated = true;
    m_calculated.insert(d.name.toUpper(), std::move(compute));
    if (!hasField(d.name)) {
        m_fieldIndex.insert(d.name.toUpper(), static_cast<int>(m_fields.size()));
        m_fields << d;
    }
}

void RecordSet::setFieldValidator(const QString& field, std::function<bool(RecordSet&, const QVariant&)> validate)
{
    // There is one validator per field: a later call replaces the earlier one.
    m_validators.insert(field.toUpper(), std::move(validate));
}

void RecordSet::setFieldChanged(const QString& field, std::function<void(RecordSet&)> changed)
{
    m_changed.insert(field.toUpper(), std::move(changed));
}

void RecordSet::setFields(const QList<FieldDef>& fields)
{
    // Calculated fields are carried over and appended after the new fields. Example: with A, B and
    // calculated C, setFields({A, B, D}) gives A, B, D, C, with C at index 3. Existing rows are
    // not resized here.
    QList<FieldDef> calculated;
    for (const FieldDef& f : m_fields)
        if (f.calculated)
            calculated << f;
    m_fields = fields;
    m_fields << calculated;
    m_fieldIndex.clear();
    for (int i = 0; i < m_fields.size(); ++i)
        m_fieldIndex.insert(m_fields[i].name.toUpper(), i);
}

void RecordSet::setFieldLabel(const QString& field, const QString& label)
{
    const int i = fieldIndex(field);
    if (i >= 0)
        m_fields[i].label = label;
}

// Unknown names give -1, which every caller here checks before indexing.
int RecordSet::fieldIndex(const QString& name) const
{
    return m_fieldIndex.value(name.toUpper(), -1);
}

// ---------------------------------------------------------------------------------------
// Store access

const std::vector<Row>& RecordSet::rowsConst() const
{
    // A function-local empty vector lets a set without a store still return a valid reference.
    static const std::vector<Row> none;
    return m_store ? m_store->rows : none;
}

// With a view, the visible row is looked up in m_view; without one, it equals the store index.
// Out-of-range rows give -1.
int RecordSet::storeIndex(int visibleRow) const
{
    if (!m_store || visibleRow < 0)
        return -1;
    if (m_hasView)
        return visibleRow < static_cast<int>(m_view.size()) ? m_view[static_cast<size_t>(visibleRow)] : -1;
    return visibleRow < static_cast<int>(m_store->rows.size()) ? visibleRow : -1;
}

Row* RecordSet::currentRow()
{
    const int i = storeIndex(m_cur);
    return i < 0 ? nullptr : &m_store->rows[static_cast<size_t>(i)];
}

const Row* RecordSet::currentRowConst() const
{
    const int i = storeIndex(m_cur);
    return i < 0 ? nullptr : &m_store->rows[static_cast<size_t>(i)];
}

void RecordSet::rebuildView()
{
    m_view.clear();
    // A view exists only when there is a store and a filter or an order; otherwise rows show in
    // store order.
    m_hasView = m_store && (m_filter || !m_orderFields.isEmpty());
    if (!m_hasView)
        return;
    const auto& rs = m_store->rows;
    m_view.reserve(rs.size());
    for (int i = 0; i < static_cast<int>(rs.size()); ++i) {
        // Inserted rows skip the filter, so a newly appended row stays visible even if its values
        // do not match.
        if (m_filter && rs[static_cast<size_t>(i)].state != RowState::Inserted) {
            const RowValues rv{&m_fields, &rs[static_cast<size_t>(i)].values};
            if (!m_filter(rv))
                continue;
        }
        m_view.push_back(i);
    }
    if (m_orderFields.isEmpty())
        return;
    // Order fields that the set does not have map to -1 and are skipped when comparing.
    QList<int> cols;
    for (const QString& f : m_orderFields)
        cols << fieldIndex(f);
    // Strings sort with Brazilian Portuguese collation.
    const QCollator collator(QLocale(QLocale::Portuguese, QLocale::Brazil));
    std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
        for (int k = 0; k < cols.size(); ++k) {
            if (cols[k] < 0)
                continue;
            const QVariant& va = rs[static_cast<size_t>(a)].values.at(cols[k]);
            const QVariant& vb = rs[static_cast<size_t>(b)].values.at(cols[k]);
            int c = 0;
            // A null sorts before any value. Example: null against "A" gives c = -1, so the null
            // comes first ascending and last descending.
            if (va.isNull() || vb.isNull())
                c = va.isNull() == vb.isNull() ? 0 : (va.isNull() ? -1 : 1);
            else if (va.typeId() == QMetaType::QString)
                c = collator.compare(va.toString(), vb.toString());
            else
                c = QVariant::compare(va, vb) == QPartialOrdering::Less      ? -1
                    : QVariant::compare(va, vb) == QPartialOrdering::Greater ? 1
                                                                             : 0;
            if (c != 0)
                return m_orderDescending.value(k, false) ? c > 0 : c < 0;
        }
        return false;
    });
}

void RecordSet::setFilter(std::function<bool(const RowValues&)> accept)
{
    // The current row is remembered by address, which stays valid because rebuildView only
    // rebuilds m_view and never moves rows. If the row is filtered out, the cursor goes to 0, or
    // to -1 when nothing is visible.
    const Row* keep = currentRowConst();
    m_filter = std::move(accept);
    rebuildView();
    m_cur = -1;
    for (int i = 0; keep && i < count(); ++i)
        if (&m_store->rows[static_cast<size_t>(storeIndex(i))] == keep)
            m_cur = i;
    if (m_cur < 0 && count() > 0)
        m_cur = 0;
    // dataReset comes first; scrolled then rebinds details and emits currentChanged.
    Q_EMIT dataReset();
    scrolled();
}

void RecordSet::setOrder(const QStringList& fields, const QList<bool>& descending)
{
    // Same cursor-keeping as setFilter: the row under the cursor stays current after reordering
    // when it is still visible.
    const Row* keep = currentRowConst();
    m_orderFields = fields;
    m_orderDescending = descending;
    rebuildView();
    m_cur = -1;
    for (int i = 0; keep && i < count(); ++i)
        if (&m_store->rows[static_cast<size_t>(storeIndex(i))] == keep)
            m_cur = i;
    if (m_cur < 0 && count() > 0)
        m_cur = 0;
    Q_EMIT dataReset();
    scrolled();
}

RecordSet* RecordSet::cloneCursor(QObject* parent)
{
    // The clone shares this set's RowStore but keeps its own view, filter, order and cursor.
    // Calculated-field functions are copied; validators, change handlers and nested sets are not.
    auto* clone = new RecordSet(m_db, m_provider, parent);
    clone->setFields(m_fields);
    clone->m_calculated = m_calculated;
    clone->m_state = isActive() ? State::Browse : State::Inactive;
    clone->setStore(m_store);
    // When this set resets, the clone takes its fields, state and current store again unless the
    // clone is editing. Its cursor is clamped: a saved 7 with 5 rows becomes 4, and -1 becomes 0.
    connect(this, &RecordSet::dataReset, clone, [this, clone] {
        if (clone->isEditing())
            return;
        clone->setFields(m_fields);
        clone->m_state = isActive() ? State::Browse : State::Inactive;
        const int keep = clone->m_cur;
        clone->m_store = m_store;
        clone->rebuildView();
        clone->m_cur = clone->count() == 0 ? -1 : std::min(std::max(keep, 0), clone->count() - 1);
        Q_EMIT clone->dataReset();
        Q_EMIT clone->stateChanged();
    });
    return clone;
}

RecordSet* RecordSet::root()
{
    RecordSet* r = this;
    while (r->m_master)
        r = r->m_master;
    return r;
}

void RecordSet::setState(State s)
{
    // stateChanged is emitted only on a real change.
    if (m_state == s)
        return;
    m_state = s;
    Q_EMIT stateChanged();
}

void RecordSet::setStore(std::shared_ptr<RowStore> store)
{
    // A new store puts the cursor on the first row, and scrolled binds the details of that row.
    m_store = std::move(store);
    rebuildView();
    m_cur = count() > 0 ? 0 : -1;
    Q_EMIT dataReset();
    scrolled();
}

// ---------------------------------------------------------------------------------------
// Opening

// The provider's select, prepared in the read's transaction, with the set's fields described
// from it when the select is new to the set.
Result<std::shared_ptr<FirebirdStatement>> RecordSet::preparedSelect(FirebirdTransaction& transaction)
{
    // Fields are described on the first open, when the select text changes, or when the column
    // count no longer matches m_forms; otherwise earlier definitions are reused.
    auto prepared = m_db->prepared(m_provider.selectSql, transaction);
    if (prepared && (m_describedSql != m_provider.selectSql || m_forms.size() != prepared.value()->columnCount()))
        describeFields(*prepared.value());
    return prepared;
}

void RecordSet::describeFields(const FirebirdStatement& statement)
{
    // When the table is unknown or its info cannot be read, types and nullability come from the
    // statement alone.
    TableInfo table;
    if (!m_provider.table.isEmpty()) {
        auto info = m_db->tableInfo(m_provider.table);
        if (info)
            table = info.value();
    }
    QList<FieldDef> defs;
    QVector<int> forms;
    for (int i = 0; i < statement.columnCount(); ++i) {
        const FirebirdStatement::Column& c = statement.column(i);
        FieldDef d;
        d.name = c.name;
        d.type = c.type;
        // Negative column lengths are clamped to 0.
        d.size = c.length > 0 ? c.length : 0;
        d.required = !c.nullable;
        // The table's metadata overrides the driver's nullability and size, and text blobs are
        // read as QString.
        if (const ColumnInfo* ci = table.column(d.name)) {
            d.required = ci->notNull;
            if (ci->isTextBlob()) {
                d.textBlob = true;
                d.type = QMetaType::QString;
            }
            if (ci->isText())
                d.size = ci->length;
            else if (c.scale < 0 && ci->precision > 0)
                d.size = ci->precision; // digits, as Qt's driver tells them
            d.fixedChar = ci->fieldType == 14;
        }
        // Keep labels given before the first open.
        const int old = fieldIndex(d.name);
        if (old >= 0)
            d.label = m_fields[old].label;
        // m_forms, one per column index, tells readValue how to convert: text blobs as text,
        // fixed-char columns trimmed, the rest as they are.
        forms << static_cast<int>(d.textBlob    ? FirebirdStatement::Form::Text
                                  : d.fixedChar ? FirebirdStatement::Form::TrimmedChar
                                                : FirebirdStatement::Form::AsIs);
        defs << d;
    }
    setFields(defs);
    m_forms = forms;
    m_describedSql = statement.sql();
}

Status RecordSet::readRows(FirebirdStatement& statement, RowStore& store) const
{
    const int columns = statement.columnCount();
    // Rows are sized to the field count, not the column count, so calculated fields appended after
    // the select's columns get null slots.
    const qsizetype width = m_fields.size();
    const qsizetype details = m_nested.size();
    for (;;) {
        auto more = statement.fetch();
        if (!more)
            return more.error();
        if (!more.value())
            break;
        Row row;
        row.values.resize(width);
        for (int i = 0; i < columns; ++i) {
            const auto form = static_cast<FirebirdStatement::Form>(m_forms.value(i));
            // On a failed read the cursor is closed and the error returned; rows already pushed
            // remain for the caller to discard.
            if (Status st = statement.readValue(i, form, row.values[i]); !st) {
                statement.closeCursor();
                return st;
            }
        }
        // original is the copy against which oldValue and Modified detection compare.
        row.original = row.values;
        row.details.resize(details);
        store.rows.push_back(std::move(row));
    }
    // loaded is set only after the last fetch succeeds.
    store.loaded = true;
    return {};
}

Status RecordSet::open()
{
    if (!hasProvider())
        return makeError(QStringLiteral("Conjunto de dados sem origem no banco de dados."));
    // A detail opens through its master; its rows arrive when bindDetails runs.
    if (m_master)
        return m_master->isActive() ? Status{} : m_master->open();
    // Closing first means a failed open leaves the set inactive with no rows.
    close();
    const ReadScope read(*m_db);
    if (!read.ok())
        return read.error();
    auto prepared = preparedSelect(read.transaction());
    if (!prepared)
        return prepared.error();
    const std::shared_ptr<FirebirdStatement> held = prepared.value();
    FirebirdStatement& statement = *held;
    auto store = std::make_shared<RowStore>();
    Status st = statement.executeNamed(read.transaction(), m_params);
    if (st)
        st = readRows(statement, *store);
    if (!st)
        return m_db->noteError(st.error());
    // Detail field definitions come from their prepared selects, without running them, at every
    // level: a detail of a new detail row is never read, yet its fields are typed.
    std::vector<RecordSet*> details(m_nested.begin(), m_nested.end());
    for (std::size_t i = 0; i < details.size(); ++i) {
        RecordSet* n = details[i];
        details.insert(details.end(), n->m_nested.begin(), n->m_nested.end());
        // Details already described from their current select are skipped, so a reopen prepares
        // only new or changed selects.
        if (n->m_describedSql == n->m_provider.selectSql && !n->m_forms.isEmpty())
            continue;
        auto detail = m_db->prepared(n->m_provider.selectSql, read.transaction());
        if (!detail) {
            // The error is kept in the detail so readStatus reports it. The open stops before the
            // root becomes active.
            n->m_readError = detail.error();
            return detail.error();
        }
        n->describeFields(*detail.value());
    }
    m_state = State::Browse;
    // While m_opening is set, detail read failures from bindDetails are stored in m_openFailure,
    // only the first one, instead of emitting failed. open then returns that failure, although the
    // root is already open in Browse with its rows.
    m_opening = true;
    m_openFailure.reset();
    setStore(std::move(store));
    m_opening = false;
    Q_EMIT stateChanged();
    if (m_openFailure) {
        const Error failure = *m_openFailure;
        m_openFailure.reset();
        return failure;
    }
    return {};
}

void RecordSet::close()
{
    // Details close first, so nothing stays bound to a store that is being dropped.
    for (RecordSet* n : m_nested)
        n->close();
    m_store.reset();
    m_cur = -1;
    m_editBackup.clear();
    // The provisional-key counter restarts only at the root.
    if (m_master == nullptr)
        m_provisionalCounter = 0;
    // Signals are emitted only if the set was open, so closing a closed set is silent.
    const bool wasActive = m_state != State::Inactive;
    m_state = State::Inactive;
    if (wasActive) {
        Q_EMIT dataReset();
        Q_EMIT stateChanged();
    }
}

Status RecordSet::refresh()
{
    // A detail refresh reopens the whole tree from its root.
    if (m_master)
        return m_master->refresh();
    // The current key is captured before reopening and located afterwards only for single-field
    // keys. If the row is gone, the cursor stays on the first row.
    QVariantList key;
    if (const Row* r = currentRowConst())
        for (const QString& k : m_provider.keyFields)
            key << r->values.value(fieldIndex(k));
    Status st = open();
    if (!st)
        return st;
    if (!key.isEmpty() && m_provider.keyFields.size() == 1)
        locate(m_provider.keyFields.first(), key.first());
    return {};
}

void RecordSet::beginLocal()
{
    // A local set gets an empty, loaded store without any database read; scrolled is not called,
    // so details are not bound here.
    m_store = std::make_shared<RowStore>();
    m_store->loaded = true;
    m_cur = -1;
    m_state = State::Browse;
    Q_EMIT dataReset();
    Q_EMIT stateChanged();
}

// Values are cut or padded with nulls to the field count. original equals values, so the row
// counts as Unchanged. Nothing is emitted.
void RecordSet::appendLoadedRow(const QVector<QVariant>& values)
{
    if (!m_store)
        beginLocal();
    Row row;
    row.values = values;
    row.values.resize(m_fields.size());
    row.original = row.values;
    row.details.resize(m_nested.size());
    m_store->rows.push_back(std::move(row));
    if (m_cur < 0)
        m_cur = 0;
}

Status RecordSet::loadDetails(RowStore& store)
{
    // Link parameters are taken by name from the master's current row and upper-cased; without a
    // master row they are null.
    const Row* masterRow = m_master->currentRowConst();
    QVariantMap params;
    for (const QString& l : m_linkFields)
        params.insert(l.toUpper(), masterRow ? masterRow->values.value(m_master->fieldIndex(l)) : QVariant());
    const ReadScope read(*m_db);
    if (!read.ok())
        return read.error();
    auto prepared = preparedSelect(read.transaction());
    if (!prepared)
        return prepared.error();
    const std::shared_ptr<FirebirdStatement> held = prepared.value();
    FirebirdStatement& statement = *held;
    store.rows.clear();
    Status st = statement.executeNamed(read.transaction(), params);
    if (st)
        st = readRows(statement, store);
    if (!st) {
        // On failure the slot is left empty and not loaded, so the next bind tries to read it
        // again.
        store.rows.clear();
        store.loaded = false;
        return m_db->noteError(st.error());
    }
    return {};
}

void RecordSet::bindDetails()
{
    Row* row = currentRow();
    for (RecordSet* n : m_nested) {
        const State before = n->m_state;
        if (!row) {
            n->m_readError.reset();
            n->setStore(nullptr);
            continue;
        }
        // Rows read before a nested set was added have shorter details vectors.
        if (row->details.size() < m_nested.size())
            row->details.resize(m_nested.size());
        auto& slot = row->details[n->m_nestedIndex];
        if (!slot) {
            // A new slot of an Inserted master row counts as loaded, because the database cannot
            // hold its details yet.
            slot = std::make_shared<RowStore>();
            if (row->state == RowState::Inserted)
                slot->loaded = true;
        }
        // Details without a provider are never read; they show only what the slot holds.
        if (!slot->loaded && n->hasProvider()) {
            const Status st = n->loadDetails(*slot);
            if (!st) {
                // Nothing is shown for rows that could not be read, and nothing can be added
                // to them: an empty-looking detail would invite a duplicate row.
                n->m_readError = st.error();
                n->m_state = State::Inactive;
                n->setStore(nullptr);
                if (before != State::Inactive)
                    Q_EMIT n->stateChanged();
                reportFailure(st.error());
                continue;
            }
        }
        n->m_readError.reset();
        // A detail is active exactly when its master is.
        n->m_state = isActive() ? State::Browse : State::Inactive;
        n->setStore(slot);
        if (before != n->m_state)
            Q_EMIT n->stateChanged();
    }
}

void RecordSet::reportFailure(const Error& error)
{
    // Failures are reported on the root; during an open they are held for open to return.
    RecordSet* top = root();
    if (top->m_opening) {
        if (!top->m_openFailure)
            top->m_openFailure = error;
        return;
    }
    Q_EMIT top->failed(error);
}

Status RecordSet::readStatus() const
{
    if (m_readError)
        return *m_readError;
    return {};
}

void RecordSet::scrolled()
{
    // Details are bound before currentChanged and afterScroll, so handlers already see the new
    // row's details.
    bindDetails();
    Q_EMIT currentChanged();
    if (afterScroll)
        afterScroll(*this);
}

// ---------------------------------------------------------------------------------------
// Navigation

int RecordSet::count() const
{
    if (m_hasView)
        return static_cast<int>(m_view.size());
    return static_cast<int>(rowsConst().size());
}

bool RecordSet::moveTo(int row)
{
    if (row < 0 || row >= count())
        return false;
    // Leaving an edited row posts it first. A failed post keeps the cursor where it is and reports
    // the failure through the root. Moving to the same row returns true without posting.
    if (isEditing() && row != m_cur) {
        if (const Status st = post(); !st) {
            reportFailure(st.error());
            return false;
        }
    }
    if (row == m_cur)
        return true;
    m_cur = row;
    scrolled();
    return true;
}

bool RecordSet::first()
{
    return moveTo(0);
}

bool RecordSet::last()
{
    return moveTo(count() - 1);
}

bool RecordSet::next()
{
    return moveTo(m_cur + 1);
}

bool RecordSet::prior()
{
    return moveTo(m_cur - 1);
}

bool RecordSet::locate(const QString& field, const QVariant& value)
{
    const int col = fieldIndex(field);
    if (col < 0)
        return false;
    const auto& rs = rowsConst();
    // Searches in visible order and moves to the first match. Values match by equality or by text:
    // the int 5 matches a stored "5". A stored null matches only by equality. moveTo may post a
    // pending edit.
    for (int i = 0; i < count(); ++i) {
        const QVariant& v = rs[static_cast<size_t>(storeIndex(i))].values.at(col);
        if (v == value || (!v.isNull() && v.toString() == value.toString()))
            return moveTo(i);
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Values

QVariant RecordSet::valueAt(int row, int column) const
{
    if (column < 0 || column >= m_fields.size() || row < 0 || row >= count())
        return {};
    // The compute function reads the row under the cursor, so the cursor is moved to the requested
    // row for the call and then restored.
    if (m_fields[column].calculated) {
        auto* self = const_cast<RecordSet*>(this);
        const int saved = self->m_cur;
        self->m_cur = row; // calculated fields read the row under the cursor
        const QVariant v = m_calculated.value(m_fields[column].name.toUpper())(*this);
        self->m_cur = saved;
        return v;
    }
    return rowsConst()[static_cast<size_t>(storeIndex(row))].values.at(column);
}

QVariant RecordSet::value(const QString& field) const
{
    const int col = fieldIndex(field);
    // Without a current row, the result is null.
    if (col < 0 || m_cur < 0)
        return {};
    if (m_fields[col].calculated)
        return m_calculated.value(m_fields[col].name.toUpper())(*this);
    return currentRowConst()->values.at(col);
}

QVariant RecordSet::oldValue(const QString& field) const
{
    const int col = fieldIndex(field);
    const Row* r = currentRowConst();
    // Rows without an original copy give null.
    if (col < 0 || !r || r->original.isEmpty())
        return {};
    return r->original.at(col);
}

RowState RecordSet::rowState() const
{
    const Row* r = currentRowConst();
    // With no current row, the state is Unchanged.
    return r ? r->state : RowState::Unchanged;
}

bool RecordSet::setValue(const QString& field, const QVariant& value)
{
    const int col = fieldIndex(field);
    Row* r = currentRow();
    // Values are set only while editing or inserting, and never on calculated fields.
    if (col < 0 || !r || !isEditing() || m_fields[col].calculated)
        return false;
    QVariant v = value;
    // Empty text is stored as null, as an edit control leaves it.
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
        v = QVariant();
    // The validator sees the normalised value (null for empty text); returning false leaves the
    // row as it was.
    const auto validator = m_validators.constFind(field.toUpper());
    if (validator != m_validators.constEnd() && !(*validator)(*this, v))
        return false;
    // The value is unchanged only if it compares equal and has the same null-ness; then nothing is
    // emitted.
    if (r->values[col] == v && r->values[col].isNull() == v.isNull())
        return true;
    r->values[col] = v;
    // valueChanged fires after the value is stored, followed by the field's change handler.
    Q_EMIT valueChanged(m_cur, col);
    const auto changed = m_changed.constFind(field.toUpper());
    if (changed != m_changed.constEnd())
        (*changed)(*this);
    return true;
}

// ---------------------------------------------------------------------------------------
// Editing

Status RecordSet::append()
{
    if (!isActive())
        return makeError(QStringLiteral("O conjunto de dados não está aberto."));
    // A detail row needs a master row to copy its link fields from.
    if (m_master && !m_master->currentRowConst())
        return makeError(QStringLiteral("Não há registro principal selecionado."));
    // A pending edit is posted first; if that post fails, nothing is appended.
    if (isEditing()) {
        Status st = post();
        if (!st)
            return st;
    }
    if (!m_store)
        m_store = std::make_shared<RowStore>();
    Row row;
    row.values.resize(m_fields.size());
    row.state = RowState::Inserted;
    row.details.resize(m_nested.size());
    // Every detail slot of the new row starts empty and loaded, so bindDetails does not query the
    // database for it.
    for (auto& d : row.details) {
        d = std::make_shared<RowStore>();
        d->loaded = true;
    }
    // Link fields are copied by name from the master's current row, only where both sets have the
    // field.
    if (m_master) {
        for (const QString& l : m_linkFields) {
            const int mi = m_master->fieldIndex(l);
            const int di = fieldIndex(l);
            if (mi >= 0 && di >= 0)
                row.values[di] = m_master->currentRowConst()->values.at(mi);
        }
    }
    m_store->rows.push_back(std::move(row));
    // The new row goes at the end of the view, bypassing the filter and order until the view is
    // rebuilt.
    if (m_hasView)
        m_view.push_back(static_cast<int>(m_store->rows.size()) - 1);
    m_cur = count() - 1;
    m_editBackup.clear();
    m_state = State::Insert;
    // Keys drawn when the row is created; without its key the row is not added.
    if (m_db && !m_provider.keyFields.isEmpty()) {
        const QString key = m_provider.keyFields.first();
        Status drawn;
        if (m_provider.keyScheme == KeyScheme::GeneratorAtCreation) {
            // GeneratorAtCreation writes the generator's next value into the first key field. For
            // NextByMaximum, Keys::nextByMaximum receives the set itself, and only its error is
            // used here.
            auto v = Keys::generatorValue(*m_db, m_provider.generator, true);
            if (v)
                currentRow()->values[fieldIndex(key)] = v.value();
            else
                drawn = v.error();
        } else if (m_provider.keyScheme == KeyScheme::NextByMaximum) {
            auto v = Keys::nextByMaximum(*m_db, *this, m_provider.table, key, m_provider.generator);
            if (!v)
                drawn = v.error();
        }
        // If a key cannot be drawn, cancel removes the half-made row and the error goes through
        // noteError.
        if (!drawn) {
            cancel();
            return m_db->noteError(drawn.error());
        }
    }
    // onNewRecord runs after the key is drawn and before any signal.
    if (onNewRecord)
        onNewRecord(*this);
    Q_EMIT dataReset();
    Q_EMIT stateChanged();
    scrolled();
    return {};
}

Status RecordSet::edit()
{
    if (isEditing())
        return {};
    Row* r = currentRow();
    if (!r)
        return makeError(QStringLiteral("Não há registro para editar."));
    // The values are saved for cancel and remove to restore.
    m_editBackup = r->values;
    setState(State::Edit);
    return {};
}

Status RecordSet::post()
{
    if (!isEditing())
        return {};
    Row* r = currentRow();
    if (!r) {
        setState(State::Browse);
        return {};
    }
    // beforePost may change the rows, so the current-row pointer is fetched again afterwards.
    if (beforePost) {
        Status st = beforePost(*this);
        if (!st)
            return st;
        r = currentRow();
    }
    for (int i = 0; i < m_fields.size(); ++i) {
        const FieldDef& f = m_fields[i];
        // Required fields must be non-null, except a key field whose scheme is not None, since the
        // generator or trigger fills it. Example: ID required with ProvisionalGenerator and null
        // passes; with None it fails.
        if (f.required && !f.calculated && r->values[i].isNull() &&
            !(m_provider.keyFields.contains(f.name, Qt::CaseInsensitive) && m_provider.keyScheme != KeyScheme::None))
            return makeError(
                QStringLiteral("O campo %1 tem que ser informado.").arg(f.label.isEmpty() ? f.name : f.label));
    }
    // Text the database cannot hold is refused here, naming the field, before any statement runs.
    for (int i = 0; i < m_fields.size(); ++i) {
        const QVariant& v = r->values[i];
        if (v.typeId() != QMetaType::QString || v.isNull())
            continue;
        const FieldDef& f = m_fields[i];
        const Status st = TextCheck::checkWin1252(v.toString(), f.label.isEmpty() ? f.name : f.label);
        if (!st)
            return st;
    }
    // Only a top-level set applies on post; details post into memory and are written with their
    // root.
    if (!m_master && hasProvider() && m_provider.applyOnPost != ApplyOnPost::Off)
        return postAndApply();
    // An edited row becomes Modified only if its values differ from the original; an edit undone
    // by hand stays Unchanged, and Inserted rows keep their state.
    if (m_state == State::Edit && r->state == RowState::Unchanged && r->values != r->original)
        r->state = RowState::Modified;
    m_editBackup.clear();
    setState(State::Browse);
    if (afterPost)
        afterPost(*this);
    return {};
}

Status RecordSet::postAndApply()
{
    // The detail rows being edited go with their master row.
    for (RecordSet* n : m_nested)
        if (n->isEditing())
            if (Status st = n->post(); !st)
                return st;
    Row* r = currentRow();
    // The row's state is saved so a refused write can restore it.
    const RowState before = r->state;
    if (m_state == State::Edit && r->state == RowState::Unchanged && r->values != r->original)
        r->state = RowState::Modified;
    const Status st = RecordSetWriter(*this).apply();
    if (st) {
        m_editBackup.clear();
        setState(State::Browse);
        if (afterPost)
            afterPost(*this);
        return {};
    }
    // With DiscardOnRefusal, a refusal other than a lost connection reverts every pending change.
    // Otherwise the row stays in edit with its earlier state.
    if (m_provider.applyOnPost == ApplyOnPost::DiscardOnRefusal && !DatabaseError::isConnectionLost(st.error())) {
        cancelUpdates();
        return st;
    }
    // Still being edited, as typed: the row's state is settled by the next post.
    if (Row* now = currentRow())
        now->state = before;
    return st;
}

void RecordSet::cancel()
{
    if (!isEditing())
        return;
    Row* r = currentRow();
    if (m_state == State::Insert && r) {
        // Cancelling an insert removes the row and clamps the cursor, which becomes -1 when no
        // rows remain.
        m_store->rows.erase(m_store->rows.begin() + storeIndex(m_cur));
        rebuildView();
        if (m_cur >= count())
            m_cur = count() - 1;
    } else if (r && !m_editBackup.isEmpty()) {
        // Cancelling an edit restores the values saved by edit.
        r->values = m_editBackup;
    }
    m_editBackup.clear();
    setState(State::Browse);
    Q_EMIT dataReset();
    scrolled();
}

Status RecordSet::remove()
{
    // Removing a row still being inserted just cancels it.
    if (m_state == State::Insert) {
        cancel();
        return {};
    }
    Row* r = currentRow();
    if (!r)
        return makeError(QStringLiteral("Não há registro para apagar."));
    // A pending edit is undone before deleting, so the deleted copy carries the values last read
    // or posted.
    if (m_state == State::Edit) {
        r->values = m_editBackup;
        m_editBackup.clear();
        setState(State::Browse);
    }
    // Details not yet read are loaded now so the writer can delete them with the row. A load
    // failure aborts with the row untouched.
    if (r->state != RowState::Inserted) {
        // Details not read yet are read now, so that their deletion is applied with the row.
        if (r->details.size() < m_nested.size())
            r->details.resize(m_nested.size());
        for (RecordSet* n : m_nested) {
            auto& slot = r->details[n->m_nestedIndex];
            if (!slot)
                slot = std::make_shared<RowStore>();
            if (!slot->loaded && n->hasProvider()) {
                const Status st = n->loadDetails(*slot);
                if (!st)
                    return st;
            }
        }
    }
    // A row from the database is moved into deleted for the writer to remove; a row never written
    // simply disappears.
    Row removed = std::move(*r);
    m_store->rows.erase(m_store->rows.begin() + storeIndex(m_cur));
    rebuildView();
    if (removed.state != RowState::Inserted) {
        removed.state = RowState::Deleted;
        m_store->deleted.push_back(std::move(removed));
    }
    if (m_cur >= count())
        m_cur = count() - 1;
    Q_EMIT dataReset();
    scrolled();
    return {};
}

// ---------------------------------------------------------------------------------------
// Changes

bool RecordSet::hasChanges() const
{
    // An edit in progress, at this level or in a direct detail, counts as a change.
    if (isEditing())
        return true;
    for (RecordSet* n : m_nested)
        if (n->isEditing())
            return true;
    return m_store && RowStore::hasChanges(*m_store);
}

void RecordSet::resetCounters()
{
    m_provisionalCounter = 0;
    for (RecordSet* n : m_nested)
        n->resetCounters();
}

void RecordSet::reloadView(int cursor)
{
    rebuildView();
    m_cur = cursor;
    Q_EMIT dataReset();
    scrolled();
}

Status RecordSet::applyUpdates()
{
    // Updates are always applied from the root.
    if (m_master)
        return m_master->applyUpdates();
    if (!hasProvider())
        return makeError(QStringLiteral("Conjunto de dados sem origem no banco de dados."));
    // Details post before the root. With apply on post, the root's post already writes, and the
    // writer then runs on whatever remains pending.
    for (RecordSet* n : m_nested)
        if (n->isEditing()) {
            Status st = n->post();
            if (!st)
                return st;
        }
    if (isEditing()) {
        // A set that applies on post has applied (or kept or discarded its rows) here.
        Status st = post();
        if (!st)
            return st;
    }
    return RecordSetWriter(*this).apply();
}

void RecordSet::cancelUpdates()
{
    if (m_master) {
        m_master->cancelUpdates();
        return;
    }
    for (RecordSet* n : m_nested)
        if (n->isEditing())
            n->cancel();
    if (isEditing())
        cancel();
    if (!m_store)
        return;
    // RowStore::revert undoes the pending changes; provisional counters restart and the cursor is
    // clamped. Example: cursor 6 with 4 rows left becomes 3.
    RowStore::revert(*m_store);
    resetCounters();
    rebuildView();
    m_cur = count() == 0 ? -1 : std::min(std::max(m_cur, 0), count() - 1);
    Q_EMIT dataReset();
    scrolled();
}

Status RecordSet::applyOrDiscard()
{
    Status st = applyUpdates();
    // What a lost connection could not send is kept for the reconnection.
    if (!st && !DatabaseError::isConnectionLost(st.error()))
        cancelUpdates();
    return st;
}

QJsonObject RecordSet::changePacket() const
{
    // When publishTable is false, the packet carries an empty table name.
    const QString table = m_provider.publishTable ? m_provider.table : QString();
    if (!m_store)
        return ChangePacket::build(table, m_fields, RowStore{});
    return ChangePacket::build(table, m_fields, *m_store);
}

// ---------------------------------------------------------------------------------------
// Local file

Status RecordSet::saveToFile(const QString& path) const
{
    // Writes the store's rows in store order, not the view's.
    return RecordSetFile::write(path, m_fields, rowsConst());
}

Status RecordSet::loadFromFile(const QString& path)
{
    // The nested count is passed so that each loaded row gets its detail slots.
    auto contents = RecordSetFile::read(path, static_cast<int>(m_nested.size()));
    if (!contents)
        return contents.error();
    QList<FieldDef>& defs = contents.value().fields;
    // Labels already given are kept by field name.
    for (FieldDef& d : defs) {
        const int old = fieldIndex(d.name);
        if (old >= 0)
            d.label = m_fields[old].label;
    }
    // Closing comes before setFields so no bound store sees the new definitions.
    close();
    setFields(defs);
    std::shared_ptr<RowStore> store = std::move(contents.value().store);
    // setFields appends the calculated fields, so rows are widened and original is set to the
    // widened values.
    if (m_fields.size() > defs.size()) // room for the calculated fields
        for (Row& row : store->rows) {
            row.values.resize(m_fields.size());
            row.original = row.values;
        }
    // Clearing the described select and forms forces fields to be described again at the next
    // open.
    m_describedSql.clear();
    m_forms.clear();
    m_state = State::Browse;
    setStore(std::move(store));
    Q_EMIT stateChanged();
    return {};
}

} // namespace quelvo
