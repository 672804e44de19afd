#pragma once

#include <QByteArray>

namespace quelvo::datagen {

class Random;

// A small portrait-like JPEG (120 × 160, the size of the patient window's camera picture):
// a plain background, a head and shoulders in varied colours. Drawn pixel by pixel, so it
// needs no fonts and no window system.
class PhotoMaker
{
public:
    static QByteArray portrait(Random& random);
};

} // namespace quelvo::datagen
