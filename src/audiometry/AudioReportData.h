#pragma once

#include "exam/SheetData.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace quelvo {

// Everything the printed audiometry report shows, read before drawing (AudioReportLoader):
// the drawing never reads the database.
struct AudioReportData
{
    // A question of the worker's first questionnaire: its caption, the answer and the
    // observation typed beside it.
    struct Question
    {
        QString caption;
        bool ticked = false;
        QString observation;
    };

    SheetWorker worker;
    SheetJob job;

    // Exam (EMO).
    QString examType; // TIPO: "Adm", "Per", "Dem", …
    QDate examDate;
    // The job's conducts CB1 … CB15 (index 1 to 15) as ticked.
    std::array<bool, 16> conducts{};

    // Audiometry (AUDIO and its details).
    std::array<QString, 16> air;  // AEREA025D … AEREA8D, AEREA025E … AEREA8E
    std::array<QString, 10> bone; // OSSEA050D … OSSEA4D, OSSEA050E … OSSEA4E
    QDate testDate;
    QString conclusion;           // AUDIOLAUDO.LAUDO
    QString situation;            // AGRAVOD
    QString origin;               // ORIGEMD
    std::optional<int> restHours; // REPOUSO
    QString earCanal;             // OSSEA025D
    QString audiometer;           // AUDIOMETRO.MARCA
    QDate calibration;            // AUDIOMETRO.CALIBRACAO
    QString reportText;           // AUDIOLAUDO2.LAUDO
    bool hasExaminer = false;
    QString examiner;
    QString examinerCrm;
    // AUDIOLOGO: MONODPERC, MONODDB, MONODMASC, MONOEPERC, MONOEDB, MONOEMASC, then the
    // same six for DIS.
    std::array<QString, 12> speech;

    QList<Question> questions; // the 18 of the first questionnaire, Q01 … Q18
};

} // namespace quelvo
