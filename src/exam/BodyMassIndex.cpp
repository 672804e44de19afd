/*
 * Computes the body-mass index from typed weight and height texts and checks those texts against
 * limits. readNumber parses both in the Brazilian locale; compute divides and picks the band
 * through bandOf and bandName; the two range checks serve entry warnings.
 */
#include "exam/BodyMassIndex.h"

#include "core/BrazilianLocale.h"

#include <QRegularExpression>

#include <cmath>

namespace quelvo {

std::optional<double> BodyMassIndex::readNumber(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Dots become commas, so both "1.75" and "1,75" read in the Brazilian locale.
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    bool ok = false;
    const double v = brazilianLocale().toDouble(t, &ok);
    // Infinities and NaN count as unreadable, so they never reach the division.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

BodyMassIndex::Band BodyMassIndex::bandOf(double imc)
{
    // Upper bounds are inclusive and given to two decimals, so a value between them, such as
    // 24.995, falls into the next band (Overweight).
    if (imc <= 15.99)
        return Band::SevereThinness;
    if (imc <= 16.99)
        return Band::ModerateThinness;
    if (imc <= 18.49)
        return Band::MildThinness;
    if (imc <= 24.99)
        return Band::Normal;
    if (imc <= 29.99)
        return Band::Overweight;
    if (imc <= 39.99)
        return Band::Obese;
    return Band::SevereObesity;
}

QString BodyMassIndex::bandName(Band band)
{
    switch (band) {
    case Band::SevereThinness:
        return QStringLiteral("Magreza severa");
    case Band::ModerateThinness:
        return QStringLiteral("Magreza moderada");
    case Band::MildThinness:
        return QStringLiteral("Magreza branda");
    case Band::Normal:
        return QStringLiteral("Peso normal");
    case Band::Overweight:
        return QStringLiteral("Sobrepeso");
    case Band::Obese:
        return QStringLiteral("Obeso");
    case Band::SevereObesity:
        break;
    }
    return QStringLiteral("Obesidade severa");
}

BodyMassIndex::Reading BodyMassIndex::compute(const QString& weight, const QString& height)
{
    Reading r;
    r.label = kNotComputed;
    const auto w = readNumber(weight);
    const auto h = readNumber(height);
    // A zero or negative number gives the "Não calculado" reading with no value, text or band.
    if (!w || !h || *h <= 0.0 || *w <= 0.0)
        return r;
    const double imc = *w / (*h * *h);
    if (!std::isfinite(imc))
        return r;
    r.value = imc;
    QLocale locale = brazilianLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Four significant digits without grouping: 70 / (1.75 × 1.75) = 22.857… prints "IMC: 22,86".
    r.text = QStringLiteral("IMC: ") + locale.toString(imc, 'g', 4);
    r.band = bandOf(imc);
    r.label = bandName(*r.band);
    return r;
}

bool BodyMassIndex::heightTooTall(const QString& height)
{
    const auto h = readNumber(height);
    if (!h)
        return false;
    // Rounded to a hundredth of a centimetre first: 2,30 is not 230.00000000000003 cm.
    const double cm = std::round(*h * 100.0 * 100.0) / 100.0;
    // 2,305 m gives 230.5 cm, which rounds up to 231 and is refused; 2,30 gives 230 and passes.
    return std::ceil(cm) > kMaxHeightCm;
}

bool BodyMassIndex::weightUnusual(const QString& weight)
{
    const QString t = weight.trimmed();
    if (t.isEmpty())
        return false;
    const int comma = t.indexOf(QRegularExpression(QStringLiteral("[,.]")));
    const QString whole = comma < 0 ? t : t.left(comma);
    bool ok = false;
    // Only the digits before the first comma or dot count: "150,9" is 150 and not unusual, ",5"
    // reads as 0 and is unusual, and "abc" cannot be read and is not flagged.
    const int kg = whole.isEmpty() ? 0 : whole.toInt(&ok);
    if (!whole.isEmpty() && !ok)
        return false;
    return kg < kMinWeightKg || kg > kMaxWeightKg;
}

} // namespace quelvo
