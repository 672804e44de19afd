#pragma once

#include "exam/AudioClassifier.h"

#include <QSize>
#include <QString>

#include <array>
#include <optional>

namespace quelvo {

class PrintCanvas;

// The audiogram of the audiometry window: two panels (right ear on the left, left ear on the
// right) with the grid, the current exam's air and bone thresholds, the job's reference and
// the worker's personal reference, drawn on any print canvas in pixels of a 510 x 300
// picture. Also the reading of a click on that picture: the value of its height and the
// threshold column under it.
class AudiogramPicture
{
public:
    static constexpr QSize kSize{510, 300};
    static constexpr int kBoneFrequencies = 5; // 500 Hz to 4 kHz

    using BoneTexts = std::array<QString, kBoneFrequencies>;
    struct Thresholds
    {
        AudioClassifier::Ears air;       // right, left; 250 Hz to 8 kHz
        std::array<BoneTexts, 2> bone{}; // right, left; 500 Hz to 4 kHz
    };

    struct Content
    {
        Thresholds current;
        std::optional<Thresholds> reference; // the job's reference exam, when shown
        std::optional<Thresholds> personal;  // the worker's personal reference, when shown
        bool drawCurrent = true;             // the field that changed holds a value
        bool symbols = true;                 // "Ver símbolos"
        bool bone = true;                    // "Óssea"
    };

    static void draw(PrintCanvas& canvas, const Content& content);

    // The height of a stored value: 2·v + 40 for -10 … 120 in steps of 5; nothing for any
    // other text.
    static std::optional<int> heightOf(const QString& value);

    // The value a click at height y gives: "-10" above 26, one step of 5 dB every 10 pixels
    // down to "105" at 255, "110" to 264, "SR" below.
    static QString valueAt(int y);
    // The threshold column under x: 0-7 the right ear's 250 Hz to 8 kHz, 8-15 the left
    // ear's; -1 between columns.
    static int columnAt(int x);
    // Whether x lies over a panel's grid (the cross-hair label shows a value there).
    static bool insidePanel(int x);

    // x of the current exam's air points and bone symbols, per ear.
    static const std::array<std::array<int, AudioClassifier::kFrequencies>, 2>& airX();
    static const std::array<std::array<int, kBoneFrequencies>, 2>& boneX();
};

} // namespace quelvo
