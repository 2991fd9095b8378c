// The process-wide test-guide window and instrument session, and the names they hand out.

#include "CatalogueFixtures.h"
#include "ScriptedTestGuide.h"
#include "SimulatedAnalyzer.h"

#include "HostFakes.h"
#include "TestSupport.h"
#include "host/data/CMlcService.h"
#include "host/data/CMtiData.h"
#include "host/data/CMtiDataList.h"
#include "host/data/CStandard.h"
#include "host/data/CStandards.h"
#include "host/data/CTestSetup.h"
#include "host/services/HostLibrary.h"
#include "hostapi/ILimitData.h"
#include "hostapi/IMtiLocator.h"
#include "hostapi/ITestElement.h"
#include "hostapi/IXmlService.h"
#include "orvsim/Simulator.h"
#include "platform/SerialPortMap.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480/base/PlugInErrors.h"
#include "quorinORV480/config/CCfgTestOptions.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/core/HostGlobals.h"
#include "quorinORV480/core/MGlobalVTI.h"
#include "quorinORV480vti/COrvVti.h"

#include <gtest/gtest.h>

namespace {

using testsupport::raised;

// --- the test-guide window ---

TEST(TestGuideGlobal, OpensOneWindowAndClosesIt)
{
    scripted::ScopedTestGuide guide;
    auto setup = com::make<CTestSetup>();
    EXPECT_EQ(MGlobalTestGuide::GetTestGuide(), nullptr);

    EXPECT_TRUE(MGlobalTestGuide::OpenTestGuide(nullptr, setup));
    auto window = guide.window();
    ASSERT_TRUE(window);
    EXPECT_EQ(MGlobalTestGuide::GetTestGuide().get(), window.get());

    // A second caller uses the open window; it is not initialised again.
    EXPECT_FALSE(MGlobalTestGuide::OpenTestGuide(nullptr, setup));
    EXPECT_EQ(guide.created, 1);
    EXPECT_EQ(window->calls, QStringList {"Initialize -"});

    MGlobalTestGuide::CloseTestGuide();
    EXPECT_EQ(MGlobalTestGuide::GetTestGuide(), nullptr);
    EXPECT_TRUE(window->unloaded);
    MGlobalTestGuide::CloseTestGuide(); // nothing open: nothing happens
    EXPECT_EQ(window->calls, (QStringList {"Initialize -", "Unload"}));
}

TEST(TestGuideGlobal, AWindowThatFailsToInitialiseIsDroppedAndTheErrorPassesOn)
{
    scripted::ScopedTestGuide guide;
    guide.prepare([](scripted::TestGuide& w) { w.failInitialize = true; });
    const auto error = raised([] { MGlobalTestGuide::OpenTestGuide(nullptr, nullptr); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), QStringLiteral("initialize failed"));
    EXPECT_EQ(MGlobalTestGuide::GetTestGuide(), nullptr);
    EXPECT_TRUE(guide.window()->unloaded);

    // The next element gets a new window.
    guide.prepare({});
    EXPECT_TRUE(MGlobalTestGuide::OpenTestGuide(nullptr, nullptr));
    EXPECT_EQ(guide.created, 2);
    EXPECT_FALSE(guide.window()->unloaded);
}

TEST(TestGuideGlobal, WithoutAWindowClassOpeningSaysSo)
{
    const auto previous = MGlobalTestGuide::SetTestGuideFactory({});
    const auto error = raised([] { MGlobalTestGuide::OpenTestGuide(nullptr, nullptr); });
    MGlobalTestGuide::SetTestGuideFactory(previous);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->description().contains(QStringLiteral("not available"))) << error->description().toStdString();
    EXPECT_EQ(MGlobalTestGuide::GetTestGuide(), nullptr);
}

// --- analyzer standard and instrument list ---

Ptr<IStandards> standards(const QList<std::pair<QString, QString>>& sourceAndName)
{
    auto list = com::make<CStandards>();
    for (const auto& [source, name] : sourceAndName) {
        auto s = com::make<CStandard>();
        s->Init(source, name, 0);
        list->Add(s);
    }
    return list;
}

TEST(TestStandardCode, TheFirstStandardNotTheHostsOwnNamesIt)
{
    struct Case {
        QList<std::pair<QString, QString>> standards;
        EOrvTestStd code;
    };
    const QString host = QStringLiteral("Quorin");
    const QString user = QStringLiteral("User");
    const std::vector<Case> cases = {
        {{}, etsUserDefined},
        {{{host, "IEC 62353"}}, etsUserDefined},
        {{{host, "IEC 62353"}, {user, "iec 60601-1 (3rd)"}}, ets601},
        {{{user, "IEC 60601 and AAMI/NFPA-99"}}, etsAAMI},
        {{{user, "AS/NZS 3551:2012"}}, etsASNZ},
        {{{user, "IEC 61010-1"}}, ets1010},
        {{{user, "IEC 62353"}, {user, "IEC 60601"}}, ets353},
        {{{user, "VDE 751.1"}}, ets601},
        {{{user, "House rule 7"}}, etsNONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MGlobalVTI::GetTestStandardCode(standards(c.standards)), c.code)
            << (c.standards.isEmpty() ? std::string("(none)") : c.standards.last().second.toStdString());
}

Ptr<IMtiData> analyzer(const QString& type, const QString& serial)
{
    auto m = com::make<CMtiData>();
    m->SetIdentity(type, serial, QStringLiteral("1.20"));
    return m;
}

TEST(InstrumentList, ANewAnalyzerGetsOneMoreThanTheHighestIdAndAKnownOneKeepsItsEntry)
{
    auto list = com::make<CMtiDataList>();
    auto first = analyzer("ORV480", "100");
    first->Init(QStringLiteral("ORV480"), 1);
    auto third = analyzer("ORV480", "300");
    third->Init(QStringLiteral("ORV480"), 3);
    list->Add(first);
    list->Add(third);

    auto fresh = analyzer("ORV480", "400");
    MGlobalVTI::RegisterMtiData(fresh, list);
    EXPECT_EQ(fresh->ID(), 4);
    EXPECT_EQ(fresh->PlugInID(), QStringLiteral("ORV480"));
    EXPECT_EQ(list->Count(), 3);

    // The same type and serial number: the listed id, no second entry.
    auto again = analyzer("ORV480", "300");
    MGlobalVTI::RegisterMtiData(again, list);
    EXPECT_EQ(again->ID(), 3);
    EXPECT_EQ(list->Count(), 3);
    // Another type with a listed serial number is another analyzer.
    auto other = analyzer("ORV481", "300");
    MGlobalVTI::RegisterMtiData(other, list);
    EXPECT_EQ(other->ID(), 5);

    auto empty = com::make<CMtiDataList>();
    auto one = analyzer("ORV480", "1");
    MGlobalVTI::RegisterMtiData(one, empty);
    EXPECT_EQ(one->ID(), 1);
    MGlobalVTI::RegisterMtiData(nullptr, empty);
    MGlobalVTI::RegisterMtiData(one, nullptr);
    EXPECT_EQ(empty->Count(), 1);
}

// --- names ---

TEST(LeadNames, JoinUnusedAndAll)
{
    EXPECT_EQ(MGlobalVTI::JoinLeadNames({1, 0, 5}, 0), QStringLiteral("RA,V1"));
    EXPECT_EQ(MGlobalVTI::JoinLeadNames({}, 0), QString());
    EXPECT_EQ(MGlobalVTI::LeadName(11), QString());
    EXPECT_EQ(MGlobalVTI::LeadName(-1), QString());
    // Membership is by whole number: a used 10 does not make 1 used.
    EXPECT_EQ(MGlobalVTI::UnusedLeadNames({10}, 10), QStringLiteral("RA,LL,LA,RL,V1,V2,V3,V4,V5"));
    EXPECT_EQ(MGlobalVTI::UnusedLeadNames({}, 4), QStringLiteral("RA,LL,LA,RL"));
    EXPECT_EQ(MGlobalVTI::UnusedLeadNames({2, 3}, 4), QStringLiteral("RA,RL"));
    EXPECT_EQ(MGlobalVTI::UnusedLeadNames({}, 0), QString());
    EXPECT_EQ(MGlobalVTI::AllLeadNames(3), QStringLiteral("RA,LL,LA"));
}

TEST(WaveformNames, TranslatedFromTheTableAndEmptyOutsideIt)
{
    hostfakes::ScopedHostFakes fakes(plugin::ReleaseHostGlobals);
    EXPECT_EQ(MGlobalVTI::WaveformName(0), QStringLiteral("Complex 30 BPM"));
    EXPECT_EQ(MGlobalVTI::WaveformName(15), QStringLiteral("Vfib"));
    EXPECT_EQ(MGlobalVTI::WaveformName(16), QString());
    EXPECT_EQ(MGlobalVTI::WaveformName(-1), QString());
    EXPECT_EQ(fakes.language().texts, (QStringList {"20404::Complex 30 BPM", "20419::Vfib", "", ""}));
    EXPECT_EQ(fakes.language().calls.front().plugInId, QStringLiteral("ORV480"));
}

// --- the session against the simulator ---

class SessionGlobal : public ::testing::Test {
protected:
    void SetUp() override { simulated.start(); }
    void TearDown() override { MGlobalVTI::CloseVti(); }
    simport::SimulatedAnalyzer simulated {43};
    orvsim::Simulator& sim = simulated.sim;
    Ptr<CMlcService>& locator = simulated.locator;
    testsupport::ScopedTimeScale fast {0.02};
};

TEST_F(SessionGlobal, OpensOnceAndRegistersTheAnalyzerWithEachRunObject)
{
    sim.setSerial(QStringLiteral("55501"));
    auto run1 = com::make<CTestSetup>();
    auto vti = MGlobalVTI::OpenVti(run1, nullptr);
    ASSERT_TRUE(vti);
    EXPECT_EQ(vti->State(), evsIdle);
    EXPECT_EQ(MGlobalVTI::GetVti(), vti);
    ASSERT_EQ(run1->MtiList()->Count(), 1);
    EXPECT_EQ(run1->MtiList()->NewEnum().first()->SerialNo(), QStringLiteral("55501"));
    EXPECT_EQ(vti->MtiData()->ID(), 1);

    // An open session is not opened again; the second run object gets the analyzer too.
    const int before = sim.commandCount();
    auto run2 = com::make<CTestSetup>();
    auto other = analyzer("ORV999", "1");
    other->Init(QStringLiteral("X"), 7);
    run2->MtiList()->Add(other);
    EXPECT_EQ(MGlobalVTI::OpenVti(run2, nullptr), vti);
    EXPECT_EQ(sim.commandCount(), before);
    EXPECT_EQ(run2->MtiList()->Count(), 2);
    EXPECT_EQ(vti->MtiData()->ID(), 8);

    MGlobalVTI::CloseVti();
    EXPECT_FALSE(MGlobalVTI::GetVti());
    EXPECT_EQ(vti->State(), evsClosed);
}

// The element a run performs sets the analyzer's standard from its own limit standards and, for a
// group, the power options of its configuration. A catalogue group holds no standard collection
// until the host gives it a standard: the analyzer keeps its own standard then.
TEST_F(SessionGlobal, TheRunElementSetsStandardAndPowerOptionsOfTheNewSession)
{
    catalogue::ScopedCatalogue shipped(catalogue::shipped());
    const Ptr<CPlugInORV480> plugIn = catalogue::initialised();
    struct Case {
        const char* name;
        int32_t testId;
        const char* standard; // given to the element by the host; nullptr none
        EOrvTestStd expected;
        bool powerOptions; // the group's power options reach the session
    };
    const Case cases[] = {
        {"group without standards", 1000, nullptr, etsNONE, true},
        {"group judged by IEC 62353", 1000, "IEC 62353:2014", ets353, true},
        {"protective earth test", 400, "IEC 62353:2014", etsNONE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ptr<ITestElement> element = plugIn->CreateTest(c.testId);
        ASSERT_TRUE(element);
        if (c.standard) element->Limits()->CreateStandard(QStringLiteral("ORV480"), QString::fromLatin1(c.standard));
        if (const Ptr<CConfigTestGroup> cfg = element->Configuration().query<CConfigTestGroup>()) {
            cfg->Test()->PolaritySwitchingDelay = 7;
            cfg->Test()->DelayTimePowerOn = 9;
        }
        sim.clearLog();
        std::optional<com::Error> error;
        Ptr<_COrvVti> vti;
        try {
            vti = MGlobalVTI::OpenVti(com::make<CTestSetup>(), element.query<IAutoTest>());
        } catch (const com::Error& e) {
            error = e;
        }
        element->Terminate();
        ASSERT_FALSE(error) << error->numberText().toStdString() << " " << error->description().toStdString();
        ASSERT_TRUE(vti);
        EXPECT_EQ(vti->State(), evsIdle);
        EXPECT_EQ(vti->testOptions()->TestStandard(), c.expected);
        EXPECT_EQ(vti->testOptions()->DelayTimePowerOn(), c.powerOptions ? 9 : 2);
        EXPECT_EQ(sim.commands().contains(QStringLiteral("rptime=7")), c.powerOptions) << sim.commands().join(' ').toStdString();
        MGlobalVTI::CloseVti();
    }
}

TEST_F(SessionGlobal, ASessionThatIsNotIdleIsNotKeptAndEndsInTheGenericInstrumentError)
{
    // No port for the analyzer and no wireless address: nothing answers, the session stays closed.
    locator->SetPort(QStringLiteral("ORV480"), QString(), 0);
    hostfakes::ScopedHostFakes fakes(plugin::ReleaseHostGlobals);
    const auto error = raised([] { MGlobalVTI::OpenVti(com::make<CTestSetup>(), nullptr); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), plugerr::VtiError);
    ASSERT_EQ(fakes.errors().hostErrors.size(), 1u);
    EXPECT_EQ(fakes.errors().hostErrors[0].kind, 1);
    EXPECT_FALSE(MGlobalVTI::GetVti());
}

} // namespace
