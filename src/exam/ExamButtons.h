#pragma once

#include "core/Result.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

namespace quelvo {

class Database;

// The catalogue as the exam page uses it. The catalogue exam that holds a button number
// (EXAME.BOTAO) gives that button its name and its exam; a button no exam holds shows its
// number and carries no exam. The names, ordered by name, feed the grid's exam picker.
class ExamButtons
{
public:
    static constexpr int kFirst = 1;
    static constexpr int kLast = 82;

    // The catalogue exam of one button.
    struct Entry
    {
        int exameId = 0;
        QString name;
    };

    // Reads the button numbers of the catalogue.
    Status load(Database* db);

    // The caption of button n: its exam's name, or its number when it has none.
    QString caption(int button) const;
    // The catalogue key of button n's exam; null when no exam holds that number.
    QVariant examOf(int button) const;
    bool isAssigned(int button) const { return m_entries.contains(button); }

    // Every catalogue exam (key, name), ordered by name.
    const QList<QPair<QVariant, QString>>& names() const { return m_names; }
    // The name of a catalogue exam; empty when the key is unknown.
    QString nameOf(const QVariant& exameId) const;

private:
    QMap<int, Entry> m_entries;
    QList<QPair<QVariant, QString>> m_names;
    QHash<int, QString> m_byKey;
};

} // namespace quelvo
