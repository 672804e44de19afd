/*
 * Checks whether text fits in Windows-1252 before it is saved. isWin1252() accepts ASCII, 0xA0 to
 * 0xFF and the listed extras. invalidWin1252Characters() collects the characters that fail.
 * checkWin1252() turns a non-empty result into a user error naming the field.
 */
#include "core/TextCheck.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <array>

namespace quelvo {

namespace {
// The characters Windows-1252 places in 0x80..0x9F (the rest of the range is Latin-1).
constexpr std::array<char32_t, 27> kWin1252Extras = {
    0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x017D, 0x2018,
    0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
} // namespace

bool TextCheck::isWin1252(char32_t cp)
{
    // The range 0x80 to 0x9F is excluded here. Only the listed extras, which are not code points
    // in that range, pass the check below.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return true;
    // A linear search over 27 entries.
    return std::find(kWin1252Extras.begin(), kWin1252Extras.end(), cp) != kWin1252Extras.end();
}

QString TextCheck::invalidWin1252Characters(const QString& text)
{
    QString bad;
    // Decoding to UCS-4 checks a character outside the BMP as one code point, not as two surrogate
    // halves.
    const QList<uint> ucs4 = QStringView(text).toUcs4();
    for (const uint u : ucs4) {
        const char32_t cp = u;
        if (isWin1252(cp))
            continue;
        const QString ch = QString::fromUcs4(&cp, 1);
        // Each bad character is listed once, in order of first appearance: "x✓y✓" reports "✓".
        if (!bad.contains(ch))
            bad += ch;
    }
    return bad;
}

Status TextCheck::checkWin1252(const QString& text, const QString& fieldCaption)
{
    const QString bad = invalidWin1252Characters(text);
    // An empty list of bad characters gives a success Status.
    if (bad.isEmpty())
        return {};
    return makeError(QStringLiteral("O campo %1 contém caracteres que não podem ser gravados: \"%2\".\n"
                                    "Apague ou substitua esses caracteres e tente novamente.")
                         .arg(fieldCaption, bad));
}

} // namespace quelvo
