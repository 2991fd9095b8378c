// The analyzer simulator itself: it must answer what the instrument library sends, fail the way
// its fault script says, and run as a program.

#include "TestSupport.h"
#include "VtiSimSupport.h"
#include "VtiTypesFakes.h"
#include "orvsim/SimFault.h"
#include "quorinORV480vti/CChannel.h"
#include "quorinORV480vti/CMicroSequence.h"
#include "quorinORV480vti/COrvTestOptions.h"
#include "quorinORV480vti/MResources.h"

#include <QProcess>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>

namespace {

using vtisim::raisedBy;

using vtisim::CRLF;
using vtisim::ESC;
using vtisim::kPort;

// A power configuration each test code accepts, and the lead texts a lead test gets.
int32_t powerConfigFor(int code)
{
    // Codes 8, 9, 11, 12, 16, 18 to 20 and 22 to 24 fall to the default and run with epcNC. The
    // result goes straight into CMicroSequence::Initialize, which the template test requires not
    // to throw, so a new test code needs a configuration here that Initialize takes.
    switch (code) {
    case 1: return epcMainsL2Gnd;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 13:
    case 14:
    case 15:
    case 17: return epcOff;
    case 10: return epcNCRM; // reversed polarity: pol=r
    case 21: return epcON; // open neutral: neut=o
    default: return epcNC;
    }
}

// The parameter pair is the test code and the analyzer type. Members are destroyed in reverse
// order of declaration: the channel goes first, then the port mapping, then the simulator, so the
// port is let go while its device still exists. Keep that order when adding members.
class VtiSimulatorTemplateTest : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    void SetUp() override
    {
        vtisim::startOrFail(sim);
        // The device path is known once the simulator has started, and OpenPort(7) finds the
        // device through the environment variable that the mapping sets. Start, map, open is
        // therefore the required order.
        mapping = std::make_unique<vtisim::ScopedPortMapping>(kPort, sim.slavePath());
        ASSERT_NO_THROW(ch.OpenPort(kPort));
    }
    // Declared first, so the shortened times already hold while the members below are built and
    // still hold while they are torn down.
    testsupport::ScopedTimeScale scale {0.02};
    vtifakes::ScopedHostFakes fakes;
    orvsim::Simulator sim;
    std::unique_ptr<vtisim::ScopedPortMapping> mapping;
    CChannel ch;
};

// Every command of every template is acknowledged, as the executor sends it to an analyzer of
// that type; then the reading comes in the unit of the test code.
TEST_P(VtiSimulatorTemplateTest, AcknowledgesEveryTemplateCommandAndReadsInTheTestsUnit)
{
    const auto [code, type] = GetParam();
    sim.setAnalyzerType(type);
    auto options = com::make<COrvTestOptions>();
    // Codes divisible by 3, such as 6 or 21, run with DC and the others with AC+DC, so both kinds
    // pass through the templates without a third test parameter.
    options->setMeasType(code % 3 == 0 ? emt_DC : emt_ACDC);
    // The values from here on differ from the defaults of a new options object, for example 110
    // instead of 100 for the voltage and 4 wires instead of 2.
    options->setMAPVoltage(eomv_110);
    options->setMAPPolarity(eomp_Reverse);
    options->setPECurrent(epec_25A);
    options->setResWires(erw_4wire);
    options->setWaveformType(ewt_Sine10);
    CMicroSequence seq;
    ASSERT_NO_THROW(seq.Initialize(code, powerConfigFor(code), QStringLiteral("RA,LL"), QStringLiteral("LA"), options));
    int sent = 0;
    for (int i = 0; i < seq.Count(); ++i) {
        QString instruction = seq.Instruction(i);
        // Template lines that begin with '#' are not analyzer commands; they are not transmitted
        // and do not count as sent.
        if (instruction.startsWith(QLatin1Char('#'))) continue;
        if (instruction.startsWith(QLatin1String("quit"))) instruction = ESC; // as the executor sends it
        // The two analyzer types accept different lead commands, so the text is adapted to the
        // type set on the simulator above; without this a type 2 run would get error replies to
        // lead settings meant for type 1.
        instruction = CMicroSequence::AdaptLeadConfig(instruction, type == 2);
        QString reply;
        // A raised error is caught per instruction, so the loop goes on and the failure message
        // names the command. The reply then stays empty and the comparison below fails as well.
        const auto e = raisedBy([&] { reply = ch.TransmitCmd(instruction, CRLF, true, 1); });
        EXPECT_FALSE(e) << instruction.toStdString();
        EXPECT_EQ(reply, QStringLiteral("*\r\n")) << instruction.toStdString();
        ++sent;
    }
    // Guards against a template that is empty or holds nothing but '#' lines, for which the loop
    // would pass without checking anything.
    EXPECT_GT(sent, 0);
    EXPECT_EQ(ch.TransmitCmd(CMicroSequence::StdCommand(ets601), CRLF, true, 1), QStringLiteral("*\r\n"));
    if (code != etcECGTest) {
        EXPECT_EQ(sim.inspect<int>([](const orvsim::SimEngine& e) { return e.currentTest; }), code);
        const QString reading = ch.TransmitCmd(QStringLiteral("read"), CRLF, true, 1);
        // The text id of a unit is 8200 plus the test code, so code 6 looks up 8206. A code
        // without such a text skips the unit check but still compares the two readings below.
        if (const auto unit = MResources::LoadResString(8200 + code)) {
            EXPECT_TRUE(reading.endsWith(QLatin1Char(' ') + *unit)) << reading.toStdString();
        }
        const QString streamed = ch.TransmitCmd(QStringLiteral("mread"), CRLF, true, 1);
        // The simulator's reading is steady, so the first streamed value must equal the single one
        // taken before it.
        EXPECT_EQ(streamed, reading);
        // After mread further readings arrive without another command; receiving one more proves
        // that the stream runs. The ESC below ends it before the fixture closes the port.
        EXPECT_FALSE(ch.ReceiveOneFromMany(0).isEmpty());
        ch.Transmit(ESC, CRLF);
    }
    EXPECT_FALSE(ch.TestAbortFlag());
}

// Range excludes its upper end, so this gives codes 1 to 24 with types 1 and 2, 48 cases in all,
// with names such as code6_type2.
INSTANTIATE_TEST_SUITE_P(TestCodes, VtiSimulatorTemplateTest, ::testing::Combine(::testing::Range(1, 25), ::testing::Values(1, 2)),
    [](const ::testing::TestParamInfo<std::tuple<int, int>>& i) {
        return "code" + std::to_string(std::get<0>(i.param)) + "_type" + std::to_string(std::get<1>(i.param));
    });

TEST(VtiSimulatorEngine, LeadConfigurationsFollowTheAnalyzerType)
{
    // The engine is called directly, without a terminal or a channel, so the replies are compared
    // with their line ends. It starts as a type 1 analyzer; the checks before analyzerType is set
    // depend on that.
    orvsim::SimEngine e;
    auto reply = [&](const char* c) { return e.handle(QByteArray(c)).bytes; };
    EXPECT_EQ(reply("ap=RA,LL/V1/GND"), "*\r\n");
    EXPECT_EQ(reply("ap=//GND"), "*\r\n");
    EXPECT_EQ(reply("ap=all//open"), "*\r\n");
    // Two errors are told apart: !10 for a command this analyzer type does not know and !11 for a
    // known command with an argument it does not accept.
    EXPECT_EQ(reply("ap=RA/LL/ALL"), "!11\r\n"); // ALL is a type-2 word
    EXPECT_EQ(reply("ap=XX//GND"), "!11\r\n");
    EXPECT_EQ(reply("ap2=RA//ALL"), "!10\r\n"); // unknown to a type-1 analyzer
    e.analyzerType = 2;
    EXPECT_EQ(reply("PCA_TYPE?"), "PCA/480/2\r\n");
    EXPECT_EQ(reply("ap2=RA//ALL"), "*\r\n");
    EXPECT_EQ(reply("ap2=RA//GND"), "!11\r\n");
    EXPECT_EQ(reply("ap=RA//OPEN"), "!10\r\n");
    // The two commands refused just before must not disturb the stored configuration: the last
    // accepted one stays.
    EXPECT_EQ(e.leadConfig, QStringLiteral("ap2=RA//ALL"));
}

TEST(VtiSimulatorEngine, StatusWordsCarryTheSettableBits)
{
    // One engine runs through the whole sequence, and each expected word depends on the commands
    // before it, so lines cannot be reordered or dropped singly.
    orvsim::SimEngine e;
    auto reply = [&](const char* c) { return e.handle(QByteArray(c)).bytes; };
    EXPECT_EQ(reply("stat"), "0004\r\n");
    EXPECT_EQ(reply("stat1"), "0001\r\n");
    e.remoteEnabled = false;
    EXPECT_EQ(reply("stat"), "0000\r\n");
    EXPECT_EQ(reply("remote"), "*\r\n");
    EXPECT_EQ(reply("stat"), "0004\r\n");
    EXPECT_EQ(reply("pol=r"), "*\r\n");
    // Reversed polarity adds 0200 to the 0008 that normal polarity shows as well, giving 0208.
    // After pol=off both are gone, and the 1000 that remains comes from highVoltage.
    EXPECT_EQ(reply("stat2"), "0208\r\n");
    EXPECT_EQ(reply("pol=n"), "*\r\n");
    EXPECT_EQ(reply("stat2"), "0008\r\n");
    e.highVoltage = true;
    EXPECT_EQ(reply("pol=off"), "*\r\n");
    EXPECT_EQ(reply("stat2"), "1000\r\n");
    // With a ground fault pending, ident is refused with !50 while the status query still answers.
    // The gfir command is accepted in that state and clears the bit.
    e.groundFault = true;
    EXPECT_EQ(reply("stat3"), "4000\r\n");
    EXPECT_EQ(reply("ident"), "!50\r\n");
    EXPECT_EQ(reply("gfir"), "*\r\n");
    EXPECT_EQ(reply("stat3"), "0000\r\n");
    EXPECT_EQ(reply("pat"), "*\r\n");
    EXPECT_EQ(reply("stat1"), "0000\r\n"); // in a test menu
    EXPECT_EQ(reply("exit"), "*\r\n");
    EXPECT_EQ(reply("stat1"), "0001\r\n");
    EXPECT_EQ(reply("read"), "!12\r\n"); // no test selected
    EXPECT_EQ(reply("rptime=2"), "*\r\n");
    EXPECT_EQ(reply("rptime=x"), "!11\r\n");
    EXPECT_EQ(reply("std=asnz"), "*\r\n");
    EXPECT_EQ(reply("std=iec"), "!11\r\n");
    EXPECT_EQ(reply("bogus"), "!10\r\n");
}

// One fault specification and whether SimFault::parse must accept it.
struct FaultSpecRow {
    const char* faultText;
    bool valid;
};

class VtiSimulatorFaultSpecTest : public ::testing::TestWithParam<FaultSpecRow> { };

TEST_P(VtiSimulatorFaultSpecTest, ParsesOrRejectsTheSpec)
{
    QString error;
    const auto f = orvsim::SimFault::parse(QString::fromLatin1(GetParam().faultText), &error);
    EXPECT_EQ(f.has_value(), GetParam().valid) << error.toStdString();
    if (!GetParam().valid) {
        // The message has to quote the rejected text, so that the user of the program can tell
        // which specification was wrong.
        EXPECT_TRUE(error.contains(QString::fromLatin1(GetParam().faultText)));
    }
}

// The accepted rows cover a bare kind, an argument after '=', a target after '@' given as a number
// or a word, and an occurrence after '#'. Command numbers and occurrences count from 1, hence the
// refused @0 and #0; an error code of one digit, a negative delay and an unknown escape are
// refused too.
INSTANTIATE_TEST_SUITE_P(Specs, VtiSimulatorFaultSpecTest,
    ::testing::Values(FaultSpecRow {"silence", true}, FaultSpecRow {"delay=1500@stat", true}, FaultSpecRow {"error=57@3", true},
        FaultSpecRow {"reply=\\x01zz\\r\\n@ident#2", true}, FaultSpecRow {"drop@esc", true}, FaultSpecRow {"endless", true},
        FaultSpecRow {"error=7", false}, FaultSpecRow {"error=ab", false}, FaultSpecRow {"delay", false}, FaultSpecRow {"delay=-1", false},
        FaultSpecRow {"explode", false}, FaultSpecRow {"silence@0", false}, FaultSpecRow {"silence@stat#0", false},
        FaultSpecRow {"reply=\\q", false}, FaultSpecRow {"silence@", false}));

TEST(VtiSimulatorFault, MatchesByNumberWordAndOccurrence)
{
    const auto third = orvsim::SimFault::parse(QStringLiteral("silence@3"));
    const auto everyStat = orvsim::SimFault::parse(QStringLiteral("silence@STAT"));
    const auto secondStat = orvsim::SimFault::parse(QStringLiteral("silence@stat#2"));
    // The optionals are dereferenced below, which is undefined for an empty one, so a failed parse
    // has to stop the test here.
    ASSERT_TRUE(third && everyStat && secondStat);
    // The arguments are the command word, its running number and how often that word has come so
    // far. A numeric target ignores the word; a word target ignores letter case but must match
    // whole, so stat1 is not stat.
    EXPECT_TRUE(third->matches(QStringLiteral("ident"), 3, 1));
    EXPECT_FALSE(third->matches(QStringLiteral("ident"), 4, 1));
    EXPECT_TRUE(everyStat->matches(QStringLiteral("stat"), 9, 5));
    EXPECT_FALSE(everyStat->matches(QStringLiteral("stat1"), 9, 5));
    EXPECT_TRUE(secondStat->matches(QStringLiteral("stat"), 7, 2));
    EXPECT_FALSE(secondStat->matches(QStringLiteral("stat"), 8, 3));
}

TEST(VtiSimulatorTransport, AnswersOnLoopbackTcpToo)
{
    orvsim::Simulator sim;
    vtisim::startOrFail(sim);
    QString error;
    // Port 0 lets the system pick a free port, so parallel runs do not collide; the return value
    // is the port really in use.
    const int port = sim.listenTcp(0, &error);
    ASSERT_GT(port, 0) << error.toStdString();
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    ASSERT_TRUE(s.waitForConnected(5000));
    s.write("ident\r\n");
    // TCP may deliver the reply in pieces, so it is collected until the line end arrives or five
    // seconds pass without data.
    QByteArray got;
    while (!got.endsWith("\r\n") && s.waitForReadyRead(5000)) got += s.readAll();
    EXPECT_EQ(got, QByteArray("ORV 480,1.20\r\n"));
    EXPECT_EQ(sim.commands(), QStringList {QStringLiteral("ident")});
}

TEST(VtiSimulatorProgram, HelpAndBadOptions)
{
    QProcess p;
    p.start(QStringLiteral(ORV480_SIM_EXE), {QStringLiteral("--help")});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString help = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* option : {"--model", "--firmware", "--serial", "--type", "--reading", "--fault", "--tcp"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    // Each bad command line must end the program with exit code 2 and a message on the error
    // stream. The same QProcess is reused, which works because each run is waited for before the
    // next start.
    for (const QStringList& bad :
        {QStringList {QStringLiteral("--type"), QStringLiteral("3")}, QStringList {QStringLiteral("--fault"), QStringLiteral("explode")},
            QStringList {QStringLiteral("--reading"), QStringLiteral("30=1 V")}, QStringList {QStringLiteral("--nonsense")}}) {
        p.start(QStringLiteral(ORV480_SIM_EXE), bad);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 2) << bad.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(p.readAllStandardError().isEmpty());
    }
}

TEST(VtiSimulatorProgram, RunsOnAPseudoTerminalUntilStopped)
{
    testsupport::ScopedTimeScale scale(0.05);
    vtifakes::ScopedHostFakes fakes;
    testsupport::TempDir dir;
    const QString log = dir.file(QStringLiteral("sim.log"));
    QProcess p;
    p.start(QStringLiteral(ORV480_SIM_EXE),
        {QStringLiteral("--firmware"), QStringLiteral("1.16"), QStringLiteral("--type"), QStringLiteral("2"), QStringLiteral("--fault"),
            QStringLiteral("error=57@stat2"), QStringLiteral("--log"), log});
    ASSERT_TRUE(p.waitForStarted(10000));
    // The program announces its device in its first output line, which can arrive in parts, so
    // reading goes on until a newline is there.
    QByteArray first;
    while (!first.contains('\n') && p.waitForReadyRead(10000)) first += p.readAllStandardOutput();
    ASSERT_TRUE(first.startsWith("ORV480 simulator on /dev/")) << first.constData();
    // The text before the path, "ORV480 simulator on ", is 20 characters long, so the path runs
    // from index 20 up to the newline.
    const QString path = QString::fromLocal8Bit(first.mid(20, first.indexOf('\n') - 20)).trimmed();
    vtisim::ScopedPortMapping mapping(kPort, path);
    {
        // The inner scope closes the port before the program is told to stop.
        CChannel ch;
        ASSERT_NO_THROW(ch.OpenPort(kPort));
        // Data replies come back without their line end, unlike the bare acknowledgement, which
        // keeps it in the template test.
        EXPECT_EQ(ch.TransmitCmd(QStringLiteral("ident"), CRLF, true, 1), QStringLiteral("ORV 480,1.16"));
        EXPECT_EQ(ch.TransmitCmd(QStringLiteral("PCA_TYPE?"), CRLF, true, 1), QStringLiteral("PCA/480/2"));
        // Transmit hands back the error reply as text, so the code injected by the --fault option
        // can be compared directly.
        EXPECT_EQ(ch.Transmit(QStringLiteral("stat2"), CRLF, true), QStringLiteral("!57"));
    }
    // On Unix this sends SIGTERM. The program has to catch it and leave with code 0; dying from
    // the signal would be reported as a crash exit.
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The log marks received commands with "<-" and replies with "->", and writes control
    // characters as escapes, so the reply's own line end appears as the four characters \r\n
    // before the real newline.
    EXPECT_TRUE(text.contains("<- ident\n-> ORV 480,1.16\\r\\n\n")) << text.constData();
    EXPECT_TRUE(text.contains("(fault error=57@stat2)"));
}

} // namespace
