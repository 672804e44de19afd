/*
 * Derives the saved conclusion and return period from the exam type, trimming both inputs and
 * filling blanks. It also flags whether the worker leaves the programme and whether conducts are
 * cleared.
 */
#include "exam/ExamConclusion.h"

#include "exam/NextExamDate.h"

namespace quelvo {

ExamConclusion::Outcome ExamConclusion::complete(const QString& examType, const QString& conclusion,
                                                 const QString& period)
{
    Outcome out;
    out.conclusion = conclusion.trimmed();
    out.period = period.trimmed();
    const bool dismissal = examType.trimmed().compare(QStringLiteral("Dem"), Qt::CaseInsensitive) == 0;
    if (!dismissal) {
        if (out.period.isEmpty())
            out.period = NextExamDate::kAnual;
        if (out.conclusion.isEmpty())
            out.conclusion = kAptoFuncao;
        // A non-dismissal exam typed fit for dismissal becomes fit for the job with the annual
        // return, so the final check never fires on this path.
        if (out.conclusion == kAptoDesligamento) {
            out.conclusion = kAptoFuncao;
            out.period = NextExamDate::kAnual;
        }
    } else if (out.conclusion.startsWith(kUnfitPrefix)) {
        // An unfit worker is never certified fit: the conclusion stays, and so does the worker.
        out.period = NextExamDate::kAnual;
    } else {
        out.withdraw = true;
        out.conclusion = kAptoDesligamento;
        out.period = NextExamDate::kNao;
    }
    if (out.conclusion == kAptoDesligamento) {
        out.period = NextExamDate::kNao;
        out.clearConducts = true;
    }
    return out;
}

} // namespace quelvo
