#pragma once

#include "core/Result.h"
#include "registry/EnvelopeData.h"

#include <QVariant>

namespace quelvo {

class AppContext;

// Reads what the envelope of one worker prints, every value bound as a parameter: the
// worker's name and picture, the company of his most recent job, and the sender from the
// session's coordinating physician (L_CoordenadorID) with the session's e-mail. The exam
// marks are left to the caller: only an open exam window gives them.
class EnvelopeLoader
{
public:
    static inline const QString kNoWorker = QStringLiteral("Funcionário não encontrado: %1.");

    static Result<EnvelopeData> load(AppContext& context, const QVariant& nomeId);
};

} // namespace quelvo
