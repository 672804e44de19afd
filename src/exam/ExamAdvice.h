#pragma once

#include "exam/BodyMassIndex.h"

#include <QSet>
#include <QString>

#include <optional>

namespace quelvo {

// The advisories shown when the physician ticks the per-worker conducts NR7 and NR6 on the
// evaluation page: what the exam's own data say about the worker's fitness for work that
// needs protective equipment, and which complementary exams are missing.
class ExamAdvice
{
public:
    static inline const QString kTitle = QStringLiteral("Organização Internacional Trabalho (OIT)");
    static inline const QString kEcgIndicated = QStringLiteral("Exame de ECG está indicado");

    // Catalogue keys (EXAME.EXAMEID) the advisories look for.
    static constexpr int kVisualAcuity = 97;
    static constexpr int kBloodCount = 89;
    static constexpr int kGlucose = 94;
    static constexpr int kGgt = 101;
    static constexpr int kEeg = 41;
    static constexpr int kEcg = 93;

    struct Facts
    {
        QString examType;       // EMO.TIPO
        QString weight;         // EMO.PESO as typed
        QString height;         // EMO.ALTURA as typed
        QString pressure;       // EMO.PRESSAO, "120*80"
        std::optional<int> age; // whole years; none without a birth date
        QString period;         // AVALIACAO.RETORNO
        QSet<int> exams;        // catalogue keys of the exam's result rows
    };

    // The NR7 text: one line per finding, each ending with a line break; empty when there is
    // nothing to say.
    static QString nr7(const Facts& facts);
    // The NR6 text: kEcgIndicated when the ECG is not among the exam's results, else empty.
    static QString nr6(const Facts& facts);
};

} // namespace quelvo
