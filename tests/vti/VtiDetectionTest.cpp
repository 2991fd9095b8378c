// Instrument detection against the analyzer simulator over a real pseudo-terminal, and the host
// program's detect command.

#include "HostProgram.h"
#include "TestSupport.h"
#include "VtiSimSupport.h"
#include "VtiTypesFakes.h"
#include "platform/ClassRegistry.h"
#include "platform/Operator.h"
#include "platform/Timing.h"
#include "platform/Trace.h"
#include "quorinORV480vti/CChannel.h"
#include "quorinORV480vti/COrvMlcQuery.h"
#include "quorinORV480vti/OrvTypeLib.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace {

using vtisim::raisedBy;

using vtisim::ESC;
using vtisim::kPort;

// Expected command lists are written as plain literals; the word "ESC" becomes the simulator's ESC
// constant and the others stay as they are, so words({"local", "ESC"}) compares directly with
// sim.commands().
QStringList words(std::initializer_list<const char*> list)
{
    QStringList r;
    for (const char* w : list) r << (QByteArray(w) == "ESC" ? ESC : QString::fromLatin1(w));
    return r;
}

// Each test gets its own simulator, a mapping of kPort to that simulator's pseudo-terminal and one
// query object. Members are destroyed in reverse order, so query goes first and the mapping next,
// while the simulator they depend on still exists.
class VtiDetectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The simulator has to run first, because the mapping needs the path of its
        // pseudo-terminal.
        vtisim::startOrFail(sim);
        mapping = std::make_unique<vtisim::ScopedPortMapping>(kPort, sim.slavePath());
        query = com::make<COrvMlcQuery>();
    }
    // The port must be free again: another user can open it.
    void expectPortReleased(int port = kPort)
    {
        // The query's own flag alone would not prove that the device was given back, so a second
        // channel opens the port as well. That channel ends with this function, which leaves the
        // port free for the next query of the test. The port must be mapped when this is called.
        EXPECT_FALSE(query->PortOpen());
        CChannel other;
        EXPECT_NO_THROW(other.OpenPort(port));
        EXPECT_EQ(other.State(), CChannel::StateOpen);
    }
    // The empty record means found is 0 and all three texts are empty. A null and an empty QString
    // compare equal, so either passes.
    static void expectEmpty(const MtiQueryRecord& r)
    {
        EXPECT_EQ(r.found, 0);
        EXPECT_EQ(r.mtiType, QString());
        EXPECT_EQ(r.serialNo, QString());
        EXPECT_EQ(r.fwVersion, QString());
    }

    // Nominal times run at a twentieth of their length: a wait of 1000 ms takes 50 ms real. Being
    // the first member, the scale stays in force until the others are gone.
    testsupport::ScopedTimeScale scale {0.05};
    vtifakes::ScopedHostFakes fakes;
    orvsim::Simulator sim;
    std::unique_ptr<vtisim::ScopedPortMapping> mapping;
    Ptr<COrvMlcQuery> query;
};

TEST_F(VtiDetectionTest, IdentifiesTheAnalyzerAndClosesThePort)
{
    const qint64 t0 = platform::Timing::nowMs();
    const MtiQueryRecord r = query->QueryMTI(kPort);
    EXPECT_GE(platform::Timing::nowMs() - t0, 1000); // the settling pause before the port opens
    // The values of found, as the detect command words them: 2 is an identified ORV480, 1 an
    // analyzer that answered but was not identified, 0 nothing found.
    EXPECT_EQ(r.found, 2);
    EXPECT_EQ(r.mtiType, QStringLiteral("ORV480"));
    EXPECT_EQ(r.serialNo, QStringLiteral("480123456"));
    EXPECT_EQ(r.fwVersion, QStringLiteral("1.20")); // without the line ending of the reply
    EXPECT_EQ(query->SerialNo(), r.serialNo);
    EXPECT_EQ(query->FWVersion(), r.fwVersion);
    EXPECT_EQ(query->MtiType(), QStringLiteral("ORV480"));
    // At the main menu (stat1 bit 0x1 set) nothing is left with "exit".
    EXPECT_EQ(sim.commands(), words({"local", "ESC", "stat", "ident", "sn", "stat1"}));
    // The raw bytes show what the command list cannot, namely the line endings: ESC stands
    // directly before "stat", while the other commands end in CR LF.
    EXPECT_EQ(sim.received(), QByteArray("local\r\n\x1bstat\r\nident\r\nsn\r\nstat1\r\n")); // ESC without CR LF
    expectPortReleased();
}

TEST_F(VtiDetectionTest, LeavesATestMenuWithExit)
{
    // With a test selected the analyzer is not at its main menu, so the query must send "exit"
    // after reading "stat1".
    sim.configure([](orvsim::SimEngine& e) { e.currentTest = 10; });
    EXPECT_EQ(query->QueryMTI(kPort).found, 2);
    // mid(5) skips local, ESC, stat, ident and sn, which are the same as at the main menu.
    EXPECT_EQ(sim.commands().mid(5), words({"stat1", "exit"}));
    EXPECT_EQ(sim.inspect<int>([](const orvsim::SimEngine& e) { return e.currentTest; }), 0);
}

TEST_F(VtiDetectionTest, NoMenuStatusIsNotIdentified)
{
    // A silent or garbled "stat1" reads as nothing, like a silent or garbled "stat".
    for (const char* fault : {"silence@stat1", "reply=zz\\r\\n@stat1", "reply=\\r\\n@stat1"}) {
        SCOPED_TRACE(fault);
        // Faults and the command log pile up in the simulator. Without clearing both, the second
        // round would still run under the first fault and compare against the commands of two
        // queries.
        sim.clearFaults();
        sim.clearLog();
        sim.addFault(QString::fromLatin1(fault));
        // Identity and serial number were already requested by now, yet the record comes back
        // empty: a query that fails at its last step hands out no partial result.
        expectEmpty(query->QueryMTI(kPort));
        EXPECT_EQ(sim.commands(), words({"local", "ESC", "stat", "ident", "sn", "stat1"}));
        expectPortReleased();
    }
}

TEST_F(VtiDetectionTest, AnalyzerWithRemoteControlOffIsNotIdentified)
{
    sim.setRemoteEnabled(false);
    const MtiQueryRecord r = query->QueryMTI(kPort);
    // The status reply alone gives this result: the type is filled in, but serial number and
    // firmware stay empty because "ident" and "sn" are not sent.
    EXPECT_EQ(r.found, 1);
    EXPECT_EQ(r.mtiType, QStringLiteral("ORV480"));
    EXPECT_EQ(r.serialNo, QString());
    EXPECT_EQ(r.fwVersion, QString());
    EXPECT_EQ(sim.commands(), words({"local", "ESC", "stat"})); // no identity query
    expectPortReleased();
}

TEST_F(VtiDetectionTest, AnotherModelIsNotAnOrv480)
{
    sim.setModel(QStringLiteral("ORV 350"));
    sim.setFirmware(QStringLiteral("2.01"));
    // The record and the properties of the query object differ here. The record is emptied because
    // the model does not match, while the properties keep the serial number and firmware just
    // read.
    expectEmpty(query->QueryMTI(kPort));
    // What was read stays readable.
    EXPECT_EQ(query->SerialNo(), QStringLiteral("480123456"));
    EXPECT_EQ(query->FWVersion(), QStringLiteral("2.01"));
    // The model is judged before the menu status, so a foreign analyzer is not asked for it and is
    // not sent "exit".
    EXPECT_FALSE(sim.commands().contains(QStringLiteral("stat1")));
    expectPortReleased();
}

TEST_F(VtiDetectionTest, AnIdentityLaterThanTheScaledTimeOutButWithinTheFloorIdentifies)
{
    sim.addFault(QStringLiteral("delay=6000@ident")); // 300 ms real; the identity waits 1.5 s nominal, 75 ms real
    {
        // The floor keeps a scaled time-out from becoming too short for a real device or a loaded
        // machine. The reply after 300 ms misses the scaled 75 ms but comes well within 2000 ms.
        const testsupport::ScopedTimeOutFloor floor {2000};
        EXPECT_EQ(query->QueryMTI(kPort).found, 2);
    }
    // The first floor has left its scope and the delay fault is still set. Now the 75 ms count,
    // the reply after 300 ms is too late, and the same query finds nothing.
    const testsupport::ScopedTimeOutFloor noFloor {0};
    expectEmpty(query->QueryMTI(kPort));
    expectPortReleased();
}

// Every query times out: none needs an answer in time.
TEST_F(VtiDetectionTest, SilentPortFindsNothingAndIsReleased)
{
    const testsupport::ScopedTimeOutFloor noFloor {0}; // the time-out must fire at its scaled length
    sim.addFault(QStringLiteral("silence"));
    const qint64 t0 = platform::Timing::nowMs();
    expectEmpty(query->QueryMTI(kPort));
    const qint64 elapsed = platform::Timing::nowMs() - t0;
    // The parts add up to 6000 ms nominal, so the upper bound below is 18000 ms. At a scale of
    // 0.05 that is 300 ms and 900 ms real.
    EXPECT_GE(elapsed, 1000 + 1000 + 2000 + 2000); // pause, local, ESC, stat
    EXPECT_LT(elapsed, 3 * (1000 + 1000 + 2000 + 2000)); // no other wait, with room for a loaded machine
    EXPECT_EQ(sim.commands(), words({"local", "ESC", "stat"}));
    expectPortReleased();
}

struct NothingThereRow {
    const char* name;
    QString device; // empty: no mapping at all
};

// The fixture's SetUp still runs for each row, so a working simulator is present but not mapped
// until the test asks for it.
class VtiDetectionNothingThereTest : public VtiDetectionTest, public ::testing::WithParamInterface<NothingThereRow> { };

TEST_P(VtiDetectionNothingThereTest, GivesTheEmptyRecordAndTracesTheFailure)
{
    testsupport::TempDir dir;
    const QString traceFile = dir.file(QStringLiteral("trace.txt"));
    // Tracing starts just before the query and is switched off again before the file is read, so
    // the file holds this one query only.
    platform::Trace::configure(traceFile);
    // This replaces the mapping made in SetUp; an empty device leaves the port without one.
    mapping->set(GetParam().device);
    expectEmpty(query->QueryMTI(kPort));
    EXPECT_FALSE(query->PortOpen());
    platform::Trace::configure(QString());
    QFile f(traceFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString trace = QString::fromUtf8(f.readAll());
    // The line names the port being tried and is written even though opening it fails, so it does
    // not show that an analyzer is there.
    EXPECT_TRUE(trace.contains(QLatin1String("ORV480 is connected to ::COM7\n")));
    EXPECT_TRUE(trace.contains(QLatin1String(" Error"))) << trace.toStdString();
    EXPECT_FALSE(trace.contains(QLatin1String("Send Data"))); // nothing was sent
    // The same object finds the analyzer once the port is there.
    mapping->set(sim.slavePath());
    EXPECT_EQ(query->QueryMTI(kPort).found, 2);
}

// The row name becomes part of the test name. GoogleTest accepts only letters, digits and
// underscores there, hence "no_mapping" without a space or hyphen.
INSTANTIATE_TEST_SUITE_P(Ports, VtiDetectionNothingThereTest,
    ::testing::Values(
        NothingThereRow {"no_mapping", QString()}, NothingThereRow {"no_such_device", QStringLiteral("/dev/orv480-does-not-exist")}),
    [](const ::testing::TestParamInfo<NothingThereRow>& i) { return std::string(i.param.name); });

TEST_F(VtiDetectionTest, PortInUseFindsNothingUntilItIsFree)
{
    // A channel of the test itself plays the other user. Destroying it with reset() gives the port
    // back, and the same query object must then succeed without being created anew.
    auto holder = std::make_unique<CChannel>();
    ASSERT_NO_THROW(holder->OpenPort(kPort));
    expectEmpty(query->QueryMTI(kPort));
    holder.reset();
    EXPECT_EQ(query->QueryMTI(kPort).found, 2);
}

// Status and identity replies that end the query with the empty record; the port is free after each.
struct BadReplyRow {
    const char* name;
    const char* fault;
    // The complete list of commands up to the point where the query gives up; anything sent after
    // the bad reply fails the comparison.
    QStringList sent;
};

class VtiDetectionBadReplyTest : public VtiDetectionTest, public ::testing::WithParamInterface<BadReplyRow> { };

TEST_P(VtiDetectionBadReplyTest, GivesTheEmptyRecordAndReleasesThePort)
{
    // If the simulator refused the fault text it would answer normally, and the failures that
    // follow would point to the wrong cause, so the test stops here.
    ASSERT_TRUE(sim.addFault(QString::fromLatin1(GetParam().fault)));
    expectEmpty(query->QueryMTI(kPort));
    EXPECT_EQ(sim.commands(), GetParam().sent);
    // After "port_disappears" the simulator no longer runs and there is no device to open a second
    // time, so only the query's own state can be checked.
    if (sim.running()) expectPortReleased();
    else EXPECT_FALSE(query->PortOpen()); // the device is gone; nothing of it is held
}

// Bad status replies end the query after "stat", bad identity replies after "ident" and before
// "sn". A good status has four hexadecimal digits, such as 0004: "4" is too short, and "zz04" has
// the length but not the digits. The doubled backslashes pass a backslash and a letter to the
// simulator, not the control characters themselves.
INSTANTIATE_TEST_SUITE_P(Replies, VtiDetectionBadReplyTest,
    ::testing::Values(BadReplyRow {"short_status", "reply=4\\r\\n@stat", words({"local", "ESC", "stat"})},
        BadReplyRow {"status_error", "error=40@stat", words({"local", "ESC", "stat"})},
        BadReplyRow {"status_not_hexadecimal", "reply=zz04\\r\\n@stat", words({"local", "ESC", "stat"})},
        BadReplyRow {"status_garbage", "garbage@stat", words({"local", "ESC", "stat"})},
        BadReplyRow {"identity_without_comma", "reply=ORV 480\\r\\n@ident", words({"local", "ESC", "stat", "ident"})},
        BadReplyRow {"identity_silent", "silence@ident", words({"local", "ESC", "stat", "ident"})},
        BadReplyRow {"port_disappears", "drop@ident", words({"local", "ESC", "stat", "ident"})}),
    [](const ::testing::TestParamInfo<BadReplyRow>& i) { return std::string(i.param.name); });

TEST_F(VtiDetectionTest, GroundFaultAndOverVoltageAreShownAndReset)
{
    std::vector<platform::Prompt> prompts;
    // The hook records each prompt and answers OK at once, so no operator is needed. It refers to
    // prompts, which is declared before it and therefore outlives it.
    platform::ScopedOperatorHook hook([&](const platform::Prompt& p) -> std::optional<int> {
        prompts.push_back(p);
        return platform::mb::OK;
    });
    sim.setGroundFault(true);
    expectEmpty(query->QueryMTI(kPort)); // "!50" holds no firmware version
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].kind, QStringLiteral("MsgBox"));
    EXPECT_EQ(prompts[0].text, QStringLiteral("Ground Fault Interrupt tripped"));
    EXPECT_EQ(prompts[0].title, QStringLiteral("QuorinORV480vti"));
    EXPECT_EQ(prompts[0].style, platform::mb::OKOnly);
    // mid(3) skips local, ESC and stat. The fault shows up in the reply to "ident"; after the
    // message "gfir" resets it, and "sn" is not sent.
    EXPECT_EQ(sim.commands().mid(3), words({"ident", "gfir"}));
    EXPECT_FALSE(sim.inspect<bool>([](const orvsim::SimEngine& e) { return e.groundFault; }));
    expectPortReleased();

    // The log and the prompts are emptied so that the counts and mid(3) below refer to the second
    // query alone. Over voltage takes the same path with its own text and its own reset command,
    // "ovr".
    sim.clearLog();
    prompts.clear();
    sim.setOverVoltage(true);
    expectEmpty(query->QueryMTI(kPort));
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].text, QStringLiteral("Over voltage detected"));
    EXPECT_EQ(sim.commands().mid(3), words({"ident", "ovr"}));

    sim.clearLog();
    EXPECT_EQ(query->QueryMTI(kPort).found, 2); // both reset: found on the next query
}

TEST_F(VtiDetectionTest, OneObjectQueriesSeveralPorts)
{
    orvsim::Simulator second;
    vtisim::startOrFail(second);
    second.setSerial(QStringLiteral("480000002"));
    second.setFirmware(QStringLiteral("1.17"));
    // Port 8 leads to the second simulator while kPort still leads to the first, so different
    // serial numbers prove that each query reached its own device.
    vtisim::ScopedPortMapping eight(8, second.slavePath());
    const MtiQueryRecord a = query->QueryMTI(kPort);
    const MtiQueryRecord b = query->QueryMTI(8);
    EXPECT_EQ(a.serialNo, QStringLiteral("480123456"));
    EXPECT_EQ(b.serialNo, QStringLiteral("480000002"));
    EXPECT_EQ(b.fwVersion, QStringLiteral("1.17"));
    // The properties follow the latest query, whereas the records a and b are separate values and
    // keep their own results.
    EXPECT_EQ(query->SerialNo(), QStringLiteral("480000002"));
    const MtiQueryRecord none = query->QueryMTI(9); // unmapped
    EXPECT_EQ(none.found, 0);
    EXPECT_EQ(query->SerialNo(), QString()); // emptied at the start of every query
    expectPortReleased(8);
}

TEST_F(VtiDetectionTest, TracesEveryExchange)
{
    testsupport::TempDir dir;
    const QString traceFile = dir.file(QStringLiteral("trace.txt"));
    platform::Trace::configure(traceFile);
    query->QueryMTI(kPort);
    platform::Trace::configure(QString());
    QFile f(traceFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString trace = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(trace.contains(QLatin1String("ORV480 is connected to ::COM7\n")));
    EXPECT_TRUE(trace.contains(QLatin1String("Send Data ::stat\r\n")));
    EXPECT_EQ(trace.count(QLatin1String("Recieve Data ::0004\r\n")), 2); // a complete reply is traced twice
}

TEST_F(VtiDetectionTest, IsPublishedUnderItsProgId)
{
    testsupport::TempDir dir;
    // Creating an object by its ProgID looks up the registered class, so the library has to be
    // registered first.
    ASSERT_NO_THROW(com::ClassRegistry::registerServer(QStringLiteral(QUORIN_VTI_LIB)));
    Ptr<IQuorinMLCQuery> q;
    ASSERT_NO_THROW(q = com::createObject<IQuorinMLCQuery>(QStringLiteral("QuorinORV480vti.COrvMlcQuery")));
    EXPECT_EQ(com::ClassRegistry::clsidFromProgId(QStringLiteral("QuorinORV480vti.COrvMlcQuery")), orv::CLSID_COrvMlcQuery);
    // The object created through the general query interface must also offer the library's own
    // one.
    EXPECT_TRUE(q.query<_COrvMlcQuery>());
    EXPECT_EQ(q->QueryMTI(kPort).found, 2);
    // The registration is undone so that later tests in this process do not find the class by
    // accident.
    com::ClassRegistry::unregisterServer(QStringLiteral(QUORIN_VTI_LIB));
}

// ---- the host program's detect command ----------------------------------------------------------

class VtiDetectCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vtisim::startOrFail(sim);
        // The command looks the library up by its registration, so one run of the host program
        // registers it first. If that fails, the ASSERT in SetUp keeps the test body from running.
        const auto r = host({QStringLiteral("register"), QStringLiteral(QUORIN_VTI_LIB)});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    using Run = testsupport::HostRun;
    // Each call starts the host program as a process of its own; the runs of one test share dir.
    // The entries of extraEnv are set after the time scale, so a test can add to the environment
    // or change it.
    Run host(const QStringList& args, const QList<QPair<QString, QString>>& extraEnv = {})
    {
        testsupport::HostProgram program(dir);
        // The ScopedTimeScale of this fixture acts on the test process only, so the other process
        // gets the same scale through its environment.
        program.setEnv(QStringLiteral("QUORIN_TIME_SCALE"), QStringLiteral("0.05"));
        for (const auto& [name, value] : extraEnv) program.setEnv(name, value);
        return program.run(args, {}, 60000);
    }

    testsupport::ScopedTimeScale scale {0.05};
    testsupport::TempDir dir;
    orvsim::Simulator sim;
};

TEST_F(VtiDetectCommandTest, PrintsTheRecordOfAnIdentifiedAnalyzer)
{
    const Run r = host({QStringLiteral("detect"), QStringLiteral("--port"), sim.slavePath()});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // A device path given without a mapped port number is shown as COM1. With QUORIN_PORT_5 set to
    // the same path it is shown as COM5, as a later test checks.
    EXPECT_TRUE(r.out.contains(QStringLiteral("port:      COM1 (%1)\n").arg(sim.slavePath()))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("type:      ORV480\n")));
    EXPECT_TRUE(r.out.contains(QLatin1String("serial:    480123456\n")));
    EXPECT_TRUE(r.out.contains(QLatin1String("firmware:  1.20\n")));
    EXPECT_TRUE(r.out.contains(QLatin1String("status:    2 (ORV480 identified)\n")));
    // The command ran in another process: the port is free again.
    CChannel ch;
    vtisim::ScopedPortMapping m(kPort, sim.slavePath());
    vtifakes::ScopedHostFakes fakes;
    EXPECT_NO_THROW(ch.OpenPort(kPort));
}

TEST_F(VtiDetectCommandTest, FindsTheLibraryBesideTheProgramWithoutRegistration)
{
    const Run r = host({QStringLiteral("detect"), QStringLiteral("--port"), sim.slavePath()},
        {{QStringLiteral("QUORIN_REGISTRY"), dir.file(QStringLiteral("empty-registry.json"))}});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("status:    2 (ORV480 identified)\n"))) << r.out.toStdString();
}

TEST_F(VtiDetectCommandTest, AnalyzerTextReachesTheTerminalEscaped)
{
    // A serial number could carry terminal sequences. ESC must come out as the four characters
    // \x1b and CR as \x0d, so the CR followed by the digit 0 prints as \x0d0.
    sim.setSerial(QStringLiteral("48\x1b[2J\r0"));
    sim.setFirmware(QStringLiteral("1.20\x07"));
    const Run r = host({QStringLiteral("detect"), QStringLiteral("--port"), sim.slavePath()});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("serial:    48\\x1b[2J\\x0d0\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("firmware:  1.20\\x07\n"))) << r.out.toStdString();
    // Apart from the line feeds of the program's own output, no character below 0x20 may reach the
    // terminal.
    for (const QChar c : r.out) EXPECT_TRUE(c == QLatin1Char('\n') || c.unicode() >= 0x20) << int(c.unicode());
}

TEST_F(VtiDetectCommandTest, ReportsThatNothingWasFound)
{
    sim.setModel(QStringLiteral("ORV 350"));
    // A live analyzer of another model and a device that does not exist must give the same message
    // and exit code. The joined form --port=... is used here, the two-argument form in the other
    // tests.
    for (const QString& device : {sim.slavePath(), QStringLiteral("/dev/orv480-does-not-exist")}) {
        const Run r = host({QStringLiteral("detect"), QStringLiteral("--port=") + device});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.out.contains(QStringLiteral("No ORV480 analyzer was found on %1.").arg(device))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QLatin1String("status:    0 (no ORV480 found)\n")));
    }
}

TEST_F(VtiDetectCommandTest, UsesTheMappedPortNumberAndNeedsAPort)
{
    sim.setRemoteEnabled(false);
    const Run r
        = host({QStringLiteral("detect"), QStringLiteral("--port"), sim.slavePath()}, {{QStringLiteral("QUORIN_PORT_5"), sim.slavePath()}});
    // An analyzer that answered but was not identified has status 1 and still ends with exit code
    // 1; only status 2 gives 0. Exit code 2 is kept for wrong usage: no port given, or an unknown
    // option.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("port:      COM5 (%1)\n").arg(sim.slavePath()))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("status:    1 (an analyzer answered but was not identified")));
    EXPECT_EQ(host({QStringLiteral("detect")}).code, 2);
    EXPECT_EQ(host({QStringLiteral("detect"), QStringLiteral("--bogus")}).code, 2);
}

} // namespace
