#pragma once

#include "data/Provider.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quelvo {

// What the audiometry module reads and writes: the select, table and key of each of its sets,
// and the column lists of the thresholds.
class AudioProviders
{
public:
    // A table of one row per audiometry, keyed by AUDIOID and nested in the audiometry.
    struct Detail
    {
        QString setName;
        QString table;
        QStringList columns; // every column but AUDIOID
    };

    // Air thresholds: right ear 250 ... 8000 Hz, then the left ear.
    static const QStringList& airColumns();
    // Bone thresholds the window edits: right ear 500 ... 4000 Hz, then the left ear.
    static const QStringList& boneColumns();
    // The bone columns of a reference: right ear 250 ... 4000 Hz, then the left ear (the
    // 250 Hz right column of an audiometry holds the ear-canal size).
    static const QStringList& referenceBoneColumns();

    // AUDIO of the exam (:EMOID); AUDIOID is the exam's key, set by the module.
    static Provider audiometry();
    // AUDIOLAUDO, AUDIOLAUDO2, MASCARA, AUDIOSRT and AUDIOLOGO, with the names of their sets.
    static const QList<Detail>& details();
    static Provider detail(const Detail& detail);
    // AUDIOREF of the job (:TRABALHOID).
    static Provider jobReference();
    // AUDIOREFPESSOAL of the job's worker (:TRABALHOID).
    static Provider personalReference();
    // Every audiometer, by make.
    static Provider audiometers();
    // Every examiner, by name.
    static Provider examiners();

    // The selects of an opening, in the order the module runs them.
    static QStringList openingSelects();
};

} // namespace quelvo
