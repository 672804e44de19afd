/*
 * Keeps the document kinds in the order they were added, and finds a kind by its exact name.
 */
#include "printing/DocumentCatalogue.h"

#include <algorithm>

namespace quelvo {

void DocumentCatalogue::add(Kind kind)
{
    const auto same = [&kind](const Kind& k) { return k.name == kind.name; };
    // A kind whose name is already listed replaces the earlier entry and moves to the end, so
    // find() only ever sees the newest one.
    m_kinds.erase(std::remove_if(m_kinds.begin(), m_kinds.end(), same), m_kinds.end());
    m_kinds.append(std::move(kind));
}

const DocumentCatalogue::Kind* DocumentCatalogue::find(const QString& name) const
{
    for (const Kind& kind : m_kinds)
        if (kind.name == name)
            return &kind;
    return nullptr;
}

QStringList DocumentCatalogue::names() const
{
    QStringList list;
    for (const Kind& kind : m_kinds)
        list << kind.name;
    return list;
}

} // namespace quelvo
