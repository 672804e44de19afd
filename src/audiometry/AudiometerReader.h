#pragma once

#include "audiometry/AudiometerReading.h"
#include "core/Result.h"

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace quelvo {

// Reads one stored test from the audiometer on a serial port, without blocking: the port is
// opened, the command sent once the line settled, and the answer gathered as it arrives until
// the whole frame is in or the answer time ran out; finished() then tells what came of it.
// The port is closed at the end of every read, whatever happened. Nothing here asks the user
// anything: a connection failure is reported and the window offers retry().
class AudiometerReader : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Full, BoneOnly };
    enum class Failure {
        None,
        Connection, // the port could not be opened (the window offers to try again)
        Reception,  // the answer was short or held a value the device cannot send
    };

    struct Outcome
    {
        Kind kind = Kind::Full;
        Failure failure = Failure::None;
        QString message; // the text shown for a failure
        AudiometerReading reading;
        bool ok() const { return failure == Failure::None; }
    };

    static inline const QString kConnectionFailed = QStringLiteral("Falha na conecção. Tentar novamente.");
    static inline const QString kBusy = QStringLiteral("Uma leitura do audiômetro já está em andamento.");
    static constexpr int kSettleMs = 10;
    static constexpr int kFullAnswerMs = 1000;
    static constexpr int kBoneAnswerMs = 2000;

    // "COM3" on Windows, "/dev/ttyS2" elsewhere.
    static QString defaultPortName();
    // The serial ports the system lists (a path typed by hand is taken as well).
    static QStringList availablePorts();

    explicit AudiometerReader(QObject* parent = nullptr);
    ~AudiometerReader() override;

    void setPortName(const QString& name) { m_portName = name; }
    QString portName() const { return m_portName; }
    // How long the answer is awaited after the command was sent.
    void setAnswerTime(Kind kind, int ms);
    int answerTime(Kind kind) const { return kind == Kind::Full ? m_fullMs : m_boneMs; }

    bool isBusy() const { return m_stage != Stage::Idle; }
    bool isPortOpen() const { return m_port.isOpen(); }

    // Starts a read of the test `testNumber` (blank: the last test); finished() tells the
    // outcome later, never before this returns. A test number the device cannot hold is
    // refused here, before the port is touched; so is a read while another one runs.
    Status read(Kind kind, const QString& testNumber);
    // The last read again (after a connection failure).
    Status retry();
    // Stops a running read without a word; the port is closed.
    void abort();

Q_SIGNALS:
    void finished(const quelvo::AudiometerReader::Outcome& outcome);

private:
    enum class Stage { Idle, Opening, Settling, Answering };

    void configure();
    void openPort();
    void sendCommand();
    void gather();
    void answerTimeUp();
    void complete();
    void portError(QSerialPort::SerialPortError error);
    void finish(Failure failure, const QString& message, const AudiometerReading& reading = {});

    QSerialPort m_port;
    QTimer m_open;
    QTimer m_settle;
    QTimer m_answer;
    QString m_portName = defaultPortName();
    int m_fullMs = kFullAnswerMs;
    int m_boneMs = kBoneAnswerMs;

    Stage m_stage = Stage::Idle;
    Kind m_kind = Kind::Full;
    QString m_testNumber;
    QByteArray m_command;
    QByteArray m_received;
};

} // namespace quelvo

Q_DECLARE_METATYPE(quelvo::AudiometerReader::Outcome)
