#pragma once

#include <QString>

#include <array>

namespace quelvo {

// The thresholds of one test read from the audiometer, each the three characters the device
// sent (leading blanks and "SR" as they came). Air at 250, 500, 1000, 2000, 3000, 4000, 6000
// and 8000 Hz; bone at 500, 1000, 2000, 3000 and 4000 Hz.
struct AudiometerReading
{
    std::array<QString, 8> airRight;
    std::array<QString, 8> airLeft;
    std::array<QString, 5> boneRight;
    std::array<QString, 5> boneLeft;
};

} // namespace quelvo
