#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quelvo {

// The conclusion of an exam completed when the exam is saved: the fitness conclusion
// (AVALIACAO.AVALIACAO), the return period (AVALIACAO.RETORNO) and what it changes in the
// job's conducts (CONDUTAS).
//
// A dismissal exam (Dem) concludes "Apto para o desligamento", takes the worker out of the
// programme ("Retirar do PCMSO") and has no return, unless the physician found the worker
// unfit: every "Inapto …" conclusion is kept as typed, with the annual return, and the
// conducts are left alone. Any other exam never concludes "Apto para o desligamento".
class ExamConclusion
{
public:
    static inline const QString kAptoFuncao = QStringLiteral("Apto para a função");
    static inline const QString kAptoDesligamento = QStringLiteral("Apto para o desligamento");
    static inline const QString kInaptoDesligamento = QStringLiteral("Inapto para o desligamento");
    static inline const QString kUnfitPrefix = QStringLiteral("Inapto");

    // The seven conclusions, in the order the exam window offers them.
    static inline const QStringList kConclusions = {
        QStringLiteral("Apto para a função"),        QStringLiteral("Apto com restrinções"),
        QStringLiteral("Inapto temporariamente"),    QStringLiteral("Inapto para a função"),
        QStringLiteral("Inapto para o trabalho"),    QStringLiteral("Apto para o desligamento"),
        QStringLiteral("Inapto para o desligamento")};

    // The conduct "Retirar do PCMSO", and those a worker fit for dismissal no longer needs.
    static constexpr int kWithdrawConduct = 2;
    static inline const QList<int> kClearedOnDismissal = {1, 3, 5, 6, 8, 11, 12, 15};

    struct Outcome
    {
        QString conclusion;
        QString period;
        bool withdraw = false;      // set CB2 ("Retirar do PCMSO") to 'Y'
        bool clearConducts = false; // set the conducts of kClearedOnDismissal to 'N'
    };

    static Outcome complete(const QString& examType, const QString& conclusion, const QString& period);
};

} // namespace quelvo
