/*
 * Draws two audiogram charts on a PrintCanvas at positions set by Placement. draw writes the title
 * and ear captions, drawScale lays out the dB labels and fixes the frequency label row, and
 * drawGrid draws level lines, band labels and frequency lines and labels. drawAir and drawBone
 * then plot each ear in its colour, and drawArrow marks "SR" readings. read turns each stored
 * threshold into empty, no response or a level, while levelY and columnX map levels and frequency
 * columns to page coordinates. The font and pen saved at the start are put back at the end.
 */
#include "printing/PrintedAudiogram.h"

#include "printing/FontSection.h"
#include "printing/PrintCanvas.h"
#include "printing/PrintFonts.h"
#include "printing/PrintMath.h"

namespace quelvo {

namespace {

// Arrow sizes are given in pixels at this resolution and scaled to the canvas.
constexpr int kReferenceDpi = 600;
// The charts' first frequency lines, in u from the origin.
constexpr int kRightChart = 10;
constexpr int kLeftChart = 56;
// Seven gaps of 4u between the eight frequency lines.
constexpr int kChartWidth = 28;
constexpr int kScaleRight = 6;
// The dB labels stand 4u left of each chart's first line.
constexpr int kScaleLeft = 52;
// Between the charts: the right one ends at 38u, the left starts at 56u.
constexpr int kBandLabels = 40;
constexpr int kThickLevelLine = 7; // 25 dB
// Frequency column 2 is the third label, "1".
constexpr int kThickFrequency = 2; // 1 kHz
// Bone symbols: the right ear's tips at 11u, 15u … 27u, the left ear's at 63u … 79u.
constexpr int kRightBone = 11;
constexpr int kLeftBone = 63;
// "SR" by bone conduction: 32v below the grid top at 500 Hz, 36v elsewhere.
constexpr int kBoneNoResponse500 = 32;
constexpr int kBoneNoResponse = 36;
// Arrow of a "SR": 10 pixels long; heads 5 × 4 on the right chart, 4 × 3 on the left.
constexpr int kArrowLength = 10;

// Frequencies in kHz, written with a decimal comma.
const char* const kFrequencyLabels[PrintedAudiogram::kFrequencies] = {"0,25", "0,5", "1", "2", "3", "4", "6", "8"};

struct Band
{
    int line;
    const char* text;
};
// Lines are level-line indices: 6 is 20 dB, 9 is 35, 15 is 65, 19 is 85; each label is printed v
// below its line.
constexpr Band kBands[] = {{6, "-   Leve   -"}, {9, "- Moderada -"}, {15, "-  Severa  -"}, {19, "- Profunda -"}};

} // namespace

PrintedAudiogram::PrintedAudiogram(Thresholds thresholds, Placement placement)
    : m_thresholds(std::move(thresholds)), m_place(placement)
{
}

PrintedAudiogram::Value PrintedAudiogram::read(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // "sr" and "Sr" also count as no response.
    if (t.compare(QLatin1String("SR"), Qt::CaseInsensitive) == 0)
        return {Reading::NoResponse, 0};
    // Text that is not a number counts as 0 dB, as every reader of thresholds takes it.
    return {Reading::Level, t.toInt()};
}

int PrintedAudiogram::noResponseLevel(int index)
{
    // Indices 0 and 15 are the right 250 Hz and the left 8 kHz; 7 and 8 are the right 8 kHz and
    // the left 250 Hz.
    if (index == 0 || index == 15)
        return 100;
    if (index == 7 || index == 8)
        return 105;
    return 110;
}

int PrintedAudiogram::levelY(int gridTop, int level) const
{
    const int v = m_place.v;
    const int held = qBound(kLowestLevel, level, kHighestLevel);
    // The grid top is truncated to a multiple of v: G = 1003 with v = 10 gives 1000.
    const int top = v > 0 ? gridTop / v * v : gridTop;
    // Level 25 with v = 10 adds 2 × 35 × 10 / 5 = 140 to the top, so each 5 dB is 2v; the 64-bit
    // product keeps large v from overflowing.
    return top + divRound(static_cast<std::int64_t>(2) * (held - kLowestLevel) * v, 5) + m_place.offset;
}

int PrintedAudiogram::columnX(bool right, int j) const
{
    // origin 100, u 20, right chart, j = 2: 100 + (10 + 8) × 20 = 460.
    return m_place.origin + ((right ? kRightChart : kLeftChart) + 4 * j) * m_place.u;
}

int PrintedAudiogram::scaled(int pixels, int dpi)
{
    // A 10-pixel arrow at 300 dpi is 10 × 300 / 600 = 5 pixels.
    return divRound(static_cast<std::int64_t>(pixels) * dpi, kReferenceDpi);
}

int PrintedAudiogram::draw(PrintCanvas& canvas) const
{
    const FontSection section(canvas);
    // Saved so the caller's font and pen are restored before returning.
    const PrintFont font = canvas.font();
    const PrintPen pen = canvas.pen();
    const int u = m_place.u;
    const int x0 = m_place.origin;

    canvas.setFontFace(PrintFonts::kArial);
    canvas.setFontSize(9);
    int y = m_place.top;
    canvas.drawText(x0 + 30 * u, y, kTitle);
    y += canvas.textHeight();
    canvas.setFontSize(6);
    canvas.drawText(x0 + 18 * u, y, QStringLiteral("O. Direito"));
    canvas.drawText(x0 + 64 * u, y, QStringLiteral("O. Esquerdo"));

    int frequencyRow = 0;
    // drawScale moves y down past the scale and sets where the frequency labels go.
    drawScale(canvas, y, frequencyRow);
    // textHeight is measured in the 5-point Courier that drawScale left set.
    const int gridTop = y + divRound(canvas.textHeight(), 2);
    drawGrid(canvas, gridTop, frequencyRow);

    // The plot pen width follows the resolution: at 1200 dpi it is 1200 / 80 = 15 pixels.
    canvas.setPenWidth(divRound(canvas.dpiX(), 80));
    canvas.setPenStyle(Qt::SolidLine);
    for (const bool right : {true, false}) {
        canvas.setPenColor(right ? Qt::red : Qt::blue);
        drawAir(canvas, gridTop, right);
        drawBone(canvas, gridTop, right);
    }
    canvas.setPen(pen);
    // The saved pen is restored, but its colour is then forced to black.
    canvas.setPenColor(Qt::black);
    canvas.setFont(font);
    return gridTop;
}

void PrintedAudiogram::drawScale(PrintCanvas& canvas, int& y, int& frequencyRow) const
{
    canvas.setFontFace(PrintFonts::kCourier);
    canvas.setFontSize(5);
    const int line = canvas.textHeight();
    // The frequency labels go 1.5 lines below the captions, and the first dB label one line below
    // those.
    frequencyRow = y + line + divRound(line, 2);
    y = frequencyRow + line;
    // "%3d" in a fixed-pitch face: the digits end where three characters end.
    const int cell = canvas.textWidth(QStringLiteral("000"));
    for (int i = 0; i < kLevels; ++i) {
        const QString text = QString::number(kLowestLevel + 5 * i);
        // Labels step 2v, the same spacing as the grid lines.
        const int dy = y + 2 * m_place.v * i;
        for (const int base : {kScaleRight, kScaleLeft})
            canvas.drawTextRight(m_place.origin + base * m_place.u + cell, dy, text);
    }
}

void PrintedAudiogram::drawGrid(PrintCanvas& canvas, int gridTop, int frequencyRow) const
{
    const int u = m_place.u;
    const int v = m_place.v;
    // At 1200 dpi the fine pen is 1200 / 240 = 5 pixels and the thick one 1200 / 100 = 12.
    const int fine = divRound(canvas.dpiX(), 240);
    const int thick = divRound(canvas.dpiX(), 100);
    canvas.setPenColor(Qt::black);
    canvas.setPenStyle(Qt::SolidLine);
    for (int i = 0; i < kLevels; ++i) {
        canvas.setPenWidth(i == kThickLevelLine ? thick : fine);
        // The last line, i = 26, falls at 52v, where the frequency lines end.
        const int y = gridTop + 2 * v * i;
        for (const bool right : {true, false})
            canvas.drawLine(columnX(right, 0), y, columnX(right, 0) + kChartWidth * u, y);
    }
    for (const Band& band : kBands)
        canvas.drawText(m_place.origin + kBandLabels * u, gridTop + 2 * v * band.line + v,
                        QString::fromLatin1(band.text));
    for (const bool right : {true, false}) {
        for (int j = 0; j < kFrequencies; ++j) {
            canvas.setPenWidth(j == kThickFrequency ? thick : fine);
            const int x = columnX(right, j);
            canvas.drawLine(x, gridTop, x, gridTop + 52 * v);
        }
        // Each label stands a unit left of its line, never reaching the next label.
        for (int j = 0; j < kFrequencies; ++j) {
            const QString text = QString::fromLatin1(kFrequencyLabels[j]);
            // With u = 20, a 50-pixel label and columns 80 apart, x stays at the line minus 20;
            // only a wider label is moved further left.
            int x = columnX(right, j) - u;
            if (j + 1 < kFrequencies)
                x = qMin(x, columnX(right, j + 1) - u - canvas.textWidth(text));
            canvas.drawText(x, frequencyRow, text);
        }
    }
}

void PrintedAudiogram::drawArrow(PrintCanvas& canvas, int x, int top, bool right) const
{
    // A shaft from `top` down to the tip, then two strokes that rise h from the tip and spread w
    // to each side.
    const int tip = top + scaled(kArrowLength, canvas.dpiY());
    const int w = scaled(right ? 5 : 4, canvas.dpiX());
    const int h = scaled(right ? 4 : 3, canvas.dpiY());
    canvas.drawLine(x, top, x, tip);
    canvas.drawLine(x - w, tip - h, x, tip);
    canvas.drawLine(x + w, tip - h, x, tip);
}

int PrintedAudiogram::airLevel(int index) const
{
    // at() checks the index against the array's 16 entries.
    const Value value = read(m_thresholds.air.at(index));
    if (value.reading == Reading::NoResponse)
        return noResponseLevel(index);
    if (value.reading == Reading::Level)
        return value.level;
    return 0; // an empty threshold is plotted at 0 dB
}

void PrintedAudiogram::drawAir(PrintCanvas& canvas, int gridTop, bool right) const
{
    // Symbol half sizes shrink by the inset but never below 1 pixel.
    const int a = qMax(1, m_place.u - m_place.inset);
    const int b = qMax(1, m_place.v - m_place.inset);
    // The left ear's air thresholds are entries 8 to 15.
    const int first = right ? 0 : kFrequencies;
    int previousX = 0;
    int previousY = 0;
    for (int j = 0; j < kFrequencies; ++j) {
        // The reading is kept apart from airLevel, which turns "SR" into a level, to know whether
        // to add an arrow.
        const Value value = read(m_thresholds.air.at(first + j));
        const int level = airLevel(first + j);
        const int x = columnX(right, j);
        const int y = levelY(gridTop, level);
        // Each point is joined to the previous one before its own symbol is drawn.
        if (j > 0)
            canvas.drawLine(previousX, previousY, x, y);
        if (right) {
            canvas.drawEllipse(x - a, y - b, x + a, y + b);
        } else {
            canvas.drawLine(x - a, y - b, x + a, y + b);
            canvas.drawLine(x - a, y + b, x + a, y - b);
        }
        if (value.reading == Reading::NoResponse)
            drawArrow(canvas, x, y + b, right);
        previousX = x;
        previousY = y;
    }
}

void PrintedAudiogram::drawBone(PrintCanvas& canvas, int gridTop, bool right) const
{
    const int u = m_place.u;
    const int v = m_place.v;
    // Bone entries 0 to 4 are the right ear and 5 to 9 the left.
    const int first = right ? 0 : 5;
    for (int k = 0; k < 5; ++k) {
        const Value value = read(m_thresholds.bone.at(first + k));
        if (value.reading == Reading::Empty)
            continue;
        const int x = m_place.origin + ((right ? kRightBone : kLeftBone) + 4 * k) * u;
        int y = 0;
        if (value.reading == Reading::NoResponse)
            y = gridTop + m_place.offset + (k == 0 ? kBoneNoResponse500 : kBoneNoResponse) * v;
        else if (m_boneHeldAtAir)
            y = levelY(gridTop, qMin(value.level, airLevel((right ? 0 : kFrequencies) + 1 + k)));
        else
            y = levelY(gridTop, value.level);
        // "<" opens to the right of its tip, ">" to the left.
        const int arms = right ? x + u : x - u;
        // The arms reach v above and below the tip, 1u to the side.
        canvas.drawLine(x, y, arms, y - v);
        canvas.drawLine(arms, y + v, x, y);
        if (value.reading == Reading::NoResponse)
            drawArrow(canvas, (x + arms) / 2, y + v, right);
    }
}

} // namespace quelvo
