#pragma once

#include "core/Result.h"

#include <QString>

namespace quelvo {

// The database keeps text in Windows-1252. A character outside it would make the whole
// statement fail, so every text is checked before it is saved.
class TextCheck
{
public:
    static bool isWin1252(char32_t codePoint);

    // The characters of `text` that Windows-1252 cannot hold, in order of appearance, without repeats.
    static QString invalidWin1252Characters(const QString& text);

    // Ok, or an error naming the field and the offending characters.
    static Status checkWin1252(const QString& text, const QString& fieldCaption);
};

} // namespace quelvo
