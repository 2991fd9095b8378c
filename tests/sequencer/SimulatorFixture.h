#pragma once

// The sequencer's tests against the analyzer simulator: an instrument session opened on the
// simulator's pseudo-terminal as the test guide opens it, and the measuring commands that the
// analyzer received.

#include "SequencerFixtures.h"

#include "host/data/CMlcService.h"
#include "orvsim/Simulator.h"
#include "platform/Operator.h"
#include "platform/SerialPortMap.h"

#include <QRegularExpression>

namespace seqfix {

class SimulatorTest : public SequencerTest {
protected:
    static constexpr int kPort = 44;
    void SetUp() override
    {
        SequencerTest::SetUp();
        QString error;
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
        qputenv(platform::SerialPortMap::environmentName(kPort).toLatin1().constData(), sim.slavePath().toLocal8Bit());
        qunsetenv("QUORIN_WIFI");
        qputenv("QUORIN_LOG_DIR", logDir.path().toLocal8Bit());
        locator = com::make<CMlcService>();
        locator->SetPort(QStringLiteral("ORV480"), QString(), kPort);
    }
    void TearDown() override
    {
        MGlobalVTI::CloseVti();
        locator->SetPort(QStringLiteral("ORV480"), QString(), 0);
        sim.stop();
        qunsetenv(platform::SerialPortMap::environmentName(kPort).toLatin1().constData());
        qunsetenv("QUORIN_LOG_DIR");
        SequencerTest::TearDown();
    }

    // Opens the session on the simulator for the run (remote mode, identity); fails the test
    // when it does not open.
    void openSession(EOrvTestStd standard)
    {
        ASSERT_TRUE(MGlobalVTI::OpenVti(testSetup, nullptr));
        MGlobalVTI::GetVti()->testOptions()->setTestStandard(standard);
        sim.clearLog();
    }

    // The leakage readings the analyzer was asked for, in order: the test's word and the applied
    // parts it was given ("pat RA//GND", "dmap LA,RL//GND", "spat V1//"); a "grp=" list follows
    // its reading as " grp=...".
    QStringList readings() const
    {
        static const QStringList words = {"pat", "aux", "map", "dmap", "spat", "earthl", "encl"};
        QStringList out;
        QString word;
        for (const QString& c : sim.commands()) {
            if (words.contains(c)) word = c;
            else if (c.startsWith(QLatin1String("ap=")) || c.startsWith(QLatin1String("ap2=")))
                out << word + QLatin1Char(' ') + c.mid(c.indexOf(QLatin1Char('=')) + 1);
            else if (c.startsWith(QLatin1String("grp=")) && !out.isEmpty()) out.last() += QLatin1Char(' ') + c;
        }
        return out;
    }

    orvsim::Simulator sim;
    testsupport::TempDir logDir;
    // Every prompt of the run ("kind: text"), answered with its default; the halt-on-failure
    // question with haltAnswer (1 continue, 2 stop the test).
    QStringList prompts;
    int haltAnswer = 1;
    platform::ScopedOperatorHook answerer {[this](const platform::Prompt& p) -> std::optional<int> {
        prompts << p.kind + QStringLiteral(": ") + p.text;
        if (p.kind == QLatin1String("FHaltOnFail")) return haltAnswer;
        return p.window ? 1 : platform::Operator::defaultAnswer(p.style);
    }};
    Ptr<CMlcService> locator;
    // The walk's pauses in a fraction of a second; the reply time-outs keep their floor.
    testsupport::ScopedTimeScale fast {0.002};
};

} // namespace seqfix
