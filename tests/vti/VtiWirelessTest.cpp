// The session over the wireless path: the connector reaches the simulator's loopback TCP service.
// Also the choice of path when the caller leaves the port to the session.

#include "VtiSessionSupport.h"

#include "hostapi/IMtiLocator.h"
#include "quorinORV480vti/wireless/CWifiConnector.h"

#include <QFile>

using namespace vtisession;

namespace {

// Points the session at a simulator on the loopback interface through QUORIN_WIFI. SetUp writes
// the variable before each test, so a test may change or unset it without affecting the next one
// here.
class WirelessTest : public SessionTestBase {
protected:
    void SetUp() override
    {
        SessionTestBase::SetUp();
        QString error;
        // Port 0 lets the system pick a free port, so that runs side by side do not collide. The
        // port actually chosen is needed for the address below.
        m_tcpPort = sim.listenTcp(0, &error);
        ASSERT_GT(m_tcpPort, 0) << error.toStdString();
        qputenv("QUORIN_WIFI", QByteArray("127.0.0.1:") + QByteArray::number(m_tcpPort));
    }
    // Starts with port 0, which leaves the choice of path to the session. The log is cleared last,
    // so that a test's command list holds only what it caused itself and not the start sequence.
    void startWireless()
    {
        vti->InitRemote(0);
        ASSERT_EQ(vti->State(), evsIdle);
        ASSERT_TRUE(vti->isWirelessSession());
        clearLog();
    }
    int m_tcpPort = -1;
};

TEST_F(WirelessTest, StartFindsTheAnalyzerOnTheAirAndLogsTheExchange)
{
    // With remote control off at first, the start has to switch it on, which is why "remote" is
    // expected among the commands.
    sim.setRemoteEnabled(false);
    vti->InitRemote(0);
    EXPECT_EQ(vti->State(), evsIdle);
    EXPECT_TRUE(vti->isWirelessSession());
    // The upper-case IDENT is the search for the analyzer; the session's own start follows in
    // lower case. With a silent analyzer the list ends after that first entry.
    EXPECT_EQ(commands(), (QStringList {"IDENT", "stat", "remote", "rptime=2", "ident", "sn"}));
    EXPECT_EQ(vti->MtiData()->FWVersion(), QStringLiteral("1.20"));
    QFile log(QDir(logDir.path()).filePath(QStringLiteral("ORV480Log_WIFI_Connector.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("connect to 127.0.0.1:%1").arg(m_tcpPort)));
    // The log writes line ends as visible backslash sequences, so the doubled backslashes here
    // match literal text and not control characters.
    EXPECT_TRUE(text.contains(QStringLiteral("-> ident\\r\\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("<- ORV 480,1.20")));

    clearLog();
    vti->EndRemote(&owner);
    EXPECT_EQ(commandsThroughLocal(), (QStringList {"stat1", "stat3", "local"}));
    EXPECT_EQ(vti->State(), evsClosed);
}

// Runs the whole code table over the air, with a fresh session for each row, and compares both the
// simulator's events and the result.
TEST_F(WirelessTest, EveryTestCodeRunsOverTheAir)
{
    vti->testOptions()->setWaveformType(ewt_Sine10);
    vti->testOptions()->setECGDuration(4);
    for (const CodeRow& row : codeRows()) {
        SCOPED_TRACE(QStringLiteral("test code %1").arg(row.code).toStdString());
        // The previous row leaves its session open and idle; it must be closed before the next
        // start. On the first row there is nothing to close.
        if (vti->State() != evsClosed) vti->EndRemote(&owner);
        // A row can leave the outlet on or the polarity reversed. The expected events assume both
        // are at rest, so the simulator is put back before each start.
        sim.configure([](orvsim::SimEngine& e) {
            e.outletOn = false;
            e.reversed = false;
        });
        startWireless();
        const auto e = run(safetyTest(row.code, row.epc, row.ap, row.nap));
        ASSERT_FALSE(e) << e->description().toStdString();
        // A copy, since the expectation may be adapted below and the table row must stay as it is.
        QStringList expected = row.events;
        // The ECG test leaves its mode by a flush on the air, not by ESC.
        if (row.code == etcECGTest) expected.removeAll(QStringLiteral("<ESC>"));
        EXPECT_EQ(events(), expected);
        EXPECT_EQ(vti->State(), evsIdle);
        auto result = vti->TestResult();
        EXPECT_EQ(int(result->State()), row.state);
        EXPECT_FLOAT_EQ(result->Value(), row.value);
        EXPECT_EQ(result->UnitSuffix(), row.suffix);
    }
}

// Takes a reading from a stream of lines, then checks that zeroing replaces that result.
TEST_F(WirelessTest, ReadingsAndZeroingOverTheAir)
{
    // The stream's last line within the flush counts: on a slower clock a loaded machine does not
    // leave it unread until the flush ends.
    testsupport::ScopedTimeScale slower(0.2);
    startWireless();
    // Three lines arrive for one measurement. The last, 1.5 mA, is the one that counts, and it is
    // reported in microamperes: 1500. The earlier 3 and 4 uA must not show.
    sim.setReading(etcPatLeak, QStringLiteral("3 uA|4 uA|1.5 mA"));
    vti->testOptions()->setMeasType(emt_DC);
    ASSERT_FALSE(run(safetyTest(etcPatLeak, epcNC, "RA//OPEN")));
    EXPECT_FLOAT_EQ(vti->TestResult()->Value(), 1500.0f);
    EXPECT_EQ(vti->TestResult()->UnitSuffix(), QStringLiteral("DC"));
    // Zeroing overwrites TestResult, so the reading has to be checked before this call.
    EXPECT_TRUE(vti->Calibrate());
    EXPECT_FLOAT_EQ(vti->TestResult()->Value(), 0.012f);
    EXPECT_EQ(vti->TestResult()->State(), etsCompleted);
    EXPECT_FALSE(vti->InHighVoltageMode());
}

TEST_F(WirelessTest, AbortOverTheAirEndsTheTestAsAborted)
{
    // The callback runs while the prompt is up, so the abort arrives in the middle of the test.
    // The prompt is still answered with continue, which shows that the abort decides the outcome
    // and not the answer.
    answer = [&](const Prompt& p) -> std::optional<int> {
        if (p.kind == QLatin1String("FWaitOnPC")) vti->Abort();
        return FPowerPrompt::AnswerContinue;
    };
    startWireless();
    const auto e = run(safetyTest(etcEquipCurr, epcNC));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), errVTI_UserAbort);
    // An abort by the user reaches the caller as an error but is not announced in a message box,
    // and the session is idle again afterwards.
    EXPECT_TRUE(messageBoxes().empty());
    EXPECT_EQ(vti->TestResult()->State(), etsAborted);
    EXPECT_EQ(vti->State(), evsIdle);
    EXPECT_EQ(commands(), (QStringList {"std=none", "eqcurr"}));
}

TEST_F(WirelessTest, ConnectorErrorsAreNotShown)
{
    startWireless();
    // Added after the start and limited to one command, so the session comes up normally and only
    // the measurement goes unanswered. The error text must name that command.
    sim.addFault(QStringLiteral("silence@eqcurr"));
    const auto e = run(safetyTest(etcEquipCurr, epcNC));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), errVTI_Error);
    EXPECT_EQ(e->source(), QStringLiteral("COrvVti"));
    EXPECT_TRUE(e->description().contains(QStringLiteral("eqcurr"))) << e->description().toStdString();
    EXPECT_TRUE(messageBoxes().empty());
    EXPECT_EQ(vti->State(), evsIdle);
}

TEST_F(WirelessTest, AnEmptyStatusOverTheAirIsAnError)
{
    // An empty line is no status: it must not read as "no high voltage".
    startWireless();
    // High voltage is really on here, so an answer of "no" would be a wrong one and not just a
    // lucky default.
    sim.setHighVoltage(true);
    sim.addFault(QStringLiteral("reply=\\r\\n@stat2"));
    const auto e = raised([&] { vti->InHighVoltageMode(); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), errVTI_Error);
    EXPECT_EQ(commands(), (QStringList {"stat2"}));
    // A line did arrive, so this is not the silent link of the test above: the error is shown, and
    // exactly once.
    EXPECT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(vti->State(), evsIdle);
}

TEST_F(WirelessTest, AnotherConnectorObjectReleasesTheLink)
{
    // The test guide releases the link through a connector object of its own, made by class id.
    auto guideConnector = com::createObject<IWifiConnector>(CLSID_WifiConnector);
    // The return value tells whether a link was there to close, hence false here, true once after
    // the start, and false again on the second call.
    EXPECT_FALSE(guideConnector->DisconnectWireless()); // nothing open yet
    startWireless();
    EXPECT_FALSE(vti->InHighVoltageMode());
    EXPECT_TRUE(guideConnector->DisconnectWireless());
    EXPECT_FALSE(guideConnector->DisconnectWireless());

    // The session's next exchange finds no link: a connector error, not shown, not sent.
    clearLog();
    // The link is shared between connector objects, so closing it through one takes it from the
    // session as well. State still reads idle afterwards, so it does not tell whether the link
    // exists, and the session must be ended before a new start.
    const auto e = raised([&] { vti->InHighVoltageMode(); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), errVTI_Error);
    EXPECT_TRUE(e->description().contains(QStringLiteral("not open"))) << e->description().toStdString();
    EXPECT_TRUE(messageBoxes().empty());
    EXPECT_TRUE(commands().isEmpty());
    EXPECT_EQ(vti->State(), evsIdle);

    // A new start connects again.
    vti->EndRemote(&owner);
    startWireless();
    EXPECT_FALSE(vti->InHighVoltageMode());
    EXPECT_EQ(commands(), (QStringList {"stat2"}));
}

// Firmware 1.16 is just below the 1.17 named in the message. The start fails and is reported once,
// yet "local" is still the last command, so the analyzer is not left under remote control.
TEST_F(WirelessTest, FailedStartOverTheAirEndsInLocalMode)
{
    sim.setFirmware(QStringLiteral("1.16"));
    const auto e = raised([&] { vti->InitRemote(0); });
    ASSERT_TRUE(e);
    EXPECT_EQ(vti->State(), evsClosed);
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_TRUE(messageBoxes()[0].text.contains(QStringLiteral("FW v1.17")));
    EXPECT_EQ(commandsThroughLocal().last(), QStringLiteral("local"));
}

TEST_F(WirelessTest, NoAnalyzerOnTheAirLeavesTheSessionClosedWithoutError)
{
    // Three ways for an address to lead nowhere: no listener, not allowed, not readable. The
    // session treats them alike, staying closed with no error and no message.
    const QByteArray cases[] = {
        QByteArray("127.0.0.1:1"), // nothing listens there
        QByteArray("192.0.2.10:5000"), // not a loopback address: refused without a try
        QByteArray("garbage"),
    };
    for (const QByteArray& address : cases) {
        SCOPED_TRACE(address.constData());
        qputenv("QUORIN_WIFI", address);
        EXPECT_FALSE(raised([&] { vti->InitRemote(0); }));
        EXPECT_EQ(vti->State(), evsClosed);
        EXPECT_TRUE(messageBoxes().empty());
    }
    EXPECT_TRUE(commands().isEmpty());
    QString problem;
    qputenv("QUORIN_WIFI", "192.0.2.10:5000");
    // The session keeps the reason to itself, so the address check is called directly to read it.
    // The first two results are not wanted and passed as null.
    EXPECT_FALSE(CWifiConnector::address(nullptr, nullptr, &problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("loopback")));
}

TEST_F(WirelessTest, AReplyLaterThanTheScaledTimeOutButWithinTheFloorIsKept)
{
    sim.addFault(QStringLiteral("delay=10000@stat")); // 500 ms real; the status waits 200 ms real at least
    {
        // The reply takes 500 ms and the status waits 200 ms. A floor of 2000 ms raises that wait,
        // so the reply is in time. The block ends this floor before the next one is set.
        const testsupport::ScopedTimeOutFloor floor {2000};
        EXPECT_FALSE(raised([&] { vti->InitRemote(0); }));
        EXPECT_EQ(vti->State(), evsIdle);
        vti->EndRemote(&owner);
    }
    const testsupport::ScopedTimeOutFloor noFloor {0};
    // Without a floor the 500 ms reply misses the 200 ms wait. The analyzer has been found by
    // then, so this is an error, unlike the search that finds nothing in the next test.
    EXPECT_TRUE(raised([&] { vti->InitRemote(0); }));
    EXPECT_EQ(vti->State(), evsClosed);
}

TEST_F(WirelessTest, SilentAnalyzerOnTheAirIsNotFound)
{
    const testsupport::ScopedTimeOutFloor noFloor {0}; // the time-out must fire at its scaled length
    // Names no command, so even the search gets no reply. That counts as no analyzer: nothing is
    // raised, and nothing is sent after the first IDENT.
    sim.addFault(QStringLiteral("silence"));
    EXPECT_FALSE(raised([&] { vti->InitRemote(0); }));
    EXPECT_EQ(vti->State(), evsClosed);
    EXPECT_EQ(commands(), (QStringList {"IDENT"}));
}

TEST_F(WirelessTest, WithoutAWirelessAddressTheLocatorNamesTheSerialPort)
{
    qunsetenv("QUORIN_WIFI");
    auto locator = com::createObject<IMtiLocator>(CLSID_CMlcService);
    // The port is set through a locator object made by the test, and the session picks it up from
    // there without being handed the object.
    locator->SetPort(QStringLiteral("ORV480"), QString(), kPort);
    vti->InitRemote(0);
    EXPECT_EQ(vti->State(), evsIdle);
    EXPECT_FALSE(vti->isWirelessSession());
    // The first entry tells the paths apart: the serial start opens with ESC, the wireless one
    // with IDENT. An empty list would give an empty string and fail the check cleanly.
    EXPECT_EQ(commands().value(0), QStringLiteral("<ESC>"));
    vti->EndRemote(&owner);

    // No port configured: the wireless path is tried, finds nothing, and the session stays closed.
    locator->SetPort(QStringLiteral("ORV480"), QString(), 0);
    // Drops the serial session's commands, so the empty list expected below speaks for the second
    // start alone.
    clearLog();
    EXPECT_FALSE(raised([&] { vti->InitRemote(0); }));
    EXPECT_EQ(vti->State(), evsClosed);
    EXPECT_TRUE(commands().isEmpty());
}

} // namespace
