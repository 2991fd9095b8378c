/*
 * Owns the transports and aims m_line, a plain pointer that starts at the serial one, at the
 * transport that is to carry the session.
 */
#include "CChannel.h"

#include "WirelessTransport.h"
#include "hostapi/IMtiLocator.h"
#include "platform/ClassRegistry.h"
#include "platform/Vb.h"

CChannel::CChannel() : m_serial(std::make_unique<SerialTransport>()), m_line(m_serial.get()) { }

CChannel::~CChannel() = default;

void CChannel::EnableWireless()
{
    // An existing transport is kept, since m_line may point to it.
    if (!m_wireless) m_wireless = std::make_unique<WirelessTransport>();
}

bool CChannel::Connect(int32_t iPort)
{
    int32_t port = iPort;
    if (m_wireless && m_wireless->maybeOnSerialPort() && port == 0) {
        int32_t found = 0;
        com::createObject<IMtiLocator>(CLSID_CMlcService)->FindPort(QStringLiteral("ORV480"), QString(), found);
        port = vb::cInt(found);
    }
    // Without a wireless transport, port 0 is also passed to OpenPort.
    if (port > 0 || !m_wireless) {
        m_line = m_serial.get();
        m_serial->OpenPort(port);
        return true;
    }
    m_line = m_wireless.get();
    return m_wireless->connect();
}
