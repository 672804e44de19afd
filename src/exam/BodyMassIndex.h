#pragma once

#include <QString>

#include <optional>

namespace quelvo {

// The body-mass index of an exam: weight (EMO.PESO, kg) over the square of the height
// (EMO.ALTURA, m), both typed with a decimal comma, and its band.
class BodyMassIndex
{
public:
    static inline const QString kNotComputed = QStringLiteral("Não calculado");

    // The seven bands, lightest first.
    enum class Band { SevereThinness, ModerateThinness, MildThinness, Normal, Overweight, Obese, SevereObesity };

    struct Reading
    {
        std::optional<double> value; // empty when either number cannot be read or the height is 0
        QString text;                // "IMC: " and the value with 4 significant digits; empty without a value
        QString label;               // the band's name, or kNotComputed
        std::optional<Band> band;
    };

    static Reading compute(const QString& weight, const QString& height);

    static Band bandOf(double imc);
    static QString bandName(Band band);

    // Reads "1,75" (or "1.75"); nothing for empty text or text that is not a number.
    static std::optional<double> readNumber(const QString& text);

    // A height above 2,30 m is refused (the centimetres, rounded up, above 230).
    static constexpr int kMaxHeightCm = 230;
    static bool heightTooTall(const QString& height);
    // A weight whose whole kilograms (the digits before the comma) fall outside 40 ... 150 is
    // worth a warning; empty or unreadable text is not.
    static constexpr int kMinWeightKg = 40;
    static constexpr int kMaxWeightKg = 150;
    static bool weightUnusual(const QString& weight);
};

} // namespace quelvo
