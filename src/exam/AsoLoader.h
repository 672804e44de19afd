#pragma once

#include "core/Result.h"
#include "exam/AsoData.h"

#include <QVariant>

namespace quelvo {

class AppContext;
class ScreenTexts;

// Reads what the certificate of one exam prints (every value bound as a parameter) and
// prepares it for drawing: an empty next-exam date (DATARETORNO) is computed from the return
// period as a save computes it, written to the database and kept in the data, so that the
// document itself never writes and may be drawn any number of times. A refused write
// returns the database's text and nothing is printed.
class AsoLoader
{
public:
    static inline const QString kMissingData = QStringLiteral("Estão faltando dados para emissão do ASO.");
    static inline const QString kMissingDataHint = QStringLiteral("Verifique Setor, Função, EMO ou Avaliação.");
    static inline const QString kNoAso = QStringLiteral("Este EMO não emite ASO.");
    static inline const QString kNoExam = QStringLiteral("Exame não encontrado: %1.");

    // The exam types that have a certificate.
    static bool issuesAso(const QString& examType);

    // `screens` gives the conducts' captions (none: empty captions). The sector and function
    // printed are those of the job's history row `funcaoAntId`, or of its most recent row.
    static Result<AsoData> load(AppContext& context, const ScreenTexts* screens, const QVariant& emoId,
                                const QVariant& funcaoAntId = {});

    // The date an empty DATARETORNO takes from the return period; null when it stays empty
    // (a period without a count, or a date already there).
    static QDate returnDateToSave(const AsoData& data);
};

} // namespace quelvo
