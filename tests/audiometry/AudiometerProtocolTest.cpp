/*
 * Checks how AudiometerProtocol builds the command for a test number and how it parses an answer
 * frame into the four value lists of an AudiometerReading. The helpers write values at the offsets
 * of kAirRight, kAirLeft, kBoneRight and kBoneLeft over filler, so each case starts from one frame
 * that parses and changes a single thing: its length, a NUL byte, one value, or random bytes.
 * Parsing is checked against isValue and kMinimumSize, and frameLength checks the kReceiveFailed
 * message on every refusal. Two checks also build frames whose buffers end exactly at their last
 * byte, so a sanitizer build catches any read beyond them.
 */
#include "audiometry/AudiometerProtocol.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

using namespace quelvo;

namespace {

using P = AudiometerProtocol;

// The offsets of every value of a frame.
std::vector<int> allOffsets()
{
    // The order is air right, air left, bone right, bone left, the same order in which frame() and
    // AudiometerReading hold the lists.
    std::vector<int> out;
    for (int o : P::kAirRight)
        out.push_back(o);
    for (int o : P::kAirLeft)
        out.push_back(o);
    for (int o : P::kBoneRight)
        out.push_back(o);
    for (int o : P::kBoneLeft)
        out.push_back(o);
    return out;
}

// A whole frame: filler everywhere, the given values at their offsets.
QByteArray frame(const QList<QByteArray>& airRight, const QList<QByteArray>& airLeft,
                 const QList<QByteArray>& boneRight, const QList<QByteArray>& boneLeft)
{
    // The 'x' filler lies between the value slots. isValue refuses letters, yet validFrame()
    // parses, so bytes outside the slots are not checked as values; a NUL among them still makes
    // the frame short.
    QByteArray f(P::kFrameSize, 'x');
    // The lambda takes any offset container, whatever the length of each offset list. QList::at
    // asserts on a missing index, so each list of values must have at least as many entries as its
    // offsets.
    auto put = [&f](const auto& offsets, const QList<QByteArray>& values) {
        // replace() swaps kValueSize bytes for the whole value. A value of any other length would
        // shift every later byte and change the frame's size.
        for (std::size_t i = 0; i < offsets.size(); ++i)
            f.replace(offsets[i], P::kValueSize, values.at(qsizetype(i)));
    };
    put(P::kAirRight, airRight);
    put(P::kAirLeft, airLeft);
    put(P::kBoneRight, boneRight);
    put(P::kBoneLeft, boneLeft);
    return f;
}

QByteArray validFrame()
{
    // Covers the edges the device may send: -10 and 120 as the range limits, SR aligned both right
    // (" SR") and left ("SR "), and a blank slot in bone right.
    return frame({" 25", " 20", " 15", " 10", "  5", "  0", "-10", "120"},
                 {" 30", " 35", " 40", " 45", " 50", " 55", " SR", "SR "}, {" 10", " 15", " 20", "   ", " 30"},
                 {"  5", " 10", " 15", " 20", " 25"});
}

// Used by anyBytes, so an accepted reading holds nothing that the slot check would refuse.
bool readingIsSound(const AudiometerReading& r)
{
    // Each QString goes back to Latin-1 so that isValue sees the same bytes that parse read.
    auto sound = [](const auto& values) {
        for (const QString& v : values)
            if (!P::isValue(v.toLatin1()))
                return false;
        return true;
    };
    return sound(r.airRight) && sound(r.airLeft) && sound(r.boneRight) && sound(r.boneLeft);
}

} // namespace

class AudiometerProtocolTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void command_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        // An empty or all-blank number asks for the last test, with the letter L in place of
        // digits.
        QTest::newRow("blank: the last test") << "" << QByteArray("\x1bSL") << "";
        QTest::newRow("blanks only") << "  " << QByteArray("\x1bSL") << "";
        QTest::newRow("7") << "7" << QByteArray("\x1bS7") << "";
        // Blanks are trimmed but the leading zero is kept, so " 07 " sends the two digits 0 and 7.
        QTest::newRow("07 with blanks") << " 07 " << QByteArray("\x1bS07") << "";
        QTest::newRow("50") << "50" << QByteArray("\x1bS50") << "";
        // 50 is the highest test number accepted and 51 is the first refused, with kTooHigh.
        QTest::newRow("51") << "51" << QByteArray() << P::kTooHigh;
        QTest::newRow("letters") << "1a" << QByteArray() << P::kNotANumber;
        // The minus sign counts as a non-digit, so it gives kNotANumber rather than a range error.
        QTest::newRow("negative") << "-1" << QByteArray() << P::kNotANumber;
    }
    void command()
    {
        QFETCH(QString, number);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const Result<QByteArray> c = P::command(number);
        // An empty error column marks a row that must succeed. Bytes are compared only then, since
        // a failed Result has no value.
        if (error.isEmpty()) {
            QVERIFY(c);
            QCOMPARE(c.value(), bytes);
        } else {
            QVERIFY(!c);
            QCOMPARE(c.error().message, error);
        }
    }

    // Each value comes from its own offset, exactly as the device sent it.
    void valuesAtTheirOffsets()
    {
        const Result<AudiometerReading> r = P::parse(validFrame());
        QVERIFY(r);
        const AudiometerReading& v = r.value();
        // Values keep their blanks as sent: " 25" is not trimmed to "25", and "SR " keeps its
        // trailing blank.
        QCOMPARE(v.airRight[0], QStringLiteral(" 25"));
        QCOMPARE(v.airRight[6], QStringLiteral("-10"));
        QCOMPARE(v.airRight[7], QStringLiteral("120"));
        QCOMPARE(v.airLeft[0], QStringLiteral(" 30"));
        QCOMPARE(v.airLeft[6], QStringLiteral(" SR"));
        QCOMPARE(v.airLeft[7], QStringLiteral("SR "));
        QCOMPARE(v.boneRight[0], QStringLiteral(" 10"));
        // A blank slot comes back as three blanks, not as an empty string.
        QCOMPARE(v.boneRight[3], QStringLiteral("   "));
        QCOMPARE(v.boneLeft[4], QStringLiteral(" 25"));
    }

    void frameLength_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        const QByteArray f = validFrame();
        // 622 and 623 bytes mark the line: the last byte of a kFrameSize (624) frame is not
        // needed.
        QTest::newRow("622 characters") << f.left(622) << false;
        QTest::newRow("623 characters") << f.left(623) << true;
        QTest::newRow("624 characters") << f << true;
        // Bytes past the frame, even NULs, are ignored.
        QTest::newRow("more than 624: the rest is not read") << f + QByteArray(100, '\0') << true;
        QTest::newRow("NUL after the values, before 623")
            << QByteArray(f).replace(400, 1, QByteArray(1, '\0')) << false;
        // Index 623 is the unneeded last byte, so a NUL there does not matter.
        QTest::newRow("NUL at 623") << QByteArray(f).replace(623, 1, QByteArray(1, '\0')) << true;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void frameLength()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        const Result<AudiometerReading> r = P::parse(bytes);
        // Every refusal in this table, whether short, NUL or empty, must give the same
        // kReceiveFailed message.
        QCOMPARE(r.ok(), accepted);
        if (!accepted)
            QCOMPARE(r.error().message, P::kReceiveFailed);
    }

    void slotValues_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("blank") << QByteArray("   ") << true;
        QTest::newRow("SR") << QByteArray(" SR") << true;
        QTest::newRow("-10") << QByteArray("-10") << true;
        QTest::newRow("120") << QByteArray("120") << true;
        // Any whole number from -10 to 120 is accepted, not only multiples of 5.
        QTest::newRow("7, not a step of 5") << QByteArray("  7") << true;
        QTest::newRow("125") << QByteArray("125") << false;
        QTest::newRow("-15") << QByteArray("-15") << false;
        // SR is accepted only in capitals.
        QTest::newRow("sr in small letters") << QByteArray(" sr") << false;
        QTest::newRow("blank inside") << QByteArray("2 5") << false;
        QTest::newRow("minus after") << QByteArray("45-") << false;
        QTest::newRow("minus alone") << QByteArray("  -") << false;
        QTest::newRow("tab") << QByteArray("\t25") << false;
        QTest::newRow("letters") << QByteArray("abc") << false;
        QTest::newRow("control bytes") << QByteArray("\x01\x02\x03") << false;
        QTest::newRow("high bytes") << QByteArray("\xe9\xff\x80") << false;
    }
    // One value the device cannot send refuses the whole answer, wherever it stands.
    void slotValues()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, accepted);
        QCOMPARE(P::isValue(value), accepted);
        // The value replaces one slot at a time across all offsets. A failure prints the offset,
        // so the slot that breaks can be found.
        for (int offset : allOffsets()) {
            QByteArray f = validFrame();
            f.replace(offset, P::kValueSize, value);
            const Result<AudiometerReading> r = P::parse(f);
            QVERIFY2(r.ok() == accepted, qPrintable(QString::number(offset)));
        }
    }

    // Any bytes at all: no crash, no read past the buffer (the sanitizer build watches), and
    // a reading only ever holds values the device may send.
    void anyBytes()
    {
        // The fixed seed makes the 10000 inputs the same on every run, so a failure can be
        // repeated.
        QRandomGenerator random(20240610);
        const QByteArray valid = validFrame();
        int accepted = 0;
        for (int i = 0; i < 10000; ++i) {
            QByteArray bytes;
            // Even rounds feed pure noise of 0 to 799 bytes, which is almost always refused; odd
            // rounds give frames close enough to be accepted sometimes.
            if (i % 2 == 0) {
                const int length = int(random.bounded(800));
                bytes.resize(length);
                for (char& c : bytes)
                    c = char(random.bounded(256));
            } else {
                // A whole frame with a few bytes changed, often near the values.
                bytes = valid;
                // The alphabet holds 15 visible characters plus an explicit NUL at index 15, so
                // bounded(16) can pick any of the 16.
                const int changes = 1 + int(random.bounded(4));
                for (int k = 0; k < changes; ++k)
                    bytes[int(random.bounded(quint32(bytes.size())))] = "0123456789 -SRx\0"[random.bounded(16)];
                // The lengths 600 to 639 straddle kMinimumSize. Lengths 623 to 639 are 17 of the
                // 40, so some mutated frames are long enough; lengths above 624 leave the frame at
                // 624.
                bytes.truncate(600 + int(random.bounded(40)));
            }
            const Result<AudiometerReading> r = P::parse(bytes);
            if (r) {
                ++accepted;
                // Whatever the noise was, an accepted reading must contain only values isValue
                // allows.
                QVERIFY(readingIsSound(r.value()));
            }
        }
        // Without at least one acceptance, the soundness check above would never have run.
        QVERIFY(accepted > 0);
    }

    void everyTruncation()
    {
        const QByteArray valid = validFrame();
        // Runs from 0 up to and including the full 624 bytes, one parse per length.
        for (int length = 0; length <= valid.size(); ++length) {
            const QByteArray cut = valid.left(length);
            // A buffer of exactly that size, so that a read past it is a read past the heap block.
            std::vector<char> exact(cut.cbegin(), cut.cend());
            // fromRawData wraps the vector's bytes without copying them, so parse reads the exact
            // heap block and no terminating NUL follows it.
            const Result<AudiometerReading> r =
                P::parse(QByteArray::fromRawData(exact.data(), qsizetype(exact.size())));
            // Acceptance must switch exactly at kMinimumSize, with no other length accepted or
            // refused.
            QCOMPARE(r.ok(), length >= P::kMinimumSize);
        }
    }
};

// Runs the tests under a QCoreApplication. The .moc include below is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(AudiometerProtocolTest)
#include "AudiometerProtocolTest.moc"
