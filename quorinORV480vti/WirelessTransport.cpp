/*
 * Carries the session's analyzer commands over the wireless connector, mostly as one SendCommand
 * or FlushData call each. A successful connect() sets the link flag, which abandon() checks before
 * it sends anything. Errors raised by the connector pass through to the caller, except in
 * abandon().
 */
#include "WirelessTransport.h"

#include "StatusWord.h"
#include "platform/ClassRegistry.h"
#include "platform/Timing.h"

WirelessTransport::WirelessTransport() : m_connector(com::createObject<IWifiConnector>(CLSID_WifiConnector))
{
    m_connector->setSetLogPath(QStringLiteral("ORV480Log_WIFI_Connector.txt"));
    m_connector->setMonitorData(true);
}

WirelessTransport::~WirelessTransport() = default;

bool WirelessTransport::maybeOnSerialPort() { return !m_connector->isWireless() && m_connector->ScanUSBPorts(QStringLiteral("480")); }

bool WirelessTransport::connect()
{
    m_connector->setMonitorData(true);
    // The identity scan runs only on an open link and succeeds when the reply to IDENT starts with
    // "ORV 480".
    if (m_connector->ConnectWireless() && m_connector->ScanPort(QStringLiteral("IDENT"), QStringLiteral("ORV 480"), 108, 56, 78, 78, 49))
        m_linked = true;
    return m_linked;
}

void WirelessTransport::startRemote(RemoteStart& start)
{
    m_connector->FlushData(300);
    const QString stat = m_connector->SendCommand(QStringLiteral("stat"), 50);
    // The connector reports a refusal itself; the reply is not looked at.
    if ((start.statusBits(stat) & StatusWord::RemoteEnabled) == 0) m_connector->SendCommand(QStringLiteral("remote"), 30);
    m_connector->SendCommand(QStringLiteral("rptime=") + QString::number(start.polaritySwitchingDelay), 30);
    start.checkAbort();
}

void WirelessTransport::abandon() noexcept
{
    if (!m_linked) return;
    // Each step is guarded on its own, so "local" is still sent when the flush fails, and nothing
    // escapes this noexcept method.
    com::skip("WirelessTransport::abandon/FlushData", [&] { m_connector->FlushData(50); });
    com::skip("WirelessTransport::abandon/SendCommand", [&] { m_connector->SendCommand(QStringLiteral("local"), 30); });
}

// The parse flag and the number of tries are ignored; the command goes out once.
QString WirelessTransport::command(const QString& sCmd, int32_t timeOut, bool, int32_t) { return m_connector->SendCommand(sCmd, timeOut); }

QString WirelessTransport::exchange(const QString& sCmd, int32_t timeOut, bool) { return m_connector->SendCommand(sCmd, timeOut); }

QString WirelessTransport::reading(const QString& sCmd)
{
    const QString reply = m_connector->SendCommand(sCmd, 100);
    // Zeroing returns the last line received, not the first reply; if no further line comes,
    // CWifiConnector's flush gives that first reply again.
    if (sCmd.contains(QLatin1String("zero"))) return m_connector->FlushData(200);
    return reply;
}

QString WirelessTransport::lastStreamed()
{
    const QString reply = m_connector->FlushData(300);
    if (!reply.isEmpty()) return reply;
    // Nothing came: start the stream once more and give it a second.
    m_connector->SendCommand(QStringLiteral("mread"), 100);
    return m_connector->FlushData(1000);
}

void WirelessTransport::endStream(int32_t timeOut) { m_connector->FlushData(timeOut); }

bool WirelessTransport::endOverRangeStream()
{
    m_connector->FlushData(200);
    return false;
}

void WirelessTransport::quietBeforeClosing() { m_connector->FlushData(300); }

// CWifiConnector counts time-outs in units of 10 ms, so 50 lets a running stream go on for a
// nominal 0.5 s before ending it.
void WirelessTransport::quietBeforeLocal() { m_connector->FlushData(50); }

void WirelessTransport::pause(int32_t ms) { platform::Timing::pause(ms); }
