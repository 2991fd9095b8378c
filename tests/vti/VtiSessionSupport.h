#pragma once

// A session against the analyzer simulator over a real pseudo-terminal (or its loopback TCP
// service for the wireless path), with the operator's prompts answered by a hook and written into
// the exchange log at the point where they came up.

#include "VtiTypesFakes.h"

#include "TestSupport.h"
#include "host/services/HostLibrary.h"
#include "orvsim/Simulator.h"
#include "platform/Operator.h"
#include "platform/SerialPortMap.h"
#include "platform/Timing.h"
#include "quorinORV480vti/COrvSafetyTest.h"
#include "quorinORV480vti/COrvVti.h"
#include "quorinORV480vti/FPowerPrompt.h"

#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <optional>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace vtisession {

using platform::Prompt;

inline const QString kOnDelay2
    = QStringLiteral("[FWaitOnPC] Power is now ON. In order for the DUT to stabilize, the test will pause for 2 seconds.");

using testsupport::raised;

class SessionTestBase : public ::testing::Test {
protected:
    static constexpr int kPort = 41;

    void SetUp() override
    {
        hostobjects::load();
        QString error;
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
        qputenv(platform::SerialPortMap::environmentName(kPort).toLatin1().constData(), sim.slavePath().toLocal8Bit());
        qunsetenv("QUORIN_WIFI");
        qputenv("QUORIN_LOG_DIR", logDir.path().toLocal8Bit());
        m_hook = std::make_unique<platform::ScopedOperatorHook>([this](const Prompt& p) -> std::optional<int> {
            {
                std::lock_guard lock(m_mutex);
                const QString first = p.text.section(QLatin1Char('\n'), 0, 0);
                m_prompts.push_back({sim.commandCount(), QStringLiteral("[%1] %2").arg(p.kind, first)});
                prompts.push_back(p);
            }
            if (answer) return answer(p);
            return p.kind == QLatin1String("MsgBox") ? platform::mb::OK : FPowerPrompt::AnswerContinue;
        });
        vti = com::make<COrvVti>();
    }

    void TearDown() override
    {
        if (vti && vti->State() != evsClosed) vti->EndRemote(&owner);
        vti = nullptr;
        m_hook.reset();
        sim.stop();
        qunsetenv(platform::SerialPortMap::environmentName(kPort).toLatin1().constData());
        qunsetenv("QUORIN_WIFI");
        qunsetenv("QUORIN_LOG_DIR");
    }

    // Opens the session on the simulator's port and forgets the start's exchange.
    void start(int16_t port = kPort)
    {
        vti->InitRemote(port);
        ASSERT_EQ(vti->State(), evsIdle);
        clearLog();
    }

    void clearLog()
    {
        std::lock_guard lock(m_mutex);
        sim.clearLog();
        m_prompts.clear();
        prompts.clear();
    }

    // The commands received since the last clearLog, ESC as "<ESC>", with each prompt placed
    // after the command that came before it.
    QStringList events()
    {
        std::lock_guard lock(m_mutex);
        const QStringList commands = shown(sim.commands());
        QStringList out;
        size_t p = 0;
        for (int i = 0; i <= commands.size(); ++i) {
            while (p < m_prompts.size() && m_prompts[p].first == i) out << m_prompts[p++].second;
            if (i < commands.size()) out << commands[i];
        }
        return out;
    }
    QStringList commands() { return shown(sim.commands()); }
    // The commands once the analyzer has read the "local" that gives it back: the session sends
    // it without awaiting an answer, so it may still be on its way when EndRemote returns.
    QStringList commandsThroughLocal() { return shown(sim.commandsEndingWith(QStringLiteral("local"))); }
    static QStringList shown(QStringList c)
    {
        for (QString& s : c)
            if (s == QLatin1String("\x1b")) s = QStringLiteral("<ESC>");
        return c;
    }

    // Virtual milliseconds between the command with that index and the one before it, as the
    // analyzer received them.
    qint64 gapBefore(int index)
    {
        const QList<qint64> times = sim.commandTimes();
        if (index <= 0 || index >= times.size()) return -1;
        return times[index] - times[index - 1];
    }

    Ptr<COrvSafetyTest> safetyTest(int code, int epc, const QString& ap = QString(), const QString& nap = QString())
    {
        auto t = com::make<COrvSafetyTest>();
        t->Initialize(EOrvTestCode(code), EOrvPowerConfiguration(epc));
        t->setAP(ap);
        t->setNAP(nap);
        return t;
    }

    std::optional<com::Error> run(const Ptr<COrvSafetyTest>& t)
    {
        return raised([&] { vti->RunSafetyTest(t, &owner); });
    }

    std::vector<Prompt> messageBoxes()
    {
        std::vector<Prompt> r;
        for (const Prompt& p : prompts)
            if (p.kind == QLatin1String("MsgBox")) r.push_back(p);
        return r;
    }

    testsupport::ScopedTimeScale scale {0.05};
    vtifakes::ScopedHostServices services;
    testsupport::TempDir logDir;
    orvsim::Simulator sim;
    Ptr<COrvVti> vti;
    QWidget owner;
    // Answers prompts; unset: Continue for the power prompts, OK for message boxes.
    std::function<std::optional<int>(const Prompt&)> answer;
    std::vector<Prompt> prompts;

private:
    std::mutex m_mutex;
    std::vector<std::pair<int, QString>> m_prompts;
    std::unique_ptr<platform::ScopedOperatorHook> m_hook;
};

// One row per test code: the safety test, what the analyzer receives (prompts in their place),
// the waits before a command (index in the log, virtual ms), and the reading.
struct CodeRow {
    int code;
    int epc;
    QString ap, nap;
    QStringList events;
    std::vector<std::pair<int, int>> waits;
    float value;
    QString suffix;
    int state;
};

inline QStringList stream(QStringList l)
{
    return l << "mread"
             << "<ESC>";
}

inline std::vector<CodeRow> codeRows()
{
    const QString on = kOnDelay2;
    const QString acdc = QStringLiteral("AC+DC");
    return {
        {1, epcMainsL1Gnd, {}, {}, stream({"std=none", "mains=l1-gnd"}), {{2, 300}}, 230.4f, {}, 1},
        {2, epcOff, {}, {}, stream({"std=none", "eres=low", "rwire=2"}), {{3, 300}}, 0.105f, acdc, 1},
        {3, epcOff, {}, {}, stream({"std=none", "mins", "ins=high"}), {{3, 2000}}, 550.0f, acdc, 1},
        {4, epcOff, {}, {}, stream({"std=none", "apins", "ins=high"}), {{3, 2000}}, 550.0f, acdc, 1},
        {5, epcOff, {}, {}, stream({"std=none", "inse", "ins=high"}), {{3, 2000}}, 550.0f, acdc, 1},
        {6, epcOff, {}, {}, stream({"std=none", "insb", "ins=high"}), {{3, 2000}}, 550.0f, acdc, 1},
        {7, epcOff, {}, {}, stream({"std=none", "insd", "ins=high"}), {{3, 2000}}, 550.0f, acdc, 1},
        {8, epcNC, "all//OPEN", {},
            stream({"std=none", "earthl", "stat2", "pol=off", "pol=n", "neut=c", "mode=acdc", "ap=all//OPEN", on, "mdual=off"}), {{9, 500}},
            120.0f, acdc, 1},
        {9, epcNC, "RA//OPEN", {},
            stream({"std=none", "encl", "earth=c", "stat2", "pol=off", "pol=n", "neut=c", "mode=acdc", "ap=RA//OPEN", on, "mdual=off"}),
            {{10, 500}}, 35.0f, acdc, 1},
        {10, epcNC, "RA,LL/LA/OPEN", "V1",
            stream({"std=none", "pat", "earth=c", "stat2", "pol=off", "pol=n", "neut=c", "mode=acdc", on, "ap=RA,LL/LA/GND", "grp=V1",
                "mdual=off"}),
            {{11, 500}}, 4.0f, acdc, 1},
        {11, epcNC, "RA/LL,LA/", {},
            stream({"std=none", "aux", "earth=c", "stat2", "pol=off", "pol=n", "neut=c", "mode=acdc", on, "ap=RA/LL,LA/", "mdual=off"}),
            {{10, 500}}, 3.0f, acdc, 1},
        {12, epcNCRM, "RA//GND", {},
            stream({"std=none", "map", "map=low", "stat2", "pol=off", "pol=r", on, "map=norm", "ap=RA//GND", "mode=acdc", "mdual=off"}),
            {{10, 500}}, 15.0f, acdc, 1},
        {13, epcOff, {}, {}, stream({"std=none", "ppv"}), {{2, 300}}, 0.8f, {}, 1},
        {14, epcOff, {}, {}, stream({"std=none", "ppr", "rwire=2"}), {{3, 300}}, 0.12f, acdc, 1},
        {15, epcOff, {}, {}, stream({"std=none", "ppl", "mode=acdc", "mdual=off"}), {{4, 300}}, 25.0f, acdc, 1},
        {16, epcNC, {}, {}, stream({"std=none", "eqcurr", on}), {{2, 300}}, 1.2f, acdc, 1},
        {17, epcOffOE, {}, {},
            stream({"std=none", "nominal=on", "saf", "altearth=o", "mode=acdc", "ap=all//", "mdual=off"}) << "nominal=off", {{7, 500}},
            180.0f, acdc, 1},
        {18, epcNC, {}, {}, stream({"std=none", "diff", "mode=acdc", "earth=c", "stat2", "pol=off", "pol=n", "ap=//GND", on, "mdual=off"}),
            {{9, 500}}, 95.0f, acdc, 1},
        {19, epcOE, {}, {}, stream({"std=none", "dirl", "mode=acdc", "earth=o", "stat2", "pol=off", "pol=n", "ap=all//", on, "mdual=off"}),
            {{9, 500}}, 45.0f, acdc, 1},
        {20, epcNCRM, "RA//OPEN", {},
            stream({"std=none", "nominal=on", "dmap", "mode=acdc", "stat2", "pol=off", "pol=r", on, "ap=RA//OPEN", "mdual=off"})
                << "nominal=off",
            {{9, 500}}, 14.0f, acdc, 1},
        {21, epcON, {}, {},
            stream({"std=none", "accl", "mode=acdc", "earth=c", "stat2", "pol=off", "pol=n", "neut=o", "ap=//open", "mdual=off"}),
            {{10, 500}}, 30.0f, acdc, 1},
        {22, epcNC, "RA,LL//V1", {},
            stream({"std=none", "nominal=on", "spat", "mode=acdc", on, "ap=RA,LL//GND", "mdual=off"}) << "nominal=off", {{6, 500}}, 18.0f,
            acdc, 1},
        {23, epcONRM, {}, {}, stream({"std=none", "accv", "earth=c", "stat2", "pol=off", "pol=r", "neut=o"}), {{7, 500}}, 0.5f, {}, 1},
        {24, epcNC, {}, {}, {"std=none", "ecg", on, "SN10", "<ESC>", "exit"}, {{3, 4000}}, 0.0f, {}, 1},
    };
}

} // namespace vtisession
