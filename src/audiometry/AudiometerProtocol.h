#pragma once

#include "audiometry/AudiometerReading.h"
#include "core/Result.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace quelvo {

// The audiometer's serial protocol: the command that asks for a stored test and the reading
// of its answer. The answer is a fixed frame; the thresholds are three characters each at
// fixed offsets, and every one of them is checked before anything is taken from the frame.
class AudiometerProtocol
{
public:
    static constexpr int kFrameSize = 624;   // characters read at most
    static constexpr int kMinimumSize = 623; // characters before the first NUL for a whole frame
    static constexpr int kValueSize = 3;
    static constexpr int kLastTest = 50; // tests the device keeps: 0 ... 50

    static inline const QString kTooHigh = QStringLiteral("Excede a capacidade do audiômetro");
    static inline const QString kNotANumber =
        QStringLiteral("Digite o número da audiometria. Dois algarismos de 00 a 50.");
    static inline const QString kReceiveFailed = QStringLiteral("Falha na recepção dos dados");

    // Offsets of the values in the frame, counted from 0.
    static constexpr std::array<int, 8> kAirRight = {36, 39, 45, 51, 54, 57, 60, 63};
    static constexpr std::array<int, 8> kAirLeft = {69, 72, 78, 84, 87, 90, 93, 96};
    static constexpr std::array<int, 5> kBoneRight = {234, 240, 246, 249, 252};
    static constexpr std::array<int, 5> kBoneLeft = {264, 270, 276, 279, 282};

    // ESC "S" "L" (the last test) for a blank test number, else ESC "S" and the number as
    // typed (trimmed). A number above 50, or text that is not a number, is refused.
    static Result<QByteArray> command(const QString& testNumber);

    // The thresholds of an answer: at most the first 624 characters count, and the text up to
    // the first NUL must hold at least 623. Each value must be blank, "SR" or a whole number
    // from -10 to 120 (blanks around it allowed); any other value refuses the whole answer.
    static Result<AudiometerReading> parse(const QByteArray& frame);

    // Whether three characters are a value the device may send (see parse()).
    static bool isValue(const QByteArray& value);
};

} // namespace quelvo
