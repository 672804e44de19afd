#include "data/RecordSet.h"

#include "core/TextCheck.h"
#include "data/Database.h"
#include "data/Keys.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QCollator>
#include <QFile>
#include <QJsonArray>
#include <QLocale>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace quelvo {

// ---------------------------------------------------------------------------------------
// ApplyRow

QVariant ApplyRow::value(const QString& field) const
{
    for (int i = 0; i < fields->size(); ++i)
        if (fields->at(i).name.compare(field, Qt::CaseInsensitive) == 0)
            return values->at(i);
    return {};
}

void ApplyRow::setValue(const QString& field, const QVariant& v)
{
    for (int i = 0; i < fields->size(); ++i)
        if (fields->at(i).name.compare(field, Qt::CaseInsensitive) == 0)
            (*values)[i] = v;
}

QVariant RowValues::value(const QString& field) const
{
    for (int i = 0; i < fields->size(); ++i)
        if (fields->at(i).name.compare(field, Qt::CaseInsensitive) == 0)
            return values->value(i);
    return {};
}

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
    m_params.insert(name.toUpper(), value);
}

RecordSet* RecordSet::addNested(const QString& name, Provider provider, const QStringList& linkFields)
{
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
    for (RecordSet* n : m_nested)
        if (n->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return nullptr;
}

void RecordSet::addCalculatedField(const FieldDef& def, std::function<QVariant(const RecordSet&)> compute)
{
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
    m_validators.insert(field.toUpper(), std::move(validate));
}

void RecordSet::setFieldChanged(const QString& field, std::function<void(RecordSet&)> changed)
{
    m_changed.insert(field.toUpper(), std::move(changed));
}

void RecordSet::setFields(const QList<FieldDef>& fields)
{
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

int RecordSet::fieldIndex(const QString& name) const
{
    return m_fieldIndex.value(name.toUpper(), -1);
}

// ---------------------------------------------------------------------------------------
// Store access

const std::vector<Row>& RecordSet::rowsConst() const
{
    static const std::vector<Row> none;
    return m_store ? m_store->rows : none;
}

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
    m_hasView = m_store && (m_filter || !m_orderFields.isEmpty());
    if (!m_hasView)
        return;
    const auto& rs = m_store->rows;
    m_view.reserve(rs.size());
    for (int i = 0; i < static_cast<int>(rs.size()); ++i) {
        if (m_filter && rs[static_cast<size_t>(i)].state != RowState::Inserted) {
            const RowValues rv{&m_fields, &rs[static_cast<size_t>(i)].values};
            if (!m_filter(rv))
                continue;
        }
        m_view.push_back(i);
    }
    if (m_orderFields.isEmpty())
        return;
    QList<int> cols;
    for (const QString& f : m_orderFields)
        cols << fieldIndex(f);
    const QCollator collator(QLocale(QLocale::Portuguese, QLocale::Brazil));
    std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
        for (int k = 0; k < cols.size(); ++k) {
            if (cols[k] < 0)
                continue;
            const QVariant& va = rs[static_cast<size_t>(a)].values.at(cols[k]);
            const QVariant& vb = rs[static_cast<size_t>(b)].values.at(cols[k]);
            int c = 0;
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
    const Row* keep = currentRowConst();
    m_filter = std::move(accept);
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

void RecordSet::setOrder(const QStringList& fields, const QList<bool>& descending)
{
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
    auto* clone = new RecordSet(m_db, m_provider, parent);
    clone->setFields(m_fields);
    clone->m_calculated = m_calculated;
    clone->m_state = isActive() ? State::Browse : State::Inactive;
    clone->setStore(m_store);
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
    if (m_state == s)
        return;
    m_state = s;
    Q_EMIT stateChanged();
}

void RecordSet::setStore(std::shared_ptr<RowStore> store)
{
    m_store = std::move(store);
    rebuildView();
    m_cur = count() > 0 ? 0 : -1;
    Q_EMIT dataReset();
    scrolled();
}

// ---------------------------------------------------------------------------------------
// Opening

QVariant RecordSet::readValue(const QSqlQuery& query, int column) const
{
    QVariant v = query.value(column);
    const FieldDef& f = m_fields.at(column);
    if (f.textBlob && !v.isNull())
        return QString::fromUtf8(v.toByteArray());
    if (f.fixedChar && !v.isNull()) {
        // The driver returns CHAR(n) padded to the byte length of the connection character set.
        QString text = v.toString();
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
            --end;
        text.truncate(end);
        return text;
    }
    return v;
}

void RecordSet::readFields(QSqlQuery& query)
{
    const QSqlRecord rec = query.record();
    TableInfo table;
    if (!m_provider.table.isEmpty()) {
        auto info = m_db->tableInfo(m_provider.table);
        if (info)
            table = info.value();
    }
    QList<FieldDef> defs;
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        FieldDef d;
        d.name = f.name().toUpper();
        d.type = static_cast<QMetaType::Type>(f.metaType().id());
        d.size = f.length() > 0 ? static_cast<int>(f.length()) : 0;
        d.required = f.requiredStatus() == QSqlField::Required;
        if (const ColumnInfo* c = table.column(d.name)) {
            d.required = c->notNull;
            if (c->isTextBlob()) {
                d.textBlob = true;
                d.type = QMetaType::QString;
            }
            if (c->isText())
                d.size = c->length;
            d.fixedChar = c->fieldType == 14;
        }
        defs << d;
    }
    // Keep labels given before the first open.
    for (FieldDef& d : defs) {
        const int old = fieldIndex(d.name);
        if (old >= 0)
            d.label = m_fields[old].label;
    }
    setFields(defs);
}

Status RecordSet::open()
{
    if (!hasProvider())
        return makeError(QStringLiteral("Conjunto de dados sem origem no banco de dados."));
    if (m_master)
        return m_master->isActive() ? Status{} : m_master->open();
    close();
    QVariantMap params;
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        params.insert(it.key(), it.value());
    auto q = m_db->exec(m_provider.selectSql, params);
    if (!q)
        return q.error();
    QSqlQuery& query = q.value();
    readFields(query);
    auto store = std::make_shared<RowStore>();
    store->loaded = true;
    const int stored = static_cast<int>(query.record().count());
    while (query.next()) {
        Row row;
        row.values.resize(m_fields.size());
        for (int i = 0; i < stored; ++i)
            row.values[i] = readValue(query, i);
        row.original = row.values;
        row.details.resize(m_nested.size());
        store->rows.push_back(std::move(row));
    }
    // Detail field definitions, read once: an empty select with null links.
    for (RecordSet* n : m_nested) {
        n->m_state = State::Browse;
        if (std::any_of(n->m_fields.cbegin(), n->m_fields.cend(), [](const FieldDef& f) { return !f.calculated; }))
            continue;
        QVariantMap none;
        for (const QString& l : n->m_linkFields)
            none.insert(l.toUpper(), QVariant());
        auto dq = m_db->exec(n->m_provider.selectSql, none);
        if (!dq)
            return dq.error();
        n->readFields(dq.value());
        n->m_state = State::Browse;
    }
    m_state = State::Browse;
    setStore(std::move(store));
    Q_EMIT stateChanged();
    return {};
}

void RecordSet::close()
{
    for (RecordSet* n : m_nested)
        n->close();
    m_store.reset();
    m_cur = -1;
    m_editBackup.clear();
    if (m_master == nullptr)
        m_provisionalCounter = 0;
    const bool wasActive = m_state != State::Inactive;
    m_state = State::Inactive;
    if (wasActive) {
        Q_EMIT dataReset();
        Q_EMIT stateChanged();
    }
}

Status RecordSet::refresh()
{
    if (m_master)
        return m_master->refresh();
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
    m_store = std::make_shared<RowStore>();
    m_store->loaded = true;
    m_cur = -1;
    m_state = State::Browse;
    Q_EMIT dataReset();
    Q_EMIT stateChanged();
}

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
    const Row* masterRow = m_master->currentRowConst();
    QVariantMap params;
    for (const QString& l : m_linkFields)
        params.insert(l.toUpper(), masterRow ? masterRow->values.value(m_master->fieldIndex(l)) : QVariant());
    auto q = m_db->exec(m_provider.selectSql, params);
    if (!q)
        return q.error();
    QSqlQuery& query = q.value();
    if (m_fields.isEmpty())
        readFields(query);
    const int stored = static_cast<int>(query.record().count());
    while (query.next()) {
        Row row;
        row.values.resize(m_fields.size());
        for (int i = 0; i < stored; ++i)
            row.values[i] = readValue(query, i);
        row.original = row.values;
        row.details.resize(m_nested.size());
        store.rows.push_back(std::move(row));
    }
    store.loaded = true;
    return {};
}

void RecordSet::bindDetails()
{
    Row* row = currentRow();
    for (RecordSet* n : m_nested) {
        if (!row) {
            n->setStore(nullptr);
            continue;
        }
        if (row->details.size() < m_nested.size())
            row->details.resize(m_nested.size());
        auto& slot = row->details[n->m_nestedIndex];
        if (!slot) {
            slot = std::make_shared<RowStore>();
            if (row->state == RowState::Inserted)
                slot->loaded = true;
        }
        if (!slot->loaded && n->hasProvider()) {
            const Status st = n->loadDetails(*slot);
            if (!st)
                n->m_lastError = st.error();
        }
        n->m_state = isActive() ? State::Browse : State::Inactive;
        n->setStore(slot);
    }
}

void RecordSet::scrolled()
{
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
    if (isEditing() && row != m_cur) {
        if (!post())
            return false;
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
    if (col < 0 || !r || r->original.isEmpty())
        return {};
    return r->original.at(col);
}

RowState RecordSet::rowState() const
{
    const Row* r = currentRowConst();
    return r ? r->state : RowState::Unchanged;
}

bool RecordSet::setValue(const QString& field, const QVariant& value)
{
    const int col = fieldIndex(field);
    Row* r = currentRow();
    if (col < 0 || !r || !isEditing() || m_fields[col].calculated)
        return false;
    QVariant v = value;
    // Empty text is stored as null, as an edit control leaves it.
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
        v = QVariant();
    const auto validator = m_validators.constFind(field.toUpper());
    if (validator != m_validators.constEnd() && !(*validator)(*this, v))
        return false;
    if (r->values[col] == v && r->values[col].isNull() == v.isNull())
        return true;
    r->values[col] = v;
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
    if (m_master && !m_master->currentRowConst())
        return makeError(QStringLiteral("Não há registro principal selecionado."));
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
    for (auto& d : row.details) {
        d = std::make_shared<RowStore>();
        d->loaded = true;
    }
    if (m_master) {
        for (const QString& l : m_linkFields) {
            const int mi = m_master->fieldIndex(l);
            const int di = fieldIndex(l);
            if (mi >= 0 && di >= 0)
                row.values[di] = m_master->currentRowConst()->values.at(mi);
        }
    }
    m_store->rows.push_back(std::move(row));
    if (m_hasView)
        m_view.push_back(static_cast<int>(m_store->rows.size()) - 1);
    m_cur = count() - 1;
    m_editBackup.clear();
    m_state = State::Insert;
    // Keys drawn when the row is created.
    if (m_db && !m_provider.keyFields.isEmpty()) {
        const QString key = m_provider.keyFields.first();
        if (m_provider.keyScheme == KeyScheme::GeneratorAtCreation) {
            auto v = Keys::generatorValue(*m_db, m_provider.generator, true);
            if (v)
                currentRow()->values[fieldIndex(key)] = v.value();
        } else if (m_provider.keyScheme == KeyScheme::NextByMaximum) {
            auto drawn = Keys::nextByMaximum(*m_db, *this, m_provider.table, key, m_provider.generator);
            if (!drawn)
                m_lastError = drawn.error();
        }
    }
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
    if (beforePost) {
        Status st = beforePost(*this);
        if (!st)
            return st;
        r = currentRow();
    }
    for (int i = 0; i < m_fields.size(); ++i) {
        const FieldDef& f = m_fields[i];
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
    if (m_state == State::Edit && r->state == RowState::Unchanged && r->values != r->original)
        r->state = RowState::Modified;
    m_editBackup.clear();
    setState(State::Browse);
    if (afterPost)
        afterPost(*this);
    return {};
}

void RecordSet::cancel()
{
    if (!isEditing())
        return;
    Row* r = currentRow();
    if (m_state == State::Insert && r) {
        m_store->rows.erase(m_store->rows.begin() + storeIndex(m_cur));
        rebuildView();
        if (m_cur >= count())
            m_cur = count() - 1;
    } else if (r && !m_editBackup.isEmpty()) {
        r->values = m_editBackup;
    }
    m_editBackup.clear();
    setState(State::Browse);
    Q_EMIT dataReset();
    scrolled();
}

Status RecordSet::remove()
{
    if (m_state == State::Insert) {
        cancel();
        return {};
    }
    Row* r = currentRow();
    if (!r)
        return makeError(QStringLiteral("Não há registro para apagar."));
    if (m_state == State::Edit) {
        r->values = m_editBackup;
        m_editBackup.clear();
        setState(State::Browse);
    }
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

bool RecordSet::storeHasChanges(const RowStore& store)
{
    if (!store.deleted.empty())
        return true;
    for (const Row& r : store.rows) {
        if (r.state != RowState::Unchanged)
            return true;
        for (const auto& d : r.details)
            if (d && storeHasChanges(*d))
                return true;
    }
    return false;
}

bool RecordSet::hasChanges() const
{
    if (isEditing())
        return true;
    for (RecordSet* n : m_nested)
        if (n->isEditing())
            return true;
    return m_store && storeHasChanges(*m_store);
}

std::shared_ptr<RowStore> RecordSet::cloneStore(const RowStore& store)
{
    auto copy = std::make_shared<RowStore>();
    copy->loaded = store.loaded;
    auto cloneRow = [](const Row& r) {
        Row c;
        c.values = r.values;
        c.original = r.original;
        c.state = r.state;
        c.details.resize(r.details.size());
        for (int i = 0; i < r.details.size(); ++i)
            if (r.details[i])
                c.details[i] = cloneStore(*r.details[i]);
        return c;
    };
    for (const Row& r : store.rows)
        copy->rows.push_back(cloneRow(r));
    for (const Row& r : store.deleted)
        copy->deleted.push_back(cloneRow(r));
    return copy;
}

void RecordSet::acceptStore(RowStore& store)
{
    store.deleted.clear();
    for (Row& r : store.rows) {
        r.state = RowState::Unchanged;
        r.original = r.values;
        for (auto& d : r.details)
            if (d)
                acceptStore(*d);
    }
}

// Back to the rows as last read or written: inserted rows go, removed rows come back,
// values return to their originals, at every level.
void RecordSet::revertStore(RowStore& store)
{
    std::vector<Row> back;
    for (Row& r : store.deleted)
        back.push_back(std::move(r));
    for (Row& r : store.rows)
        if (r.state != RowState::Inserted)
            back.push_back(std::move(r));
    store.deleted.clear();
    store.rows = std::move(back);
    for (Row& r : store.rows) {
        r.values = r.original;
        r.state = RowState::Unchanged;
        for (auto& d : r.details)
            if (d)
                revertStore(*d);
    }
}

void RecordSet::resetCounters()
{
    m_provisionalCounter = 0;
    for (RecordSet* n : m_nested)
        n->resetCounters();
}

QStringList RecordSet::writableFields() const
{
    QStringList out;
    auto info = m_db->tableInfo(m_provider.table);
    if (!info)
        return out;
    for (const FieldDef& f : m_fields) {
        if (f.calculated || m_provider.readOnlyFields.contains(f.name, Qt::CaseInsensitive))
            continue;
        if (info.value().column(f.name))
            out << f.name;
    }
    return out;
}

Status RecordSet::assignKeysForInsert(Row& row)
{
    if (m_provider.keyFields.isEmpty())
        return {};
    const int k = fieldIndex(m_provider.keyFields.first());
    if (k < 0)
        return {};
    const QVariant current = row.values[k];
    const bool provisional = current.isNull() || current.toLongLong() < 0;
    if (!provisional)
        return {};
    switch (m_provider.keyScheme) {
    case KeyScheme::ProvisionalGenerator:
    case KeyScheme::GeneratorAtCreation:
    case KeyScheme::NextByMaximum: {
        auto v = Keys::generatorValue(*m_db, m_provider.generator, true);
        if (!v)
            return v.error();
        row.values[k] = v.value();
        break;
    }
    case KeyScheme::Trigger:
    case KeyScheme::None:
        break;
    }
    return {};
}

Status RecordSet::writeRow(Row& row, bool& wrote)
{
    wrote = false;
    if (row.state != RowState::Inserted && row.state != RowState::Modified)
        return {};
    if (row.state == RowState::Inserted) {
        Status st = assignKeysForInsert(row);
        if (!st)
            return st;
    }
    RecordSet* top = root();
    if (top->beforeUpdateRecord) {
        ApplyRow ar{m_provider.table, row.state, &m_fields, &row.values};
        Status st = top->beforeUpdateRecord(*this, ar);
        if (!st)
            return st;
    }
    const QStringList writable = writableFields();
    if (row.state == RowState::Inserted) {
        QStringList cols;
        QStringList marks;
        QVariantList values;
        for (const QString& f : writable) {
            const QVariant& v = row.values[fieldIndex(f)];
            if (v.isNull())
                continue;
            cols << f;
            marks << QStringLiteral("?");
            values << v;
        }
        QStringList returning;
        auto info = m_db->tableInfo(m_provider.table);
        for (const QString& f : writable) {
            const ColumnInfo* c = info ? info.value().column(f) : nullptr;
            if (c && !c->isBlob())
                returning << f;
        }
        QString sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_provider.table)
                                     : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(m_provider.table, cols.join(QStringLiteral(", ")),
                                                marks.join(QStringLiteral(", ")));
        if (!returning.isEmpty())
            sql += QStringLiteral(" RETURNING ") + returning.join(QStringLiteral(", "));
        auto q = m_db->exec(sql, values);
        if (!q)
            return q.error();
        if (!returning.isEmpty() && q.value().next()) {
            for (int i = 0; i < returning.size(); ++i) {
                const int col = fieldIndex(returning[i]);
                QVariant v = q.value().value(i);
                row.values[col] = v;
            }
        }
    } else {
        QStringList sets;
        QVariantList values;
        for (const QString& f : writable) {
            const int col = fieldIndex(f);
            const QVariant& now = row.values[col];
            const QVariant& before = row.original.value(col);
            if (now == before && now.isNull() == before.isNull())
                continue;
            if (now.isNull()) {
                sets << f + QStringLiteral(" = NULL");
            } else {
                sets << f + QStringLiteral(" = ?");
                values << now;
            }
        }
        if (sets.isEmpty())
            return {};
        QStringList where;
        for (const QString& k : m_provider.keyFields) {
            where << k + QStringLiteral(" = ?");
            values << row.original.value(fieldIndex(k));
        }
        if (where.isEmpty())
            return makeError(QStringLiteral("A tabela %1 não tem chave definida para gravação.").arg(m_provider.table));
        const QString sql =
            QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                .arg(m_provider.table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
        auto q = m_db->exec(sql, values);
        if (!q)
            return q.error();
        if (q.value().numRowsAffected() == 0)
            return makeError(QStringLiteral("O registro foi apagado ou alterado em outra estação. "
                                            "Abra-o novamente para continuar."));
    }
    wrote = true;
    return {};
}

Status RecordSet::deleteRow(const Row& row)
{
    // Details first: the rows of each nested table that belong to this row.
    for (RecordSet* n : m_nested) {
        const auto& slot = row.details.value(n->m_nestedIndex);
        if (!slot)
            continue;
        for (const Row& d : slot->rows)
            if (d.state != RowState::Inserted) {
                Status st = n->deleteRow(d);
                if (!st)
                    return st;
            }
        for (const Row& d : slot->deleted) {
            Status st = n->deleteRow(d);
            if (!st)
                return st;
        }
    }
    QStringList where;
    QVariantList values;
    for (const QString& k : m_provider.keyFields) {
        where << k + QStringLiteral(" = ?");
        values << row.original.value(fieldIndex(k));
    }
    if (where.isEmpty())
        return makeError(QStringLiteral("A tabela %1 não tem chave definida para gravação.").arg(m_provider.table));
    auto q = m_db->exec(
        QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_provider.table, where.join(QStringLiteral(" AND "))), values);
    if (!q)
        return q.error();
    return {};
}

Status RecordSet::applyLevel(RowStore& store, QList<PendingLog>& logs)
{
    int written = 0;
    for (const Row& r : store.deleted) {
        Status st = deleteRow(r);
        if (!st)
            return st;
        ++written;
    }
    for (Row& r : store.rows) {
        const QVector<QVariant> before = r.values;
        bool wrote = false;
        Status st = writeRow(r, wrote);
        if (!st)
            return st;
        if (wrote)
            ++written;
        // Detail rows follow their master's key (a provisional key replaced above).
        for (RecordSet* n : m_nested) {
            auto slot = r.details.value(n->m_nestedIndex);
            if (!slot)
                continue;
            for (const QString& l : n->m_linkFields) {
                const int mi = fieldIndex(l);
                const int di = n->fieldIndex(l);
                if (mi < 0 || di < 0 || before[mi] == r.values[mi])
                    continue;
                for (Row& d : slot->rows) {
                    if (d.values[di] == before[mi]) {
                        d.values[di] = r.values[mi];
                        if (d.state == RowState::Unchanged)
                            d.state = RowState::Modified;
                    }
                }
            }
            Status ds = n->applyLevel(*slot, logs);
            if (!ds)
                return ds;
        }
    }
    if (written > 0) {
        const QJsonObject packet = packetFor(store);
        for (int i = 0; i < written; ++i)
            logs << PendingLog{m_provider.publishTable ? m_provider.table : QString(), packet};
    }
    return {};
}

Status RecordSet::applyUpdates()
{
    if (m_master)
        return m_master->applyUpdates();
    if (!hasProvider())
        return makeError(QStringLiteral("Conjunto de dados sem origem no banco de dados."));
    for (RecordSet* n : m_nested)
        if (n->isEditing()) {
            Status st = n->post();
            if (!st)
                return st;
        }
    if (isEditing()) {
        Status st = post();
        if (!st)
            return st;
    }
    if (!m_store || !storeHasChanges(*m_store)) {
        resetCounters();
        return {};
    }
    const auto snapshot = cloneStore(*m_store);
    const int cursor = m_cur;
    QList<PendingLog> logs;
    Status st = m_db->beginTransaction();
    if (st) {
        st = applyLevel(*m_store, logs);
        if (st)
            st = m_db->commit();
        else
            m_db->rollback();
    }
    if (!st) {
        *m_store = std::move(*snapshot);
        rebuildView();
        m_cur = cursor;
        Q_EMIT dataReset();
        scrolled();
        return st;
    }
    acceptStore(*m_store);
    resetCounters();
    if (m_hasView) {
        const int keep = storeIndex(m_cur);
        rebuildView();
        m_cur = count() > 0 ? 0 : -1;
        for (int i = 0; i < count(); ++i)
            if (storeIndex(i) == keep)
                m_cur = i;
    }
    Q_EMIT dataReset();
    scrolled();
    if (afterUpdateRecord)
        for (const PendingLog& log : logs)
            afterUpdateRecord(log.table, log.packet);
    return {};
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
    revertStore(*m_store);
    resetCounters();
    rebuildView();
    m_cur = count() == 0 ? -1 : std::min(std::max(m_cur, 0), count() - 1);
    Q_EMIT dataReset();
    scrolled();
}

Status RecordSet::applyOrDiscard()
{
    Status st = applyUpdates();
    if (!st)
        cancelUpdates();
    return st;
}

// ---------------------------------------------------------------------------------------
// Change packet

QJsonValue variantToJson(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QJsonValue::Null;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
        return QJsonValue(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QJsonValue(v.toDouble());
    case QMetaType::Bool:
        return QJsonValue(v.toBool());
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray().toBase64());
    default:
        return v.toString();
    }
}

QJsonObject RecordSet::packetFor(const RowStore& store) const
{
    QJsonObject packet;
    if (m_provider.publishTable)
        packet.insert(QStringLiteral("TABELA"), m_provider.table);
    QJsonArray fields;
    for (const FieldDef& f : m_fields)
        if (!f.calculated)
            fields << QJsonObject{{QStringLiteral("name"), f.name},
                                  {QStringLiteral("type"), QString::fromLatin1(QMetaType(f.type).name())}};
    packet.insert(QStringLiteral("fields"), fields);
    auto toObject = [this](const QVector<QVariant>& values) {
        QJsonObject o;
        for (int i = 0; i < m_fields.size() && i < values.size(); ++i)
            if (!m_fields[i].calculated)
                o.insert(m_fields[i].name, variantToJson(values[i]));
        return o;
    };
    QJsonArray rowsOut;
    for (const Row& r : store.deleted)
        rowsOut << QJsonObject{{QStringLiteral("state"), QStringLiteral("deleted")},
                               {QStringLiteral("original"), toObject(r.original)}};
    for (const Row& r : store.rows) {
        if (r.state == RowState::Inserted)
            rowsOut << QJsonObject{{QStringLiteral("state"), QStringLiteral("inserted")},
                                   {QStringLiteral("values"), toObject(r.values)}};
        else if (r.state == RowState::Modified)
            rowsOut << QJsonObject{{QStringLiteral("state"), QStringLiteral("modified")},
                                   {QStringLiteral("original"), toObject(r.original)},
                                   {QStringLiteral("values"), toObject(r.values)}};
    }
    packet.insert(QStringLiteral("rows"), rowsOut);
    return packet;
}

QJsonObject RecordSet::changePacket() const
{
    if (!m_store)
        return packetFor(RowStore{});
    return packetFor(*m_store);
}

// ---------------------------------------------------------------------------------------
// Local file: CBOR map {format, version, fields: [{name, type, size, required, textBlob}], rows: [[...]]}

namespace {
const QString kFormat = QStringLiteral("QuelvoRecordSet");

QCborValue toCbor(const QVariant& v, QMetaType::Type type)
{
    if (v.isNull() || !v.isValid())
        return QCborValue(QCborValue::Null);
    switch (type) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
        return QCborValue(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QCborValue(v.toDouble());
    case QMetaType::Bool:
        return QCborValue(v.toBool());
    case QMetaType::QByteArray:
        return QCborValue(v.toByteArray());
    default:
        return QCborValue(variantToJson(v).toString());
    }
}

QVariant fromCbor(const QCborValue& c, QMetaType::Type type)
{
    if (c.isNull() || c.isUndefined())
        return QVariant(QMetaType(type));
    switch (type) {
    case QMetaType::Int:
        return QVariant(static_cast<int>(c.toInteger()));
    case QMetaType::LongLong:
        return QVariant(static_cast<qlonglong>(c.toInteger()));
    case QMetaType::Short:
        return QVariant::fromValue(static_cast<short>(c.toInteger()));
    case QMetaType::UInt:
        return QVariant(static_cast<uint>(c.toInteger()));
    case QMetaType::Double:
    case QMetaType::Float:
        return QVariant(c.toDouble());
    case QMetaType::Bool:
        return QVariant(c.toBool());
    case QMetaType::QByteArray:
        return QVariant(c.toByteArray());
    case QMetaType::QDate:
        return QVariant(QDate::fromString(c.toString(), Qt::ISODate));
    case QMetaType::QTime:
        return QVariant(QTime::fromString(c.toString(), QStringLiteral("HH:mm:ss.zzz")));
    case QMetaType::QDateTime:
        return QVariant(QDateTime::fromString(c.toString(), Qt::ISODateWithMs));
    default:
        return QVariant(c.toString());
    }
}
} // namespace

Status RecordSet::saveToFile(const QString& path) const
{
    QCborArray fields;
    for (const FieldDef& f : m_fields) {
        if (f.calculated)
            continue;
        QCborMap m;
        m.insert(QStringLiteral("name"), f.name);
        m.insert(QStringLiteral("type"), QString::fromLatin1(QMetaType(f.type).name()));
        m.insert(QStringLiteral("size"), f.size);
        m.insert(QStringLiteral("required"), f.required);
        m.insert(QStringLiteral("textBlob"), f.textBlob);
        fields.append(m);
    }
    QCborArray rowsOut;
    for (const Row& r : rowsConst()) {
        QCborArray a;
        for (int i = 0; i < m_fields.size(); ++i)
            if (!m_fields[i].calculated)
                a.append(toCbor(r.values.value(i), m_fields[i].type));
        rowsOut.append(a);
    }
    QCborMap doc;
    doc.insert(QStringLiteral("format"), kFormat);
    doc.insert(QStringLiteral("version"), 1);
    doc.insert(QStringLiteral("fields"), fields);
    doc.insert(QStringLiteral("rows"), rowsOut);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return makeError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path), file.errorString());
    file.write(QCborValue(doc).toCbor());
    if (!file.commit())
        return makeError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path), file.errorString());
    return {};
}

Status RecordSet::loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(path), file.errorString());
    QCborParserError err;
    const QCborValue root = QCborValue::fromCbor(file.readAll(), &err);
    if (err.error != QCborError::NoError || root[QStringLiteral("format")].toString() != kFormat)
        return makeError(QStringLiteral("O arquivo %1 não é uma tabela válida.").arg(path));
    QList<FieldDef> defs;
    for (const QCborValue& f : root[QStringLiteral("fields")].toArray()) {
        FieldDef d;
        d.name = f[QStringLiteral("name")].toString();
        d.type =
            static_cast<QMetaType::Type>(QMetaType::fromName(f[QStringLiteral("type")].toString().toLatin1()).id());
        if (d.type == QMetaType::UnknownType)
            d.type = QMetaType::QString;
        d.size = static_cast<int>(f[QStringLiteral("size")].toInteger());
        d.required = f[QStringLiteral("required")].toBool();
        d.textBlob = f[QStringLiteral("textBlob")].toBool();
        const int old = fieldIndex(d.name);
        if (old >= 0)
            d.label = m_fields[old].label;
        defs << d;
    }
    close();
    setFields(defs);
    auto store = std::make_shared<RowStore>();
    store->loaded = true;
    const QCborArray rowsIn = root[QStringLiteral("rows")].toArray();
    store->rows.reserve(static_cast<size_t>(rowsIn.size()));
    for (const QCborValue& rv : rowsIn) {
        const QCborArray a = rv.toArray();
        Row row;
        row.values.resize(m_fields.size());
        for (int i = 0; i < defs.size(); ++i)
            row.values[i] = fromCbor(a.at(i), defs[i].type);
        row.original = row.values;
        row.details.resize(m_nested.size());
        store->rows.push_back(std::move(row));
    }
    m_state = State::Browse;
    setStore(std::move(store));
    Q_EMIT stateChanged();
    return {};
}

} // namespace quelvo
