/*
 * Builds advisory texts from an exam's facts. nr7() checks the body mass band, weight, visual
 * acuity, age, return period and systolic pressure, then lists suggested exams missing from the
 * results; nr6() checks only for the ECG.
 */
#include "exam/ExamAdvice.h"

#include "exam/NextExamDate.h"

namespace quelvo {

namespace {

// The leading number of a text ("120*80" → 120, "105,5" → 105); none without digits.
std::optional<int> leadingNumber(const QString& text, int maxDigits)
{
    QString digits;
    for (const QChar c : text.trimmed()) {
        // Stops at the first non-digit or after maxDigits digits: "1234" with 3 gives 123, " 98"
        // gives 98 once trimmed, and "abc" gives none.
        if (!c.isDigit() || digits.size() == maxDigits)
            break;
        digits += c;
    }
    if (digits.isEmpty())
        return std::nullopt;
    return digits.toInt();
}

} // namespace

QString ExamAdvice::nr7(const Facts& facts)
{
    QString text;
    auto line = [&text](const QString& l) { text += l + QLatin1Char('\n'); };

    const BodyMassIndex::Reading imc = BodyMassIndex::compute(facts.weight, facts.height);
    if (imc.band && *imc.band == BodyMassIndex::Band::SevereObesity)
        line(QStringLiteral("Obesidade é um biotipo inadequado."));
    if (const auto weight = BodyMassIndex::readNumber(facts.weight); weight && *weight > 99)
        line(QStringLiteral("O peso excede as especificações dos equipamentos de proteção."));
    if (!facts.exams.contains(kVisualAcuity))
        line(QStringLiteral("O teste de Acuidade Visual está indicado."));
    if (facts.age && *facts.age > 45) {
        line(QStringLiteral("A idade é MAIOR do que a recomendada."));
        const QString period = facts.period.trimmed();
        // The period advice is only given inside the over-45 case.
        if (period == NextExamDate::kBienal || period == NextExamDate::kAnual)
            line(QStringLiteral("Dê preferência por controle semestral."));
    }
    if (facts.age && *facts.age < 18)
        line(QStringLiteral("A idade é MENOR do que a permitida."));
    // Example: "160*100" reads 160, above 150, so the line is added; "150*90" adds nothing.
    if (const auto systolic = leadingNumber(facts.pressure, 3); systolic && *systolic > 150)
        line(QStringLiteral("Hipertensão Arterial é contra indicativa."));
    // Every type except "Dem" gets the suggestion list, built in the list's order with each name's
    // own separator. Example: missing glucose and ECG give "Glicemia, ECG, ".
    if (facts.examType.trimmed() != QStringLiteral("Dem")) {
        static const QList<QPair<int, QString>> suggested = {{kBloodCount, QStringLiteral("Hemograma, ")},
                                                             {kGlucose, QStringLiteral("Glicemia, ")},
                                                             {kGgt, QStringLiteral("gGT.")},
                                                             {kEeg, QStringLiteral("EEG, ")},
                                                             {kEcg, QStringLiteral("ECG, ")}};
        QString missing;
        for (const auto& [key, name] : suggested)
            if (!facts.exams.contains(key))
                missing += name;
        if (!missing.isEmpty())
            line(QStringLiteral("Exames sugeridos: ") + missing);
    }
    return text;
}

QString ExamAdvice::nr6(const Facts& facts)
{
    // Depends only on the exam set; the other facts are not read.
    return facts.exams.contains(kEcg) ? QString() : kEcgIndicated;
}

} // namespace quelvo
