#pragma once

#include "data/NameIndexLists.h"

#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace quelvo {

class Database;

// The database's index of worker names by trigram (three-character piece): which workers'
// UPPER(NOME) (kind Nome) or FONEMA_NOME (kind Fonema) hold a piece. The trigger on
// CADASTRO lists every piece of every name written as a loose row (NOME_TRIGRAMA,
// FONEMA_TRIGRAMA); this class reads a piece's workers and moves its loose rows into the
// packed lists (..._LISTA: one row per piece and block of 65536 ids), where a common piece
// is read in a few pages instead of one page per worker.
//
// A worker listed under a piece may no longer hold it (his name changed); a worker that
// holds a piece is always listed. The index narrows a search; the search condition decides.
class NameIndex
{
public:
    enum class Kind { Nome, Fonema };

    static constexpr int kBlockShift = NameIndexLists::kBlockShift;

    // The distinct pieces of a text, in the order they first appear.
    static QStringList trigrams(const QString& text);
    // The pieces every text matching a LIKE pattern holds: those of the pattern's runs of
    // characters between the wildcards % and _.
    static QStringList patternTrigrams(const QString& pattern);

    struct Postings
    {
        std::vector<int> ids; // sorted, distinct
        int looseRows = 0;    // of them, read from loose rows
        bool complete = true; // false: more than the limit of loose rows; `ids` is then empty
    };

    explicit NameIndex(Database& db) : m_db(db) {}

    // The workers listed under a piece. More than `looseLimit` loose rows are not read:
    // the list is then reported incomplete (and the piece is worth packing).
    Result<Postings> postings(Kind kind, const QString& trigram, int looseLimit);

    // Moves the loose rows of one piece into its packed lists, in a transaction of its own.
    // When another workstation packs the same piece at the same time, one of the two is
    // refused by the database and changes nothing.
    Status pack(Kind kind, const QString& trigram);

    static QString looseTable(Kind kind);
    static QString packedTable(Kind kind);

private:
    Database& m_db;
};

} // namespace quelvo
