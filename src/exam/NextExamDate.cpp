/*
 * Turns a return period into the next exam date by adding a fixed number of days to the exam date:
 * "Anual" gives the exam date plus 364 days. `preview` formats that date for display.
 */
#include "exam/NextExamDate.h"

namespace quelvo {

QDate NextExamDate::compute(const QString& period, const QDate& examDate, const QDate& current)
{
    const QString p = period.trimmed();
    int days = 0;
    if (p == kBienal)
        days = kBienalDays;
    else if (p == kAnual)
        days = kAnualDays;
    else if (p == kSemestral)
        days = kSemestralDays;
    // Unknown periods, "Outro", "Nao" and an invalid exam date all return `current` unchanged.
    if (days == 0 || !examDate.isValid())
        return current;
    return examDate.addDays(days);
}

QString NextExamDate::preview(const QDate& date)
{
    if (!date.isValid())
        return {};
    return QStringLiteral(" Retorno: ") + date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace quelvo
