// The instrument session when things go wrong: wrong or silent analyzers, analyzer faults, the
// operator stopping, re-entry; the session stays consistent and the analyzer ends in local mode.

#include "VtiSessionSupport.h"

#include "platform/Trace.h"

#include <QDialog>
#include <QFile>
#include <QScopeGuard>
#include <QTimer>

using namespace vtisession;

namespace {

class SessionFaultTest : public SessionTestBase {
protected:
    // The test after a faulted one (mains on applied part) sends its own commands and measures
    // its reading: no line of the faulted test's stream answers it. The operator's stop of the
    // faulted test ends that run only; the next one starts without it.
    void expectNextTestMeasures()
    {
        vti->setStopFlagForAPScreen(false);
        clearLog();
        const CodeRow next = codeRows().at(etcMAP - 1);
        const auto e = run(safetyTest(next.code, next.epc, next.ap, next.nap));
        EXPECT_FALSE(e) << e->description().toStdString();
        EXPECT_EQ(events(), next.events);
        EXPECT_FLOAT_EQ(vti->TestResult()->Value(), next.value);
        EXPECT_EQ(int(vti->TestResult()->State()), next.state);
        EXPECT_FALSE(vti->FlagAbort());
    }
    // A failed start: errVTI_Error (or the number given), one message with that text, the
    // session closed, and the analyzer told to go local at the end. A start that fails on a
    // time-out sees it at its scaled length (timesOut).
    void expectFailedStart(const QString& message, int32_t number = errVTI_Error, bool timesOut = false)
    {
        clearLog();
        std::optional<com::Error> e;
        {
            const testsupport::ScopedTimeOutFloor floor {timesOut ? 0 : platform::Timing::timeOutFloorMs()};
            e = raised([&] { vti->InitRemote(kPort); });
        }
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number(), number);
        EXPECT_EQ(e->source(), QStringLiteral("COrvVti"));
        EXPECT_EQ(vti->State(), evsClosed);
        const auto boxes = messageBoxes();
        if (message.isEmpty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, message);
        }
        // "local" goes out without waiting for an answer: give the analyzer a moment to read it.
        const QStringList three {"local", "local", "local"};
        platform::Timing::waitUntil([&] { return commands().mid(commands().size() - 3) == three; }, platform::Timing::timeOutMs(2000));
        const QStringList c = commands();
        EXPECT_EQ(c.mid(c.size() - 3), three) << c.join(' ').toStdString();
        // The port was closed with the session: it opens again for the next start.
        sim.clearFaults();
        sim.configure([](orvsim::SimEngine& en) {
            en.model = QStringLiteral("ORV 480");
            en.firmware = QStringLiteral("1.20");
            en.groundFault = false;
        });
        vti->InitRemote(kPort);
        EXPECT_EQ(vti->State(), evsIdle);
    }
};

const QString kCommError = QStringLiteral("The test could not be completed due to a communication error");

TEST_F(SessionFaultTest, AnotherModelFailsTheStart)
{
    sim.setModel(QStringLiteral("ORV 490"));
    expectFailedStart(kCommError);
}

TEST_F(SessionFaultTest, SilentAnalyzerFailsTheStart)
{
    sim.addFault(QStringLiteral("silence"));
    expectFailedStart(QStringLiteral("Instrument is not responding, Please restart the instrument."), errVTI_Error, true);
}

TEST_F(SessionFaultTest, GroundFaultAtTheStartStillEndsInLocalMode)
{
    // The identity is refused three times; the channel then stays silent unless the start lifts
    // that for its way back to local. The operator reads the analyzer's own error, not a
    // communication error.
    sim.setGroundFault(true);
    expectFailedStart(QStringLiteral("The ORV480 reported an error: Ground Fault Interrupt tripped."));
}

TEST_F(SessionFaultTest, GarbledStatusIsACommunicationError)
{
    sim.addFault(QStringLiteral("reply=zz\\r\\n@stat"));
    expectFailedStart(kCommError);
}

TEST_F(SessionFaultTest, GroundFaultTrippedDuringTheSessionIsReportedAtTheEnd)
{
    start();
    sim.setGroundFault(true);
    vti->EndRemote(&owner);
    EXPECT_EQ(commandsThroughLocal(), (QStringList {"<ESC>", "stat1", "stat3", "gfir", "local"}));
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, QStringLiteral("Ground Fault Interrupt tripped"));
    EXPECT_FALSE(sim.inspect<bool>([](const orvsim::SimEngine& e) { return e.groundFault; }));
    EXPECT_EQ(vti->State(), evsClosed);
}

TEST_F(SessionFaultTest, HighVoltageModeIsRefused)
{
    start();
    EXPECT_FALSE(vti->InHighVoltageMode());
    EXPECT_EQ(commands(), (QStringList {"<ESC>", "stat2"}));
    EXPECT_TRUE(messageBoxes().empty());
    sim.setHighVoltage(true);
    const auto e = raised([&] { vti->InHighVoltageMode(); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), errVTI_Error);
    EXPECT_EQ(vti->State(), evsIdle);
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, QStringLiteral("The test instrument is busy and can not perform the requested operation."));
}

TEST_F(SessionFaultTest, HighVoltageCheckAsksEvenAfterAFailedTest)
{
    // A test that ends on an analyzer fault silences the channel for the rest of that test; the
    // check that follows must still ask, and find the high voltage.
    sim.setReading(etcPatLeak, QStringLiteral("5 uA|!40"));
    sim.setStreamStopAfter(2);
    start();
    ASSERT_TRUE(run(safetyTest(etcPatLeak, epcNC, "RA//OPEN")));
    ASSERT_TRUE(vti->FlagAbort());
    sim.setHighVoltage(true);
    clearLog();
    const auto e = raised([&] { vti->InHighVoltageMode(); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), errVTI_Error);
    EXPECT_EQ(commands(), (QStringList {"<ESC>", "stat2"}));
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, QStringLiteral("The test instrument is busy and can not perform the requested operation."));
    // The failed test still reads as failed.
    EXPECT_TRUE(vti->FlagAbort());
    EXPECT_EQ(vti->State(), evsIdle);
}

TEST(SessionStatusWord, OnlyAHexadecimalWordIsAStatus)
{
    EXPECT_EQ(COrvVti::StatusBits(QStringLiteral("0004")), 0x4u);
    EXPECT_EQ(COrvVti::StatusBits(QStringLiteral(" 3040 ")), 0x3040u);
    for (const char* reply : {"", " ", "zz", "00x4", "!22"}) {
        const auto e = raised([&] { COrvVti::StatusBits(QString::fromLatin1(reply)); });
        ASSERT_TRUE(e) << '"' << reply << '"';
        EXPECT_EQ(e->number(), errVTI_InvalidReply);
    }
}

TEST_F(SessionFaultTest, AnalyzerErrorInTheStreamEndsTheTestAndTheNextOneRuns)
{
    // The stream goes on repeating the error: it is ended before the test fails.
    sim.setReading(etcPatLeak, QStringLiteral("5 uA|!40"));
    start();
    const auto e = run(safetyTest(etcPatLeak, epcNC, "RA//OPEN"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), errVTI_Error);
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, QStringLiteral("The ORV480 reported an error: Over temperature."));
    EXPECT_EQ(vti->State(), evsIdle);
    EXPECT_TRUE(vti->FlagAbort());
    EXPECT_EQ(vti->TestResult()->State(), etsNotPerformed);
    EXPECT_EQ(commands().mid(commands().indexOf(QStringLiteral("mread"))), (QStringList {"mread", "<ESC>"}))
        << commands().join(' ').toStdString();

    // The next test runs with its standard.
    clearLog();
    sim.setReading(etcPatLeak, QStringLiteral("6 uA"));
    ASSERT_FALSE(run(safetyTest(etcPatLeak, epcNC, "RA//OPEN")));
    const QStringList c = commands();
    EXPECT_EQ(c.value(0), QStringLiteral("std=none")) << c.join(' ').toStdString();
    EXPECT_FLOAT_EQ(vti->TestResult()->Value(), 6.0f);
    EXPECT_FALSE(vti->FlagAbort());
    vti->EndRemote(&owner);
    EXPECT_EQ(commandsThroughLocal().last(), QStringLiteral("local"));
}

TEST_F(SessionFaultTest, ThirdNotReadyInTheStreamFailsTheReading)
{
    sim.setReading(etcPPVolt, QStringLiteral("0.5 V|!37"));
    // Each stream ends by itself after its "!37", which comes once the two seconds of reading have
    // begun: the ESC the session sends after each "!37" finds no stream and fails nothing.
    sim.setStreamInterval(5000);
    sim.setStreamStopAfter(2);
    start();
    const auto e = run(safetyTest(etcPPVolt, epcOff));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), errVTI_Error);
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, kCommError);
    EXPECT_EQ(commands(), (QStringList {"std=none", "ppv", "mread", "<ESC>", "mread", "<ESC>", "mread", "<ESC>"}));
    EXPECT_EQ(vti->State(), evsIdle);
}

// The same with an analyzer that goes on streaming "!37" until it is told to stop: each stream is
// ended before "mread" goes out again and before the reading fails, so the next test's replies are
// its own.
TEST_F(SessionFaultTest, NotReadyEndsItsStreamBeforeTheReadingStartsAgain)
{
    sim.setReading(etcPPVolt, QStringLiteral("0.5 V|!37"));
    start();
    const auto e = run(safetyTest(etcPPVolt, epcOff));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), errVTI_Error);
    EXPECT_EQ(commands(), (QStringList {"std=none", "ppv", "mread", "<ESC>", "mread", "<ESC>", "mread", "<ESC>"}));

    expectNextTestMeasures();
}

TEST_F(SessionFaultTest, AbortDuringAWaitEndsTheTestWithoutAReading)
{
    vti->testOptions()->setDuration(60);
    start();
    const qint64 t0 = platform::Timing::nowMs();
    // The operator stops a while after the session has the answer to the test's last command: the
    // session waits the test's minute then. (A stop while that answer is awaited ends the try, and
    // the command goes out once more.) The session's trace tells when the answer came.
    testsupport::TempDir dir;
    const QString trace = dir.file(QStringLiteral("trace.txt"));
    platform::Trace::configure(trace);
    const auto traceOff = qScopeGuard([] { platform::Trace::configure(QString()); });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &owner, [&] {
        QFile f(trace);
        if (!f.open(QIODevice::ReadOnly)) return;
        const QString lines = QString::fromUtf8(f.readAll());
        const qsizetype sent = lines.indexOf(QLatin1String("Send Data    ::ins=high"));
        if (sent < 0 || lines.indexOf(QLatin1String("Recieved Data ::"), sent) < 0) return;
        watch.stop();
        QTimer::singleShot(platform::Timing::realMs(10000), &owner, [&] { vti->Abort(); });
    });
    watch.start(1);
    const auto e = run(safetyTest(etcIRMains, epcOff));
    const qint64 took = platform::Timing::nowMs() - t0;
    // On the serial line an operator stop ends the test through the stop flag: no error.
    EXPECT_FALSE(e) << e->description().toStdString();
    EXPECT_LT(took, 40000);
    EXPECT_EQ(commands(), (QStringList {"std=none", "mins", "ins=high"}));
    EXPECT_EQ(vti->TestResult()->State(), etsNotPerformed);
    EXPECT_TRUE(vti->FlagAbort());
    EXPECT_EQ(vti->State(), evsIdle);

    // Every further test of the session is skipped; only its standard goes out.
    clearLog();
    EXPECT_FALSE(run(safetyTest(etcPPVolt, epcOff)));
    EXPECT_EQ(commands(), (QStringList {"std=none"}));
    EXPECT_EQ(vti->TestResult()->State(), etsNotPerformed);

    // Back to local; a new start clears the stop.
    vti->EndRemote(&owner);
    EXPECT_EQ(commandsThroughLocal().last(), QStringLiteral("local"));
    start();
    EXPECT_FALSE(vti->FlagAbort());
    ASSERT_FALSE(run(safetyTest(etcPPVolt, epcOff)));
    EXPECT_EQ(vti->TestResult()->State(), etsCompleted);
}

TEST_F(SessionFaultTest, StopTestOnAPromptEndsTheTest)
{
    for (bool abortInstead : {false, true}) {
        SCOPED_TRACE(abortInstead ? "Abort pressed while the prompt is up" : "Stop Test");
        answer = [&](const Prompt& p) -> std::optional<int> {
            if (p.kind != QLatin1String("FWaitOnPC")) return FPowerPrompt::AnswerContinue;
            if (!abortInstead) return FPowerPrompt::AnswerStop;
            vti->Abort();
            return FPowerPrompt::AnswerContinue;
        };
        if (vti->State() != evsClosed) vti->EndRemote(&owner);
        sim.configure([](orvsim::SimEngine& e) { e.outletOn = false; });
        start();
        const auto e = run(safetyTest(etcPatLeak, epcNC, "RA//OPEN"));
        EXPECT_FALSE(e);
        EXPECT_EQ(events(), (QStringList {"std=none", "pat", "earth=c", "stat2", "pol=off", "pol=n", "neut=c", "mode=acdc", kOnDelay2}));
        EXPECT_EQ(vti->TestResult()->State(), etsNotPerformed);
        EXPECT_TRUE(vti->FlagAbort());
        EXPECT_EQ(vti->State(), evsIdle);
        EXPECT_TRUE(messageBoxes().empty());
    }
    answer = nullptr;
    clearLog();
    vti->EndRemote(&owner);
    EXPECT_EQ(commandsThroughLocal().last(), QStringLiteral("local"));
}

TEST_F(SessionFaultTest, StopFlagSkipsTheTestUntilCleared)
{
    start();
    vti->setStopFlagForAPScreen(true);
    EXPECT_TRUE(vti->FlagAbort());
    EXPECT_FALSE(run(safetyTest(etcPPVolt, epcOff)));
    EXPECT_EQ(commands(), (QStringList {"std=none"}));
    EXPECT_EQ(vti->TestResult()->State(), etsNotPerformed);
    vti->setStopFlagForAPScreen(false);
    EXPECT_FALSE(run(safetyTest(etcPPVolt, epcOff)));
    EXPECT_EQ(vti->TestResult()->State(), etsCompleted);
}

TEST_F(SessionFaultTest, ReentryWhileBusyIsRefusedAndTheRunningTestGoesOn)
{
    std::optional<com::Error> inner;
    EOrvVtiState stateInside = evsClosed;
    answer = [&](const Prompt& p) -> std::optional<int> {
        if (p.kind == QLatin1String("FWaitOnPC") && !inner) {
            stateInside = vti->State();
            inner = raised([&] { vti->RunSafetyTest(safetyTest(etcPPVolt, epcOff), &owner); });
        }
        return p.kind == QLatin1String("MsgBox") ? platform::mb::OK : FPowerPrompt::AnswerContinue;
    };
    start();
    ASSERT_FALSE(run(safetyTest(etcEquipCurr, epcNC)));
    EXPECT_EQ(stateInside, evsBusy);
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->number(), errVTI_Error);
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, QStringLiteral("The test instrument is busy and can not perform the requested operation."));
    EXPECT_EQ(vti->TestResult()->State(), etsCompleted);
    EXPECT_FLOAT_EQ(vti->TestResult()->Value(), 1.2f);
    EXPECT_EQ(vti->State(), evsIdle);
}

TEST_F(SessionFaultTest, EndRemoteDuringTheStartEndsItInLocalMode)
{
    sim.addFault(QStringLiteral("delay=10000@stat"));
    QTimer::singleShot(platform::Timing::realMs(800), &owner, [&] { vti->EndRemote(&owner); });
    expectFailedStart(QString(), errVTI_UserAbort);
}

// What the operator reads, through the host's own language service: every placeholder filled.
TEST_F(SessionFaultTest, MessagesNameTheirValues)
{
    // A port without a device.
    ASSERT_TRUE(raised([&] { vti->InitRemote(kPort + 1); }));
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, QStringLiteral("Can not open port %1").arg(kPort + 1));

    // The channel's own refusals.
    CChannel channel;
    const auto wait = raised([&] { channel.Wait(10); });
    ASSERT_TRUE(wait);
    EXPECT_EQ(wait->description(), QStringLiteral("Can not open port 0"));
    channel.OpenPort(kPort);
    const auto twice = raised([&] { channel.OpenPort(kPort); });
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->description(), QStringLiteral("The channel is already open on port %1.").arg(kPort));
    channel.ClosePort();
    const auto afterClose = raised([&] { channel.Wait(10); });
    ASSERT_TRUE(afterClose);
    EXPECT_EQ(afterClose->description(), QStringLiteral("Can not open port %1").arg(kPort));
}

TEST_F(SessionFaultTest, OpeningTwiceIsRefused)
{
    start();
    const auto e = raised([&] { vti->InitRemote(kPort); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), errVTI_Error);
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, QStringLiteral("The channel is already open on port %1.").arg(kPort));
    // The failed start ends the session it met, back in local mode.
    EXPECT_EQ(vti->State(), evsClosed);
    EXPECT_EQ(commandsThroughLocal().last(), QStringLiteral("local"));
}

// The analyzer answers the ESC that ends a reading stream with an error code: the stream has
// ended and its reading stands; the operator is told a fault the analyzer names, the test ends
// without an error, and the next test runs with its standard (the line is not silenced).
TEST_F(SessionFaultTest, AnErrorReplyToTheStreamEndKeepsTheReading)
{
    struct Case {
        const char* fault;
        QString message;
    };
    for (const Case& c :
        {Case {"error=40@esc#1", QStringLiteral("The ORV480 reported an error: Over temperature.")}, Case {"error=99@esc#1", QString()}}) {
        const char* fault = c.fault;
        SCOPED_TRACE(fault);
        if (vti->State() != evsClosed) vti->EndRemote(&owner);
        sim.clearFaults();
        sim.setReading(etcPatLeak, QStringLiteral("5 uA"));
        start();
        sim.addFault(QString::fromLatin1(fault));
        const auto e = run(safetyTest(etcPatLeak, epcNC, "RA//OPEN"));
        EXPECT_FALSE(e) << e->description().toStdString();
        ASSERT_EQ(messageBoxes().size(), c.message.isEmpty() ? 0u : 1u);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(messageBoxes()[0].text, c.message);
        }
        EXPECT_EQ(vti->TestResult()->State(), etsCompleted);
        EXPECT_FLOAT_EQ(vti->TestResult()->Value(), 5.0f);
        EXPECT_FALSE(vti->FlagAbort());
        EXPECT_EQ(commands().last(), QStringLiteral("<ESC>"));

        clearLog();
        sim.setReading(etcPatLeak, QStringLiteral("6 uA"));
        ASSERT_FALSE(run(safetyTest(etcPatLeak, epcNC, "RA//OPEN")));
        EXPECT_EQ(commands().value(0), QStringLiteral("std=none")) << commands().join(' ').toStdString();
        EXPECT_FLOAT_EQ(vti->TestResult()->Value(), 6.0f);
    }
    sim.clearFaults();
}

// The ESC that ends a reading stream goes unanswered: the analyzer went away (its port dropped)
// or does not heed it. The reading that came whole before it is the test's: the session keeps it
// and ends the test with a failure that says the stream's end went unanswered.
struct UnansweredEndRow {
    const char* name;
    const char* fault;
};

void PrintTo(const UnansweredEndRow& r, std::ostream* os) { *os << r.name; }

class UnansweredStreamEndTest : public SessionFaultTest, public ::testing::WithParamInterface<UnansweredEndRow> { };

TEST_P(UnansweredStreamEndTest, KeepsTheReadingAndSaysSo)
{
    const QString told = QStringLiteral("The analyzer did not answer the end of its reading stream and may still be measuring: check it "
                                        "before you go on. The reading it sent is kept.");
    sim.setReading(etcPatLeak, QStringLiteral("5 uA"));
    start();
    ASSERT_TRUE(sim.addFault(QString::fromLatin1(GetParam().fault)));
    const auto e = run(safetyTest(etcPatLeak, epcNC, "RA//OPEN"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), errVTI_Error);
    EXPECT_EQ(e->description(), told);
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, told);
    EXPECT_EQ(vti->TestResult()->State(), etsCompleted);
    EXPECT_FLOAT_EQ(vti->TestResult()->Value(), 5.0f);
    EXPECT_EQ(vti->State(), evsIdle);
    const QStringList c = commands();
    const qsizetype read = c.indexOf(QStringLiteral("mread"));
    ASSERT_GE(read, 0) << c.join(' ').toStdString();
    EXPECT_EQ(c.value(read + 1), QStringLiteral("<ESC>")) << c.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, UnansweredStreamEndTest,
    ::testing::Values(UnansweredEndRow {"port_gone", "drop@esc#1"}, UnansweredEndRow {"esc_not_heeded", "silence@esc"}),
    [](const ::testing::TestParamInfo<UnansweredEndRow>& i) { return std::string(i.param.name); });

// A prompt opened in the middle of a reading (the abort question) and answered only after more
// than the reply time-out: the time it was open is the operator's, not the analyzer's. The reading
// is taken after the answer, without an error and without asking for it twice, whether the
// prompt came while the first reply was awaited or while the stream was read.
TEST_F(SessionFaultTest, APromptDuringAReadingDoesNotCountAgainstItsTimeOut)
{
    struct Case {
        const char* name;
        const char* fault; // empty: the stream answers at once
    };
    for (const Case& c : {Case {"waiting for the first reply", "delay=3000@mread"}, Case {"reading the stream", ""}}) {
        SCOPED_TRACE(c.name);
        if (vti->State() != evsClosed) vti->EndRemote(&owner);
        sim.clearFaults();
        sim.setReading(etcPatLeak, QStringLiteral("5 uA"));
        start();
        if (*c.fault) sim.addFault(QString::fromLatin1(c.fault));
        answer = [](const Prompt& p) -> std::optional<int> {
            if (p.kind == QLatin1String("LongQuestion")) return std::nullopt; // shown, answered by its timer
            return p.kind == QLatin1String("MsgBox") ? platform::mb::OK : FPowerPrompt::AnswerContinue;
        };
        bool asked = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &owner, [&] {
            if (asked || !sim.commands().contains(QStringLiteral("mread"))) return;
            asked = true;
            poll.stop();
            QDialog question;
            question.setObjectName(QStringLiteral("LongQuestion"));
            QTimer::singleShot(platform::Timing::realMs(12000), &question, &QDialog::accept);
            platform::Operator::execModal(&question);
        });
        poll.start(1);
        const auto e = run(safetyTest(etcPatLeak, epcNC, "RA//OPEN"));
        poll.stop();
        answer = nullptr;
        EXPECT_TRUE(asked);
        EXPECT_FALSE(e) << e->description().toStdString();
        EXPECT_TRUE(messageBoxes().empty()) << messageBoxes()[0].text.toStdString();
        EXPECT_EQ(vti->TestResult()->State(), etsCompleted);
        EXPECT_FLOAT_EQ(vti->TestResult()->Value(), 5.0f);
        EXPECT_EQ(commands().count(QStringLiteral("mread")), 1) << commands().join(' ').toStdString();
    }
    sim.clearFaults();
}

// A reading that opens without one: "mread" answered by an analyzer error, or by "!32" that the
// operator skips, stops or repeats. The analyzer may be streaming that line; the session ends the
// stream before it goes on (before the operator is asked, before the reading is repeated), so that
// no line of it answers a later command. Whether or not the analyzer answers that ESC, nothing
// fails that did not fail before, and a failed test still reads as failed. The next test sends its
// standard and measures through its status queries.
struct OpeningRow {
    const char* name;
    EOrvTestCode code;
    EOrvPowerConfiguration epc;
    const char* ap;
    const char* reply;
    int answer; // to the no-resistance prompt
    QStringList events; // from the first "mread" of the test on; "?" stands for the prompt, "message" for a message box
    int32_t error; // the test's failure, 0 for none
    bool stopped; // the session reads as stopped after it (its failure, or the operator's stop)
    const char* message; // the message box it shows, empty for none
    EOrvTestState state; // the test's reading
};

void PrintTo(const OpeningRow& r, std::ostream* os) { *os << r.name; }

class OpeningWithoutReadingTest : public SessionFaultTest, public ::testing::WithParamInterface<std::tuple<OpeningRow, const char*>> { };

TEST_P(OpeningWithoutReadingTest, EndsTheStreamAndTheNextTestMeasures)
{
    const auto& [row, escFault] = GetParam();
    answer = [&](const Prompt& p) -> std::optional<int> {
        if (p.kind == QLatin1String("MsgBox")) return platform::mb::OK;
        if (p.kind != QLatin1String("FStopOnPC")) return FPowerPrompt::AnswerContinue;
        // A repeated reading comes whole.
        if (row.answer == FPowerPrompt::AnswerContinue) sim.setReading(row.code, QStringLiteral("7 uA"));
        return row.answer;
    };
    sim.setReading(row.code, QString::fromLatin1(row.reply));
    start();
    if (*escFault) {
        ASSERT_TRUE(sim.addFault(QString::fromLatin1(escFault)));
    }
    const auto e = run(safetyTest(row.code, row.epc, QString::fromLatin1(row.ap)));
    if (row.error == 0) {
        EXPECT_FALSE(e) << e->description().toStdString();
    } else {
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number(), row.error);
    }
    EXPECT_EQ(vti->FlagAbort(), row.stopped);
    const QString message = QString::fromLatin1(row.message);
    if (message.isEmpty()) {
        EXPECT_TRUE(messageBoxes().empty()) << messageBoxes()[0].text.toStdString();
    } else {
        ASSERT_EQ(messageBoxes().size(), 1u);
        EXPECT_EQ(messageBoxes()[0].text, message);
    }
    EXPECT_EQ(vti->State(), evsIdle);
    EXPECT_EQ(vti->TestResult()->State(), row.state);
    if (row.state == etsCompleted) {
        EXPECT_FLOAT_EQ(vti->TestResult()->Value(), 7.0f);
    }
    QStringList seen = events();
    for (QString& s : seen) {
        if (s.startsWith(QLatin1String("[FStopOnPC] The ORV480 was unable to make a resistance measurement"))) s = QStringLiteral("?");
        if (s.startsWith(QLatin1String("[MsgBox]"))) s = QStringLiteral("message");
    }
    const qsizetype read = seen.indexOf(QStringLiteral("mread"));
    ASSERT_GE(read, 0) << seen.join(' ').toStdString();
    EXPECT_EQ(seen.mid(read), row.events) << seen.join(' ').toStdString();

    sim.clearFaults();
    expectNextTestMeasures();
}

INSTANTIATE_TEST_SUITE_P(Replies, OpeningWithoutReadingTest,
    ::testing::Combine(::testing::Values(OpeningRow {"error_code", etcPatLeak, epcNC, "RA//OPEN", "!54", FPowerPrompt::AnswerContinue,
                                             {"mread", "mread", "mread", "<ESC>", "message"}, errVTI_Error, true,
                                             "The ORV480 reported an error: Open ground.", etsNotPerformed},
                           OpeningRow {"no_resistance_skipped", etcDELeak, epcOE, "", "!32", FPowerPrompt::AnswerSkip,
                               {"mread", "<ESC>", "?"}, 0, false, "", etsOverflow},
                           OpeningRow {"no_resistance_stopped", etcDELeak, epcOE, "", "!32", FPowerPrompt::AnswerStop,
                               {"mread", "<ESC>", "?"}, 0, true, "", etsNotPerformed},
                           OpeningRow {"no_resistance_repeated", etcDELeak, epcOE, "", "!32", FPowerPrompt::AnswerContinue,
                               {"mread", "<ESC>", "?", "mread", "<ESC>"}, 0, false, "", etsCompleted}),
        // The analyzer answers the ESC, or ends the stream without a word.
        ::testing::Values("", "silence@esc#1")),
    [](const ::testing::TestParamInfo<std::tuple<OpeningRow, const char*>>& i) {
        return std::string(std::get<0>(i.param).name) + (*std::get<1>(i.param) ? "_unanswered" : "_answered");
    });

} // namespace
