#pragma once

// The simulated analyzer on a pseudo-terminal, reachable as the COM port the host's instrument
// locator names for the plug-in, for the lifetime of the object. start() from a test's SetUp.

#include "TestSupport.h"
#include "host/data/CMlcService.h"
#include "host/services/HostLibrary.h"
#include "orvsim/Simulator.h"
#include "platform/SerialPortMap.h"

#include <gtest/gtest.h>

namespace simport {

class SimulatedAnalyzer {
public:
    explicit SimulatedAnalyzer(int port) : m_port(port) { }
    ~SimulatedAnalyzer()
    {
        if (locator) locator->SetPort(QStringLiteral("ORV480"), QString(), 0);
        sim.stop();
        qunsetenv(variable().constData());
        qunsetenv("QUORIN_LOG_DIR");
    }
    SimulatedAnalyzer(const SimulatedAnalyzer&) = delete;
    SimulatedAnalyzer& operator=(const SimulatedAnalyzer&) = delete;

    void start()
    {
        hostobjects::load();
        QString error;
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
        qputenv(variable().constData(), sim.slavePath().toLocal8Bit());
        qunsetenv("QUORIN_WIFI");
        qputenv("QUORIN_LOG_DIR", logDir.path().toLocal8Bit());
        locator = com::make<CMlcService>();
        locator->SetPort(QStringLiteral("ORV480"), QString(), m_port);
    }

    orvsim::Simulator sim;
    testsupport::TempDir logDir;
    Ptr<CMlcService> locator;

private:
    QByteArray variable() const { return platform::SerialPortMap::environmentName(m_port).toLatin1(); }
    int m_port;
};

} // namespace simport
