// The instrument session against the simulated analyzer on a pseudo-terminal: start, every test
// code's micro sequence as the analyzer receives it, readings, and the way back to local.

#include "VtiSessionSupport.h"
#include "quorinORV480vti/FWaitOnPC.h"

#include <QChildEvent>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <cmath>

using namespace vtisession;

namespace {

class SessionTest : public SessionTestBase { };

TEST_F(SessionTest, StartPutsTheAnalyzerIntoRemoteModeAndIdentifiesIt)
{
    sim.setRemoteEnabled(false);
    sim.setSerial(QStringLiteral("SN-0042"));
    vti->testOptions()->setPolaritySwitchingDelay(3);
    EXPECT_EQ(vti->State(), evsClosed);
    EXPECT_FALSE(vti->MtiData());
    vti->InitRemote(kPort);
    EXPECT_EQ(vti->State(), evsIdle);
    EXPECT_EQ(commands(), (QStringList {"<ESC>", "stat", "remote", "PCA_TYPE?", "rptime=3", "ident", "sn"}));
    ASSERT_TRUE(vti->MtiData());
    EXPECT_EQ(vti->MtiData()->MtiType(), QStringLiteral("ORV 480"));
    EXPECT_EQ(vti->MtiData()->SerialNo(), QStringLiteral("SN-0042"));
    EXPECT_EQ(vti->MtiData()->FWVersion(), QStringLiteral("1.20"));
    EXPECT_EQ(vti->MtiData()->PlugInID(), QStringLiteral("ORV480"));
    EXPECT_FALSE(vti->isWirelessSession());
    EXPECT_TRUE(prompts.empty());
}

TEST_F(SessionTest, RemoteIsNotSentWhenTheAnalyzerIsInRemoteAlready)
{
    vti->InitRemote(kPort);
    EXPECT_EQ(commands(), (QStringList {"<ESC>", "stat", "PCA_TYPE?", "rptime=2", "ident", "sn"}));
}

TEST_F(SessionTest, EndRemoteGivesTheAnalyzerBackToLocalOperation)
{
    start();
    vti->EndRemote(&owner);
    EXPECT_EQ(vti->State(), evsClosed);
    EXPECT_EQ(commandsThroughLocal(), (QStringList {"<ESC>", "stat1", "stat3", "local"}));
    // After a test the analyzer is left in its test: "exit" brings it back to the main menu.
    vti->InitRemote(kPort);
    ASSERT_FALSE(run(safetyTest(etcPPVolt, epcOff)));
    clearLog();
    vti->EndRemote(&owner);
    EXPECT_EQ(commandsThroughLocal(), (QStringList {"<ESC>", "stat1", "exit", "stat3", "local"}));
    // A second call finds the session closed and sends nothing.
    clearLog();
    vti->EndRemote(&owner);
    EXPECT_TRUE(commands().isEmpty());
    EXPECT_EQ(vti->State(), evsClosed);
}

TEST_F(SessionTest, GuardedMembersRefuseAClosedSession)
{
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"RunSafetyTest", [&] { vti->RunSafetyTest(safetyTest(etcPPVolt, epcOff), &owner); }},
        {"Calibrate", [&] { vti->Calibrate(); }},
        {"InHighVoltageMode", [&] { vti->InHighVoltageMode(); }},
    };
    for (const auto& [name, call] : calls) {
        prompts.clear();
        const auto e = raised(call);
        ASSERT_TRUE(e) << name;
        EXPECT_EQ(e->number(), errVTI_Error) << name;
        EXPECT_EQ(e->source(), QStringLiteral("COrvVti")) << name;
        EXPECT_EQ(vti->State(), evsClosed) << name;
        ASSERT_EQ(messageBoxes().size(), 1u) << name;
        // The text names the channel's port (none was opened yet).
        EXPECT_EQ(messageBoxes()[0].text, QStringLiteral("Can not open port 0")) << name;
        EXPECT_EQ(messageBoxes()[0].title, QStringLiteral("Quorin ORV480 Plug-In Response"));
        EXPECT_EQ(messageBoxes()[0].style, platform::mb::Exclamation);
    }
    EXPECT_TRUE(commands().isEmpty());
}

TEST_F(SessionTest, MissingSafetyTestIsRefused)
{
    start();
    const auto e = raised([&] { vti->RunSafetyTest(nullptr, &owner); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), errVTI_Error);
    EXPECT_EQ(vti->State(), evsIdle);
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text,
        QStringLiteral("The selected test (TestNo = 0, Power Config = 0, Lead No = 0) is not a valid "
                       "ORV480 test and cannot be performed."));
    EXPECT_TRUE(commands().isEmpty());
}

TEST_F(SessionTest, EveryTestCodeSendsItsFilledSequence)
{
    vti->testOptions()->setWaveformType(ewt_Sine10);
    vti->testOptions()->setECGDuration(4);
    for (const CodeRow& row : codeRows()) {
        SCOPED_TRACE(QStringLiteral("test code %1").arg(row.code).toStdString());
        // A fresh start for each code: the outlet is off and no polarity is remembered.
        if (vti->State() != evsClosed) vti->EndRemote(&owner);
        sim.configure([](orvsim::SimEngine& e) {
            e.outletOn = false;
            e.reversed = false;
        });
        start();
        const auto e = run(safetyTest(row.code, row.epc, row.ap, row.nap));
        ASSERT_FALSE(e) << e->description().toStdString();
        EXPECT_EQ(events(), row.events) << events().join(" | ").toStdString();
        // Indexes count commands only (prompts are not commands).
        for (const auto& [index, ms] : row.waits) {
            EXPECT_GE(gapBefore(index), ms * 8 / 10) << "wait before command " << index;
            EXPECT_EQ(commands().value(index), row.code == etcECGTest ? QStringLiteral("<ESC>") : QStringLiteral("mread"));
        }
        EXPECT_EQ(vti->State(), evsIdle);
        EXPECT_FALSE(vti->FlagAbort());
        auto result = vti->TestResult();
        EXPECT_EQ(int(result->State()), row.state);
        EXPECT_FLOAT_EQ(result->Value(), row.value);
        EXPECT_EQ(result->UnitSuffix(), row.suffix);
        EXPECT_TRUE(result->ValueUnknown().isEmpty());
    }
}

// Readings as the analyzer streams them ("|" separates the lines of one stream).
struct ReadingRow {
    QString stream;
    int measType;
    float value;
    QString unknown;
    QString suffix;
    int state;
};

TEST_F(SessionTest, ReadingsComeBackWithUnitsOverRangeAndSuffixes)
{
    const ReadingRow rows[] = {
        {"12.5 uA", emt_ACDC, 12.5f, {}, "AC+DC", etsCompleted},
        {"12.5 uA", emt_AC, 12.5f, {}, "AC", etsCompleted},
        {"12.5 uA", emt_DC, 12.5f, {}, "DC", etsCompleted},
        {"1.5 mA", emt_ACDC, 1500.0f, {}, "AC+DC", etsCompleted},
        {"3 uA|4 uA|5 uA", emt_ACDC, 5.0f, {}, "AC+DC", etsCompleted}, // the last line of the stream counts
        {"3 uA|!21", emt_ACDC, 0.0f, {}, {}, etsOverflow},
        {"3 uA|!32", emt_ACDC, 0.0f, "OL", "AC+DC", etsOverflow},
    };
    for (const ReadingRow& r : rows) {
        SCOPED_TRACE(r.stream.toStdString());
        // The reading time ends with the first line read after it: on a slower clock a loaded
        // machine does not leave an earlier line of a stream unread until then.
        std::optional<testsupport::ScopedTimeScale> slower;
        if (r.stream.contains(QLatin1Char('|'))) slower.emplace(0.2);
        if (r.stream.endsWith(QLatin1String("!32"))) {
            // Over range in a stream: the operator is asked; Skip keeps the "!32".
            answer = [](const Prompt& p) -> std::optional<int> {
                return p.kind == QLatin1String("FStopOnPC") ? FPowerPrompt::AnswerSkip : FPowerPrompt::AnswerContinue;
            };
        } else {
            answer = nullptr;
        }
        if (vti->State() != evsClosed) vti->EndRemote(&owner);
        sim.setReading(etcPatLeak, r.stream);
        vti->testOptions()->setMeasType(EMeasType(r.measType));
        start();
        const auto e = run(safetyTest(etcPatLeak, epcNC, "RA//OPEN"));
        ASSERT_FALSE(e) << e->description().toStdString();
        auto result = vti->TestResult();
        EXPECT_FLOAT_EQ(result->Value(), r.value);
        EXPECT_EQ(result->ValueUnknown(), r.unknown);
        EXPECT_EQ(result->UnitSuffix(), r.suffix);
        EXPECT_EQ(int(result->State()), r.state);
    }
}

// Over range from its first line: the analyzer answers "mread" with "!21" at once. That is a
// reading over range, given up after the third stream, not a garbled reply (which would end the
// test as a communication error and silence the line).
TEST_F(SessionTest, AStreamOverRangeFromItsFirstLineIsAReadingOverRange)
{
    sim.setReading(etcPatLeak, QStringLiteral("!21"));
    // Lines far apart: a "!21" already on its way when ESC goes out would be ESC's answer, and
    // ESC would be sent again.
    sim.setStreamInterval(5000);
    start();
    const auto e = run(safetyTest(etcPatLeak, epcNC, "RA//OPEN"));
    ASSERT_FALSE(e) << e->description().toStdString();
    EXPECT_TRUE(messageBoxes().empty());
    EXPECT_EQ(vti->TestResult()->State(), etsOverflow);
    EXPECT_FLOAT_EQ(vti->TestResult()->Value(), 0.0f);
    const QStringList c = commands();
    EXPECT_EQ(c.count(QStringLiteral("mread")), 3) << c.join(' ').toStdString();
    EXPECT_EQ(c.mid(c.indexOf(QStringLiteral("mread"))), (QStringList {"mread", "<ESC>", "mread", "<ESC>", "mread", "<ESC>"}));
    // The line is usable for the next test.
    sim.setReading(etcPatLeak, QStringLiteral("12.5 uA"));
    ASSERT_FALSE(run(safetyTest(etcPatLeak, epcNC, "RA//OPEN")));
    EXPECT_FLOAT_EQ(vti->TestResult()->Value(), 12.5f);
}

TEST_F(SessionTest, OverRangeStreamAsksTheOperatorAndRepeatsOnContinue)
{
    // The first stream ends over range; after Continue the reading is repeated and succeeds.
    sim.setReading(etcPPRes, "0.2 Ohm|!32");
    // Lines far apart: a "!32" on its way when ESC goes out would be ESC's answer, and ESC would
    // be sent again.
    sim.setStreamInterval(5000);
    int noResistance = 0;
    answer = [&](const Prompt& p) -> std::optional<int> {
        if (p.kind == QLatin1String("FStopOnPC")) {
            ++noResistance;
            EXPECT_EQ(p.title, QStringLiteral("No Resistance Measurement"));
            EXPECT_EQ(p.buttons.size(), 3);
            EXPECT_TRUE(p.buttons.value(0).endsWith(QLatin1String("Skip")));
            sim.setReading(etcPPRes, "0.3 Ohm");
        }
        return FPowerPrompt::AnswerContinue;
    };
    start();
    ASSERT_FALSE(run(safetyTest(etcPPRes, epcOff)));
    EXPECT_EQ(noResistance, 1);
    EXPECT_EQ(commands(), (QStringList {"std=none", "ppr", "rwire=2", "mread", "<ESC>", "mread", "<ESC>"}));
    EXPECT_FLOAT_EQ(vti->TestResult()->Value(), 0.3f);
    EXPECT_EQ(vti->TestResult()->State(), etsCompleted);
}

// "!32", no resistance measurable, skipped by the operator: on a test whose reading passes by
// being high (insulation) it is no reading, for an open test lead would read as infinite
// insulation; on a resistance that must be low it stays over range, which fails.
TEST_F(SessionTest, NoResistanceIsNoReadingWhereAHighReadingPasses)
{
    answer = [](const Prompt& p) -> std::optional<int> {
        return p.kind == QLatin1String("FStopOnPC") ? FPowerPrompt::AnswerSkip : FPowerPrompt::AnswerContinue;
    };
    const std::pair<EOrvTestCode, EOrvTestState> rows[] = {
        {etcIRMains, etsNotPerformed},
        {etcIRAppl, etsNotPerformed},
        {etcIRMap, etsNotPerformed},
        {etcIRM2N, etsNotPerformed},
        {etcIRAppl2N, etsNotPerformed},
        {etcProtEarth, etsOverflow},
        {etcPPRes, etsOverflow},
    };
    for (const auto& [code, state] : rows) {
        SCOPED_TRACE(int(code));
        if (vti->State() != evsClosed) vti->EndRemote(&owner);
        sim.setReading(code, QStringLiteral("!32"));
        start();
        const auto e = run(safetyTest(code, epcOff));
        ASSERT_FALSE(e) << e->description().toStdString();
        EXPECT_EQ(vti->TestResult()->State(), state);
        EXPECT_EQ(vti->TestResult()->ValueUnknown(), state == etsOverflow ? QStringLiteral("OL") : QString());
    }
}

// The accessible voltage reads in volt like every other test reads in its unit: another unit of
// voltage is scaled, a current is no reading.
TEST_F(SessionTest, AccessibleVoltageIsReadInVolt)
{
    struct Row {
        const char* reply;
        EOrvTestState state;
        float value;
    };
    const Row rows[] = {
        {"0.5 V", etsCompleted, 0.5f},
        {"500 mV", etsCompleted, 0.5f},
        {"0.5 mA", etsNotPerformed, 0.0f},
        {"12 Ohm", etsNotPerformed, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.reply);
        if (vti->State() != evsClosed) vti->EndRemote(&owner);
        sim.setReading(etcAccVoltage, QString::fromLatin1(r.reply));
        start();
        const auto e = run(safetyTest(etcAccVoltage, epcNC));
        ASSERT_FALSE(e) << e->description().toStdString();
        EXPECT_EQ(vti->TestResult()->State(), r.state);
        EXPECT_FLOAT_EQ(vti->TestResult()->Value(), r.value);
    }
}

TEST_F(SessionTest, StandardIsSentByNameAndValue)
{
    const std::pair<EOrvTestStd, const char*> rows[] = {
        {etsAAMI, "std=aami"},
        {ets601, "std=601"},
        {ets1010, "std=1010"},
        {ets353, "std=353"},
        {etsASNZ, "std=asnz"},
        {etsNONE, "std=none"},
        {etsUserDefined, "std=none"},
    };
    start();
    for (const auto& [std, command] : rows) {
        clearLog();
        vti->testOptions()->setTestStandard(std);
        ASSERT_FALSE(run(safetyTest(etcPPVolt, epcOff)));
        EXPECT_EQ(commands().value(0), QString::fromLatin1(command));
        EXPECT_EQ(sim.inspect<QString>([](const orvsim::SimEngine& e) { return e.standard; }), QString::fromLatin1(command).mid(4));
    }
}

TEST_F(SessionTest, TypeTwoAnalyzerGetsItsOwnLeadCommand)
{
    sim.setAnalyzerType(2);
    start();
    ASSERT_FALSE(run(safetyTest(etcPatLeak, epcNC, "RA//gnd")));
    EXPECT_TRUE(commands().contains(QStringLiteral("ap2=RA//ALL"))) << commands().join(' ').toStdString();
    clearLog();
    ASSERT_FALSE(run(safetyTest(etcDiffLeak, epcNC)));
    EXPECT_TRUE(commands().contains(QStringLiteral("ap2=//ALL"))) << commands().join(' ').toStdString();
}

TEST_F(SessionTest, PolarityIsSwitchedOnlyWhenTheAnalyzerHasAnother)
{
    start();
    // Reversed patient leakage leaves the outlet on and reversed.
    ASSERT_FALSE(run(safetyTest(etcPatLeak, epcNCRM, "RA//OPEN")));
    clearLog();
    // Normal earth leakage next: the outlet goes off before it is switched to normal.
    ASSERT_FALSE(run(safetyTest(etcEarthLeak, epcNC, "all//OPEN")));
    QStringList c = commands();
    EXPECT_EQ(c.mid(c.indexOf("stat2"), 3), (QStringList {"stat2", "pol=off", "pol=n"}));
    clearLog();
    // The analyzer is powered and normal already: nothing is switched.
    ASSERT_FALSE(run(safetyTest(etcEnclLeak, epcNC, "RA//OPEN")));
    c = commands();
    EXPECT_FALSE(c.contains("pol=off")) << c.join(' ').toStdString();
    EXPECT_FALSE(c.contains("pol=n"));
}

TEST_F(SessionTest, StopScreensAndDelaysFollowTheOptions)
{
    auto options = vti->testOptions();
    options->setStopBeforeNewPC(true);
    options->setStopAfterNewPC(true);
    options->setDelayTimePowerOn(0);
    start();
    ASSERT_FALSE(run(safetyTest(etcPatLeak, epcNC, "RA//OPEN")));
    const QString before = QStringLiteral("[FStopOnPC] The power of the device under test is about to change");
    const QString after = QStringLiteral("[FStopOnPC] Power is now ON.");
    // The stop before the change stands in for the one the polarity switch would show; no delay.
    EXPECT_EQ(events(),
        stream(
            {"std=none", before, "pat", "earth=c", "stat2", "pol=off", "pol=n", "neut=c", "mode=acdc", after, "ap=RA//OPEN", "mdual=off"}));
}

// Counts the widgets made with the owner window as their parent (the prompts are).
class ChildWidgetCounter : public QObject {
public:
    explicit ChildWidgetCounter(QWidget& owner) { owner.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child()->isWidgetType()) ++count;
        return false;
    }
};

// A power change whose options call for no prompt builds no window; one that shows a prompt
// builds it.
TEST_F(SessionTest, PromptWindowsAreBuiltOnlyToBeShown)
{
    auto options = vti->testOptions();
    options->setDelayTimePowerOn(0);
    start();
    ChildWidgetCounter made(owner);
    // Switches the outlet on and off again: stop points before and after each change.
    ASSERT_FALSE(run(safetyTest(etcPatLeak, epcNC, "RA//OPEN")));
    ASSERT_FALSE(run(safetyTest(etcPPVolt, epcOff)));
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(made.count, 0);

    options->setStopAfterNewPC(true);
    ASSERT_FALSE(run(safetyTest(etcPatLeak, epcNC, "RA//OPEN")));
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_EQ(made.count, 1);
}

// A prompt built when it is shown looks as the prompt did when every stop point built one, its
// grey countdown line drawn from a style sheet of its own.
TEST_F(SessionTest, PromptShownLooksAsTheEagerlyBuiltOneDid)
{
    QImage shown, reference;
    answer = [&](const Prompt& p) -> std::optional<int> {
        QImage& picture = shown.isNull() ? shown : reference;
        picture = p.window->grab().toImage();
        return FPowerPrompt::AnswerContinue;
    };
    sim.configure([](orvsim::SimEngine& e) { e.outletOn = false; });
    start();
    ASSERT_FALSE(run(safetyTest(etcPatLeak, epcNC, "RA//OPEN")));
    ASSERT_TRUE(events().contains(kOnDelay2)) << events().join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(shown.isNull());

    FWaitOnPC eager(&owner);
    eager.lblTimer->setPalette(QPalette());
    eager.lblTimer->setStyleSheet(QStringLiteral("color: #707070;"));
    eager.WaitOnPC(QStringLiteral("21017::ON"), 2, &owner);
    ASSERT_FALSE(reference.isNull());
    EXPECT_EQ(shown.size(), reference.size());
    EXPECT_TRUE(shown == reference);
    // The countdown line is grey, not the window's black.
    const QRect line(eager.lblTimer->mapTo(&eager, QPoint(0, 0)), eager.lblTimer->size());
    ASSERT_TRUE(shown.rect().contains(line));
    int grey = 0, black = 0;
    for (int y = line.top(); y <= line.bottom(); ++y) {
        for (int x = line.left(); x <= line.right(); ++x) {
            grey += shown.pixelColor(x, y) == QColor(0x70, 0x70, 0x70);
            black += shown.pixelColor(x, y) == QColor(Qt::black);
        }
    }
    EXPECT_GT(grey, 0);
    EXPECT_EQ(black, 0);
}

TEST_F(SessionTest, PowerOffScreenBeforeMovesTheStopAroundTheTestCommand)
{
    // Mains: two after-change stops around the test command; with the power-off screen after it
    // only the second one acts, before it only the first. A delay after switching off shows both.
    auto options = vti->testOptions();
    options->setDelayTimePowerOff(5);
    for (int screen : {eopo_After, eopo_before}) {
        SCOPED_TRACE(screen);
        options->setPowerOFFScreen(EOrvPowerOFFScreen(screen));
        if (vti->State() != evsClosed) vti->EndRemote(&owner);
        start();
        // The outlet is on after this one.
        ASSERT_FALSE(run(safetyTest(etcEquipCurr, epcNC)));
        clearLog();
        ASSERT_FALSE(run(safetyTest(etcMains, epcMainsL1L2)));
        const QString off = screen == eopo_After
            ? QStringLiteral("[FWaitOnPC] Power is now OFF. In order for the DUT to stabilize, the test will pause for 5 seconds.")
            : QStringLiteral("[FWaitOnPC] DUT will switch off after 5 seconds.");
        const QStringList expected
            = screen == eopo_After ? stream({"std=none", "mains=l1-l2", off}) : stream({"std=none", off, "mains=l1-l2"});
        EXPECT_EQ(events(), expected);
    }
}

TEST_F(SessionTest, CalibrateZeroesTheLead)
{
    start();
    EXPECT_TRUE(vti->Calibrate());
    EXPECT_EQ(commands(), (QStringList {"eres=low", "rwire=2", "zero"}));
    EXPECT_EQ(vti->TestResult()->State(), etsCompleted);
    EXPECT_FLOAT_EQ(vti->TestResult()->Value(), 0.012f);
    EXPECT_EQ(vti->State(), evsIdle);
}

TEST_F(SessionTest, FirmwareVersionsAreReadAsNumbers)
{
    const std::pair<const char*, bool> rows[] = {
        {"0.95", false},
        {"V1.16", false},
        {"1.16", false},
        {"", false},
        {"V", false},
        {"0", false},
        {"1.17", true},
        {"V1.20", true},
        {"01.17", true},
        {"1.17a", true},
        {"2", true},
        {" v 1.18 beta", true},
    };
    for (const auto& [version, accepted] : rows) EXPECT_EQ(COrvVti::FirmwareAccepted(QString::fromLatin1(version)), accepted) << version;
    EXPECT_DOUBLE_EQ(COrvVti::FirmwareNumber(QStringLiteral("0.95")), 0.95);
    EXPECT_DOUBLE_EQ(COrvVti::FirmwareNumber(QStringLiteral("1.17a")), 1.17);
}

TEST_F(SessionTest, AnOlderFirmwareFailsTheStartAndLeavesTheAnalyzerLocal)
{
    for (const char* firmware : {"0.95", "V1.16"}) {
        SCOPED_TRACE(firmware);
        clearLog();
        sim.setFirmware(QString::fromLatin1(firmware));
        const auto e = raised([&] { vti->InitRemote(kPort); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number(), errVTI_Error);
        EXPECT_EQ(vti->State(), evsClosed);
        ASSERT_EQ(messageBoxes().size(), 1u);
        EXPECT_EQ(messageBoxes()[0].text,
            QStringLiteral(" This version of the Plug-In requires ORV480 FW v1.17 or newer. Please contact Kelvra Zazorurudu for the "
                           "latest version."));
        const QStringList three {"local", "local", "local"};
        platform::Timing::waitUntil([&] { return commands().mid(commands().size() - 3) == three; }, platform::Timing::timeOutMs(2000));
        EXPECT_EQ(commands().mid(commands().size() - 3), three);
    }
    // The port was closed: a good analyzer starts on it again.
    clearLog();
    sim.setFirmware(QStringLiteral("1.17"));
    vti->InitRemote(kPort);
    EXPECT_EQ(vti->State(), evsIdle);
}

} // namespace
