/*
 * Decides, without any widget, how a threshold field treats each key, when its text shows as an
 * alert and what text it keeps when left. isAlert and leave both trim the text and test for "SR"
 * before handing the rest to parseWhole, so all three text checks share one idea of a whole
 * number.
 */
#include "audiometry/ThresholdEntry.h"

#include <Qt>

namespace quelvo {

ThresholdEntry::KeyAction ThresholdEntry::forKey(int key, const QString& text)
{
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        return KeyAction::Accept;
    default:
        break;
    }
    // A key that types nothing is left to the field, while text of more than one character is
    // swallowed whole.
    if (text.isEmpty())
        return KeyAction::Accept;
    if (text.size() != 1)
        return KeyAction::Discard;
    const QChar c = text.at(0);
    if (c == QLatin1Char('S') || c == QLatin1Char('s'))
        return KeyAction::NoResponse;
    if (c == QLatin1Char('-') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
        return KeyAction::Accept;
    return KeyAction::Discard;
}

bool ThresholdEntry::parseWhole(const QString& text, int& value)
{
    const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    // At most four digits may follow the optional minus, so the value stays well inside int; an
    // empty text or a lone "-" fails.
    if (text.size() == start || text.size() - start > 4)
        return false;
    int n = 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        // For "-35", start is 1, n becomes 3 and then 35, and value is set to -35.
        n = n * 10 + (c.unicode() - '0');
    }
    value = start ? -n : n;
    return true;
}

bool ThresholdEntry::isAlert(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(kNoResponse, Qt::CaseInsensitive) == 0)
        return true;
    int value = 0;
    // Only a number strictly above 25 alerts: "25" does not, "30" does. Text that is not a whole
    // number is never an alert.
    return parseWhole(t, value) && value > 25;
}

ThresholdEntry::Leave ThresholdEntry::leave(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {true, QString()};
    if (t.compare(kNoResponse, Qt::CaseInsensitive) == 0)
        return {true, kNoResponse};
    int value = 0;
    // -15 is refused by the range and 12 by the step of 5; in C++ -5 % 5 is 0, so negative
    // multiples of 5 pass.
    if (!parseWhole(t, value) || value < -10 || value > 110 || value % 5 != 0)
        return {false, t};
    // The number is written again, so " 05" trims to "05", parses as 5 and is stored as "5"; "-0"
    // is stored as "0".
    return {true, QString::number(value)};
}

} // namespace quelvo
