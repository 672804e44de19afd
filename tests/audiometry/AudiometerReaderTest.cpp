/*
 * Drives AudiometerReader end to end over a pseudo-terminal. Peer plays the device on the master
 * side while the reader opens the slave path as its serial port. Each test sets Peer's answer,
 * starts a read, and takes the asynchronous finished Outcome through waitFor. It then checks the
 * bytes Peer received, the line settings seen while the port was open, the reading or failure, and
 * that the reader closed its descriptor. Peer answers only the first chunk it receives, in two
 * halves 20 ms apart, so the reader must assemble a frame across reads.
 */
#include "audiometry/AudiometerReader.h"
#include "audiometry/AudiometerProtocol.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <memory>

using namespace quelvo;

namespace {

using Outcome = AudiometerReader::Outcome;

// Gives each list recognisable values: air right holds 10, 15, …, 45 (n runs 0 to 7, so slot 7 is
// 10 + 5·7 = 45, padded to " 45"), air left is all " SR", bone right " 40" and bone left "  5".
QByteArray answerFrame()
{
    // The 'x' filler outside the slots is accepted by the protocol, as in AudiometerProtocolTest.
    QByteArray f(AudiometerProtocol::kFrameSize, 'x');
    int n = 0;
    for (int o : AudiometerProtocol::kAirRight)
        f.replace(o, 3, QByteArray::number(10 + 5 * n++).rightJustified(3, ' '));
    for (int o : AudiometerProtocol::kAirLeft)
        f.replace(o, 3, " SR");
    for (int o : AudiometerProtocol::kBoneRight)
        f.replace(o, 3, " 40");
    for (int o : AudiometerProtocol::kBoneLeft)
        f.replace(o, 3, "  5");
    return f;
}

// How many descriptors of this process are open on `path`.
int openDescriptors(const QString& path)
{
    // The peer keeps its own slave descriptor open, so a count of 1 means the reader has closed
    // everything it opened on the path.
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // Reads this process's descriptor table in /proc, so this check works only on Linux.
    for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == path)
            ++n;
    return n;
}

// The audiometer's end of a pseudo-terminal: it keeps what it receives and answers the first
// command with `answer`, in two pieces; a silent peer answers nothing. The line settings are
// read when the command arrives, while the reader holds the port open.
class Peer : public QObject
{
public:
    // If openpty fails, m_path stays empty and isValid() returns false, which each test checks
    // first.
    Peer()
    {
        // openpty writes the slave's device path into name, which is why the buffer is zero-filled
        // and sized generously.
        char name[256] = {};
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            return;
        m_path = QString::fromLocal8Bit(name);
        // The notifier watches the master descriptor, which becomes readable when the reader
        // writes its command to the slave side.
        m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { received(); });
    }
    ~Peer() override
    {
        // The notifier is destroyed before the descriptors are closed, so it never watches a
        // closed descriptor.
        m_notifier.reset();
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
    }
    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }

    // Set by the test before the read starts; empty makes a silent peer.
    QByteArray answer;
    // Everything received, across all chunks, so tests can check that exactly one command arrived.
    QByteArray commands;
    // Terminal settings captured when the first command arrives; lineRead is true only if
    // tcgetattr succeeded.
    termios line{};
    bool lineRead = false;

private:
    void received()
    {
        char buffer[256];
        // At most 256 bytes per wake-up; a longer transmission arrives over several calls and is
        // appended.
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        // Zero or a negative count (end of file or an error) is ignored, so nothing is recorded.
        if (n <= 0)
            return;
        // Decided before appending: only the first chunk captures the settings and triggers the
        // answer, even if the command is split.
        const bool first = commands.isEmpty();
        commands.append(buffer, n);
        if (!first)
            return;
        // The settings are read from the slave descriptor, whose terminal attributes the reader
        // set while it holds the port open.
        lineRead = tcgetattr(m_slave, &line) == 0;
        if (answer.isEmpty())
            return;
        // Sends the answer in two halves 20 ms apart, so a reader that parses after the first read
        // only sees a short frame. For 622 bytes, that is 311 and then 311.
        const qsizetype half = answer.size() / 2;
        write(answer.left(half));
        QTimer::singleShot(20, this, [this, half] { write(answer.mid(half)); });
    }
    // QVERIFY in a void member only returns from this method on failure, but the failure is still
    // recorded against the running test.
    void write(const QByteArray& bytes) { QVERIFY(::write(m_master, bytes.constData(), bytes.size()) == bytes.size()); }

    int m_master = -1;
    int m_slave = -1;
    QString m_path;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

Outcome waitFor(QSignalSpy& spy)
{
    // Takes a signal that has already arrived without waiting. Otherwise it waits up to 10 s; on
    // timeout it returns a default-constructed Outcome, which the caller's checks then meet.
    if (spy.isEmpty() && !spy.wait(10000))
        return {};
    return spy.takeFirst().at(0).value<Outcome>();
}

} // namespace

class AudiometerReaderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reads_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QByteArray>("command");
        // An empty number asks for the last test and sends ESC S L; test 12 sends its digits.
        QTest::newRow("full read of the last test") << int(AudiometerReader::Kind::Full) << "" << QByteArray("\x1bSL");
        QTest::newRow("bone-only read of test 12")
            << int(AudiometerReader::Kind::BoneOnly) << "12" << QByteArray("\x1bS12");
    }
    void reads()
    {
        QFETCH(int, kind);
        QFETCH(QString, number);
        QFETCH(QByteArray, command);
        Peer peer;
        QVERIFY(peer.isValid());
        peer.answer = answerFrame();
        AudiometerReader reader;
        reader.setPortName(peer.path());
        QSignalSpy spy(&reader, &AudiometerReader::finished);
        // read() only starts the work; the result arrives later through finished.
        QVERIFY(reader.read(AudiometerReader::Kind(kind), number));
        QVERIFY(spy.isEmpty()); // never before read() returned
        const Outcome outcome = waitFor(spy);
        QVERIFY2(outcome.ok(), qPrintable(outcome.message));
        QCOMPARE(int(outcome.kind), kind);
        // An exact comparison also proves the reader sent nothing beyond the single command.
        QCOMPARE(peer.commands, command);
        QCOMPARE(outcome.reading.airRight[0], QStringLiteral(" 10"));
        QCOMPARE(outcome.reading.airRight[7], QStringLiteral(" 45"));
        QCOMPARE(outcome.reading.airLeft[3], QStringLiteral(" SR"));
        QCOMPARE(outcome.reading.boneRight[4], QStringLiteral(" 40"));
        QCOMPARE(outcome.reading.boneLeft[0], QStringLiteral("  5"));
        // After finished, the port must be closed. The descriptor count confirms this at the
        // operating-system level.
        QVERIFY(!reader.isPortOpen());
        QCOMPARE(openDescriptors(peer.path()), 1); // only the peer's own
    }

    // 9600 baud, 8 data bits, no parity, one stop bit, RTS/CTS, no XON/XOFF.
    void lineSettings()
    {
        Peer peer;
        QVERIFY(peer.isValid());
        peer.answer = answerFrame();
        AudiometerReader reader;
        reader.setPortName(peer.path());
        QSignalSpy spy(&reader, &AudiometerReader::finished);
        QVERIFY(reader.read(AudiometerReader::Kind::Full, QString()));
        QVERIFY(waitFor(spy).ok());
        // Proves the settings were read at all before checking their fields.
        QVERIFY(peer.lineRead);
        QCOMPARE(cfgetospeed(&peer.line), speed_t(B9600));
        QCOMPARE(cfgetispeed(&peer.line), speed_t(B9600));
        QCOMPARE(peer.line.c_cflag & CSIZE, tcflag_t(CS8));
        // Both parity and two stop bits must be clear, leaving one stop bit with no parity.
        QCOMPARE(peer.line.c_cflag & (PARENB | CSTOPB), tcflag_t(0));
        QCOMPARE(peer.line.c_cflag & CRTSCTS, tcflag_t(CRTSCTS));
        QCOMPARE(peer.line.c_iflag & (IXON | IXOFF), tcflag_t(0));
    }

    void failedAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("silent peer") << QByteArray();
        // A frame one byte short of kMinimumSize, which the reader must refuse just as parse does.
        QTest::newRow("622 characters") << answerFrame().left(622);
        QTest::newRow("NUL before 623") << answerFrame().replace(500, 1, QByteArray(1, '\0'));
        // Replaces the three bytes at offset 57 with a blank in the middle of a number, which
        // isValue refuses.
        QTest::newRow("a value the device cannot send") << answerFrame().replace(57, 3, "4 5");
    }
    void failedAnswers()
    {
        QFETCH(QByteArray, answer);
        Peer peer;
        QVERIFY(peer.isValid());
        peer.answer = answer;
        AudiometerReader reader;
        reader.setPortName(peer.path());
        // Shortens the wait for a full read to 300 ms, so the silent peer fails quickly.
        reader.setAnswerTime(AudiometerReader::Kind::Full, 300);
        QSignalSpy spy(&reader, &AudiometerReader::finished);
        QVERIFY(reader.read(AudiometerReader::Kind::Full, QString()));
        const Outcome outcome = waitFor(spy);
        // Every bad answer is a reception failure with kReceiveFailed, not a connection failure.
        QCOMPARE(int(outcome.failure), int(AudiometerReader::Failure::Reception));
        QCOMPARE(outcome.message, AudiometerProtocol::kReceiveFailed);
        QVERIFY(!reader.isPortOpen());
        QCOMPARE(openDescriptors(peer.path()), 1);
    }

    // A port that is not there fails the connection; the retry repeats the same kind of read.
    void missingPortThenRetry()
    {
        Peer peer;
        QVERIFY(peer.isValid());
        peer.answer = answerFrame();
        AudiometerReader reader;
        // A path where no device exists, so opening the port fails.
        reader.setPortName(QStringLiteral("/dev/quelvo-no-such-port"));
        QSignalSpy spy(&reader, &AudiometerReader::finished);
        QVERIFY(reader.read(AudiometerReader::Kind::BoneOnly, QStringLiteral("3")));
        Outcome outcome = waitFor(spy);
        // A failed open is reported through finished as a connection failure, not as a refused
        // read() call.
        QCOMPARE(int(outcome.failure), int(AudiometerReader::Failure::Connection));
        QCOMPARE(outcome.message, AudiometerReader::kConnectionFailed);
        QVERIFY(!reader.isPortOpen());

        // The port name changes between the attempts; retry() reuses the earlier kind and number
        // with the current port.
        reader.setPortName(peer.path());
        QVERIFY(reader.retry());
        outcome = waitFor(spy);
        QVERIFY2(outcome.ok(), qPrintable(outcome.message));
        QCOMPARE(int(outcome.kind), int(AudiometerReader::Kind::BoneOnly));
        // Only the retry reached the peer, and it sent test 3 exactly as the first read() asked.
        QCOMPARE(peer.commands, QByteArray("\x1bS3"));
    }

    // A test number the device cannot hold is refused before the port is opened.
    void refusedBeforeOpening()
    {
        Peer peer;
        QVERIFY(peer.isValid());
        AudiometerReader reader;
        reader.setPortName(peer.path());
        QSignalSpy spy(&reader, &AudiometerReader::finished);
        // The test number is checked inside read() itself, so the error comes back at once.
        const Status st = reader.read(AudiometerReader::Kind::Full, QStringLiteral("51"));
        QVERIFY(!st);
        QCOMPARE(st.error().message, AudiometerProtocol::kTooHigh);
        QVERIFY(!reader.isBusy());
        // Gives any stray finished signal 50 ms to arrive; none may come, since no read was
        // started.
        QTest::qWait(50);
        QVERIFY(spy.isEmpty());
        // The peer's own descriptor is the only one, so the reader never opened the port.
        QCOMPARE(openDescriptors(peer.path()), 1);
    }

    void oneReadAtATime()
    {
        Peer peer;
        QVERIFY(peer.isValid());
        peer.answer = answerFrame();
        AudiometerReader reader;
        reader.setPortName(peer.path());
        QSignalSpy spy(&reader, &AudiometerReader::finished);
        QVERIFY(reader.read(AudiometerReader::Kind::Full, QString()));
        // Issued while the first read is still in flight, so the reader is busy.
        const Status second = reader.read(AudiometerReader::Kind::Full, QString());
        QVERIFY(!second);
        QCOMPARE(second.error().message, AudiometerReader::kBusy);
        QVERIFY(waitFor(spy).ok());
        // waitFor took the one finished signal of the first read; none is left, so the refused
        // second call emitted nothing.
        QCOMPARE(spy.size(), 0);
    }
};

// Runs without a GUI; the moc include supplies the code for the Q_OBJECT classes in this file.
QTEST_GUILESS_MAIN(AudiometerReaderTest)
#include "AudiometerReaderTest.moc"
