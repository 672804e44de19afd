/*
 * Turns stored exam and worker values into the texts and colours the spirometry window shows.
 * Every function is static and works only on its arguments.
 */
#include "spirometry/SpirometryDisplay.h"

#include "reference/ColorText.h"

#include <algorithm>

namespace quelvo {

QString SpirometryDisplay::heightText(const QString& altura)
{
    QString text = altura.trimmed();
    text.replace(u',', u'.');
    // The comma is swapped for a dot before the emptiness check, so a blank or all-space height
    // gives an empty text.
    if (text.isEmpty())
        return {};
    const qsizetype dot = text.indexOf(u'.');
    const QString whole = dot < 0 ? text : text.left(dot);
    const QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    auto digitsOnly = [](const QString& s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
    };
    // Refused: a lone dot, non-ASCII or non-digit characters (a sign, or a second dot left in the
    // fraction), and more than six whole digits.
    if ((whole.isEmpty() && fraction.isEmpty()) || !digitsOnly(whole) || !digitsOnly(fraction) || whole.size() > 6)
        return {};
    // "1,751": whole 1 gives 100, fraction "751" gives cents 75 and rest "1", so 175 + 1 = 176.
    // "1.7" pads to cents "70" and gives 170. ".5" gives 50.
    long long cm = whole.isEmpty() ? 0 : whole.toLongLong() * 100;
    const QString cents = (fraction + QStringLiteral("00")).left(2);
    cm += cents.toInt();
    const QString rest = fraction.mid(2);
    if (std::any_of(rest.begin(), rest.end(), [](QChar c) { return c != u'0'; }))
        ++cm;
    return QString::number(cm);
}

QString SpirometryDisplay::weightText(const QString& peso)
{
    // "72,5" gives "72" and "105,3" gives "105", but "8,2" stays "8,2" because only the third
    // character is tested.
    if (peso.size() >= 3 && peso.at(2) == u',')
        return peso.left(2);
    return peso.left(3);
}

QString SpirometryDisplay::smokingLine(const QString& fuma, const QString& quanto)
{
    const QString answer = fuma.trimmed();
    // Only the exact trimmed answers "Sim" and "Ex." are recognised; anything else, blank
    // included, reads as a non-smoker.
    if (answer == QLatin1String("Sim"))
        return QStringLiteral("Fuma ") + quanto.trimmed() + QStringLiteral(" cigarros/dia");
    if (answer == QLatin1String("Ex."))
        return QStringLiteral("Ex fumante.");
    return QStringLiteral("Não fumante.");
}

QColor SpirometryDisplay::darker(const QColor& colour, int steps)
{
    if (!colour.isValid())
        return {};
    // Each channel is lowered and clamped: (20, 100, 255) darker by 16 gives (4, 84, 239), and a
    // channel of 10 becomes 0.
    auto channel = [steps](int v) { return std::clamp(v - steps, 0, 255); };
    const QColor rgb = colour.toRgb();
    return QColor(channel(rgb.red()), channel(rgb.green()), channel(rgb.blue()));
}

SpirometryDisplay::Shades SpirometryDisplay::shades(const QString& colourText)
{
    const QColor base = ColorText::fromText(colourText);
    if (!base.isValid())
        return {};
    return {darker(base, 16), darker(base, 5)};
}

} // namespace quelvo
