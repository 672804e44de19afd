/*
 * Builds the search text's two forms. upper() capitalises each character only when Windows-1252
 * holds the capital. parameter() wraps the text in % for LIKE.
 */
#include "registry/PatientSearchQuery.h"

#include "core/TextCheck.h"

namespace quelvo {

QString PatientSearchQuery::upper(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const QChar u = c.toUpper();
        out += TextCheck::isWin1252(u.unicode()) ? u : c;
    }
    return out;
}

QString PatientSearchQuery::parameter() const
{
    const QString body = text.size() < kMinimumLength ? kShortTextStandIn : upper(text);
    return QLatin1Char('%') + body + QLatin1Char('%');
}

} // namespace quelvo
