#pragma once

#include <QChar>
#include <QString>

#include <array>
#include <optional>

namespace quelvo {

// What an audiometry's thresholds say: averages per ear, the hearing-capacity category, the
// suggested diagnosis, the comparison with the job's reference exam, the codes of the report
// (conclusion, origin, situation) with their texts, and the comparison read by the
// hearing-conservation analysis. Plain values in, plain values out: the audiometry window, its
// printed report, the exam sheet and the analysis all read the same rules from here.
namespace AudioClassifier {

// How "SR" (no response at the device's maximum) counts: 125 dB on screen, 105 dB in the
// hearing-conservation analysis and on the exam sheet.
enum class Scale { Window, Analysis };

// Air-conduction frequencies in stored order: 250, 500, 1000, 2000, 3000, 4000, 6000, 8000 Hz.
inline constexpr int kFrequencies = 8;
enum Frequency { F250, F500, F1k, F2k, F3k, F4k, F6k, F8k };

using EarTexts = std::array<QString, kFrequencies>;
using EarValues = std::array<int, kFrequencies>;

enum Ear { Right, Left };
using Ears = std::array<EarTexts, 2>;

// A stored threshold as a number: "SR" (trimmed, any case) as the scale says, a whole number as
// it is, anything else (empty included) as 0.
int value(const QString& threshold, Scale scale = Scale::Window);
EarValues values(const EarTexts& ear, Scale scale = Scale::Window);
bool isEmpty(const QString& threshold);

// Averages of 500/1000/2000 Hz (low) and 3/4/6 kHz (high), truncated toward zero.
int lowAverage(const EarValues& ear);
int highAverage(const EarValues& ear);

// Hearing-capacity category of a low average: "CA Normal" up to 30, "Redução mínima" above 30,
// "Redução média" above 50, "Redução máxima" above 70, "Perda da audição" above 90.
QString category(int lowAverage);
// The same classes as the analysis and the exam sheet name them ("Normal" up to 30).
QString analysisCategory(int lowAverage);

// Suggested diagnosis from the air thresholds of both ears (window scale).
QString suggestedDiagnosis(const EarValues& right, const EarValues& left);

// Comparison of the current exam with the reference, both as stored texts. Frequencies where
// the reference is empty are not compared.
struct Comparison
{
    std::array<std::array<bool, kFrequencies>, 2> blink{}; // current > reference + 10 (500 Hz on)
    std::array<std::array<bool, kFrequencies>, 2> red{};   // current above 25 dB
    std::array<std::optional<int>, 2> referenceLow;        // needs the reference's 2 kHz value
    std::array<std::optional<int>, 2> referenceHigh;       // needs the reference's 6 kHz value
    std::array<bool, 2> lowBlink{};                        // current ≥ reference average + 10
    std::array<bool, 2> highBlink{};
    bool worsening = false; // a 3, 4 or 6 kHz blink or a high-average blink, either ear
};
Comparison compare(const Ears& current, const Ears& reference);

// Codes of the report (AUDIOLAUDO.LAUDO, ORIGEMD, AGRAVOD) and the texts of each place.
enum class Place { Window, Report, Analysis };
QString conclusionText(QChar code, Place place = Place::Window); // empty for an unknown code
QString originText(QChar code);                                  // M, O, N
QString situationText(QChar code, Place place = Place::Window);  // I, E, A, D

// The origin a conclusion proposes: A → M, B/C/D → N, E…I → O; null for any other code.
QChar originFor(QChar conclusion);
// The situation chosen on leaving the conclusion group: I for a job's only exam, else E.
QChar situationAfterConclusion(int examsOfJob);
// The situation proposed when the origin changes and none is chosen yet: I for a job's only
// exam, else A with the worsening indicator set, else E.
QChar situationAfterOrigin(int examsOfJob, bool worsening);

// The hearing-conservation analysis of one exam against the job's reference ("SR" as 105).
struct Analysis
{
    // Change at 500, 1000, 2000, 3000, 4000 and 6000 Hz (current − reference) per ear.
    std::array<std::array<int, 6>, 2> change{};
    std::array<EarValues, 2> current{};
    std::array<EarValues, 2> reference{};
    bool averageAlert = false;  // a high average rose by 10 dB or more
    bool averageMark = false;   // the alert, unless the situation is A or D
    bool situationMark = false; // a significant 3/4/6 kHz change or the alert, unless A or D

    static bool significant(int change) { return change > 14; }
    // The printed change: its number when significant, "." otherwise.
    static QString changeText(int change);
};
Analysis analyse(const Ears& current, const Ears& reference, QChar situation);

} // namespace AudioClassifier

} // namespace quelvo
