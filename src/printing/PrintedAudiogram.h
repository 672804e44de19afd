#pragma once

#include <QString>

#include <array>

namespace quelvo {

class PrintCanvas;

// The two small audiogram charts printed on exam documents: the right ear from 10u to 38u
// and the left ear from 56u to 84u, levels −10 to 120 dB down the page in steps of 2v per
// 5 dB, eight frequencies 4u apart.
//
// Thresholds come as they are stored: a whole number of decibels, "SR" (no response, any
// case) or empty. Air thresholds are joined point to point, the right ear in red circles,
// the left in blue crosses; an empty air threshold is plotted at 0 dB. Bone thresholds are
// drawn only where present, as "<" (right) and ">" (left). A "SR" is plotted at a fixed level
// with a downward arrow. Levels outside −10 … 120 are held at the chart's edge, and a level
// between two grid lines falls between them.
//
// Horizontal positions count from `origin` (the page edge the document measures from), in
// units of u; arrow lengths are 600-dpi pixels scaled to the printer. The symbol inset s and
// the vertical offset p are printer pixels, as the practice stores them.
class PrintedAudiogram
{
public:
    static inline const QString kTitle = QStringLiteral("A U D I O M E T R I A");
    static constexpr int kLowestLevel = -10;
    static constexpr int kHighestLevel = 120;
    static constexpr int kLevels = 27;
    static constexpr int kFrequencies = 8;

    // Air: right ear 250, 500, 1k, 2k, 3k, 4k, 6k, 8k Hz, then the left ear likewise.
    // Bone: right ear 500, 1k, 2k, 3k, 4k Hz, then the left ear likewise.
    struct Thresholds
    {
        std::array<QString, 16> air;
        std::array<QString, 10> bone;
    };

    struct Placement
    {
        int origin = 0; // x of the edge positions in u are counted from
        int top = 0;    // y of the title
        int u = 0;
        int v = 0;
        int inset = 0;  // s: how much smaller than u and v the symbols' half sizes are
        int offset = 0; // p: added to every plotted level's y
    };

    PrintedAudiogram(Thresholds thresholds, Placement placement);

    // When on, a bone threshold deeper than the air threshold of its frequency is drawn at
    // the air point's height, never below it. Off by default.
    void setBoneHeldAtAir(bool on) { m_boneHeldAtAir = on; }

    // Draws the title, the ear captions, the scale, the grid and the thresholds. The font
    // comes back as it was; the pen returns to black. Returns the grid top G.
    int draw(PrintCanvas& canvas) const;

    // The y of a level on a grid whose top is `gridTop`:
    // (trunc(G / v) + 2 × (level + 10) / 5) × v + p, for levels held within −10 … 120.
    int levelY(int gridTop, int level) const;

    // The level a "SR" air threshold is plotted at: 100 dB for the right 250 Hz and the left
    // 8 kHz, 105 dB for the right 8 kHz and the left 250 Hz, 110 dB elsewhere. `index` is the
    // position in Thresholds::air.
    static int noResponseLevel(int index);

    // The x of frequency column j (0 … 7) of the right (true) or left chart.
    int columnX(bool right, int j) const;

private:
    enum class Reading { Empty, NoResponse, Level };
    struct Value
    {
        Reading reading = Reading::Empty;
        int level = 0;
    };
    static Value read(const QString& text);

    void drawScale(PrintCanvas& canvas, int& y, int& frequencyRow) const;
    void drawGrid(PrintCanvas& canvas, int gridTop, int frequencyRow) const;
    void drawAir(PrintCanvas& canvas, int gridTop, bool right) const;
    void drawBone(PrintCanvas& canvas, int gridTop, bool right) const;
    void drawArrow(PrintCanvas& canvas, int x, int top, bool right) const;
    // 600-dpi pixels at `dpi`.
    static int scaled(int pixels, int dpi);

    // The level the air threshold `index` (of Thresholds::air) is plotted at.
    int airLevel(int index) const;

    Thresholds m_thresholds;
    Placement m_place;
    bool m_boneHeldAtAir = false;
};

} // namespace quelvo
