#include "CWifiConnector.h"

#include "platform/Timing.h"
#include "quorinORV480vti/VtiErrorTable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSet>
#include <QStandardPaths>
#include <QTcpSocket>
#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kUnitMs = 10;
constexpr qint64 kConnectMs = 3000;
// A flush outside a stream only gives the line a moment to deliver what is on its way.
constexpr qint64 kQuietMs = 50;

// A reply wait in virtual ms: the time-out's units, but never under 200 real ms, nor under the
// time-out floor.
qint64 replyWindow(int32_t units)
{
    const double scale = platform::Timing::scale();
    const qint64 floorVirtual = scale > 0 ? qint64(std::ceil(200.0 / scale)) : 200;
    return platform::Timing::timeOutMs(std::max<qint64>(qint64(units) * kUnitMs, floorVirtual));
}

QString printable(const QByteArray& bytes)
{
    QString s;
    for (const char c : bytes) {
        if (c == '\r') s += QLatin1String("\\r");
        else if (c == '\n') s += QLatin1String("\\n");
        else if (c == '\x1b') s += QLatin1String("<ESC>");
        else if (uchar(c) < 32 || uchar(c) > 126) s += QStringLiteral("\\x%1").arg(uchar(c), 2, 16, QLatin1Char('0'));
        else s += QLatin1Char(c);
    }
    return s;
}

// Every connector object of the process (all live on the user-interface thread): the link belongs
// to the analyzer, not to the object that happened to open it.
QSet<CWifiConnector*>& liveConnectors()
{
    static QSet<CWifiConnector*> all;
    return all;
}

} // namespace

CWifiConnector::CWifiConnector() { liveConnectors().insert(this); }

CWifiConnector::~CWifiConnector()
{
    liveConnectors().remove(this);
    // Destructors also run at shutdown, when the trace may already be gone: this one stays quiet.
    com::skip([&] { closeLink(); });
}

const QString& CWifiConnector::errorSource()
{
    static const QString s = QStringLiteral("Quorin-Wifi-Utility");
    return s;
}

bool CWifiConnector::address(QString* host, quint16* port, QString* problem)
{
    const QString setting = qEnvironmentVariable("QUORIN_WIFI").trimmed();
    auto bad = [&](const QString& why) {
        if (problem) *problem = why;
        return false;
    };
    if (setting.isEmpty()) return bad(QStringLiteral("no wireless address is set (QUORIN_WIFI)"));
    const qsizetype colon = setting.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0) return bad(QStringLiteral("the wireless address \"%1\" is not HOST:PORT").arg(setting));
    QString h = setting.left(colon);
    if (h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']'))) h = h.mid(1, h.size() - 2);
    bool ok = false;
    const uint p = setting.mid(colon + 1).toUInt(&ok);
    if (!ok || p == 0 || p > 65535) return bad(QStringLiteral("the wireless address \"%1\" has no valid port").arg(setting));
    const bool loopback = h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(h).isLoopback();
    if (!loopback) return bad(QStringLiteral("the wireless address \"%1\" is not a loopback address").arg(setting));
    if (host) *host = h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ? QStringLiteral("127.0.0.1") : h;
    if (port) *port = quint16(p);
    return true;
}

QString CWifiConnector::logFolder()
{
    const QString dir = qEnvironmentVariable("QUORIN_LOG_DIR");
    if (!dir.isEmpty()) return dir;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)).filePath(QStringLiteral("quorin"));
}

QString CWifiConnector::logFile() const
{
    if (m_logPath.isEmpty()) return {};
    if (QFileInfo(m_logPath).isAbsolute()) return m_logPath;
    return QDir(logFolder()).filePath(m_logPath);
}

void CWifiConnector::log(const QString& text, bool traffic)
{
    if (traffic && !m_monitor) return;
    const QString path = logFile();
    if (path.isEmpty()) return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::Append | QIODevice::Text)) return;
    f.write(
        (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) + QStringLiteral("  ") + text + QLatin1Char('\n'))
            .toUtf8());
}

void CWifiConnector::fail(int32_t number, const QString& text)
{
    log(QStringLiteral("error: ") + text);
    com::raise(number, errorSource(), text);
}

bool CWifiConnector::connected() const { return m_socket && m_socket->state() == QAbstractSocket::ConnectedState; }

bool CWifiConnector::isWireless() { return !qEnvironmentVariable("QUORIN_WIFI").trimmed().isEmpty(); }

bool CWifiConnector::ScanUSBPorts(const QString& modelNumber)
{
    // There is no USB scan here: without a wireless address the analyzer may be on a serial
    // port, and the session asks the host's instrument locator which one.
    const bool maybe = !isWireless();
    log(QStringLiteral("scan USB ports for %1: %2").arg(modelNumber, maybe ? QStringLiteral("serial") : QStringLiteral("wireless")));
    return maybe;
}

bool CWifiConnector::ConnectWireless()
{
    if (connected()) return true;
    QString host, problem;
    quint16 port = 0;
    if (!address(&host, &port, &problem)) {
        log(QStringLiteral("connect: ") + problem);
        return false;
    }
    m_socket = std::make_unique<QTcpSocket>();
    m_buffer.clear();
    m_lines.clear();
    m_lastLine.clear();
    m_streaming = false;
    log(QStringLiteral("connect to %1:%2").arg(host).arg(port));
    m_socket->connectToHost(host, port);
    QTcpSocket* s = m_socket.get();
    platform::Timing::waitUntil(
        [s] { return s->state() == QAbstractSocket::ConnectedState || s->state() == QAbstractSocket::UnconnectedState; },
        std::max(kConnectMs, replyWindow(0)));
    if (!connected()) {
        log(QStringLiteral("connect failed: ") + m_socket->errorString());
        m_socket.reset();
        return false;
    }
    log(QStringLiteral("connected"));
    return true;
}

bool CWifiConnector::ScanPort(const QString& command, const QString& identity, int32_t n1, int32_t n2, int32_t n3, int32_t n4, int32_t n5)
{
    log(QStringLiteral("scan port: %1 expecting \"%2\" (%3 %4 %5 %6 %7)").arg(command, identity).arg(n1).arg(n2).arg(n3).arg(n4).arg(n5));
    QString reply;
    // Silence is how a port without an analyzer answers: the scan moves on to the next one.
    if (!com::skip([&] { reply = SendCommand(command, 50); })) return false;
    const bool found = reply.startsWith(identity);
    log(found ? QStringLiteral("analyzer found") : QStringLiteral("no analyzer: ") + reply);
    return found;
}

bool CWifiConnector::collect()
{
    if (!m_socket) return false;
    m_buffer += m_socket->readAll();
    bool added = false;
    for (;;) {
        const qsizetype end = m_buffer.indexOf("\r\n");
        if (end < 0) break;
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 2);
        log(QStringLiteral("<- ") + printable(line), true);
        m_lines.append(line);
        m_lastLine = line;
        added = true;
    }
    return added;
}

std::optional<QByteArray> CWifiConnector::takeLine()
{
    if (m_lines.isEmpty()) return std::nullopt;
    return m_lines.takeFirst();
}

QString CWifiConnector::asReply(const QByteArray& line)
{
    // As the serial line gives replies: the acknowledge keeps its CR LF, other lines lose it.
    if (line == "*") return QStringLiteral("*\r\n");
    return QString::fromLatin1(line);
}

void CWifiConnector::write(const QByteArray& bytes)
{
    log(QStringLiteral("-> ") + printable(bytes), true);
    m_socket->write(bytes);
    m_socket->flush();
}

void CWifiConnector::endStream()
{
    if (!m_streaming || !connected()) {
        m_streaming = false;
        return;
    }
    m_streaming = false;
    collect();
    const QByteArray keep = m_lastLine;
    write(QByteArrayLiteral("\x1b\r\n"));
    // Everything up to the acknowledge of ESC belongs to the stream that has just ended.
    bool acked = false;
    platform::Timing::waitUntil(
        [&] {
            collect();
            while (auto l = takeLine())
                if (*l == "*") acked = true;
            return acked || !connected();
        },
        replyWindow(30));
    m_lines.clear();
    m_lastLine = keep;
}

QString CWifiConnector::SendCommand(const QString& command, int32_t timeout)
{
    if (!connected()) fail(errNotConnected, VtiErrorTable::text(errNotConnected));
    endStream();
    // A late reply to an earlier command must not pass for the reply to this one.
    collect();
    m_lines.clear();
    QByteArray bytes = command.toLatin1();
    if (!bytes.endsWith("\r\n")) bytes += "\r\n";
    write(bytes);
    const QString word = command.section(QLatin1Char('='), 0, 0).trimmed();
    if (word.compare(QLatin1String("mread"), Qt::CaseInsensitive) == 0) m_streaming = true;
    if (timeout <= 0) return {};
    platform::Timing::waitUntil([&] { return collect() || !m_lines.isEmpty() || !connected(); }, replyWindow(timeout));
    if (auto line = takeLine()) return asReply(*line);
    if (!connected()) fail(errConnectionLost, VtiErrorTable::text(errConnectionLost));
    fail(errNoReply, VtiErrorTable::text(errNoReply).arg(command.trimmed()));
}

QString CWifiConnector::FlushData(int32_t timeout)
{
    if (!connected()) fail(errNotConnected, VtiErrorTable::text(errNotConnected));
    const qint64 window = std::max<qint64>(0, qint64(timeout) * kUnitMs);
    if (m_streaming) {
        // A stream delivers readings for the whole window; its last one counts.
        platform::Timing::waitUntil(
            [&] {
                collect();
                return !connected();
            },
            window);
        endStream();
    } else {
        platform::Timing::waitUntil([&] { return collect(); }, std::min(window, kQuietMs));
    }
    collect();
    const QString last = m_lastLine.isEmpty() ? QString() : asReply(m_lastLine);
    m_lines.clear();
    m_lastLine.clear();
    log(QStringLiteral("flush: ") + printable(last.toLatin1()), true);
    return last;
}

bool CWifiConnector::closeLink()
{
    if (!m_socket) return false;
    const bool wasConnected = connected();
    if (wasConnected) endStream();
    m_socket->disconnectFromHost();
    m_socket.reset();
    m_streaming = false;
    log(QStringLiteral("disconnected"));
    return wasConnected;
}

bool CWifiConnector::DisconnectWireless()
{
    bool closed = false;
    // A copy: closing a link pumps events, and a handler may create or release a connector.
    const QSet<CWifiConnector*> all = liveConnectors();
    for (CWifiConnector* c : all)
        if (liveConnectors().contains(c)) closed = c->closeLink() || closed;
    return closed;
}
