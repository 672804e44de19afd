#pragma once

#include "registry/NameIndex.h"

#include <QHash>
#include <QMutex>
#include <QString>

namespace quelvo {

// How many workers each piece of the name index listed when it was last read. A search
// reads the pieces it believes rare first, so that it can stop reading once few candidates
// are left; only the order of reading depends on these counts, never a result. Shared by
// the searches of one search service (its engine and whatever else it runs), from any thread.
class NamePieceCounts
{
public:
    // 0 for a piece not read yet.
    int count(NameIndex::Kind kind, const QString& trigram) const;
    void note(NameIndex::Kind kind, const QString& trigram, int count);

private:
    static QString key(NameIndex::Kind kind, const QString& trigram);

    mutable QMutex m_lock;
    QHash<QString, int> m_counts;
};

} // namespace quelvo
