#pragma once

#include "core/Result.h"
#include "printing/ScreenTexts.h"

namespace quelvo {

// The logo's widening (× u) and heightening (× v / 2) of screen row 67.
struct LogoAdjustment
{
    int widen = 0;
    int heighten = 0;
};

// The title and logo adjustments of a document's heading (row 67).
struct HeadingAdjustment
{
    int titleSize = 13;
    LogoAdjustment logo;
};

// The print adjustments documents read from the screen table: integers stored as text,
// trimmed before conversion; an empty or missing field takes the document's default, any
// other text that is not a whole number is an error naming the row and the column.
class PrintSettings
{
public:
    static constexpr int kPracticeHeaderRow = 66;
    static constexpr int kLogoTitleRow = 67;
    static constexpr int kDefaultTitleSize = 13;
    static constexpr int kDefaultPracticeHeaderSize = 13;

    explicit PrintSettings(const ScreenTexts& screen) : m_screen(screen) {}
    // The settings of `screen`, or every default when there is none.
    static PrintSettings of(const ScreenTexts* screen);

    Result<int> integer(int screenId, ScreenField field, int defaultValue) const;

    // Title size: SCRPOSH of row 67, 13 when empty (or not greater than 0).
    Result<int> titleSize() const;
    // Practice header size: SCRPOSH of row 66, used only when greater than 0 (else 13).
    Result<int> practiceHeaderSize() const;
    // PRTPOSH and PRTPOSV of row 67, 0 when empty.
    Result<LogoAdjustment> logoAdjustment() const;
    // titleSize() and logoAdjustment() together.
    Result<HeadingAdjustment> heading() const;

    const ScreenTexts& screen() const { return m_screen; }

private:
    const ScreenTexts& m_screen;
};

} // namespace quelvo
