/*
 * Gives a serial port a property-style face: set number and settings, open, then exchange text
 * through input and output buffers. A failed open raises nothing and is told only by the status
 * text, which the caller must check. If the line breaks later, a flag blocks further output, while
 * characters already received can still be read. The flag lasts until the port is closed or opened
 * again.
 */
#include "SerialComm.h"

#include "platform/ComError.h"
#include "platform/SerialPortMap.h"

#include <QStringList>

namespace {

struct LineSettings {
    qint32 baud = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// All four fields must be present: "9600,N,8" has three and is rejected. Spaces around a field and
// the letter case of the parity do not matter.
std::optional<LineSettings> parseSettings(const QString& text)
{
    const QStringList f = text.split(QLatin1Char(','));
    if (f.size() != 4) return std::nullopt;
    LineSettings s;
    bool ok = false;
    s.baud = f[0].trimmed().toInt(&ok);
    if (!ok || s.baud <= 0) return std::nullopt;
    const QString parity = f[1].trimmed().toUpper();
    if (parity == QLatin1String("N")) s.parity = QSerialPort::NoParity;
    else if (parity == QLatin1String("E")) s.parity = QSerialPort::EvenParity;
    else if (parity == QLatin1String("O")) s.parity = QSerialPort::OddParity;
    else if (parity == QLatin1String("M")) s.parity = QSerialPort::MarkParity;
    else if (parity == QLatin1String("S")) s.parity = QSerialPort::SpaceParity;
    else return std::nullopt;
    const int bits = f[2].trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8) return std::nullopt;
    // The enumerators of DataBits have the bit count as their value, so a number checked to be 5
    // to 8 can be cast directly.
    s.dataBits = QSerialPort::DataBits(bits);
    const QString stop = f[3].trimmed();
    if (stop == QLatin1String("1")) s.stopBits = QSerialPort::OneStop;
    else if (stop == QLatin1String("1.5")) s.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == QLatin1String("2")) s.stopBits = QSerialPort::TwoStop;
    else return std::nullopt;
    return s;
}

void apply(QSerialPort& port, const LineSettings& s)
{
    port.setBaudRate(s.baud);
    port.setParity(s.parity);
    port.setDataBits(s.dataBits);
    port.setStopBits(s.stopBits);
    // The settings text has no field for flow control, so it is set to none each time.
    port.setFlowControl(QSerialPort::NoFlowControl);
}

} // namespace

SerialComm::SerialComm(QObject* parent) : QObject(parent)
{
    connect(&m_serial, &QSerialPort::readyRead, this, &SerialComm::dataArrived);
    connect(&m_serial, &QSerialPort::errorOccurred, this, &SerialComm::onError);
}

SerialComm::~SerialComm()
{
    if (m_serial.isOpen()) m_serial.close();
}

bool SerialComm::PortOpen() const { return m_serial.isOpen(); }

void SerialComm::setPortOpen(bool open)
{
    if (!open) {
        if (m_serial.isOpen()) m_serial.close();
        // The flag is cleared but the reason is kept, so it can still be read after closing, until
        // the next open.
        m_lost = false;
        return;
    }
    // Opening an open port changes nothing, not even the status. To move to another port number,
    // close it first.
    if (m_serial.isOpen()) return;
    m_lost = false;
    m_lostReason.clear();
    m_device = platform::SerialPortMap::devicePath(m_port);
    if (m_device.isEmpty()) {
        m_status = QStringLiteral("Port not found");
        return;
    }
    m_serial.setPortName(m_device);
    if (!m_serial.open(QIODevice::ReadWrite)) {
        // CheckPortStatus in MError compares these texts exactly, so a changed wording must be
        // changed there too. A system text from the default branch ends there as the general
        // error.
        switch (m_serial.error()) {
        case QSerialPort::DeviceNotFoundError: m_status = QStringLiteral("Port not found"); break;
        case QSerialPort::PermissionError:
        case QSerialPort::OpenError: m_status = QStringLiteral("Port unavailable"); break;
        default: m_status = m_serial.errorString(); break;
        }
        m_serial.clearError();
        return;
    }
    // The text was checked when it was set, or is the valid default, so it parses here.
    if (const auto s = parseSettings(m_settings)) apply(m_serial, *s);
    m_status = QStringLiteral("Connected");
}

void SerialComm::setCommPort(int32_t port) { m_port = port; }

void SerialComm::PrepareAnalyzerLine(int32_t port)
{
    // Closing comes first because an open port would ignore the next open and stay on the old
    // device.
    if (PortOpen()) setPortOpen(false);
    setCommPort(port);
    setSettings(QStringLiteral("115200,N,8,1"));
    setInputLen(0);
}

void SerialComm::setSettings(const QString& settings)
{
    // Parsed before it is stored, so a bad text leaves both the kept settings and an open line
    // unchanged.
    const auto s = parseSettings(settings);
    if (!s) com::raise(380, QStringLiteral("SerialComm"), QStringLiteral("Invalid property value: settings '%1'").arg(settings));
    m_settings = settings;
    if (m_serial.isOpen()) apply(m_serial, *s);
}

int32_t SerialComm::InBufferCount() const
{
    // Qt counts in 64 bits, so the number is capped to fit instead of wrapping to a negative one.
    return m_serial.isOpen() ? int32_t(std::min<qint64>(m_serial.bytesAvailable(), INT32_MAX)) : 0;
}

void SerialComm::setInBufferCount(int32_t n)
{
    // Only zero has a meaning here; other numbers are ignored.
    if (n != 0 || !m_serial.isOpen()) return;
    // Input held by the driver and by Qt must both go, or a late old reply would be read as the
    // answer to the next command.
    m_serial.clear(QSerialPort::Input);
    m_serial.readAll();
}

void SerialComm::setOutput(const QString& text)
{
    // Text for a closed or broken line is dropped without an error, so callers have to watch Lost.
    if (!m_serial.isOpen() || m_lost) return;
    m_serial.write(text.toLatin1());
}

int32_t SerialComm::OutBufferCount() const { return m_serial.isOpen() ? int32_t(std::min<qint64>(m_serial.bytesToWrite(), INT32_MAX)) : 0; }

QString SerialComm::Input()
{
    if (!m_serial.isOpen()) return {};
    // Latin-1 turns each byte into one character, so a limit of 1 takes one byte and leaves the
    // rest waiting.
    const QByteArray b = m_inputLen > 0 ? m_serial.read(m_inputLen) : m_serial.readAll();
    return QString::fromLatin1(b);
}

void SerialComm::onError(QSerialPort::SerialPortError error)
{
    // A broken line (the device was unplugged, the other end of a pseudo-terminal closed) stops
    // the port from reading; nothing more will arrive, and waiting for it would only run into the
    // time-out. Output still waiting can never leave either.
    if (error == QSerialPort::ResourceError || error == QSerialPort::WriteError || error == QSerialPort::ReadError) {
        // The first error gives the reason; those that follow from it are ignored.
        if (m_lost) return;
        m_lost = true;
        // Read before the clear below, which may replace the error text.
        m_lostReason = m_serial.errorString();
        m_serial.clear(QSerialPort::Output); // may report another error: m_lost stops the recursion
    }
}
