/*
 * Reads screen captions, colours and adjustments from the workstation's local record set T_Screen
 * through an index from id to row. Changes are written to the database table first. The index
 * m_rowOf is rebuilt whenever the local set is reset; a value change only forwards changed. Writes
 * go through store, which edits or appends the row in a RecordSet over QVX20SCR, applies it,
 * rewrites the local file from it and reopens T_Screen. resetColours instead edits the local set
 * directly and saves it to the file.
 */
#include "reference/ScreenTable.h"

#include "core/AppContext.h"
#include "data/Database.h"
#include "data/PasswordHash.h"
#include "data/RecordSet.h"
#include "reference/ColorText.h"
#include "reference/LocalTables.h"

#include <QDir>

#include <algorithm>

namespace quelvo {

namespace {

const QString kScreenId = QStringLiteral("SCREENID");

} // namespace

ScreenTable::ScreenTable(LocalTables& tables) : m_tables(tables)
{
    RecordSet* local = localSet();
    // A reset can replace the rows, so the index is rebuilt before listeners are told.
    connect(local, &RecordSet::dataReset, this, [this] {
        rebuildIndex();
        Q_EMIT changed();
    });
    connect(local, &RecordSet::valueChanged, this, &ScreenTable::changed);
    rebuildIndex();
}

QList<int> ScreenTable::screenIds() const
{
    // Hash keys come in no set order; sorting gives ascending ids.
    QList<int> ids = m_rowOf.keys();
    std::sort(ids.begin(), ids.end());
    return ids;
}

RecordSet* ScreenTable::localSet() const
{
    return m_tables.T_Screen();
}

void ScreenTable::rebuildIndex()
{
    m_rowOf.clear();
    const RecordSet* local = localSet();
    // An inactive set or one without SCREENID leaves the index empty, so every read then reports
    // not customised.
    if (!local->isActive())
        return;
    const int idColumn = local->fieldIndex(kScreenId);
    if (idColumn < 0)
        return;
    for (int r = 0; r < local->count(); ++r) {
        const QVariant id = local->valueAt(r, idColumn);
        // Null ids are skipped, and for a duplicated id the first row wins because later ones are
        // not inserted.
        if (!id.isNull() && !m_rowOf.contains(id.toInt()))
            m_rowOf.insert(id.toInt(), r);
    }
}

// ---------------------------------------------------------------------------------------
// Reading

bool ScreenTable::contains(int id) const
{
    return m_rowOf.contains(id);
}

QString ScreenTable::value(int id, const QString& column) const
{
    const auto row = m_rowOf.constFind(id);
    if (row == m_rowOf.constEnd())
        return {};
    const RecordSet* local = localSet();
    const int c = local->fieldIndex(column);
    if (c < 0)
        return {};
    // A missing id, a missing column and a null value all give a null QString.
    const QVariant v = local->valueAt(*row, c);
    if (v.isNull())
        return {};
    // An empty text read from the file is still a text; keep it distinct from null.
    const QString text = v.toString();
    return text.isNull() ? QString(QLatin1String("")) : text;
}

std::optional<int> ScreenTable::adjustment(int id, const QString& column) const
{
    // Trimmed first, so " -5 " gives -5; blank text gives nothing, and "abc" fails toInt and also
    // gives nothing.
    const QString v = value(id, column).trimmed();
    if (v.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

QString ScreenTable::text(int id, ScreenField field) const
{
    return value(id, fieldName(field));
}

QColor ScreenTable::colour(int id) const
{
    // Colours share the TEXTO column with captions, as text that ColorText converts.
    return ColorText::fromText(text(id));
}

// ---------------------------------------------------------------------------------------
// Changes

bool ScreenTable::customisingAllowed() const
{
    // Asked of the context on every call, not cached.
    return m_tables.context().allows(kCustomiseRight);
}

Status ScreenTable::setText(int id, const QString& text)
{
    // Tested before the range check, so the delete password's row gets its own message.
    if (id == kDeletePasswordId)
        return makeError(QStringLiteral("A senha de exclusão não pode ser alterada por aqui."));
    if (id <= 0)
        return makeError(QStringLiteral("Número de tela inválido: %1.").arg(id));
    return store(id, text);
}

Status ScreenTable::setColour(int id, const QColor& colour)
{
    if (id == kDeletePasswordId || id <= 0)
        return makeError(QStringLiteral("Número de tela inválido: %1.").arg(id));
    const QString text = ColorText::toText(colour);
    // An empty colour text is stored as null, which reads back as not customised.
    return store(id, text.isEmpty() ? QVariant() : QVariant(text));
}

Status ScreenTable::setDeletePasswordHash(const QString& hash)
{
    // Only a value that PasswordHash recognises as a hash is accepted; this path writes the row
    // that setText refuses.
    if (!PasswordHash::isHash(hash))
        return makeError(QStringLiteral("A senha de exclusão só é guardada na forma cifrada."));
    return store(kDeletePasswordId, hash);
}

Status ScreenTable::store(int id, const QVariant& text)
{
    AppContext& context = m_tables.context();
    Database* db = context.database;
    // Without an open database nothing is changed, not even the local copy.
    if (!db || !db->isOpen())
        return makeError(QStringLiteral("Não há conexão com o banco de dados."));
    // The table module is brought up first when it is not open, and its failure stops the store.
    if (!m_tables.isTableModuleOpen()) {
        const Status st = m_tables.runTableModuleMaintenance();
        if (!st)
            return st;
    }

    // The database copy of the screen table.
    Provider provider;
    provider.table = QStringLiteral("QVX20SCR");
    provider.selectSql = LocalTables::snapshotSql(LocalTables::kTela);
    provider.keyFields = {kScreenId};
    // A record set of its own over the database table, keyed on SCREENID so that locate and post
    // act on one row.
    RecordSet screens(db, provider);
    Status st = screens.open();
    if (!st)
        return st;
    // An id the table holds is edited in place; for example, id 300 when absent gets an appended
    // row with SCREENID 300.
    if (screens.locate(kScreenId, id)) {
        st = screens.edit();
    } else {
        // An id the database does not have yet gets its row.
        st = screens.append();
        if (st)
            screens.setValue(kScreenId, id);
    }
    // TEXTO is set only when edit or append worked.
    if (st) {
        screens.setValue(kTexto, text);
        st = screens.post();
    }
    if (!st) {
        // Pending changes are dropped on failure, so nothing half-made stays in the set.
        screens.cancelUpdates();
        return st;
    }
    st = screens.applyOrDiscard();
    if (!st)
        return st;

    // Only an applied change reaches the local file.
    st = m_tables.writeFile(screens, LocalTables::kTela);
    if (!st)
        return st;
    // Reopening T_Screen makes the local set read the file just written.
    return m_tables.reopen(QStringLiteral("T_Screen"));
}

Status ScreenTable::publish()
{
    return m_tables.publish(kDistributedFileHandle, LocalTables::kTela);
}

Status ScreenTable::resetColours()
{
    RecordSet* local = localSet();
    // With no local set open there is nothing to clear, which counts as success.
    if (!local->isActive())
        return {};
    auto clear = [local](int id) -> Status {
        // Missing rows and rows already null are skipped without an edit.
        if (!local->locate(kScreenId, id) || local->isNull(kTexto))
            return {};
        Status st = local->edit();
        if (st) {
            local->setValue(kTexto, QVariant());
            st = local->post();
        }
        // A failed edit is cancelled; the loop below stops at the first failing id.
        if (!st)
            local->cancelUpdates();
        return st;
    };
    QList<int> ids;
    // Ids 152 to 184, then 186, leaving out 185, the delete password.
    for (int id = kFirstColourId; id <= kLastColourId; ++id)
        ids << id;
    ids << kClockColourId;
    for (int id : std::as_const(ids))
        if (const Status st = clear(id); !st)
            return st;
    // When no colour was set, the file is not written.
    if (!local->hasChanges())
        return {};
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_tables.tablesDir()))
        return makeError(LocalTables::kTableNotCreated,
                         QStringLiteral("Não foi possível criar a pasta %1.").arg(m_tables.tablesDir()),
                         LocalTables::kFileNotWritten);
    // A failed save is rewrapped as kTableNotCreated with kFileNotWritten, keeping the original
    // text.
    if (const Status st = local->saveToFile(m_tables.filePath(LocalTables::kTela)); !st)
        return makeError(LocalTables::kTableNotCreated, st.error().text(), LocalTables::kFileNotWritten);
    return m_tables.reopen(QStringLiteral("T_Screen"));
}

} // namespace quelvo
