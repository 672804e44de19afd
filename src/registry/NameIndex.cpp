/*
 * Reads and compacts the trigram index of worker names. postings reads one piece's loose rows
 * (capped) and its packed blocks in a single statement, and returns a sorted, distinct id list.
 * pack, in its own transaction, merges a piece's loose rows into its packed blocks and then
 * deletes them. blockOf and lowOf split an id into a block number and a low part that fits a
 * quint16. NameIndexLists encodes each block's sorted low parts, and decodeBlock rebuilds full ids
 * from them.
 */
#include "registry/NameIndex.h"

#include "data/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtAlgorithms>
#include <QtEndian>

#include <algorithm>
#include <map>

namespace quelvo {

namespace {

int blockOf(qint64 id)
{
    // Example with 65536-id blocks: id 70000 is block 1 and low 4464, and id -1 is block -1 and
    // low 65535.
    return static_cast<int>(id >> NameIndex::kBlockShift); // arithmetic shift: floor for negative ids
}

quint16 lowOf(qint64 id)
{
    // The low bits are masked off; (block << shift) + low rebuilds the id, negative ids included.
    return static_cast<quint16>(id & ((qint64(1) << NameIndex::kBlockShift) - 1));
}

} // namespace

QString NameIndex::looseTable(Kind kind)
{
    return kind == Kind::Nome ? QStringLiteral("NOME_TRIGRAMA") : QStringLiteral("FONEMA_TRIGRAMA");
}

QString NameIndex::packedTable(Kind kind)
{
    return kind == Kind::Nome ? QStringLiteral("NOME_TRIGRAMA_LISTA") : QStringLiteral("FONEMA_TRIGRAMA_LISTA");
}

QStringList NameIndex::trigrams(const QString& text)
{
    QStringList out;
    // Example: "SILVA" gives SIL, ILV and LVA. A text under three characters gives none, and a
    // repeated piece is kept once.
    for (qsizetype i = 0; i + 3 <= text.size(); ++i) {
        const QString t = text.mid(i, 3);
        if (!out.contains(t))
            out << t;
    }
    return out;
}

QStringList NameIndex::patternTrigrams(const QString& pattern)
{
    QStringList out;
    QString run;
    auto flush = [&] {
        for (const QString& t : trigrams(run))
            if (!out.contains(t))
                out << t;
        run.clear();
    };
    // Example: "%SIL_A%" splits into the runs "SIL" and "A", so only SIL is required. A pattern
    // without three literal characters in a row gives an empty list.
    for (const QChar c : pattern) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_'))
            flush();
        else
            run += c;
    }
    flush();
    return out;
}

Result<NameIndex::Postings> NameIndex::postings(Kind kind, const QString& trigram, int looseLimit)
{
    Postings p;
    // The loose rows and the packed lists in one statement, so in one snapshot: a packing
    // that moves rows from the first to the second is seen entirely or not at all.
    auto rows = m_db.exec(QStringLiteral("SELECT 0, L.NOMEID, CAST(NULL AS BLOB SUB_TYPE 0) FROM "
                                         "(SELECT FIRST ? NOMEID FROM %1 WHERE TRIGRAMA = ?) L "
                                         "UNION ALL "
                                         "SELECT 1, BLOCO, NOMEIDS FROM %2 WHERE TRIGRAMA = ?")
                              .arg(looseTable(kind), packedTable(kind)),
                          {looseLimit + 1, trigram, trigram});
    if (!rows)
        return rows.error();
    QSqlQuery& q = rows.value();
    bool packed = false;
    while (q.next()) {
        // Column 0 tells the two halves apart: 0 marks a loose NOMEID, and 1 a packed block whose
        // bytes are decoded with its block number into full ids. Asking for limit + 1 loose rows
        // is enough to tell whether the limit is exceeded.
        if (q.value(0).toInt() == 0) {
            p.ids.push_back(q.value(1).toInt());
            ++p.looseRows;
        } else {
            NameIndexLists::decodeBlock(q.value(2).toByteArray(), q.value(1).toInt(), p.ids);
            packed = true;
        }
    }
    // Over the limit, the ids already read are dropped so that a partial list is never returned as
    // the piece's workers. The packed blocks were still read by the statement.
    if (p.looseRows > looseLimit) {
        p.ids.clear();
        p.complete = false;
        return p;
    }
    // Blocks come in order and each is sorted; only loose rows ahead of them need sorting.
    if ((packed && p.looseRows > 0) || !std::is_sorted(p.ids.begin(), p.ids.end())) {
        std::sort(p.ids.begin(), p.ids.end());
        p.ids.erase(std::unique(p.ids.begin(), p.ids.end()), p.ids.end());
    }
    return p;
}

Status NameIndex::pack(Kind kind, const QString& trigram)
{
    // Every failure after the transaction starts rolls it back through fail.
    if (Status st = m_db.beginTransaction(); !st)
        return st;
    auto fail = [this](const Error& e) -> Status {
        m_db.rollback();
        return e;
    };
    // The transaction's snapshot: the rows read here are exactly those the DELETE below
    // removes; a row another transaction adds meanwhile is not seen by either and stays.
    auto loose = m_db.exec(QStringLiteral("SELECT NOMEID FROM %1 WHERE TRIGRAMA = ?").arg(looseTable(kind)), {trigram});
    if (!loose)
        return fail(loose.error());
    // Loose ids are grouped by block. std::map keeps the blocks in ascending order, so they are
    // written in block order.
    std::map<int, std::vector<quint16>> added;
    int rows = 0;
    while (loose.value().next()) {
        const qint64 id = loose.value().value(0).toLongLong();
        added[blockOf(id)].push_back(lowOf(id));
        ++rows;
    }
    // finish closes each query before the next statement runs in the same transaction.
    loose.value().finish();
    // Nothing loose means nothing to pack: the empty transaction is rolled back and success is
    // returned.
    if (rows == 0) {
        m_db.rollback();
        return {};
    }
    auto packed =
        m_db.exec(QStringLiteral("SELECT BLOCO, NOMEIDS FROM %1 WHERE TRIGRAMA = ?").arg(packedTable(kind)), {trigram});
    if (!packed)
        return fail(packed.error());
    std::map<int, QByteArray> stored;
    while (packed.value().next())
        stored[packed.value().value(0).toInt()] = packed.value().value(1).toByteArray();
    packed.value().finish();

    // Only blocks that gained ids are rewritten. Example: loose ids 5 and 70000, with stored block
    // 0 holding 3 and 5, give block 0 = {3, 5} and a new block 1 = {4464}.
    for (auto& [block, lows] : added) {
        std::vector<int> ids;
        if (auto it = stored.find(block); it != stored.end())
            NameIndexLists::decodeBlock(it->second, block, ids);
        for (const quint16 low : lows)
            ids.push_back(static_cast<int>((qint64(block) << kBlockShift) + low));
        // Sorting the full ids also orders their low parts, since all of them share one block;
        // unique drops ids that were already packed.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        std::vector<quint16> merged;
        merged.reserve(ids.size());
        for (const int id : ids)
            merged.push_back(lowOf(id));
        // UPDATE OR INSERT replaces the block's row or creates it, matching on piece and block.
        auto written = m_db.exec(QStringLiteral("UPDATE OR INSERT INTO %1 (TRIGRAMA, BLOCO, NOMEIDS) VALUES (?, ?, ?) "
                                                "MATCHING (TRIGRAMA, BLOCO)")
                                     .arg(packedTable(kind)),
                                 {trigram, block, NameIndexLists::encodeBlock(merged)});
        if (!written)
            return fail(written.error());
    }
    auto removed = m_db.exec(QStringLiteral("DELETE FROM %1 WHERE TRIGRAMA = ?").arg(looseTable(kind)), {trigram});
    if (!removed)
        return fail(removed.error());
    return m_db.commit();
}

} // namespace quelvo
