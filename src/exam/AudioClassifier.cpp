/*
 * Turns stored audiometry threshold texts into numbers and classifies them. value and values read
 * each text, mapping "SR" by scale. The averages feed the category texts, and suggestedDiagnosis
 * tests the notch frequencies against the rest. compare and analyse set per-ear, per-frequency
 * flags against a reference exam. The code functions map single letters to report texts and
 * propose origin and situation letters. Every function is free and keeps no state; what they share
 * are the constant limits and the two frequency groups declared below.
 */
#include "exam/AudioClassifier.h"

#include <algorithm>

namespace quelvo::AudioClassifier {

namespace {

// value() picks this or kNoResponseAnalysis by the Scale it is given, so the same "SR" reads 125
// on screen and 105 in the analysis.
constexpr int kNoResponseWindow = 125;
constexpr int kNoResponseAnalysis = 105;
constexpr int kLimit = 25;   // above this a threshold is a loss
constexpr int kWorseBy = 10; // a frequency blinks beyond this, an average from it
// suggestedDiagnosis gives its last and strongest text only when the highest non-notch threshold
// passes this, for example a typed 121 or an "SR" read as 125.
constexpr int kNoResponseQ = 120;

// The notch group (3, 4, 6 kHz) and the other five frequencies. suggestedDiagnosis weighs each
// group against the other, and analyse reaches kNotch entries by their offset from F500.
constexpr std::array<Frequency, 3> kNotch = {F3k, F4k, F6k};
constexpr std::array<Frequency, 5> kOther = {F250, F500, F1k, F2k, F8k};

bool isNoResponse(const QString& text)
{
    // " sr " and "Sr" match too; any other text, numbers included, is not a no-response.
    return text.trimmed().compare(QLatin1String("SR"), Qt::CaseInsensitive) == 0;
}

// An average of three whole numbers truncated toward zero (C++ integer division does that).
int average3(int a, int b, int c)
{
    return (a + b + c) / 3;
}

// Each test overrides the one before, so the highest bound passed wins: 55 passes 30 and 50 and
// gives "Redução média", while exactly 30 keeps the normal text.
QString categoryFrom(int low, const QString& normal)
{
    QString text = normal;
    if (low > 30)
        text = QStringLiteral("Redução mínima");
    if (low > 50)
        text = QStringLiteral("Redução média");
    if (low > 70)
        text = QStringLiteral("Redução máxima");
    if (low > 90)
        text = QStringLiteral("Perda da audição");
    return text;
}

// Some threshold of `from` above 25 dB is higher than some threshold of `than`, in one ear.
template <std::size_t N, std::size_t M>
bool higherSomewhere(const EarValues& ear, const std::array<Frequency, N>& from, const std::array<Frequency, M>& than)
{
    // Only thresholds above 25 dB in `from` are weighed. For example, 4 kHz at 40 against 1 kHz at
    // 20 returns true, while 4 kHz at 25 is skipped whatever the other values are.
    for (Frequency f : from) {
        if (ear[f] <= kLimit)
            continue;
        for (Frequency t : than)
            if (ear[f] > ear[t])
                return true;
    }
    return false;
}

} // namespace

bool isEmpty(const QString& threshold)
{
    return threshold.trimmed().isEmpty();
}

int value(const QString& threshold, Scale scale)
{
    if (isNoResponse(threshold))
        return scale == Scale::Window ? kNoResponseWindow : kNoResponseAnalysis;
    bool ok = false;
    // Text that is not a whole number, such as "12,5" or "x", fails toInt and reads as 0, the same
    // as an empty field.
    const int n = threshold.trimmed().toInt(&ok);
    return ok ? n : 0;
}

EarValues values(const EarTexts& ear, Scale scale)
{
    EarValues out{};
    for (int i = 0; i < kFrequencies; ++i)
        out[i] = value(ear[i], scale);
    return out;
}

int lowAverage(const EarValues& ear)
{
    return average3(ear[F500], ear[F1k], ear[F2k]);
}

int highAverage(const EarValues& ear)
{
    return average3(ear[F3k], ear[F4k], ear[F6k]);
}

QString category(int low)
{
    return categoryFrom(low, QStringLiteral("CA Normal"));
}

QString analysisCategory(int low)
{
    return categoryFrom(low, QStringLiteral("Normal"));
}

QString suggestedDiagnosis(const EarValues& right, const EarValues& left)
{
    // q ends as the highest threshold at 250, 500, 1000, 2000 and 8000 Hz over both ears. `first`
    // seeds it from the first value instead of 0, so all-negative thresholds still give their true
    // maximum.
    int q = 0;
    bool first = true;
    for (const EarValues* ear : {&right, &left})
        for (Frequency f : kOther) {
            q = first ? (*ear)[f] : std::max(q, (*ear)[f]);
            first = false;
        }

    // Later tests override earlier ones, so the order sets priority: altered, then the notch
    // pattern, then mixed, then the above-120 case, which wins over all.
    QString text = QStringLiteral("Normal");
    if (higherSomewhere(right, kOther, kNotch) || higherSomewhere(left, kOther, kNotch))
        text = QStringLiteral("Alterada");
    if (higherSomewhere(right, kNotch, kOther) || higherSomewhere(left, kNotch, kOther))
        text = QStringLiteral("Sugestiva de PAINPSE");
    // Mixed is chosen when a notch threshold is above 25 but below q. For example, q = 50 from 500
    // Hz with 4 kHz at 40 gives "Disacusia Mista".
    if (q > kLimit) {
        for (const EarValues* ear : {&right, &left})
            for (Frequency f : kNotch)
                if ((*ear)[f] > kLimit && (*ear)[f] < q)
                    text = QStringLiteral("Disacusia Mista");
    }
    if (q > kNoResponseQ)
        text = QStringLiteral("Anormal não ocupaiconal");
    return text;
}

Comparison compare(const Ears& current, const Ears& reference)
{
    Comparison c;
    // Right and Left are 0 and 1, so the loop covers both ears, and `e` indexes every per-ear
    // array.
    for (int e = Right; e <= Left; ++e) {
        const EarValues now = values(current[e]);
        const EarValues ref = values(reference[e]);
        for (int f = F250; f < kFrequencies; ++f) {
            // Where the reference text is empty, both red and blink stay false even for a high
            // current threshold.
            if (isEmpty(reference[e][f]))
                continue;
            c.red[e][f] = now[f] > kLimit;
            // 250 Hz never blinks. With a reference of 20, a current 31 blinks (31 > 30) and a
            // current 30 does not.
            c.blink[e][f] = f != F250 && now[f] > ref[f] + kWorseBy;
        }
        // Only the 2 kHz reference text gates the low average; an empty 500 or 1000 Hz reference
        // still enters it as 0.
        if (!isEmpty(reference[e][F2k])) {
            c.referenceLow[e] = lowAverage(ref);
            // Here the test is ≥, so an average rise of exactly 10 blinks, unlike a single
            // frequency: reference 20 and current 30 blink.
            c.lowBlink[e] = lowAverage(now) >= *c.referenceLow[e] + kWorseBy;
        }
        if (!isEmpty(reference[e][F6k])) {
            c.referenceHigh[e] = highAverage(ref);
            c.highBlink[e] = highAverage(now) >= *c.referenceHigh[e] + kWorseBy;
        }
        // worsening is only ever set, so a worsening in the right ear survives the left ear's
        // pass.
        if (c.blink[e][F3k] || c.blink[e][F4k] || c.blink[e][F6k] || c.highBlink[e])
            c.worsening = true;
    }
    return c;
}

QString conclusionText(QChar code, Place place)
{
    struct Row
    {
        const char* window;
        const char* analysis;
    };
    static constexpr Row kRows[] = {{"Normal", "Normal"},
                                    {"Anormal não ocupacional", "Não Ocupacional"},
                                    {"Mista com lesão ocupacional", "Não Ocupacional"},
                                    {"Mista sem lesão ocupacional", "Não Ocupacional"},
                                    {"PAINPSE leve", "PAINPSE Leve"},
                                    {"PAINPSE moderada", "PAINPSE Moderada"},
                                    {"PAINPSE severa", "PAINPSE Severa"},
                                    {"PAINPSE profunda", "PAINPSE Profunda"},
                                    {"Anacusia", ""}};
    // Lower-case codes are accepted. Anything outside A to I, a null QChar included, gives an
    // empty text.
    const char16_t c = code.toUpper().unicode();
    if (c < u'A' || c > u'I')
        return {};
    const Row& row = kRows[c - u'A'];
    return QString::fromUtf8(place == Place::Analysis ? row.analysis : row.window);
}

QString originText(QChar code)
{
    switch (code.toUpper().unicode()) {
    case u'M':
        return QStringLiteral("Normal");
    case u'O':
        return QStringLiteral("Ocupacional");
    case u'N':
        return QStringLiteral("Não Ocupacional");
    default:
        return {};
    }
}

QString situationText(QChar code, Place place)
{
    switch (code.toUpper().unicode()) {
    case u'I':
        switch (place) {
        case Place::Window:
            return QStringLiteral("Avaliação inicial");
        case Place::Report:
            return QStringLiteral("Avaliação Incial");
        case Place::Analysis:
            return QStringLiteral("Avaliação Inicial");
        }
        return {};
    case u'E':
        return QStringLiteral("Estável");
    case u'A':
        return QStringLiteral("Agravamento");
    case u'D':
        return QStringLiteral("Desencadeamento");
    default:
        return {};
    }
}

QChar originFor(QChar conclusion)
{
    switch (conclusion.toUpper().unicode()) {
    case u'A':
        return QLatin1Char('M');
    case u'B':
    case u'C':
    case u'D':
        return QLatin1Char('N');
    case u'E':
    case u'F':
    case u'G':
    case u'H':
    case u'I':
        return QLatin1Char('O');
    default:
        return {};
    }
}

QChar situationAfterConclusion(int examsOfJob)
{
    // Any count other than 1, zero included, gives E.
    return QLatin1Char(examsOfJob == 1 ? 'I' : 'E');
}

QChar situationAfterOrigin(int examsOfJob, bool worsening)
{
    if (examsOfJob == 1)
        return QLatin1Char('I');
    return QLatin1Char(worsening ? 'A' : 'E');
}

QString Analysis::changeText(int change)
{
    // 15 prints "15", while 14, 0 or any negative change prints ".".
    return significant(change) ? QString::number(change) : QStringLiteral(".");
}

Analysis analyse(const Ears& current, const Ears& reference, QChar situation)
{
    Analysis a;
    for (int e = Right; e <= Left; ++e) {
        // The analysis scale reads "SR" as 105, so a no-response compares as 105 against a
        // reference.
        a.current[e] = values(current[e], Scale::Analysis);
        a.reference[e] = values(reference[e], Scale::Analysis);
        // Six changes, index 0 being 500 Hz and index 5 being 6 kHz; 250 Hz and 8 kHz are not
        // compared.
        for (int i = 0; i < 6; ++i)
            a.change[e][i] = a.current[e][F500 + i] - a.reference[e][F500 + i];
        // Unlike compare(), empty reference texts are not skipped here; they enter the averages as
        // 0.
        if (highAverage(a.current[e]) - highAverage(a.reference[e]) >= kWorseBy)
            a.averageAlert = true;
    }
    const QChar s = situation.toUpper();
    // A situation already recorded as A or D clears both marks below, though averageAlert itself
    // stays as computed.
    const bool recorded = s == QLatin1Char('A') || s == QLatin1Char('D');
    bool notch = false;
    for (int e = Right; e <= Left; ++e)
        for (Frequency f : kNotch)
            notch = notch || Analysis::significant(a.change[e][f - F500]);
    a.averageMark = a.averageAlert && !recorded;
    a.situationMark = (notch || a.averageAlert) && !recorded;
    return a;
}

} // namespace quelvo::AudioClassifier
