/*
 * Builds each pixel of a 120 × 160 RGB32 image from a few random draws: background and shirt
 * colours, skin and hair from fixed palettes, head centre, radii and hairline. Each pixel tests
 * the shoulder ellipse, then the neck strip, then the head ellipse, which is checked last and so
 * covers both. The image is then encoded as JPEG at quality 85 into the returned bytes.
 */
#include "PhotoMaker.h"

#include "Random.h"

#include <QBuffer>
#include <QImage>

#include <cstdlib>

namespace quelvo::datagen {

QByteArray PhotoMaker::portrait(Random& random)
{
    constexpr int width = 120;
    constexpr int height = 160;
    static const QRgb skins[] = {qRgb(241, 194, 167), qRgb(224, 172, 138), qRgb(198, 134, 96),
                                 qRgb(161, 102, 70),  qRgb(120, 76, 52),   qRgb(90, 56, 38)};
    static const QRgb hairs[] = {qRgb(20, 16, 14), qRgb(60, 40, 25), qRgb(110, 75, 40), qRgb(170, 140, 90),
                                 qRgb(140, 140, 140)};
    const QRgb background = qRgb(random.between(170, 230), random.between(180, 235), random.between(190, 240));
    const QRgb skin = skins[random.below(6)];
    const QRgb hair = hairs[random.below(5)];
    const QRgb shirt = qRgb(random.between(20, 200), random.between(20, 200), random.between(20, 200));
    const int headX = 60 + random.between(-6, 6);
    const int headY = 64 + random.between(-5, 5);
    const int headRx = random.between(24, 30);
    const int headRy = random.between(32, 38);
    // The hairline sits a third of the vertical radius above the head centre: with headY 64 and
    // headRy 36 it is 52, moved by up to 4 either way.
    const int hairLine = headY - headRy / 3 + random.between(-4, 4);

    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double hx = double(x - headX) / headRx;
            const double hy = double(y - headY) / headRy;
            // The shoulder ellipse is centred at (60, 172), below the last row, so only its top
            // arc from y 120 downward shows.
            const double sx = double(x - 60) / 58.0;
            const double sy = double(y - 172) / 52.0;
            QRgb c = background;
            if (sx * sx + sy * sy <= 1.0)
                c = shirt;
            else if (y > headY + headRy - 8 && y < headY + headRy + 14 && std::abs(x - headX) < 11)
                c = skin; // neck
            if (hx * hx + hy * hy <= 1.0)
                c = y < hairLine ? hair : skin;
            line[x] = c;
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The save result is not checked; if Qt has no JPEG writer, nothing is written and the array
    // stays empty.
    image.save(&buffer, "JPG", 85);
    return bytes;
}

} // namespace quelvo::datagen
