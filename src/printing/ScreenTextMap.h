#pragma once

#include "printing/ScreenTexts.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace quelvo {

// Screen-table values held in memory: for tests, and for callers that already have the
// few values a document needs.
class ScreenTextMap : public ScreenTexts
{
public:
    void set(int screenId, ScreenField field, const QString& value) { m_values.insert(key(screenId, field), value); }
    void remove(int screenId, ScreenField field) { m_values.remove(key(screenId, field)); }
    QString text(int screenId, ScreenField field = ScreenField::Texto) const override
    {
        return m_values.value(key(screenId, field));
    }
    // The rows that hold at least one value.
    QList<int> screenIds() const override
    {
        QSet<int> ids;
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
            ids.insert(static_cast<int>(it.key() / 8));
        QList<int> sorted(ids.cbegin(), ids.cend());
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

private:
    static qint64 key(int screenId, ScreenField field)
    {
        return static_cast<qint64>(screenId) * 8 + static_cast<int>(field);
    }
    QHash<qint64, QString> m_values;
};

} // namespace quelvo
