// The process-wide test-guide window and instrument session, and the names they hand out.

#include "CatalogueFixtures.h"
#include "ScriptedTestGuide.h"
#include "SimulatedAnalyzer.h"

#include "FakeTestElement.h"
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
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlService.h"
#include "orvsim/Simulator.h"
#include "platform/SerialPortMap.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480/base/PlugInErrors.h"
#include "quorinORV480/config/CCfgECGOptions.h"
#include "quorinORV480/config/CCfgResistOptions.h"
#include "quorinORV480/config/CCfgTestOptions.h"
#include "quorinORV480/config/CConfigECG.h"
#include "quorinORV480/config/CConfigResistance.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/core/HostGlobals.h"
#include "quorinORV480/core/MGlobalVTI.h"
#include "quorinORV480vti/COrvVti.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>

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

// One option of the session that a stored configuration gives it: the test whose configuration
// holds it, how to write the stored field, how to read the session's field, and the value.
struct StoredSessionOption {
    const char* name;
    int32_t testId; // 1000 a group's test options, 400 a resistance test's, 2100 the ECG test's
    std::function<void(const Ptr<IConfigData>&, int64_t)> write;
    std::function<int64_t(_COrvTestOptions&)> read;
    int64_t value;
};

template <class Config, class Set, class M, class T>
StoredSessionOption storedOption(
    const char* name, int32_t testId, Ptr<Set> (Config::*set)(), M Set::*member, T (_COrvTestOptions::*get)(), int64_t value)
{
    return {name, testId, [set, member](const Ptr<IConfigData>& c, int64_t v) { (*((*c.query<Config>()).*set)()).*member = M(v); },
        [get](_COrvTestOptions& o) { return int64_t((o.*get)()); }, value};
}

// The session's options after a run of the test whose configuration is config: the session opened
// for the element (standard and power options) and the element's options applied, as a run does.
std::vector<int64_t> sessionOptionsOf(int32_t testId, const Ptr<IConfigData>& config, const std::vector<StoredSessionOption>& options)
{
    const Ptr<testelement::FakeTestElement> element = testelement::FakeTestElement::make(testId);
    element->setConfiguration(config);
    std::vector<int64_t> values;
    const auto error = raised([&] {
        const Ptr<_COrvVti> vti = MGlobalVTI::OpenVti(com::make<CTestSetup>(), element.query<IAutoTest>());
        MGlobalVTI::ApplyTestOptions(element.query<IAutoTest>());
        for (const StoredSessionOption& o : options) values.push_back(o.read(*vti->testOptions()));
    });
    MGlobalVTI::CloseVti();
    element->Terminate();
    EXPECT_FALSE(error) << error->description().toStdString();
    return values;
}

// Every stored option that the session takes from a group's, a resistance test's or the ECG
// test's configuration is written, saved, loaded into a new configuration and handed to a new
// session: each of the session's options holds what was written (one that Save, Load or the
// session's setup left out would keep what a new configuration gives it). The analyzer standard
// comes from the limits, MapLevel and MapLimit from no stored document.
TEST_F(SessionGlobal, StoredOptionsReachTheSessionThroughSaveAndLoad)
{
    catalogue::ScopedCatalogue shipped(catalogue::shipped());
    const Ptr<CPlugInORV480> plugIn = catalogue::initialised();
    using C = CConfigTestGroup;
    using O = _COrvTestOptions;
    const std::vector<StoredSessionOption> options {
        storedOption("TotalLeakage", 1000, &C::Test, &CCfgTestOptions::TotalLeakage, &O::TotalLeakage, true),
        storedOption("MeasType", 1000, &C::Test, &CCfgTestOptions::MeasType, &O::measType, emt_DC),
        storedOption("TestVoltage", 1000, &C::Test, &CCfgTestOptions::TestVoltage, &O::TestVoltage, etv_250),
        storedOption("AppliedParts", 1000, &C::Test, &CCfgTestOptions::AppliedParts, &O::AppliedParts, eap_both),
        storedOption("StopBeforeNewPC", 1000, &C::Test, &CCfgTestOptions::StopBeforeNewPC, &O::StopBeforeNewPC, true),
        storedOption("StopAfterNewPC", 1000, &C::Test, &CCfgTestOptions::StopAfterNewPC, &O::StopAfterNewPC, true),
        storedOption("DelayTimePowerOn", 1000, &C::Test, &CCfgTestOptions::DelayTimePowerOn, &O::DelayTimePowerOn, 7),
        storedOption("DelayTimePowerOff", 1000, &C::Test, &CCfgTestOptions::DelayTimePowerOff, &O::DelayTimePowerOff, 4),
        storedOption("PolaritySwitchingDelay", 1000, &C::Test, &CCfgTestOptions::PolaritySwitchingDelay, &O::PolaritySwitchingDelay, 9),
        storedOption("MAPVoltage", 1000, &C::Test, &CCfgTestOptions::MAPVoltage, &O::MAPVoltage, eomv_110),
        storedOption("MAPPolarity", 1000, &C::Test, &CCfgTestOptions::MAPPolarity, &O::MAPPolarity, eomp_Reverse),
        storedOption("MAPCurrent", 1000, &C::Test, &CCfgTestOptions::MAPCurrent, &O::MAPCurrent, eomc_7_5mA),
        storedOption("Duration", 1000, &C::Test, &CCfgTestOptions::Duration, &O::Duration, 45),
        storedOption("PowerOFFScreen", 1000, &C::Test, &CCfgTestOptions::PowerOFFScreen, &O::PowerOFFScreen, eopo_before),
        storedOption("resistance MeasType", 400, &CConfigResistance::Test, &CCfgResistOptions::MeasType, &O::measType, emt_DC),
        storedOption("ResWires", 400, &CConfigResistance::Test, &CCfgResistOptions::ResWires, &O::ResWires, erw_4wire),
        storedOption("PECurrent", 400, &CConfigResistance::Test, &CCfgResistOptions::PECurrent, &O::PECurrent, epec_25A),
        storedOption("WaveformType", 2100, &CConfigECG::Options, &CCfgECGOptions::WaveformType, &O::WaveformType, ewt_Vfib),
        storedOption("ECGDuration", 2100, &CConfigECG::Options, &CCfgECGOptions::Duration, &O::ECGDuration, 40),
    };
    const std::map<int32_t, std::function<Ptr<IConfigData>()>> configOf {
        {1000, [] { return com::make<CConfigTestGroup>().query<IConfigData>(); }},
        {400, [] { return com::make<CConfigResistance>().query<IConfigData>(); }},
        {2100, [] { return com::make<CConfigECG>().query<IConfigData>(); }},
    };
    for (const auto& [testId, newConfig] : configOf) {
        SCOPED_TRACE(testId);
        std::vector<StoredSessionOption> own;
        for (const StoredSessionOption& o : options)
            if (o.testId == testId) own.push_back(o);
        const std::vector<int64_t> untouched = sessionOptionsOf(testId, newConfig(), own);

        const Ptr<IConfigData> written = newConfig();
        for (const StoredSessionOption& o : own) o.write(written, o.value);
        const Ptr<IXmlDocument> document = host::xmlService()->NewDocument();
        document->setDocumentElement(written->Save(document));
        const Ptr<IXmlDocument> reread = host::xmlService()->NewDocument();
        reread->LoadXml(document->Xml());
        const Ptr<IConfigData> loaded = newConfig();
        loaded->Load(reread->DocumentElement(), nullptr);

        const std::vector<int64_t> session = sessionOptionsOf(testId, loaded, own);
        ASSERT_EQ(session.size(), own.size());
        for (size_t i = 0; i < own.size(); ++i) {
            EXPECT_NE(untouched[i], own[i].value) << own[i].name << ": the value written must differ from what a new configuration gives";
            EXPECT_EQ(session[i], own[i].value) << own[i].name;
        }
    }
}

TEST_F(SessionGlobal, ASessionThatIsNotIdleIsNotKeptAndEndsInTheInstrumentErrorSayingWhy)
{
    // No port for the analyzer and no wireless address: nothing answers, the session stays closed,
    // and the error says so (the run records it as the cause).
    locator->SetPort(QStringLiteral("ORV480"), QString(), 0);
    hostfakes::ScopedHostFakes fakes(plugin::ReleaseHostGlobals);
    const auto error = raised([] { MGlobalVTI::OpenVti(com::make<CTestSetup>(), nullptr); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), plugerr::VtiError);
    EXPECT_TRUE(error->description().contains(QStringLiteral("The analyzer was not found"))) << error->description().toStdString();
    EXPECT_FALSE(MGlobalVTI::GetVti());
}

} // namespace
