/*
 * Validates and shapes Brazilian telephone input. validate keeps the digits, refuses any character
 * other than brackets, a hyphen or a space, and reformats the digits with format. The regular
 * expression then judges the shaped text, and the cursor is moved so that it stays after the same
 * digit.
 */
#include "ui/PhoneValidator.h"

namespace quelvo {

namespace {

constexpr int kMaxDigits = 11;

} // namespace

PhoneValidator::PhoneValidator(QObject* parent)
    : QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\(\\d{2}\\)\\d{4,5}-\\d{4}")), parent)
{
}

QString PhoneValidator::format(const QString& digits)
{
    if (digits.isEmpty())
        return {};
    if (digits.size() <= 2)
        return QLatin1Char('(') + digits;
    const QString area = digits.left(2);
    const QString number = digits.mid(2);
    QString out = QLatin1Char('(') + area + QLatin1Char(')');
    if (number.size() <= 4)
        return out + number;
    // Eight digits or fewer: four, a hyphen, the rest; nine: five, a hyphen, four.
    const int head = number.size() == 9 ? 5 : 4;
    return out + number.left(head) + QLatin1Char('-') + number.mid(head);
}

QValidator::State PhoneValidator::validate(QString& input, int& pos) const
{
    QString digits;
    int digitsBeforeCursor = 0;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (c.isDigit()) {
            digits += c;
            if (i < pos)
                ++digitsBeforeCursor;
        } else if (c != QLatin1Char('(') && c != QLatin1Char(')') && c != QLatin1Char('-') && c != QLatin1Char(' ')) {
            return Invalid;
        }
    }
    if (digits.size() > kMaxDigits)
        return Invalid;
    input = format(digits);
    // The cursor stays after the same digit.
    int seen = 0;
    // With no digit before the cursor it goes just after "(", or to 0 on empty text. Otherwise it
    // follows the same count of digits: three digits before the cursor in "(11)9876" put it at 5,
    // just after the 9.
    pos = digitsBeforeCursor == 0 ? qMin(1, static_cast<int>(input.size())) : static_cast<int>(input.size());
    for (int i = 0; i < input.size() && digitsBeforeCursor > 0; ++i) {
        if (input.at(i).isDigit() && ++seen == digitsBeforeCursor) {
            pos = i + 1;
            break;
        }
    }
    // Shapes that are not finished yet, such as "(11)98", come back Intermediate rather than
    // Invalid.
    return QRegularExpressionValidator::validate(input, pos);
}

} // namespace quelvo
