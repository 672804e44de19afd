/*
 * Draws the audiogram onto a print canvas and turns clicks on it back into values. Each ear has
 * its own panel, the left one shifted 260 pixels to the right. draw() lays down the grid first,
 * then the job's reference, then the personal reference, and the current exam last, so later
 * curves cover earlier ones. Thresholds map to heights through heightOf() (2·v + 40), and
 * valueAt() and columnAt() invert that mapping for a click. The current exam's bone symbols are
 * held against the air points just drawn, which is why drawAir() returns its heights.
 */
#include "audiometry/AudiogramPicture.h"

#include "audiometry/ThresholdEntry.h"
#include "printing/PrintCanvas.h"

#include <QColor>

namespace quelvo {

namespace {

using AudioClassifier::kFrequencies;

// Ear index into every per-ear table below and into the air and bone arrays of Thresholds.
constexpr int kRight = 0;
constexpr int kLeft = 1;

// Grid lines of each panel.
constexpr std::array<std::array<int, kFrequencies>, 2> kGridX{
    {{34, 64, 94, 124, 148, 170, 190, 208}, {291, 321, 351, 381, 405, 427, 447, 465}}};
// First and last x of the horizontal dB lines in each panel.
constexpr std::array<std::pair<int, int>, 2> kLineSpan{{{34, 209}, {291, 466}}};
constexpr int kGridTop = 20;
constexpr int kGridBottom = 280;

// The right ear's air points sit one pixel right of its grid lines; the left ear's sit on them.
constexpr std::array<std::array<int, kFrequencies>, 2> kAirX{
    {{35, 65, 95, 125, 149, 171, 191, 209}, {291, 321, 351, 381, 405, 427, 447, 465}}};
// Five bone symbols per ear, from 500 Hz, placed between the air columns; the reference's are two
// pixels off the current exam's.
constexpr std::array<std::array<int, 5>, 2> kBoneX{{{54, 84, 114, 138, 160}, {331, 361, 391, 415, 437}}};
constexpr std::array<std::array<int, 5>, 2> kReferenceBoneX{{{56, 86, 116, 140, 162}, {329, 359, 389, 413, 435}}};

// Columns a click selects, per ear, first and last x included.
constexpr std::array<std::array<std::pair<int, int>, kFrequencies>, 2> kColumns{
    {{{{30, 40}, {60, 70}, {90, 105}, {120, 130}, {145, 155}, {165, 175}, {185, 195}, {203, 213}}},
     {{{285, 295}, {315, 325}, {345, 360}, {375, 385}, {400, 410}, {420, 430}, {440, 450}, {458, 468}}}}};

// Where "SR" goes: the current exam's air at 250 Hz and 8 kHz, at the other frequencies, the
// references; the bone no-response symbol per bone frequency.
constexpr int kNoResponseEdge = 240;
// Heights for "SR" points: the current exam's inner frequencies use 260, and draw() passes 280 to
// both references at every frequency.
constexpr int kNoResponseAir = 260;
constexpr int kNoResponseReference = 280;
constexpr std::array<int, 5> kBoneNoResponseY{158, 178, 198, 198, 198};
// The air heights a bone symbol is compared with when the air value is not a number.
constexpr std::array<int, 5> kBoneCompareStart{160, 180, 205, 205, 205};
// A bone symbol more than this below the air symbol is drawn at the air height, marked "v".
constexpr int kBoneGap = 30;

const QColor kRightColour(Qt::red);
const QColor kLeftColour(Qt::blue);
const QColor kReferenceColour(Qt::magenta);
const QColor kPersonalColour(Qt::darkGreen);

// Matches the no-response text with blanks around it and in any letter case.
bool isNoResponse(const QString& text)
{
    return text.trimmed().compare(ThresholdEntry::kNoResponse, Qt::CaseInsensitive) == 0;
}

void line(PrintCanvas& c, int x1, int y1, int x2, int y2)
{
    c.drawLine(x1, y1, x2, y2);
}

void drawGrid(PrintCanvas& c)
{
    c.setFontFace(QStringLiteral("Arial"));
    c.setFontSize(7);
    c.setPen(PrintPen{});
    c.drawRoundedRect(4, 4, 240, 295, 10);
    c.drawRoundedRect(264, 4, 504, 295, 10);
    for (int ear : {kRight, kLeft}) {
        // The left panel's dB labels are drawn 260 pixels right of the right panel's.
        const int shift = ear == kRight ? 0 : 260;
        for (int db = -10; db <= 120; db += 5) {
            // Same mapping as heightOf(): -10 dB lands at 20 (kGridTop) and 120 dB at 280
            // (kGridBottom).
            const int y = 2 * db + 40;
            c.setPenColor(Qt::black);
            // The 25 dB line is drawn twice as thick as the others.
            c.setPenWidth(db == 25 ? 2 : 1);
            line(c, kLineSpan[ear].first, y, kLineSpan[ear].second, y);
            // Every 5 dB gets a line, but only every 10 dB gets a label.
            if (db % 10 != 0)
                continue;
            // Label x follows the number's width: "-10" at 8, "0" at 16, two digits at 12, and
            // "100" and up at 8.
            const int x = db < 0 ? 8 : db == 0 ? 16 : db < 100 ? 12 : 8;
            c.setFontColor(Qt::black);
            c.drawText(x + shift, y - 6, QString::number(db));
        }
        c.setFontColor(Qt::blue);
        const int labelX = ear == kRight ? 36 : 294;
        const std::array<std::pair<int, const char*>, 5> degrees{
            {{90, "Leve"}, {120, "Moderada"}, {180, "Severa"}, {220, "Profunda"}, {260, "Anacusia"}}};
        for (const auto& [top, text] : degrees)
            c.drawText(labelX, top, QString::fromLatin1(text));
        c.setPenColor(Qt::black);
        for (int f = 0; f < kFrequencies; ++f) {
            // The 1 kHz line is drawn thicker.
            c.setPenWidth(f == AudioClassifier::F1k ? 2 : 1);
            line(c, kGridX[ear][f], kGridTop, kGridX[ear][f], kGridBottom);
        }
        c.setFontColor(Qt::black);
        c.drawText(ear == kRight ? 220 : 481, 7, QStringLiteral("kHz"));
    }
    c.setPenWidth(1);
}

// The downward arrow under a no-response point.
void noResponseArrow(PrintCanvas& c, int ear, int x, int y)
{
    c.setPenWidth(ear == kRight ? 1 : 2);
    if (ear == kRight) {
        line(c, x, y + 4, x, y + 10);
        line(c, x - 5, y + 6, x, y + 10);
        line(c, x + 5, y + 6, x, y + 10);
    } else {
        line(c, x, y, x, y + 10);
        line(c, x - 4, y + 7, x, y + 10);
        line(c, x + 4, y + 7, x, y + 10);
    }
}

struct AirStyle
{
    QColor colour;
    int width = 3;
    int noResponseEdge = kNoResponseEdge;
    int noResponse = kNoResponseAir;
    bool referenceDots = false; // small circles instead of the ear's symbols
};

// The air thresholds of one ear as a polyline; returns the height drawn at each frequency
// (nothing where no point was drawn).
std::array<std::optional<int>, kFrequencies> drawAir(PrintCanvas& c, int ear, const AudioClassifier::EarTexts& air,
                                                     const AirStyle& style, bool symbols)
{
    std::array<std::optional<int>, kFrequencies> heights{};
    std::optional<int> previous;
    std::optional<QPoint> last;
    // An empty value leaves a gap: the next point drawn is joined to the last one drawn, so the
    // polyline does not break.
    for (int f = 0; f < kFrequencies; ++f) {
        const QString& text = air[f];
        if (AudioClassifier::isEmpty(text))
            continue;
        std::optional<int> y;
        const bool noResponse = isNoResponse(text);
        // "SR" at 250 Hz and 8 kHz uses the style's edge height; at other frequencies it uses the
        // lower no-response height.
        if (noResponse)
            y = (f == AudioClassifier::F250 || f == AudioClassifier::F8k) ? style.noResponseEdge : style.noResponse;
        else if (const std::optional<int> h = AudiogramPicture::heightOf(text))
            y = h;
        else
            y = previous; // off the levels: the height of the point before it
        // A value that is neither a level nor "SR", with no point drawn before it, is skipped
        // entirely.
        if (!y)
            continue;
        const int x = kAirX[ear][f];
        // Also recorded for "SR" and carried-over points; numericAirHeights() later drops those
        // before drawBone() uses them.
        heights[f] = y;
        previous = y;
        c.setPenColor(style.colour);
        // The first point drawn has no line leading into it.
        if (last) {
            c.setPenWidth(style.width);
            line(c, last->x(), last->y(), x, *y);
        }
        last = QPoint(x, *y);
        // With symbols off, only the polyline is drawn, and no arrow is drawn for "SR" either.
        if (!symbols)
            continue;
        if (style.referenceDots) {
            c.setPenWidth(2);
            c.drawEllipse(x - 2, *y - 2, x + 2, *y + 2);
        } else if (ear == kRight) {
            c.setPenWidth(1);
            c.drawEllipse(x - 5, *y - 5, x + 5, *y + 5);
        } else {
            c.setPenWidth(2);
            line(c, x - 5, *y - 5, x + 5, *y + 5);
            line(c, x - 5, *y + 5, x + 5, *y - 5);
        }
        if (noResponse)
            noResponseArrow(c, ear, x, *y);
    }
    return heights;
}

// The bone no-response symbol at its fixed height; the left ear's mirrors the right's.
void boneNoResponse(PrintCanvas& c, int ear, int x, int y)
{
    // s mirrors the x offsets: +1 for the right ear, -1 for the left.
    const int s = ear == kRight ? 1 : -1;
    line(c, x + 4 * s, y - 4, x, y);
    line(c, x, y, x + 4 * s, y + 4);
    line(c, x + 4 * s, y + 4, x + 4 * s, y + 11);
    line(c, x + 7 * s, y + 7, x + 3 * s, y + 11);
    line(c, x + 3 * s, y + 11, x, y + 7);
}

// "<" (right) or ">" (left) with its apex at (x, y).
void boneSymbol(PrintCanvas& c, int ear, int x, int y)
{
    const int s = ear == kRight ? 1 : -1;
    line(c, x, y, x + 4 * s, y - 8);
    line(c, x, y, x + 4 * s, y + 8);
}

// The mark under a bone symbol held at the air height.
void clampMark(PrintCanvas& c, int ear, int x, int y)
{
    if (ear == kRight) {
        line(c, x + 8, y + 7, x + 4, y + 11);
        line(c, x + 4, y + 11, x, y + 7);
    } else {
        line(c, x - 8, y + 6, x - 4, y + 11);
        line(c, x - 4, y + 11, x, y + 6);
    }
}

void drawBone(PrintCanvas& c, int ear, const AudiogramPicture::BoneTexts& bone, const std::array<int, 5>& xs,
              const QColor& colour, const std::array<std::optional<int>, kFrequencies>* airHeights)
{
    c.setPenColor(colour);
    c.setPenWidth(2);
    for (int b = 0; b < AudiogramPicture::kBoneFrequencies; ++b) {
        const QString& text = bone[b];
        if (AudioClassifier::isEmpty(text))
            continue;
        const int x = xs[b];
        if (isNoResponse(text)) {
            boneNoResponse(c, ear, x, kBoneNoResponseY[b]);
            continue;
        }
        const std::optional<int> h = AudiogramPicture::heightOf(text);
        if (!h)
            continue;
        int y = *h;
        bool clamped = false;
        // Only the current exam passes air heights, so reference bone symbols are never held.
        if (airHeights) {
            // Bone thresholds start at 500 Hz: air index b + 1.
            const int air = (*airHeights)[b + 1].value_or(kBoneCompareStart[b]);
            // Larger y is lower on the picture. Example: air 30 dB sits at 100 and bone 50 dB at
            // 140; since 140 > 100 + 30, the symbol is drawn at 100 with the mark under it.
            if (y > air + kBoneGap) {
                y = air;
                clamped = true;
            }
        }
        boneSymbol(c, ear, x, y);
        if (clamped)
            clampMark(c, ear, x, y);
    }
}

// The air heights a bone symbol is held to: only air values that are numbers count.
std::array<std::optional<int>, kFrequencies>
numericAirHeights(const AudioClassifier::EarTexts& air, const std::array<std::optional<int>, kFrequencies>& drawn)
{
    std::array<std::optional<int>, kFrequencies> out{};
    for (int f = 0; f < kFrequencies; ++f) {
        int value = 0;
        // Air points drawn for "SR" or at the previous point's height are dropped, so drawBone()
        // falls back to kBoneCompareStart there.
        if (drawn[f] && ThresholdEntry::parseWhole(air[f].trimmed(), value))
            out[f] = drawn[f];
    }
    return out;
}

} // namespace

void AudiogramPicture::draw(PrintCanvas& c, const Content& content)
{
    drawGrid(c);
    for (int ear : {kRight, kLeft}) {
        // The job's reference is drawn first, thin and magenta with small dots, so the current
        // curves land on top of it.
        if (content.reference) {
            AirStyle style{kReferenceColour, 1, kNoResponseReference, kNoResponseReference, true};
            drawAir(c, ear, content.reference->air[ear], style, content.symbols);
            if (content.bone)
                drawBone(c, ear, content.reference->bone[ear], kReferenceBoneX[ear], kReferenceColour, nullptr);
        }
        if (content.personal) {
            // The personal reference shares the reference's no-response heights but keeps each
            // ear's own symbols.
            AirStyle style{kPersonalColour, 1, kNoResponseReference, kNoResponseReference, false};
            drawAir(c, ear, content.personal->air[ear], style, content.symbols);
        }
        // Without drawCurrent, only the grid and the references are drawn.
        if (!content.drawCurrent)
            continue;
        const QColor colour = ear == kRight ? kRightColour : kLeftColour;
        // AirStyle{colour} keeps the defaults: width 3, the edge and air no-response heights, and
        // the ear's own symbols.
        const auto drawn = drawAir(c, ear, content.current.air[ear], AirStyle{colour}, content.symbols);
        if (content.bone) {
            const auto heights = numericAirHeights(content.current.air[ear], drawn);
            drawBone(c, ear, content.current.bone[ear], kBoneX[ear], colour, &heights);
        }
    }
    // Resets the pen to width 1 and black after the coloured curves.
    c.setPenWidth(1);
    c.setPenColor(Qt::black);
}

std::optional<int> AudiogramPicture::heightOf(const QString& value)
{
    int v = 0;
    // Example: "25" gives 90; "23" (not a step of 5) and "125" (out of range) give nothing.
    if (!ThresholdEntry::parseWhole(value.trimmed(), v) || v < -10 || v > 120 || v % 5 != 0)
        return std::nullopt;
    return 2 * v + 40;
}

QString AudiogramPicture::valueAt(int y)
{
    // Inverts heightOf() in 10-pixel bands starting at 26. Example: y 100 gives -5 + 5·(74/10) =
    // 30, and heightOf("30") is 100.
    if (y < 26)
        return QStringLiteral("-10");
    if (y <= 255)
        return QString::number(-5 + 5 * ((y - 26) / 10));
    if (y <= 264)
        return QStringLiteral("110");
    return ThresholdEntry::kNoResponse;
}

int AudiogramPicture::columnAt(int x)
{
    // x above 249 is the left ear's panel. Example: x 290 falls in {285, 295} and gives 8, the
    // left ear's 250 Hz; x 300 falls between columns and gives -1.
    const int ear = x > 249 ? kLeft : kRight;
    for (int f = 0; f < kFrequencies; ++f)
        if (x >= kColumns[ear][f].first && x <= kColumns[ear][f].second)
            return ear * kFrequencies + f;
    return -1;
}

bool AudiogramPicture::insidePanel(int x)
{
    // The right panel spans 26-211 and the left 286-469, a little wider on each side than the grid
    // lines.
    return (x >= 26 && x <= 211) || (x >= 286 && x <= 469);
}

// The same table drawAir() uses for the current exam's points.
const std::array<std::array<int, AudioClassifier::kFrequencies>, 2>& AudiogramPicture::airX()
{
    return kAirX;
}

const std::array<std::array<int, AudiogramPicture::kBoneFrequencies>, 2>& AudiogramPicture::boneX()
{
    return kBoneX;
}

} // namespace quelvo
