/*
 * Guards a hash of the latest count for each piece with one mutex, held only for a single lookup
 * or insert.
 */
#include "registry/NamePieceCounts.h"

#include <QMutexLocker>

namespace quelvo {

QString NamePieceCounts::key(NameIndex::Kind kind, const QString& trigram)
{
    // The kind's letter goes before the piece, so "SIL" is counted separately as NSIL and FSIL.
    return (kind == NameIndex::Kind::Nome ? QLatin1Char('N') : QLatin1Char('F')) + trigram;
}

int NamePieceCounts::count(NameIndex::Kind kind, const QString& trigram) const
{
    QMutexLocker lock(&m_lock);
    return m_counts.value(key(kind, trigram), 0);
}

void NamePieceCounts::note(NameIndex::Kind kind, const QString& trigram, int count)
{
    QMutexLocker lock(&m_lock);
    m_counts.insert(key(kind, trigram), count);
}

} // namespace quelvo
