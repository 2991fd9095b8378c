// quorin-host measure against the simulated analyzer (pseudo-terminal and loopback TCP).

#include "HostProgram.h"
#include "TestSupport.h"
#include "orvsim/Simulator.h"

#include <gtest/gtest.h>

namespace {

using MeasureRun = testsupport::HostRun;

// Each test gets its own simulator and its own program set-up. measure() runs the program as a
// child process and returns its exit code and both output streams, while sim keeps a log of the
// commands that arrived, so a test can compare what was printed with what was sent.
class HostMeasure : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scale member below acts in this process only, so the child gets the same 0.05
        // through its environment. With different factors the simulator's delays and the child's
        // time-outs would no longer shrink in proportion.
        program.setEnv(QStringLiteral("QUORIN_TIME_SCALE"), QStringLiteral("0.05"));
        QString error;
        // A fatal failure here makes the framework skip the test body, so no test runs without a
        // started simulator; TearDown still runs.
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    }
    void TearDown() override { sim.stop(); }

    // With --yes the prompts are answered automatically. A test that leaves it out must pass one
    // line of input for each prompt it expects.
    MeasureRun measure(const QStringList& args, const QByteArray& input = {})
    {
        return program.run(QStringList {QStringLiteral("measure")} + args, input, 60000);
    }

    // The simulator's delays shrink like the child's.
    testsupport::ScopedTimeScale scale {0.05};
    // Members are built in the order of declaration: program takes m_dir in its constructor, so
    // the directory has to come first, and it outlives program on the way down.
    testsupport::TempDir m_dir;
    testsupport::HostProgram program {m_dir};
    orvsim::Simulator sim;
};

// The reading each test code gives with the simulator's defaults.
const char* const kMeasureReadings[] = {
    "230.4 V (completed)",
    "0.105 Ohm AC+DC (completed)",
    "550 MOhm AC+DC (completed)",
    "550 MOhm AC+DC (completed)",
    "550 MOhm AC+DC (completed)",
    "550 MOhm AC+DC (completed)",
    "550 MOhm AC+DC (completed)",
    "120 uA AC+DC (completed)",
    "35 uA AC+DC (completed)",
    "4 uA AC+DC (completed)",
    "3 uA AC+DC (completed)",
    "15 uA AC+DC (completed)",
    "0.8 V (completed)",
    "0.12 Ohm AC+DC (completed)",
    "25 uA AC+DC (completed)",
    "1.2 A AC+DC (completed)",
    "180 uA AC+DC (completed)",
    "95 uA AC+DC (completed)",
    "45 uA AC+DC (completed)",
    "14 uA AC+DC (completed)",
    "30 uA AC+DC (completed)",
    "18 uA AC+DC (completed)",
    "0.5 (completed)",
    "waveform given out, no reading (completed)",
};

// The parameter is the test code itself, counted from 1, not an index into the table.
class HostMeasureCode : public HostMeasure, public ::testing::WithParamInterface<int> { };

TEST_P(HostMeasureCode, PrintsTheReadingOfTheTestCode)
{
    const int code = GetParam();
    const MeasureRun r = measure({"--port", sim.slavePath(), "--code", QString::number(code), "--yes"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("analyzer: ORV 480, serial number 480123456, firmware 1.20"))) << r.out.toStdString();
    // The text ends before the configuration's number, which this test leaves open.
    EXPECT_TRUE(r.out.contains(QStringLiteral("test code %1, power configuration ").arg(code)));
    // Code 1 takes entry 0, "230.4 V", and code 24 takes entry 23, the waveform line. The newline
    // pins the end of the line, so extra text after the reading fails too.
    EXPECT_TRUE(r.out.contains(QString::fromLatin1(kMeasureReadings[code - 1]) + QLatin1Char('\n'))) << r.out.toStdString();
    // The last command that ends in "local" must be that bare word, so a longer command with the
    // same ending does not pass.
    EXPECT_EQ(sim.commandsEndingWith(QStringLiteral("local")).last(), QStringLiteral("local"));
}

// Range leaves out its upper end: 1 to 24, one code for each entry of the table. A new entry needs
// a higher end here.
INSTANTIATE_TEST_SUITE_P(Codes, HostMeasureCode, ::testing::Range(1, 25));

TEST_F(HostMeasure, OptionsStandardAndLeadsReachTheAnalyzer)
{
    // The reading is set in mA but expected in uA: 1.5 mA is printed as 1500 uA. It is also
    // labelled AC, not AC+DC, because of measType=1 below.
    sim.setReading(10, QStringLiteral("1.5 mA"));
    const MeasureRun r = measure({"--port", sim.slavePath(), "--code", "10", "--power", "6", "--ap", "RA,LL/LA/OPEN", "--nap", "V1",
        "--standard", "ets353", "--option", "measType=1", "--option", "PolaritySwitchingDelay=3", "--yes"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("test code 10, power configuration 6: 1500 uA AC (completed)"))) << r.out.toStdString();
    const QStringList c = sim.commands();
    // The options arrive in the analyzer's own words: ets353 as std=353, the switching delay of 3
    // as rptime=3, and OPEN in the third lead group as GND. Only presence is checked, not the
    // order of the commands.
    for (const char* expected : {"rptime=3", "std=353", "pol=r", "mode=ac", "ap=RA,LL/LA/GND", "grp=V1"})
        EXPECT_TRUE(c.contains(QString::fromLatin1(expected))) << expected << ": " << c.join(' ').toStdString();
    // By value too.
    sim.clearLog();
    // The standard's number works like its name: 1 is sent as std=aami. The log was cleared so
    // that only this run's commands count.
    ASSERT_EQ(measure({"--port", sim.slavePath(), "--code", "13", "--standard", "1", "--yes"}).code, 0);
    EXPECT_TRUE(sim.commands().contains(QStringLiteral("std=aami")));
}

TEST_F(HostMeasure, PromptsAreAskedOnTheTerminal)
{
    // Stop Test on the first stop screen: no reading, exit code 1.
    MeasureRun r = measure({"--port", sim.slavePath(), "--code", "16", "--option", "StopBeforeNewPC=True"}, "s\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("prompt: The power of the device under test is about to change")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("no reading (not performed)"))) << r.out.toStdString();
    // The stop takes effect before the measurement: the command that fetches a reading is not
    // sent.
    EXPECT_FALSE(sim.commands().contains(QStringLiteral("mread")));
    // Continue: the test runs.
    sim.clearLog();
    // Two stops are answered with "c" this time, and the reading then comes out as it does with
    // --yes.
    r = measure(
        {"--port", sim.slavePath(), "--code", "16", "--option", "StopBeforeNewPC=True", "--option", "DelayTimePowerOn=0"}, "c\nc\n");
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("1.2 A AC+DC (completed)"))) << r.out.toStdString();
}

TEST_F(HostMeasure, WirelessPathGivesTheSameReading)
{
    QString error;
    // Port 0 lets the system choose a free port, so the real number is known only from the return
    // value.
    const int port = sim.listenTcp(0, &error);
    ASSERT_GT(port, 0) << error.toStdString();
    const MeasureRun r = measure({"--wireless", QStringLiteral("127.0.0.1:%1").arg(port), "--code", "9", "--yes"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("(wireless 127.0.0.1:%1)").arg(port)));
    EXPECT_TRUE(r.out.contains(QStringLiteral("35 uA AC+DC (completed)"))) << r.out.toStdString();
    // Nothing has used this simulator before, so the first command in the log is the first one of
    // this run: the analyzer is identified before anything is measured.
    EXPECT_EQ(sim.commands().first(), QStringLiteral("IDENT"));
}

// The program takes the time-out floor of the test that starts it. The wireless path tries a
// command once, so a reply later than its scaled time-out is lost unless the floor holds it.
TEST_F(HostMeasure, AReplyLaterThanTheScaledTimeOutButWithinTheFloorIsKept)
{
    QString error;
    const int port = sim.listenTcp(0, &error);
    ASSERT_GT(port, 0) << error.toStdString();
    // Worked out: 10000 x 0.05 = 500 ms, which is 300 ms too late for a status wait of 200 ms.
    sim.addFault(QStringLiteral("delay=10000@stat")); // 500 ms real; the status waits 200 ms real
    const QStringList args {"--wireless", QStringLiteral("127.0.0.1:%1").arg(port), "--code", "9", "--yes"};
    {
        // The floor raises the wait from 200 ms to 2000 ms, so the reply after 500 ms still
        // counts. The braces end this floor before the next one is set.
        const testsupport::ScopedTimeOutFloor floor {2000};
        const MeasureRun r = measure(args);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("35 uA AC+DC (completed)"))) << r.out.toStdString();
    }
    // The counter-check: with the same fault and the same arguments but no floor, the run fails.
    // Without it, the success above could just mean that the delay was too short to matter.
    const testsupport::ScopedTimeOutFloor noFloor {0};
    const MeasureRun r = measure(args);
    EXPECT_EQ(r.code, 1) << r.out.toStdString();
}

TEST_F(HostMeasure, WithoutAnAnalyzerItFailsClearly)
{
    const testsupport::ScopedTimeOutFloor noFloor {0}; // the time-out must fire at its scaled length
    // A path inside the test's own directory that nobody created, so opening it must fail, and the
    // error has to name it.
    MeasureRun r = measure({"--port", m_dir.file(QStringLiteral("no-such-tty")), "--code", "3", "--yes"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Can not open port"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("no-such-tty")));

    // Now the port opens but no answer comes, which must give a different message from a port that
    // can not be opened.
    sim.addFault(QStringLiteral("silence"));
    r = measure({"--port", sim.slavePath(), "--code", "3", "--yes"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Instrument is not responding"))) << r.err.toStdString();

    // The third way to fail: a loopback port on which normally nothing listens.
    r = measure({"--wireless", "127.0.0.1:1", "--code", "3", "--yes"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("no analyzer answered"))) << r.err.toStdString();
}

// The program takes the instrument library that is registered, wherever it lives, and says so
// clearly when there is none: this copy of the program has no library beside it.
TEST_F(HostMeasure, UsesTheRegisteredInstrumentLibraryAndNamesAMissingOne)
{
    // From here on program runs the copy. The returned directory is the one the error message must
    // name.
    const QString lib = program.useInstalledCopy(m_dir);
    const QStringList measureArgs {"--port", sim.slavePath(), "--code", "10", "--yes"};
    const QStringList detectArgs {"detect", "--port", sim.slavePath()};
    // Both commands must end in this same text; they differ only in what they put before it.
    const QString missing = QStringLiteral("The instrument library is neither registered nor found: no library in %1 serves one").arg(lib);
    MeasureRun r = measure(measureArgs);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("quorin-host: measure: ") + missing)) << r.err.toStdString();
    r = program.run(detectArgs);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("quorin-host detect: cannot create the instrument detection: ") + missing))
        << r.err.toStdString();
    // The library is looked for before the analyzer is addressed, so a missing one leaves the log
    // empty.
    EXPECT_EQ(sim.commandCount(), 0);

    const QString vti = QStringLiteral(QUORINORV480VTI_LIB);
    // The registration is kept between runs, so the child processes started after this one find
    // the library through it.
    ASSERT_EQ(program.run({"register", vti}).code, 0);
    r = measure(measureArgs);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // No --power was given, so code 10 falls back to power configuration 3.
    EXPECT_TRUE(r.out.contains(QStringLiteral("test code 10, power configuration 3: 4 uA AC+DC (completed)\n"))) << r.out.toStdString();
    r = program.run(detectArgs);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("status:    2 (ORV480 identified)\n"))) << r.out.toStdString();

    // Taking the registration away must bring the first error back, which shows that it alone made
    // the runs above work.
    ASSERT_EQ(program.run({"unregister", vti}).code, 0);
    r = measure(measureArgs);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(missing)) << r.err.toStdString();
}

// Without registration the program takes the library beside it, and registers nothing to do so.
TEST_F(HostMeasure, TheLibraryBesideTheProgramServesWithoutRegistration)
{
    const MeasureRun r = measure({"--port", sim.slavePath(), "--code", "9", "--yes"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("35 uA AC+DC (completed)"))) << r.out.toStdString();
    // Asked after the measurement, since a class registered by that run would show up in this
    // list.
    const MeasureRun classes = program.run({"classes"});
    EXPECT_TRUE(classes.out.startsWith(QStringLiteral("0 classes registered"))) << classes.out.toStdString();
}

TEST_F(HostMeasure, WrongArgumentsAreRefused)
{
    // The cases cover a missing connection, two connections at once, a code one past the last
    // (25), unknown names, and values that are no number or out of range.
    const QStringList cases[] = {
        {"--code", "3"},
        {"--port", "x", "--wireless", "127.0.0.1:5", "--code", "3"},
        {"--port", "x", "--code", "25"},
        {"--port", "x", "--code", "3", "--standard", "iso"},
        {"--port", "x", "--code", "3", "--option", "Colour=blue"},
        {"--port", "x", "--code", "3", "--option", "Duration=long"},
        {"--port", "x", "--code", "3", "--bogus"},
        // Port numbers the port map does not have.
        {"--port", "COM0", "--code", "3"},
        {"--port", "COM99999", "--code", "3"},
        {"--port", "0", "--code", "3"},
        {"--port", "99999999999999999999", "--code", "3"},
        // Values the analyzer or a stored configuration would refuse.
        {"--port", "x", "--code", "3", "--option", "PolaritySwitchingDelay=32767"},
        {"--port", "x", "--code", "3", "--option", "PolaritySwitchingDelay=-1"},
        {"--port", "x", "--code", "3", "--option", "Duration=2000000"},
        {"--port", "x", "--code", "3", "--option", "Duration=0"},
    };
    for (const QStringList& args : cases) {
        const MeasureRun r = measure(args);
        // Exit code 2 means that the arguments were refused; a run that started and failed gives
        // 1. So "x" must be rejected for the other arguments, not for being impossible to open.
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("quorin-host: measure: "))) << r.err.toStdString();
        // The C++ runtime prints this word when an exception is not caught. A number like
        // 99999999999999999999 does not fit in 64 bits and must still end in an ordinary message.
        EXPECT_FALSE(r.err.contains(QStringLiteral("terminate"))) << r.err.toStdString();
    }
    EXPECT_EQ(sim.commandCount(), 0);
}

TEST_F(HostMeasure, ARangeWithinLimitsIsTaken)
{
    // The counterpart of the refused values: a delay of 99 passes and reaches the analyzer
    // unchanged, while -1 and 32767 do not.
    const MeasureRun r
        = measure({"--port", sim.slavePath(), "--code", "3", "--option", "Duration=60", "--option", "PolaritySwitchingDelay=99", "--yes"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(sim.commands().contains(QStringLiteral("rptime=99")));
}

// Whatever the analyzer sends that is no reading, the test is not completed and the exit code
// says so: a safety test never passes on a value it did not measure.
TEST_F(HostMeasure, GarbageIsNeverAReading)
{
    // Several of these hold a believable "12 uA". A number found somewhere in the reply is not
    // enough: a decimal comma, a status mark or leading control characters spoil the whole reply.
    const char* replies[] = {"xyz", "12 uA|!22", "NaN uA", "1,5 mA", "12 uA!22", "\\e[2J12 uA"};
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        // The table spells the escape character as a backslash and an e, which keeps the trace
        // readable. Here the pair becomes character 27, so the last reply starts with a
        // clear-screen sequence.
        sim.setReading(10, QString::fromLatin1(reply).replace(QLatin1String("\\e"), QString(QChar(27))));
        const MeasureRun r = measure({"--port", sim.slavePath(), "--code", "10", "--yes"});
        EXPECT_EQ(r.code, 1) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("test code 10, power configuration 3: no reading (not performed)\n")))
            << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("no reading"))) << r.err.toStdString();
    }
}

TEST_F(HostMeasure, OverRangeIsNoReading)
{
    // "!21" in the stream: over range without a value.
    sim.setReading(10, QStringLiteral("12 uA|!21"));
    // The 12 uA before the mark must not be printed as a value, not even as a doubtful one.
    MeasureRun r = measure({"--port", sim.slavePath(), "--code", "10", "--yes"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral(": over range, no value (over range)\n"))) << r.out.toStdString();

    // No resistance measured: a person may repeat as often as they like; an automatic answer
    // skips, so the reading stays over range instead of being asked for again and again.
    sim.setReading(10, QStringLiteral("12 uA|!32"));
    // The run before has its own commands in the log; cleared, the count of mread below belongs to
    // this run alone.
    sim.clearLog();
    r = measure({"--port", sim.slavePath(), "--code", "10", "--yes"});
    EXPECT_EQ(r.code, 1) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("prompt: The ORV480 was unable to make a resistance measurement\n  -> skip\n")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral(": OL uA AC+DC (over range)\n"))) << r.out.toStdString();
    EXPECT_EQ(sim.commands().count(QStringLiteral("mread")), 1);

    // On the terminal the operator repeats, then skips.
    sim.clearLog();
    // One measurement, two repeats for the two "c" answers, then "k" skips: three mread in all.
    // The exit code stays 1, since repeating did not bring a value.
    r = measure({"--port", sim.slavePath(), "--code", "10", "--option", "DelayTimePowerOn=0"}, "c\nc\nk\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(sim.commands().count(QStringLiteral("mread")), 3) << r.out.toStdString();
}

TEST_F(HostMeasure, AnalyzerTextReachesTheTerminalEscaped)
{
    // The serial number carries an escape and a bell character, which a terminal would take as a
    // command to set its title.
    sim.setSerial(QStringLiteral("48\x1b]0;owned\x07"));
    const MeasureRun r = measure({"--port", sim.slavePath(), "--code", "13", "--yes"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("serial number 48\\x1b]0;owned\\x07, firmware"))) << r.out.toStdString();
    // Both streams are checked character by character. Only the newline is allowed below 0x20, so
    // a tab or a carriage return fails as well; the code is shown as a number to keep the failure
    // message readable.
    for (const QChar c : r.out + r.err) EXPECT_TRUE(c == QLatin1Char('\n') || c.unicode() >= 0x20) << int(c.unicode());
}

} // namespace
