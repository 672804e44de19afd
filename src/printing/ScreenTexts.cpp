/*
 * Maps each screen-table column to its upper-case name, as used in messages.
 */
#include "printing/ScreenTexts.h"

namespace quelvo {

QString ScreenTexts::fieldName(ScreenField field)
{
    switch (field) {
    case ScreenField::Texto:
        return QStringLiteral("TEXTO");
    case ScreenField::ScrPosV:
        return QStringLiteral("SCRPOSV");
    case ScreenField::ScrPosH:
        return QStringLiteral("SCRPOSH");
    case ScreenField::PrtPosV:
        return QStringLiteral("PRTPOSV");
    case ScreenField::PrtPosH:
        return QStringLiteral("PRTPOSH");
    }
    // Reached only for a value that is not one of the enumerators.
    return {};
}

} // namespace quelvo
