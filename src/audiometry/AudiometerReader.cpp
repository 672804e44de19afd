#include "audiometry/AudiometerReader.h"

#include "audiometry/AudiometerProtocol.h"

#include <QSerialPortInfo>

namespace quelvo {

QString AudiometerReader::defaultPortName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM3");
#else
    return QStringLiteral("/dev/ttyS2");
#endif
}

QStringList AudiometerReader::availablePorts()
{
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.systemLocation();
    names.sort();
    return names;
}

AudiometerReader::AudiometerReader(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<Outcome>();
    for (QTimer* timer : {&m_open, &m_settle, &m_answer})
        timer->setSingleShot(true);
    connect(&m_open, &QTimer::timeout, this, &AudiometerReader::openPort);
    connect(&m_settle, &QTimer::timeout, this, &AudiometerReader::sendCommand);
    connect(&m_answer, &QTimer::timeout, this, &AudiometerReader::answerTimeUp);
    connect(&m_port, &QSerialPort::readyRead, this, &AudiometerReader::gather);
    connect(&m_port, &QSerialPort::errorOccurred, this, &AudiometerReader::portError);
}

AudiometerReader::~AudiometerReader()
{
    abort();
}

void AudiometerReader::setAnswerTime(Kind kind, int ms)
{
    (kind == Kind::Full ? m_fullMs : m_boneMs) = qMax(0, ms);
}

Status AudiometerReader::read(Kind kind, const QString& testNumber)
{
    if (isBusy())
        return makeError(kBusy);
    const Result<QByteArray> command = AudiometerProtocol::command(testNumber);
    if (!command)
        return command.error();
    m_kind = kind;
    m_testNumber = testNumber;
    m_command = command.value();
    m_received.clear();
    m_stage = Stage::Opening;
    m_open.start(0);
    return {};
}

Status AudiometerReader::retry()
{
    return read(m_kind, m_testNumber);
}

void AudiometerReader::configure()
{
    // 9600 baud, 8 data bits, no parity, 1 stop bit, RTS/CTS handshake, no XON/XOFF.
    m_port.setPortName(m_portName);
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::HardwareControl);
}

void AudiometerReader::openPort()
{
    if (m_stage != Stage::Opening)
        return;
    configure();
    if (!m_port.open(QIODevice::ReadWrite)) {
        finish(Failure::Connection, kConnectionFailed);
        return;
    }
    // The device answers only with DTR on. A pseudo-terminal has no modem lines, so a refusal
    // here is no reason to stop: the answer (or its absence) tells whether the line works.
    (void)m_port.setDataTerminalReady(true);
    m_port.clearError();
    m_stage = Stage::Settling;
    m_settle.start(kSettleMs);
}

void AudiometerReader::sendCommand()
{
    if (m_stage != Stage::Settling)
        return;
    m_stage = Stage::Answering;
    if (m_port.write(m_command) != m_command.size()) {
        finish(Failure::Connection, kConnectionFailed);
        return;
    }
    m_answer.start(answerTime(m_kind));
}

void AudiometerReader::gather()
{
    if (m_stage != Stage::Answering) {
        // Whatever the line held before the command is not the answer.
        m_port.readAll();
        return;
    }
    const qint64 wanted = AudiometerProtocol::kFrameSize - m_received.size();
    if (wanted > 0)
        m_received.append(m_port.read(wanted));
    if (m_received.size() >= AudiometerProtocol::kFrameSize)
        complete();
}

void AudiometerReader::answerTimeUp()
{
    if (m_stage != Stage::Answering)
        return;
    // Bytes the port holds but did not announce yet belong to the answer as well.
    const qint64 wanted = AudiometerProtocol::kFrameSize - m_received.size();
    if (wanted > 0)
        m_received.append(m_port.read(wanted));
    complete();
}

void AudiometerReader::complete()
{
    const Result<AudiometerReading> reading = AudiometerProtocol::parse(m_received);
    if (!reading)
        finish(Failure::Reception, reading.error().message);
    else
        finish(Failure::None, QString(), reading.value());
}

void AudiometerReader::portError(QSerialPort::SerialPortError error)
{
    if (m_stage == Stage::Idle || m_stage == Stage::Opening)
        return; // a failed open is handled where it is opened
    switch (error) {
    case QSerialPort::ResourceError:
    case QSerialPort::WriteError:
    case QSerialPort::ReadError:
        // The line went away (a device unplugged): nothing trustworthy can come of this read.
        finish(m_stage == Stage::Settling ? Failure::Connection : Failure::Reception,
               m_stage == Stage::Settling ? kConnectionFailed : AudiometerProtocol::kReceiveFailed);
        break;
    default:
        // Errors of the modem-line calls on a line without them are not failures of the read.
        break;
    }
}

void AudiometerReader::abort()
{
    m_open.stop();
    m_settle.stop();
    m_answer.stop();
    m_stage = Stage::Idle;
    if (m_port.isOpen())
        m_port.close();
}

void AudiometerReader::finish(Failure failure, const QString& message, const AudiometerReading& reading)
{
    if (m_stage == Stage::Idle)
        return;
    Outcome outcome;
    outcome.kind = m_kind;
    outcome.failure = failure;
    outcome.message = message;
    outcome.reading = reading;
    abort();
    Q_EMIT finished(outcome);
}

} // namespace quelvo
