#pragma once

#include "core/Result.h"

#include <QByteArray>

#include <vector>

namespace quelvo {

class Database;

// The packed lists of the workers' name index (NOME_TRIGRAMA_LISTA, FONEMA_TRIGRAMA_LISTA):
// per piece of three characters and per block of 65,536 worker ids, the ids holding it,
// stored as sorted 16-bit numbers below 4,096 ids and as an 8 KB bitmap from there.
// The search reads them; the schema upgrade and bulk loads build them.
class NameIndexLists
{
public:
    static constexpr int kBlockShift = 16;    // ids per packed row: 65536
    static constexpr int kArrayLimit = 4096;  // a block with fewer ids keeps them as 16-bit numbers
    static constexpr int kBitmapBytes = 8192; // otherwise as a bitmap

    // A block's ids (low 16 bits, sorted, distinct) as stored, and back (ids appended).
    static QByteArray encodeBlock(const std::vector<quint16>& lows);
    static void decodeBlock(const QByteArray& data, int block, std::vector<int>& into);

    // Builds the packed lists of every worker from CADASTRO in one transaction, replacing
    // whatever the index held (loose rows included). Used after bulk loads made with the
    // index trigger inactive, and when the index is created for an existing register.
    static Status rebuild(Database& db);
};

} // namespace quelvo
