/*
 * Reads integer print adjustments from a ScreenTexts table by screen row and field. integer trims
 * the stored text, returns the caller's default when it is blank, and returns an error naming row,
 * field and raw text when it is not a whole number. titleSize and practiceHeaderSize also turn
 * values of 0 or less into 13. logoAdjustment and heading combine several reads and stop at the
 * first error. of supplies a shared default table when no table is given.
 */
#include "printing/PrintSettings.h"

#include "printing/ScreenTextMap.h"

namespace quelvo {

Result<int> PrintSettings::integer(int screenId, ScreenField field, int defaultValue) const
{
    // The untrimmed text is kept for the error message, so it shows exactly what is stored.
    const QString raw = m_screen.text(screenId, field);
    const QString value = raw.trimmed();
    if (value.isEmpty())
        return defaultValue;
    bool ok = false;
    // Base 10 on the trimmed text: " 14 " gives 14, while "12a" or a number beyond int's range
    // fails and gives the error.
    const int number = value.toInt(&ok, 10);
    if (!ok)
        return makeError(
            QStringLiteral("Ajuste de impressão inválido na tela %1, campo %2: \"%3\" não é um número inteiro.")
                .arg(screenId)
                .arg(ScreenTexts::fieldName(field), raw));
    return number;
}

Result<int> PrintSettings::titleSize() const
{
    Result<int> size = integer(kLogoTitleRow, ScreenField::ScrPosH, kDefaultTitleSize);
    // "0" or "-5" gives 13; an error from integer is passed on unchanged.
    if (size.ok() && size.value() <= 0)
        return kDefaultTitleSize; // a font needs a size
    return size;
}

Result<int> PrintSettings::practiceHeaderSize() const
{
    Result<int> size = integer(kPracticeHeaderRow, ScreenField::ScrPosH, kDefaultPracticeHeaderSize);
    if (size.ok() && size.value() <= 0)
        return kDefaultPracticeHeaderSize;
    return size;
}

Result<LogoAdjustment> PrintSettings::logoAdjustment() const
{
    const Result<int> widen = integer(kLogoTitleRow, ScreenField::PrtPosH, 0);
    // The vertical field is read only after the horizontal one parsed.
    if (!widen)
        return widen.error();
    const Result<int> heighten = integer(kLogoTitleRow, ScreenField::PrtPosV, 0);
    if (!heighten)
        return heighten.error();
    return LogoAdjustment{widen.value(), heighten.value()};
}

Result<HeadingAdjustment> PrintSettings::heading() const
{
    const Result<int> title = titleSize();
    // A bad title size is reported before the logo fields are read.
    if (!title)
        return title.error();
    const Result<LogoAdjustment> logo = logoAdjustment();
    if (!logo)
        return logo.error();
    return HeadingAdjustment{title.value(), logo.value()};
}

PrintSettings PrintSettings::of(const ScreenTexts* screen)
{
    // Separate from the map in PrintService::screenTexts, but also default-constructed and shared
    // by every call.
    static const ScreenTextMap none;
    return PrintSettings(screen ? *screen : static_cast<const ScreenTexts&>(none));
}

} // namespace quelvo
