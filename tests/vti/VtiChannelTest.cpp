// The serial channel against the analyzer simulator over a real pseudo-terminal.

#include "TestSupport.h"
#include "VtiSimSupport.h"
#include "VtiTypesFakes.h"
#include "platform/Registry.h"
#include "platform/Timing.h"
#include "platform/Trace.h"
#include "quorinORV480vti/CChannel.h"
#include "quorinORV480vti/OrvEnums.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using vtisim::raisedBy;

using vtisim::CRLF;
using vtisim::ESC;
using vtisim::kPort;

const char* kNotOpenText = "Can not open port 7";
const char* kNoReplyText = "Instrument is not responding, Please restart the instrument.";
const char* kInvalidReplyText = "The test could not be completed due to a communication error";
const char* kBusyText = "The test instrument is busy and can not perform the requested operation.";

class VtiChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vtisim::startOrFail(sim);
        mapping = std::make_unique<vtisim::ScopedPortMapping>(kPort, sim.slavePath());
    }
    void open()
    {
        ASSERT_NO_THROW(ch.OpenPort(kPort));
        ASSERT_EQ(ch.State(), CChannel::StateOpen);
        sim.clearLog();
    }
    // An exchange as the session makes it: the reply ends with CR LF.
    QString tx(const QString& command, bool fParse = false, bool fCheck = false) { return ch.Transmit(command, CRLF, fParse, fCheck); }
    // Runs f from the event loop in which the channel waits, after a virtual delay.
    void after(qint64 virtualMs, std::function<void()> f)
    {
        QTimer::singleShot(platform::Timing::realMs(virtualMs), &context, std::move(f));
    }
    static qint64 now() { return platform::Timing::nowMs(); }
    // Ends a stream as the session does: the ESC's own answer, behind the lines still on their way,
    // ends it, so the next exchange starts clean.
    void endStream() { ch.EndStream(100); }
    void expectUsable()
    {
        // A command the simulator has not taken up yet would meet the cleared faults and be
        // answered late, as the answer to the next one: let its log stand still first.
        QElapsedTimer patience;
        patience.start();
        for (qsizetype seen = -1; patience.elapsed() < 3000;) {
            const qsizetype logged = sim.commands().size();
            if (logged == seen) break;
            seen = logged;
            QThread::msleep(100);
        }
        sim.clearFaults();
        EXPECT_EQ(tx(QStringLiteral("stat")), QStringLiteral("0004"));
        EXPECT_EQ(ch.State(), CChannel::StateOpen);
    }

    testsupport::ScopedTimeScale scale {0.02};
    vtifakes::ScopedHostFakes fakes;
    orvsim::Simulator sim;
    std::unique_ptr<vtisim::ScopedPortMapping> mapping;
    CChannel ch;
    QObject context; // pending timers die with the test
};

// ---- opening and closing -------------------------------------------------------------------

TEST_F(VtiChannelTest, OpensThePortAndExchangesCommands)
{
    open();
    EXPECT_EQ(ch.Port(), kPort);
    EXPECT_EQ(tx(QStringLiteral("stat")), QStringLiteral("0004"));
    EXPECT_EQ(tx(ESC), QStringLiteral("*\r\n")); // the acknowledge keeps its line ending
    EXPECT_EQ(tx(QStringLiteral("ident")), QStringLiteral("ORV 480,1.20"));
    EXPECT_EQ(sim.commands(), (QStringList {QStringLiteral("stat"), ESC, QStringLiteral("ident")}));
    EXPECT_EQ(sim.received(), QByteArray("stat\r\n\x1b\r\nident\r\n"));
    EXPECT_FALSE(ch.TransmitReceiveFlag());
    EXPECT_FALSE(ch.TestAbortFlag());
}

TEST_F(VtiChannelTest, OpenPortOnAnOpenChannelIsRefusedAndLeavesItOpen)
{
    open();
    const auto e = raisedBy([&] { ch.OpenPort(kPort); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), errVTI_AlreadyOpen);
    EXPECT_EQ(e->source(), QStringLiteral("CChannel"));
    EXPECT_EQ(ch.State(), CChannel::StateOpen);
    expectUsable();
}

TEST_F(VtiChannelTest, ClosePortReleasesThePortForTheNextUser)
{
    open();
    ch.setTransmitReceiveFlag(true);
    ch.ClosePort();
    EXPECT_EQ(ch.State(), CChannel::StateClosed);
    EXPECT_FALSE(ch.TransmitReceiveFlag());
    ch.ClosePort(); // closing twice does no harm
    EXPECT_EQ(ch.State(), CChannel::StateClosed);

    CChannel other;
    ASSERT_NO_THROW(other.OpenPort(kPort));
    EXPECT_EQ(other.Transmit(QStringLiteral("stat"), CRLF), QStringLiteral("0004"));
    {
        CChannel third;
        const auto e = raisedBy([&] { third.OpenPort(kPort); }); // in use by the other channel
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number(), errVTI_NotOpen);
    }
}

TEST_F(VtiChannelTest, CommandsOnAClosedChannelAreRefused)
{
    open();
    ch.ClosePort();
    const auto t = raisedBy([&] { tx(QStringLiteral("stat")); });
    ASSERT_TRUE(t);
    EXPECT_EQ(t->number(), errVTI_NotOpen);
    EXPECT_EQ(t->description().toStdString(), kNotOpenText); // the port of the last open
    const auto w = raisedBy([&] { ch.Wait(10); });
    ASSERT_TRUE(w);
    EXPECT_EQ(w->number(), errVTI_NotOpen);
    EXPECT_EQ(ch.State(), CChannel::StateClosed);
    EXPECT_TRUE(sim.commands().isEmpty());
}

// Ports that cannot be opened: the channel ends closed with "Can not open port 7", and opens
// the simulator's port afterwards as if nothing had happened.
struct OpenFailureRow {
    const char* name;
    std::function<void(vtisim::ScopedPortMapping&, testsupport::TempDir&)> prepare;
};

class VtiChannelOpenFailureTest : public VtiChannelTest, public ::testing::WithParamInterface<OpenFailureRow> { };

TEST_P(VtiChannelOpenFailureTest, LeavesTheChannelClosedAndUsable)
{
    testsupport::TempDir dir;
    GetParam().prepare(*mapping, dir);
    std::unique_ptr<CChannel> holder;
    if (QByteArray(GetParam().name) == "in use") {
        holder = std::make_unique<CChannel>();
        ASSERT_NO_THROW(holder->OpenPort(kPort));
    }
    const auto e = raisedBy([&] { ch.OpenPort(kPort); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), errVTI_NotOpen);
    EXPECT_EQ(e->source(), QStringLiteral("CChannel"));
    EXPECT_EQ(e->description().toStdString(), kNotOpenText);
    EXPECT_EQ(ch.State(), CChannel::StateClosed);

    holder.reset();
    mapping->set(sim.slavePath());
    open();
    expectUsable();
}

INSTANTIATE_TEST_SUITE_P(Ports, VtiChannelOpenFailureTest,
    ::testing::Values(OpenFailureRow {"no mapping", [](vtisim::ScopedPortMapping& m, testsupport::TempDir&) { m.set(QString()); }},
        OpenFailureRow {"no such device",
            [](vtisim::ScopedPortMapping& m, testsupport::TempDir&) { m.set(QStringLiteral("/dev/orv480-does-not-exist")); }},
        OpenFailureRow {"not a serial port",
            [](vtisim::ScopedPortMapping& m, testsupport::TempDir& d) {
                QFile f(d.file(QStringLiteral("plain-file")));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                m.set(f.fileName());
            }},
        OpenFailureRow {"in use", [](vtisim::ScopedPortMapping&, testsupport::TempDir&) {}}),
    [](const ::testing::TestParamInfo<OpenFailureRow>& i) {
        std::string n = i.param.name;
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

TEST_F(VtiChannelTest, PortNumbersComeFromTheRegistryWhenNoVariableIsSet)
{
    qunsetenv("QUORIN_PORT_7");
    ASSERT_TRUE(platform::Registry::setValue(
        platform::HKEY_LOCAL_MACHINE, platform::SerialPortMap::registryKey(), QStringLiteral("COM7"), sim.slavePath()));
    open();
    EXPECT_EQ(tx(QStringLiteral("stat")), QStringLiteral("0004"));
    platform::Registry::deleteValue(platform::HKEY_LOCAL_MACHINE, platform::SerialPortMap::registryKey(), QStringLiteral("COM7"));
}

// ---- time-outs ---------------------------------------------------------------------------------

struct TimeOutRow {
    QString command;
    qint64 timeOut;
    QByteArray sent;
};

class VtiChannelTimeOutTest : public VtiChannelTest, public ::testing::WithParamInterface<TimeOutRow> { };

// A silent analyzer: the tolerant exchange gives up after the command's own time-out, not after
// one ten times as long. On a clock slow enough that a second and ten seconds differ by most of a
// real second, a loaded machine that wakes the exchange late still stays below the longer one.
TEST_P(VtiChannelTimeOutTest, WaitsTheCommandsTimeOut)
{
    testsupport::ScopedTimeScale slower(0.1);
    const TimeOutRow& row = GetParam();
    sim.addFault(QStringLiteral("silence"));
    open();
    EXPECT_EQ(CChannel::ReplyTimeOut(row.command), row.timeOut);
    qint64 elapsed = 0;
    {
        const testsupport::ScopedTimeOutFloor noFloor {0};
        const qint64 t0 = now();
        EXPECT_EQ(tx(row.command, false, true), QString());
        elapsed = now() - t0;
    }
    EXPECT_GE(elapsed, row.timeOut);
    EXPECT_LT(elapsed, 10 * row.timeOut);
    EXPECT_TRUE(ch.TimeOut());
    EXPECT_FALSE(ch.TransmitReceiveFlag());
    // CR LF added once, never twice (the analyzer may read it after the wait has ended).
    platform::Timing::waitUntil([&] { return sim.received() == row.sent; }, platform::Timing::timeOutMs(1000));
    EXPECT_EQ(sim.received(), row.sent);
}

INSTANTIATE_TEST_SUITE_P(Commands, VtiChannelTimeOutTest,
    ::testing::Values(TimeOutRow {QString(QChar(27)), 1000, "\x1b\r\n"}, TimeOutRow {QStringLiteral("stat1"), 1000, "stat1\r\n"},
        TimeOutRow {QStringLiteral("stat3"), 1000, "stat3\r\n"}, TimeOutRow {QStringLiteral("exit"), 1000, "exit\r\n"},
        TimeOutRow {QStringLiteral("stat2"), 10000, "stat2\r\n"}, TimeOutRow {QStringLiteral("STAT1"), 10000, "STAT1\r\n"},
        TimeOutRow {QStringLiteral("stat1\r\n"), 10000, "stat1\r\n"}));

TEST_F(VtiChannelTest, StrictExchangeWithoutReplyRaisesNoReplyAndSetsBothFlags)
{
    sim.addFault(QStringLiteral("silence@stat1"));
    open();
    const auto e = raisedBy([&] {
        const testsupport::ScopedTimeOutFloor noFloor {0};
        tx(QStringLiteral("stat1"));
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), errVTI_NoReply);
    EXPECT_EQ(e->source(), QStringLiteral("CChannel"));
    EXPECT_EQ(e->description().toStdString(), kNoReplyText);
    EXPECT_TRUE(ch.TransmitReceiveFlag());
    EXPECT_TRUE(ch.TestAbortFlag());
    EXPECT_EQ(ch.State(), CChannel::StateOpen);
    expectUsable();
    EXPECT_FALSE(ch.TransmitReceiveFlag()); // a complete reply clears it
}

TEST_F(VtiChannelTest, LateRepliesCountOnlyWithinTheTimeOut)
{
    sim.addFault(QStringLiteral("delay=300@stat1#1"));
    sim.addFault(QStringLiteral("delay=15000@stat1#2"));
    sim.addFault(QStringLiteral("delay=3000@stat2"));
    open();
    EXPECT_EQ(tx(QStringLiteral("stat1")), QStringLiteral("0001"));
    const auto late = raisedBy([&] {
        const testsupport::ScopedTimeOutFloor noFloor {0};
        tx(QStringLiteral("stat1")); // 1 s is the limit
    });
    ASSERT_TRUE(late);
    EXPECT_EQ(late->number(), errVTI_NoReply);
    ch.Wait(65000); // the late reply arrives, even from a slow analyzer; the next exchange discards it
    EXPECT_EQ(tx(QStringLiteral("stat2")), QStringLiteral("0000")); // 10 s is the limit
}

// The time-out floor keeps a loaded machine from losing replies at a small time scale: a reply
// later than the scaled time-out but within the floor is still the reply.
TEST_F(VtiChannelTest, AReplyLaterThanTheScaledTimeOutButWithinTheFloorIsKept)
{
    sim.addFault(QStringLiteral("delay=5000@stat1")); // 100 ms real; stat1 waits 1 s nominal, 20 ms real
    open();
    {
        const testsupport::ScopedTimeOutFloor floor {2000};
        EXPECT_EQ(tx(QStringLiteral("stat1")), QStringLiteral("0001"));
    }
    const testsupport::ScopedTimeOutFloor noFloor {0};
    const auto lost = raisedBy([&] { tx(QStringLiteral("stat1")); });
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->number(), errVTI_NoReply);
}

// ---- reply classification ------------------------------------------------------------------------

struct ReplyRow {
    const char* name;
    QByteArray reply; // what the analyzer sends
    bool fParse;
    QString expected; // the returned text, when no error is raised
    int32_t error = 0; // else the error
    QString description;
    bool testAbort = false; // TestAbortFlag afterwards
};

class VtiChannelReplyTest : public VtiChannelTest, public ::testing::WithParamInterface<ReplyRow> { };

TEST_P(VtiChannelReplyTest, ClassifiesTheReply)
{
    const ReplyRow& row = GetParam();
    // The reply text goes through the fault script's escapes.
    QString script;
    for (const char c : row.reply) script += QStringLiteral("\\x%1").arg(uint(uchar(c)), 2, 16, QLatin1Char('0'));
    ASSERT_TRUE(sim.addFault(QStringLiteral("reply=") + script + QStringLiteral("@read")));
    open();
    const auto e = raisedBy([&] { EXPECT_EQ(tx(QStringLiteral("read"), row.fParse), row.expected); });
    if (row.error) {
        ASSERT_TRUE(e) << "expected error " << row.error;
        EXPECT_EQ(e->number(), row.error);
        EXPECT_EQ(e->source(), QStringLiteral("MError"));
        EXPECT_EQ(e->description(), row.description);
    } else {
        EXPECT_FALSE(e) << e->description().toStdString();
    }
    EXPECT_EQ(ch.TestAbortFlag(), row.testAbort);
    EXPECT_EQ(ch.State(), CChannel::StateOpen);
    expectUsable();
}

ReplyRow ok(const char* name, QByteArray reply, bool fParse, const char* expected)
{
    return ReplyRow {name, std::move(reply), fParse, QString::fromLatin1(expected), 0, QString(), false};
}
ReplyRow fails(const char* name, QByteArray reply, int32_t error, const char* description)
{
    return ReplyRow {name, std::move(reply), false, QString(), error, QString::fromLatin1(description), true};
}
ReplyRow analyzerFault(const char* name, QByteArray reply, const char* text)
{
    return fails(
        name, std::move(reply), errVTI_OrvError, qPrintable(QStringLiteral("The ORV480 reported an error: %1.").arg(QLatin1String(text))));
}

INSTANTIATE_TEST_SUITE_P(Replies, VtiChannelReplyTest,
    ::testing::Values(ok("acknowledge", "*\r\n", false, "*\r\n"), ok("reading", "12.5 uA\r\n", false, "12.5 uA"),
        ok("first_of_two_lines", "12.5 uA\r\n13 uA\r\n", false, "12.5 uA"), ok("out_of_range_21", "!21\r\n", false, "!21"),
        ok("no_resistance_32", "!32\r\n", false, "!32"), ok("unchecked_37", "!37\r\n", false, "!37"),
        ok("unchecked_22", "!22\r\n", false, "!22"), ok("error_parsed_by_caller", "!40\r\n", true, "!40"),
        ok("empty_parsed_by_caller", "\r\n", true, ""), ok("noise_line_is_data", "\x01\xfe~\r\n", false, "\x01\xfe~"),
        analyzerFault("cannot_null", "!33\r\n", "Cannot null"),
        analyzerFault("out_of_calibration", "!34\r\n", "Reading out of calibration"),
        analyzerFault("over_temperature", "!40\r\n", "Over temperature"),
        analyzerFault("ground_fault", "!50\r\n", "Ground Fault Interrupt tripped"),
        analyzerFault("over_voltage", "!51\r\n", "Over voltage detected"),
        analyzerFault("unit_out_of_calibration", "!52\r\n", "Unit out of calibration"),
        analyzerFault("open_ground", "!54\r\n", "Open ground"), fails("unknown_code", "!41\r\n", errVTI_InvalidReply, kInvalidReplyText),
        fails("empty_line", "\r\n", errVTI_InvalidReply, kInvalidReplyText),
        fails("code_not_a_number", "!AB\r\n", errVTI_InvalidReply, kInvalidReplyText),
        fails("bang_alone", "!\r\n", errVTI_InvalidReply, kInvalidReplyText)),
    [](const ::testing::TestParamInfo<ReplyRow>& i) { return std::string(i.param.name); });

TEST_F(VtiChannelTest, AnalyzerTextIsTranslatedAndFilledIntoTheOrvErrorText)
{
    ASSERT_TRUE(sim.addFault(QStringLiteral("error=40@read")));
    open();
    ASSERT_TRUE(raisedBy([&] { tx(QStringLiteral("read")); }));
    bool translatedAnalyzerText = false, filledTemplate = false;
    for (const auto& c : fakes.language().calls) {
        if (c.text == QLatin1String("21913::Over temperature") && c.plugInId == QLatin1String("ORV480")) translatedAnalyzerText = true;
        if (c.text.startsWith(QLatin1String("21904::")) && c.params == QVariantList {QStringLiteral("Over temperature")})
            filledTemplate = true;
    }
    EXPECT_TRUE(translatedAnalyzerText);
    EXPECT_TRUE(filledTemplate);
}

// ---- TransmitCmd: tries, waits, silence after a fault -------------------------------------------------

TEST_F(VtiChannelTest, SilentAnalyzerGetsTheCommandThreeTimesThenNoReply)
{
    const testsupport::ScopedTimeOutFloor noFloor {0}; // the time-out must fire at its scaled length
    sim.addFault(QStringLiteral("silence"));
    open();
    const qint64 t0 = now();
    const auto e = raisedBy([&] { ch.TransmitCmd(QStringLiteral("stat"), CRLF, true, 3); });
    const qint64 elapsed = now() - t0;
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), errVTI_NoReply);
    EXPECT_EQ(e->description().toStdString(), kNoReplyText);
    EXPECT_EQ(sim.commands(), QStringList(3, QStringLiteral("stat")));
    EXPECT_GE(elapsed, 3 * 10000 + 100 + 200);
    EXPECT_TRUE(ch.TransmitReceiveFlag());
    EXPECT_TRUE(ch.TestAbortFlag());
}

TEST_F(VtiChannelTest, ErrorRepliesAreRetriedAfterGrowingWaitsThenInvalidReply)
{
    // The waits are short: measured on a clock slow enough that the first (100 ms) and the second
    // (200 ms) differ by a real second, more than a loaded machine wakes the exchange late.
    testsupport::ScopedTimeScale slower(10);
    sim.addFault(QStringLiteral("error=21@std"));
    open();
    const auto e = raisedBy([&] { ch.TransmitCmd(QStringLiteral("std=601"), CRLF, true, 3); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), errVTI_InvalidReply);
    EXPECT_EQ(e->source(), QStringLiteral("CChannel"));
    EXPECT_EQ(e->description().toStdString(), kInvalidReplyText);
    ASSERT_FALSE(fakes.language().calls.empty());
    EXPECT_EQ(fakes.language().calls.back().params, QVariantList {QStringLiteral("!21")}); // the reply as placeholder
    EXPECT_TRUE(ch.TransmitReceiveFlag());
    EXPECT_TRUE(ch.TestAbortFlag());
    const QList<qint64> t = sim.commandTimes();
    ASSERT_EQ(t.size(), 3);
    EXPECT_GE(t[1] - t[0], 95);
    EXPECT_LT(t[1] - t[0], 195);
    EXPECT_GE(t[2] - t[1], 195);
    EXPECT_LT(t[2] - t[1], 300);
}

TEST_F(VtiChannelTest, ZeroClearsTheAbortFlagAndEndsQuietlyAfterErrorReplies)
{
    sim.addFault(QStringLiteral("error=32@zero"));
    open();
    ch.setTestAbortFlag(true);
    QString reply = QStringLiteral("untouched");
    EXPECT_FALSE(raisedBy([&] { reply = ch.TransmitCmd(QStringLiteral("zero"), CRLF, true, 3); }));
    EXPECT_EQ(reply, QString());
    EXPECT_EQ(sim.commands(), QStringList(3, QStringLiteral("zero")));
    EXPECT_TRUE(ch.TransmitReceiveFlag());
    EXPECT_TRUE(ch.TestAbortFlag());
}

// The silent try waits out the time-out floor: the try after it must get its answer on a loaded
// machine too.
TEST_F(VtiChannelTest, ARetryThatGetsAnAnswerEndsTheTries)
{
    sim.addFault(QStringLiteral("error=21@1"));
    sim.addFault(QStringLiteral("silence@3"));
    open();
    EXPECT_EQ(ch.TransmitCmd(QStringLiteral("stat"), CRLF, true, 3), QStringLiteral("0004")); // error reply, then the answer
    const qint64 t0 = now();
    EXPECT_EQ(ch.TransmitCmd(QStringLiteral("stat"), CRLF, false, 3), QStringLiteral("0004")); // no reply, then the answer
    EXPECT_GE(now() - t0, 10000 + 100);
    EXPECT_EQ(sim.commands(), QStringList(4, QStringLiteral("stat")));
    EXPECT_FALSE(ch.TestAbortFlag());
}

TEST_F(VtiChannelTest, AnalyzerFaultEndsTheCommandAtOnceAndSilencesLaterCommands)
{
    sim.addFault(QStringLiteral("error=40@1"));
    open();
    const auto e = raisedBy([&] { ch.TransmitCmd(QStringLiteral("mains=l1-l2"), CRLF, false, 3); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), errVTI_OrvError);
    EXPECT_EQ(sim.commandCount(), 1); // no retry after a classified error
    EXPECT_TRUE(ch.TestAbortFlag());

    EXPECT_EQ(ch.TransmitCmd(QStringLiteral("stat"), CRLF, true, 3), QString());
    EXPECT_EQ(sim.commandCount(), 1); // nothing sent while the flag is set
    EXPECT_EQ(tx(QStringLiteral("stat")), QStringLiteral("0004")); // a single exchange does not look at it
    ch.setTestAbortFlag(false);
    EXPECT_EQ(ch.TransmitCmd(QStringLiteral("stat"), CRLF, true, 3), QStringLiteral("0004"));
}

TEST_F(VtiChannelTest, PauseRequestWaitsTenSecondsThenTriesAgain)
{
    sim.addFault(QStringLiteral("error=57@1"));
    open();
    const qint64 t0 = now();
    EXPECT_EQ(ch.TransmitCmd(QStringLiteral("eres=high"), CRLF, true, 3), QStringLiteral("*\r\n"));
    EXPECT_GE(now() - t0, 10000 + 100);
    EXPECT_EQ(sim.commands(), QStringList(2, QStringLiteral("eres=high")));
    EXPECT_EQ(ch.State(), CChannel::StateOpen);
}

TEST_F(VtiChannelTest, CommandWithoutExpectedEndingIsSentOnEveryTry)
{
    open();
    QString reply = QStringLiteral("untouched");
    EXPECT_FALSE(raisedBy([&] { reply = ch.TransmitCmd(QStringLiteral("local"), QString(), false, 3); }));
    EXPECT_EQ(reply, QString());
    // Nothing is awaited: give the last one time to arrive, however busy the machine is.
    platform::Timing::waitUntil([&] { return sim.commands().size() >= 3; }, 100000);
    ch.Wait(200);
    EXPECT_EQ(sim.commands(), QStringList(3, QStringLiteral("local")));
    EXPECT_FALSE(ch.TestAbortFlag());
}

// ---- abort and re-entry ---------------------------------------------------------------------------

TEST_F(VtiChannelTest, AbortEndsAReplyWaitWithAnEmptyReply)
{
    sim.addFault(QStringLiteral("silence@1"));
    open();
    after(1000, [&] { ch.Abort(); });
    QString reply = QStringLiteral("untouched");
    // The abort ended it: a time-out of this strict exchange would have raised no reply.
    EXPECT_FALSE(raisedBy([&] { reply = tx(QStringLiteral("stat")); }));
    EXPECT_EQ(reply, QString());
    EXPECT_FALSE(ch.TimeOut());
    EXPECT_FALSE(ch.TestAbortFlag());
    EXPECT_EQ(tx(QStringLiteral("stat")), QStringLiteral("0004")); // the next exchange runs normally
}

TEST_F(VtiChannelTest, AbortEndsAWait)
{
    open();
    after(1000, [&] { ch.Abort(); });
    ch.Wait(100000);
    EXPECT_FALSE(ch.TimeOut()); // the abort ended it
    EXPECT_EQ(ch.State(), CChannel::StateOpen);
    const qint64 t1 = now();
    ch.Wait(500); // the abort was for that wait only
    EXPECT_GE(now() - t1, 500);
    EXPECT_TRUE(ch.TimeOut());
}

TEST_F(VtiChannelTest, AnAbortedTryCountsAsATryWithoutReply)
{
    sim.addFault(QStringLiteral("silence@1"));
    open();
    after(1000, [&] { ch.Abort(); });
    EXPECT_EQ(ch.TransmitCmd(QStringLiteral("stat"), CRLF, false, 3), QStringLiteral("0004"));
    EXPECT_EQ(sim.commands(), QStringList(2, QStringLiteral("stat")));

    sim.clearLog();
    sim.addFault(QStringLiteral("silence"));
    after(1000, [&] { ch.Abort(); });
    QString reply = QStringLiteral("untouched");
    EXPECT_FALSE(raisedBy([&] { reply = ch.TransmitCmd(QStringLiteral("stat"), CRLF, false, 1); })); // aborted last try
    EXPECT_EQ(reply, QString());
}

TEST_F(VtiChannelTest, ReentryWhileBusyIsRefused)
{
    sim.addFault(QStringLiteral("delay=50000@stat")); // a second after the handler, within the floor
    open();
    std::optional<com::Error> transmit, wait, openAgain;
    int stateInside = -1;
    after(500, [&] {
        stateInside = ch.State();
        transmit = raisedBy([&] { tx(QStringLiteral("stat2")); });
        wait = raisedBy([&] { ch.Wait(10); });
        openAgain = raisedBy([&] { ch.OpenPort(kPort); });
    });
    EXPECT_EQ(tx(QStringLiteral("stat")), QStringLiteral("0004"));
    EXPECT_EQ(stateInside, CChannel::StateBusy);
    for (const auto& e : {transmit, wait, openAgain}) {
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number(), errVTI_Busy);
        EXPECT_EQ(e->description().toStdString(), kBusyText);
    }
    EXPECT_EQ(ch.State(), CChannel::StateOpen);
    EXPECT_EQ(sim.commands(), QStringList {QStringLiteral("stat")});
}

TEST_F(VtiChannelTest, PortClosedFromAHandlerDuringAWaitEndsTheExchange)
{
    sim.addFault(QStringLiteral("silence"));
    open();
    after(500, [&] { ch.ClosePort(); });
    const auto e = raisedBy([&] { tx(QStringLiteral("stat")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), errVTI_NoReply);
    EXPECT_FALSE(ch.TimeOut()); // the close ended it, not the time-out
    EXPECT_EQ(ch.State(), CChannel::StateClosed);
    open();
    expectUsable();
}

// ---- streamed readings ----------------------------------------------------------------------------

TEST_F(VtiChannelTest, ReceiveOneFromManyReturnsTheLastLineOnceTheWholeSecondsHaveElapsed)
{
    // Lines a quarter of a real second apart: the line read last is still the newest one when the
    // simulator is asked, on a loaded machine too.
    testsupport::ScopedTimeScale slower(0.5);
    sim.setReading(10, QStringLiteral("%n uA"));
    sim.setStreamInterval(500);
    open();
    EXPECT_EQ(tx(QStringLiteral("pat")), QStringLiteral("*\r\n"));
    EXPECT_EQ(ch.TransmitCmd(QStringLiteral("mread"), CRLF, true, 3), QStringLiteral("1 uA"));
    const double t0 = platform::Timing::timer();
    const QString last = ch.ReceiveOneFromMany(2);
    const double t1 = platform::Timing::timer();
    // Seconds counted as whole seconds of the clock: the call ends with the first line that
    // arrives once two whole-second marks have passed, between 1 and 2 seconds after the call.
    EXPECT_GE(t1, std::floor(t0) + 2.0);
    EXPECT_LT(t1, std::floor(t0) + 3.0); // not a third second
    EXPECT_GE(t1 - t0, 1.0);
    const int lineNo = last.section(QLatin1Char(' '), 0, 0).toInt();
    const int sent = sim.inspect<int>([](const orvsim::SimEngine& e) { return e.streamLineNo; });
    EXPECT_GE(lineNo, sent - 1); // nothing older than the line before the newest
    EXPECT_GE(lineNo, 3);
    EXPECT_EQ(ch.State(), CChannel::StateOpen);
    endStream();
    expectUsable();
}

// Reads take everything that waits on the line; a reading of a few thousand characters still
// arrives whole, and lines that came together are handed out one by one, in order, none lost.
TEST_F(VtiChannelTest, LongStreamedReadingsArriveWholeOneByOne)
{
    const QString tail = QString(3000, QLatin1Char('x'));
    sim.setReading(10, QStringLiteral("%n uA ") + tail);
    sim.setStreamInterval(2);
    open();
    EXPECT_EQ(tx(QStringLiteral("pat")), QStringLiteral("*\r\n"));
    EXPECT_EQ(ch.TransmitCmd(QStringLiteral("mread"), CRLF, true, 3), QStringLiteral("1 uA ") + tail);
    // Several lines pile up on the line meanwhile.
    ch.Wait(100);
    for (int n = 2; n <= 8; ++n)
        EXPECT_EQ(ch.Receive(CRLF, int32_t(platform::Timing::timeOutMs(1000))), QStringLiteral("%1 uA ").arg(n) + tail) << n;
    const QString last = ch.ReceiveOneFromMany(1);
    const int lineNo = last.section(QLatin1Char(' '), 0, 0).toInt();
    EXPECT_GT(lineNo, 8);
    EXPECT_EQ(last, QStringLiteral("%1 uA ").arg(lineNo) + tail);
    endStream();
    expectUsable();
}

TEST_F(VtiChannelTest, AStreamThatStopsRaisesNoReply)
{
    sim.setStreamStopAfter(3);
    open();
    tx(QStringLiteral("pat"));
    EXPECT_EQ(ch.TransmitCmd(QStringLiteral("mread"), CRLF, true, 3), QStringLiteral("4 uA"));
    // A reading time far beyond the gap that ends the stream.
    const auto e = raisedBy([&] {
        const testsupport::ScopedTimeOutFloor noFloor {0};
        ch.ReceiveOneFromMany(100);
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), errVTI_NoReply);
    EXPECT_TRUE(ch.TestAbortFlag());
    ch.setTestAbortFlag(false);
    endStream();
    expectUsable();
}

TEST_F(VtiChannelTest, StreamedLinesAreClassifiedWithoutParsing)
{
    open();
    sim.setReading(10, QStringLiteral("!21"));
    tx(QStringLiteral("pat"));
    EXPECT_EQ(tx(QStringLiteral("mread"), true), QStringLiteral("!21"));
    EXPECT_EQ(ch.ReceiveOneFromMany(1), QStringLiteral("!21")); // out of range is a reading
    endStream();

    sim.setReading(10, QStringLiteral("!54"));
    EXPECT_EQ(tx(QStringLiteral("mread"), true), QStringLiteral("!54"));
    const auto e = raisedBy([&] { ch.ReceiveOneFromMany(1); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), errVTI_OrvError);
    EXPECT_EQ(e->description(), QStringLiteral("The ORV480 reported an error: Open ground."));
}

TEST_F(VtiChannelTest, AbortEndsAStream)
{
    open();
    tx(QStringLiteral("pat"));
    tx(QStringLiteral("mread"), true);
    after(300, [&] { ch.Abort(); });
    const qint64 t0 = now();
    EXPECT_FALSE(raisedBy([&] { ch.ReceiveOneFromMany(1000); }));
    EXPECT_LT(now() - t0, 500000); // the abort ended it, not the reading time (ten real seconds)
    endStream();
    expectUsable();
}

// ---- the end of a stream: a line on its way crosses the ESC ------------------------------------

// The analyzer's end of a pseudo-terminal, played by the test: the simulator stops its stream the
// moment it reads the ESC, so a line crossing the ESC on the wire comes from it only by chance.
// Here ESC is answered in two parts: at once the streamed line that was on its way, and a moment
// later the ESC's own answer, which comes before the answer to anything sent after the ESC.
class CrossingStreamEnd {
public:
    CrossingStreamEnd(QByteArray onItsWay, QByteArray answer) : m_onItsWay(std::move(onItsWay)), m_answer(std::move(answer)) { }
    ~CrossingStreamEnd()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        for (const int fd : {m_master, m_slave})
            if (fd >= 0) ::close(fd);
    }
    CrossingStreamEnd(const CrossingStreamEnd&) = delete;
    CrossingStreamEnd& operator=(const CrossingStreamEnd&) = delete;

    // The slave's path, or empty when no pseudo-terminal could be had.
    QString start()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0 || !ptsname(m_master)) return {};
        const QString path = QString::fromLocal8Bit(ptsname(m_master));
        // Raw, and kept open so that the line stays up between the host's opens.
        m_slave = ::open(ptsname(m_master), O_RDWR | O_NOCTTY);
        if (m_slave < 0) return {};
        termios t {};
        if (tcgetattr(m_slave, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(m_slave, TCSANOW, &t);
        }
        m_thread = std::thread([this] { run(); });
        return path;
    }
    // Every command received: the line without CR LF, ESC alone.
    QStringList commands() const
    {
        std::lock_guard lock(m_mutex);
        return m_commands;
    }

private:
    using Clock = std::chrono::steady_clock;
    void send(const QByteArray& bytes)
    {
        for (qsizetype at = 0; at < bytes.size();) {
            const ssize_t n = ::write(m_master, bytes.constData() + at, size_t(bytes.size() - at));
            if (n <= 0) return;
            at += n;
        }
    }
    void answer(const QByteArray& command)
    {
        {
            std::lock_guard lock(m_mutex);
            m_commands << QString::fromLatin1(command);
        }
        if (!m_held.isEmpty()) send(std::exchange(m_held, {}));
        if (command == "\x1b") {
            send(m_onItsWay);
            m_held = m_answer;
            m_heldUntil = Clock::now() + std::chrono::milliseconds(200);
        } else if (command == "mread") {
            send("5 uA\r\n");
        } else if (command == "stat") {
            send("0004\r\n");
        } else {
            send("*\r\n");
        }
    }
    void run()
    {
        QByteArray line;
        while (!m_stop) {
            pollfd p {m_master, POLLIN, 0};
            if (::poll(&p, 1, 5) > 0 && (p.revents & POLLIN)) {
                char buf[256];
                const ssize_t n = ::read(m_master, buf, sizeof buf);
                for (ssize_t i = 0; i < n; ++i) {
                    if (buf[i] == '\x1b') {
                        answer(QByteArray(1, buf[i]));
                    } else if (buf[i] == '\n') {
                        if (line.endsWith('\r')) line.chop(1);
                        if (!line.isEmpty()) answer(std::exchange(line, {}));
                    } else {
                        line += buf[i];
                    }
                }
            }
            if (!m_held.isEmpty() && Clock::now() >= m_heldUntil) send(std::exchange(m_held, {}));
        }
    }

    const QByteArray m_onItsWay;
    const QByteArray m_answer;
    int m_master = -1;
    int m_slave = -1;
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QStringList m_commands;
    QByteArray m_held; // the ESC's answer, not sent yet
    Clock::time_point m_heldUntil;
};

struct StreamEndRow {
    const char* name;
    const char* onItsWay; // the streamed line on its way when the ESC went out
    const char* answer; // the ESC's own answer
    bool overRange; // the stream of an over-range reading is ended
    int32_t error; // what the end raises; 0 none
};

void PrintTo(const StreamEndRow& r, std::ostream* os) { *os << r.name; }

class VtiStreamEndTest : public ::testing::TestWithParam<StreamEndRow> {
protected:
    // Real time: the ESC's answer comes within its time-out whatever the time-out floor.
    testsupport::ScopedTimeScale scale {1.0};
    vtifakes::ScopedHostFakes fakes;
};

// The line on its way is not the ESC's answer: the stream's end waits for that answer, an error
// code among it is the ESC's, and the next command gets its own reply, not the ESC's.
TEST_P(VtiStreamEndTest, ALineStreamedBeforeTheEscIsNotItsAnswer)
{
    const StreamEndRow& row = GetParam();
    CrossingStreamEnd analyzer(row.onItsWay, row.answer);
    const QString path = analyzer.start();
    ASSERT_FALSE(path.isEmpty()) << std::strerror(errno);
    const vtisim::ScopedPortMapping mapping(kPort, path);
    CChannel ch;
    ASSERT_NO_THROW(ch.OpenPort(kPort));
    EXPECT_EQ(ch.TransmitCmd(QStringLiteral("mread"), CRLF, true, 3), QStringLiteral("5 uA"));
    const auto e = raisedBy([&] {
        if (row.overRange) ch.EndOverRangeStream();
        else ch.EndStream(100);
    });
    if (row.error) {
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number(), row.error);
        ch.setTestAbortFlag(false);
    } else {
        EXPECT_FALSE(e) << e->description().toStdString();
    }
    EXPECT_EQ(ch.TransmitCmd(QStringLiteral("stat"), CRLF, true, 3), QStringLiteral("0004"));
    EXPECT_EQ(analyzer.commands(), (QStringList {QStringLiteral("mread"), ESC, QStringLiteral("stat")}));
}

INSTANTIATE_TEST_SUITE_P(Lines, VtiStreamEndTest,
    ::testing::Values(StreamEndRow {"a_reading", "6 uA\r\n", "*\r\n", false, 0}, StreamEndRow {"over_range", "!21\r\n", "*\r\n", true, 0},
        StreamEndRow {"an_error_answer", "6 uA\r\n", "!40\r\n", false, errVTI_OrvError}),
    [](const ::testing::TestParamInfo<StreamEndRow>& i) { return std::string(i.param.name); });

// ---- broken lines: each ends in an error, and the channel goes on ---------------------------------

struct BrokenLineRow {
    const char* name;
    const char* fault;
    int32_t error;
    const char* description;
};

class VtiChannelBrokenLineTest : public VtiChannelTest, public ::testing::WithParamInterface<BrokenLineRow> { };

TEST_P(VtiChannelBrokenLineTest, EndsInTheErrorAndTheChannelGoesOn)
{
    const BrokenLineRow& row = GetParam();
    ASSERT_TRUE(sim.addFault(QString::fromLatin1(row.fault)));
    open();
    const qint64 t0 = now();
    qint64 timeOut = 0;
    const auto e = raisedBy([&] {
        // A line that never ends times out; an endless one is cut before that, however slowly it comes.
        const testsupport::ScopedTimeOutFloor floor {row.error == errVTI_NoReply ? 0 : platform::Timing::timeOutFloorMs()};
        timeOut = platform::Timing::timeOutMs(10000);
        tx(QStringLiteral("ident"));
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), row.error);
    EXPECT_EQ(e->description().toStdString(), row.description);
    EXPECT_LT(now() - t0, 5 * timeOut); // never hangs
    EXPECT_TRUE(ch.TransmitReceiveFlag());
    sim.stopFlood();
    expectUsable();
    ch.setTestAbortFlag(false);
    EXPECT_EQ(ch.TransmitCmd(QStringLiteral("ident"), CRLF, true, 3), QStringLiteral("ORV 480,1.20"));
}

INSTANTIATE_TEST_SUITE_P(Lines, VtiChannelBrokenLineTest,
    ::testing::Values(BrokenLineRow {"garbage_bytes", "garbage@ident#1", errVTI_NoReply, kNoReplyText},
        BrokenLineRow {"reply_without_line_ending", "noeol@ident#1", errVTI_NoReply, kNoReplyText},
        BrokenLineRow {"endless_line", "endless@ident#1", errVTI_InvalidReply, kInvalidReplyText}),
    [](const ::testing::TestParamInfo<BrokenLineRow>& i) { return std::string(i.param.name); });

TEST_F(VtiChannelTest, EndlessLineIsCutAtTheReplyLimit)
{
    sim.addFault(QStringLiteral("endless@ident"));
    open();
    ASSERT_TRUE(raisedBy([&] { tx(QStringLiteral("ident")); }));
    QString placeholder;
    for (const auto& c : fakes.language().calls)
        if (c.text.startsWith(QLatin1String("20923::")) && c.params.value(0).isValid()) placeholder = c.params.value(0).toString();
    EXPECT_TRUE(placeholder.startsWith(QLatin1String("ABCDEFGHIJ"))) << placeholder.toStdString(); // the start of the noise, shortened
    EXPECT_LE(placeholder.size(), 43);
}

TEST_F(VtiChannelTest, PortThatDisappearsMidExchangeFailsAtOnceAndCanBeReplaced)
{
    sim.addFault(QStringLiteral("drop@stat"));
    open();
    const qint64 t0 = now();
    const auto e = raisedBy([&] { tx(QStringLiteral("stat")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), errVTI_NoReply);
    EXPECT_EQ(e->description().toStdString(), kNoReplyText);
    EXPECT_LT(now() - t0, platform::Timing::timeOutMs(10000) / 2); // a dead line is not waited for
    // Further commands on the dead port fail the same way, without hanging.
    EXPECT_EQ(ch.TransmitCmd(QStringLiteral("stat"), CRLF, false, 3), QString()); // silenced by the failure
    ch.setTestAbortFlag(false);
    const auto again2 = raisedBy([&] { ch.TransmitCmd(QStringLiteral("stat"), CRLF, false, 3); });
    ASSERT_TRUE(again2);
    EXPECT_EQ(again2->number(), errVTI_NoReply);
    EXPECT_LT(now() - t0, platform::Timing::timeOutMs(10000) / 2);
    EXPECT_EQ(ch.State(), CChannel::StateOpen);

    // The analyzer comes back on another device: close, re-map, open.
    ch.ClosePort();
    orvsim::Simulator second;
    vtisim::startOrFail(second);
    mapping->set(second.slavePath());
    ch.setTestAbortFlag(false);
    ASSERT_NO_THROW(ch.OpenPort(kPort));
    EXPECT_EQ(ch.TransmitCmd(QStringLiteral("stat"), CRLF, true, 3), QStringLiteral("0004"));
    ch.ClosePort();
}

TEST_F(VtiChannelTest, SimulatorStoppedDuringAReplyWaitEndsTheWait)
{
    sim.addFault(QStringLiteral("delay=80000@stat")); // longer than the simulator lives, within the floor
    open();
    after(500, [&] { sim.stop(); });
    const qint64 t0 = now();
    const auto e = raisedBy([&] { tx(QStringLiteral("stat")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), errVTI_NoReply);
    EXPECT_LT(now() - t0, 40000); // the dead line ended it, not the reply
    EXPECT_EQ(ch.State(), CChannel::StateOpen);
    ch.ClosePort();
    EXPECT_EQ(ch.State(), CChannel::StateClosed);
}

// ---- trace lines and waiting without spinning ------------------------------------------------------

TEST_F(VtiChannelTest, SendsADebugLineForEveryCommandAndReply)
{
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("trace.txt"));
    platform::Trace::configure(file);
    open();
    tx(QStringLiteral("stat"));
    tx(QStringLiteral("pat"));
    tx(QStringLiteral("mread"), true);
    ch.ReceiveOneFromMany(0);
    platform::Trace::configure(QString());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QLatin1String("Send Data    ::stat\n")));
    EXPECT_TRUE(text.contains(QLatin1String("Recieved Data ::0004\n")));
    EXPECT_TRUE(text.contains(QLatin1String("Recieved Data ::*\r\n")));
    EXPECT_TRUE(text.contains(QLatin1String("Recieve Data ::4 uA\n")));
}

TEST_F(VtiChannelTest, ALongReplyWaitSleepsInsteadOfSpinning)
{
    const testsupport::ScopedTimeOutFloor noFloor {0}; // the time-out must fire at its scaled length
    testsupport::ScopedTimeScale slower(0.05); // 10 s of reply wait in half a second
    sim.addFault(QStringLiteral("silence"));
    open();
    rusage before {}, after {};
    getrusage(RUSAGE_THREAD, &before);
    QElapsedTimer wall;
    wall.start();
    EXPECT_EQ(tx(QStringLiteral("stat"), false, true), QString());
    const double wallMs = double(wall.elapsed());
    getrusage(RUSAGE_THREAD, &after);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    const double cpuMs = ms(after.ru_utime) - ms(before.ru_utime) + ms(after.ru_stime) - ms(before.ru_stime);
    EXPECT_GE(wallMs, 450.0);
    EXPECT_LT(cpuMs, wallMs * 0.25) << "cpu " << cpuMs << " ms during " << wallMs << " ms";
}

} // namespace
