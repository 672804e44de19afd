#pragma once

#include <QList>
#include <QString>

namespace quelvo {

// The columns of a screen-table row that documents read.
enum class ScreenField { Texto, ScrPosV, ScrPosH, PrtPosV, PrtPosH };

// Read access to the screen table by screen id, as printed documents need it. The screen
// table itself implements this; tests use ScreenTextMap.
class ScreenTexts
{
public:
    virtual ~ScreenTexts() = default;

    // The stored text of `field` in row `screenId`; a null string when the row does not
    // exist or the field is null.
    virtual QString text(int screenId, ScreenField field = ScreenField::Texto) const = 0;

    // The ids of the rows there are, lowest first (documents that read "the first row" or
    // a run of rows); empty when the table does not say.
    virtual QList<int> screenIds() const { return {}; }

    // The column name, for messages: "TEXTO", "SCRPOSV", "SCRPOSH", "PRTPOSV", "PRTPOSH".
    static QString fieldName(ScreenField field);
};

} // namespace quelvo
