#pragma once

// Helpers for the tests that talk to the analyzer simulator over a real pseudo-terminal.

#include "TestSupport.h"
#include "orvsim/Simulator.h"
#include "platform/ComError.h"
#include "platform/SerialPortMap.h"

#include <QByteArray>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace vtisim {

// Points a COM port number at a device for the lifetime of the object.
class ScopedPortMapping {
public:
    ScopedPortMapping(int port, const QString& device) : m_port(port) { set(device); }
    ~ScopedPortMapping() { qunsetenv(name().constData()); }
    ScopedPortMapping(const ScopedPortMapping&) = delete;
    ScopedPortMapping& operator=(const ScopedPortMapping&) = delete;
    void set(const QString& device) { qputenv(name().constData(), device.toLocal8Bit()); }
    int port() const { return m_port; }

private:
    QByteArray name() const { return platform::SerialPortMap::environmentName(m_port).toLatin1(); }
    int m_port;
};

// The error a call raised, or nullopt when it returned.
inline std::optional<com::Error> raisedBy(const std::function<void()>& f) { return testsupport::raised(f); }

// The port number the simulator tests map to their pseudo-terminal, and the line's control texts.
inline constexpr int kPort = 7;
inline const QString CRLF = QStringLiteral("\r\n");
inline const QString ESC = QString(QChar(27));

// A started simulator; the test fails at once when no pseudo-terminal can be had.
inline void startOrFail(orvsim::Simulator& sim)
{
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
}

} // namespace vtisim
