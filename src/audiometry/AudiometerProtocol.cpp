/*
 * Builds the request for a stored audiometer test and turns the device's fixed-size answer into
 * text thresholds. parse() passes every value through isValue() and refuses the whole frame if any
 * one fails, so a reading is either complete or not returned at all.
 */
#include "audiometry/AudiometerProtocol.h"

#include "audiometry/ThresholdEntry.h"

namespace quelvo {

namespace {

constexpr char kEsc = 27;

} // namespace

Result<QByteArray> AudiometerProtocol::command(const QString& testNumber)
{
    const QString number = testNumber.trimmed();
    QByteArray out;
    out.append(kEsc).append('S');
    // A blank test number asks for the last test: ESC S L.
    if (number.isEmpty())
        return out.append('L');
    int value = 0;
    // A leading minus is refused before parseWhole(), so even "-0" counts as not a number.
    if (number.startsWith(QLatin1Char('-')) || !ThresholdEntry::parseWhole(number, value))
        return makeError(kNotANumber);
    if (value > kLastTest)
        return makeError(kTooHigh);
    return out.append(number.toLatin1());
}

bool AudiometerProtocol::isValue(const QByteArray& value)
{
    if (value.size() != kValueSize)
        return false;
    const QByteArray t = value.trimmed();
    if (t.isEmpty() || t == "SR")
        return true;
    // Only blanks around the number: trimmed() also takes tabs and line ends away.
    for (char c : value)
        if (c != ' ' && c != '-' && (c < '0' || c > '9'))
            return false;
    int n = 0;
    return ThresholdEntry::parseWhole(QString::fromLatin1(t), n) && n >= -10 && n <= 120;
}

Result<AudiometerReading> AudiometerProtocol::parse(const QByteArray& frame)
{
    const QByteArray read = frame.left(kFrameSize);
    const qsizetype nul = read.indexOf('\0');
    // Counts characters up to the first NUL; a frame shorter than 623 there is refused before any
    // value is read.
    const qsizetype received = nul < 0 ? read.size() : nul;
    if (received < kMinimumSize)
        return makeError(kReceiveFailed);

    AudiometerReading reading;
    bool ok = true;
    // A failing value returns an empty string and clears ok; reading carries on, and the flag is
    // checked once at the end.
    auto take = [&](int offset) {
        const QByteArray value = read.mid(offset, kValueSize);
        if (!isValue(value)) {
            ok = false;
            return QString();
        }
        // The value is kept untrimmed, blanks included.
        return QString::fromLatin1(value);
    };
    for (std::size_t i = 0; i < kAirRight.size(); ++i) {
        reading.airRight[i] = take(kAirRight[i]);
        reading.airLeft[i] = take(kAirLeft[i]);
    }
    for (std::size_t i = 0; i < kBoneRight.size(); ++i) {
        reading.boneRight[i] = take(kBoneRight[i]);
        reading.boneLeft[i] = take(kBoneLeft[i]);
    }
    if (!ok)
        return makeError(kReceiveFailed);
    return reading;
}

} // namespace quelvo
