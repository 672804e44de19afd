/*
 * Builds a trigram index of worker names and their phonetic forms and stores it packed: each row
 * holds one piece, one block of ids, and the ids of that block as bytes. An id splits into a block
 * (id >> kBlockShift) and a low part kept as quint16. encodeBlock packs the sorted lows of one
 * block, and decodeBlock turns them back into full ids. rebuild reads every worker first, then
 * empties and refills the tables in one transaction.
 */
#include "data/NameIndexLists.h"

#include "data/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <map>

namespace quelvo {

QByteArray NameIndexLists::encodeBlock(const std::vector<quint16>& lows)
{
    // Short lists are stored as 2 bytes per low, little-endian; from kArrayLimit lows on, a fixed
    // bitmap of kBitmapBytes is written, where low 10 sets bit 2 of byte 1.
    if (lows.size() < std::size_t(kArrayLimit)) {
        QByteArray data(static_cast<qsizetype>(lows.size() * 2), Qt::Uninitialized);
        for (std::size_t i = 0; i < lows.size(); ++i)
            qToLittleEndian<quint16>(lows[i], data.data() + 2 * i);
        return data;
    }
    QByteArray bits(kBitmapBytes, '\0');
    for (const quint16 low : lows)
        bits[low >> 3] = static_cast<char>(static_cast<quint8>(bits[low >> 3]) | (1u << (low & 7)));
    return bits;
}

void NameIndexLists::decodeBlock(const QByteArray& data, int block, std::vector<int>& into)
{
    const qint64 base = qint64(block) << kBlockShift;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    // The form is told only by length: exactly kBitmapBytes bytes is read as a bitmap.
    if (data.size() == kBitmapBytes) {
        for (int word = 0; word < kBitmapBytes / 8; ++word) {
            quint64 bits = qFromLittleEndian<quint64>(bytes + word * 8);
            // Each pass emits the position of the lowest set bit and clears it with bits & (bits -
            // 1), so ids come out ascending.
            while (bits) {
                into.push_back(static_cast<int>(base + word * 64 + qCountTrailingZeroBits(bits)));
                bits &= bits - 1;
            }
        }
        return;
    }
    into.reserve(into.size() + static_cast<std::size_t>(data.size() / 2));
    for (qsizetype i = 0; i + 1 < data.size(); i += 2)
        into.push_back(static_cast<int>(base + qFromLittleEndian<quint16>(bytes + i)));
}

// Every piece (three characters, each piece once per text) of UPPER(NOME) and FONEMA_NOME
// of every worker, as PROC_CADASTRO_TRIGRAMA lists them, grouped by piece and block.
Status NameIndexLists::rebuild(Database& db)
{
    using Lists = std::map<QString, std::map<int, std::vector<quint16>>>;
    Lists lists[2];
    {
        auto rows = db.exec(QStringLiteral("SELECT NOMEID, UPPER(NOME), FONEMA_NOME FROM CADASTRO"));
        if (!rows)
            return rows.error();
        while (rows.value().next()) {
            const qint64 id = rows.value().value(0).toLongLong();
            const int block = static_cast<int>(id >> kBlockShift);
            const auto low = static_cast<quint16>(id & ((qint64(1) << kBlockShift) - 1));
            for (int k = 0; k < 2; ++k) {
                const QString text = rows.value().value(1 + k).toString();
                for (qsizetype i = 0; i + 3 <= text.size(); ++i) {
                    const QString piece = text.mid(i, 3);
                    // Keeps a piece only at its first position, so each text lists it once: in
                    // ANAANA the ANA at position 3 is skipped.
                    if (text.indexOf(piece) == i)
                        lists[k][piece][block].push_back(low);
                }
            }
        }
    }
    if (Status st = db.beginTransaction(); !st)
        return st;
    // Rolls the whole rewrite back on any failing statement, taking the query's error first.
    auto failed = [&db](const QSqlQuery& q) {
        const Error e = Database::describeError(q.lastError());
        db.rollback();
        return e;
    };
    const QString loose[2] = {QStringLiteral("NOME_TRIGRAMA"), QStringLiteral("FONEMA_TRIGRAMA")};
    const QString packed[2] = {QStringLiteral("NOME_TRIGRAMA_LISTA"), QStringLiteral("FONEMA_TRIGRAMA_LISTA")};
    for (int k = 0; k < 2; ++k) {
        for (const QString& table : {loose[k], packed[k]}) {
            QSqlQuery clear(db.connection());
            if (!clear.exec(QStringLiteral("DELETE FROM %1").arg(table)))
                return failed(clear);
        }
        QSqlQuery insert(db.connection());
        if (!insert.prepare(
                QStringLiteral("INSERT INTO %1 (TRIGRAMA, BLOCO, NOMEIDS) VALUES (?, ?, ?)").arg(packed[k])))
            return failed(insert);
        for (auto& [piece, blocks] : lists[k])
            for (auto& [block, lows] : blocks) {
                // Sorted and deduplicated so the array form is in order and a repeated id is
                // stored once.
                std::sort(lows.begin(), lows.end());
                lows.erase(std::unique(lows.begin(), lows.end()), lows.end());
                insert.addBindValue(piece);
                insert.addBindValue(block);
                insert.addBindValue(encodeBlock(lows));
                if (!insert.exec())
                    return failed(insert);
            }
    }
    return db.commit();
}

} // namespace quelvo
