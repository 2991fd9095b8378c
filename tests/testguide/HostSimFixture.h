#pragma once

// quorin-host in a process of its own against the analyzer simulator on a pseudo-terminal, both
// at the time scale 0.02, with a registry naming the catalogue given.

#include "HostProgram.h"
#include "TestSupport.h"
#include "orvsim/Simulator.h"

#include <gtest/gtest.h>

namespace tgfix {

class HostSimFixture : public ::testing::Test {
protected:
    // Starts the simulator (direct equipment leakage, code 19, within every class limit) and
    // registers the plug-in with the catalogue.
    void startWith(const QString& catalogue)
    {
        QString error;
        sim.setReading(19, QStringLiteral("45 uA"));
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
        program.setEnv(QStringLiteral("QUORIN_TIME_SCALE"), QStringLiteral("0.02"));
        program.writeRegistry(catalogue);
    }
    void TearDown() override { sim.stop(); }
    testsupport::HostRun host(const QStringList& args) { return program.run(args); }

    testsupport::ScopedTimeScale scale {0.02};
    testsupport::TempDir dir;
    testsupport::HostProgram program {dir};
    orvsim::Simulator sim;
};

} // namespace tgfix
