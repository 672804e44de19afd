#pragma once

#include <QDate>
#include <QString>

namespace quelvo {

// The date of the next exam, from the return period of the conclusion (AVALIACAO.RETORNO)
// and the exam date. One rule for the date stored when the evaluation is saved and for the
// date the exam window shows beside it, so the two never differ.
class NextExamDate
{
public:
    // Stored return periods.
    static inline const QString kBienal = QStringLiteral("Bienal");
    static inline const QString kAnual = QStringLiteral("Anual");
    static inline const QString kSemestral = QStringLiteral("Semestral");
    static inline const QString kOutro = QStringLiteral("Outro");
    static inline const QString kNao = QStringLiteral("Nao");

    // Days added to the exam date by each period.
    static constexpr int kBienalDays = 729;
    static constexpr int kAnualDays = 364;
    static constexpr int kSemestralDays = 183;

    // "Bienal", "Anual" and "Semestral" count from the exam date; "Outro" keeps the date
    // chosen by hand and "Nao" (or any other period) the date already held, `current`.
    // Without an exam date the counted periods keep `current` as well.
    static QDate compute(const QString& period, const QDate& examDate, const QDate& current);

    // " Retorno: " and the date (dd/MM/yyyy); empty for a null date.
    static QString preview(const QDate& date);
};

} // namespace quelvo
