#pragma once

#include "core/Result.h"

#include <QMap>
#include <QString>
#include <QVariant>

namespace quelvo {

class Database;

// The captions of the exam page's buttons: the catalogue exam that holds each button number
// (EXAME.BOTAO) gives the button its name and its exam. A button no exam holds shows its
// number and carries no exam.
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

private:
    QMap<int, Entry> m_entries;
};

} // namespace quelvo
