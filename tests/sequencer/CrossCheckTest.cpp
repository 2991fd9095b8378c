// The sequencer, the multi test's module and lead walk and its expected step count checked against
// each other: real multi tests of the catalogue run by the sequencer against the analyzer
// simulator, over single modules and module groups of each class and options of every kind. The
// readings must land on the modules, leads and classes in order, the result must hold exactly as
// many measurements as the step count says, and the result is then judged.

#include "SimulatorFixture.h"

#include "host/data/CStandard.h"
#include "host/data/CStandards.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/ILimit.h"
#include "hostapi/ILimitData.h"
#include "hostapi/ILimitList.h"
#include "hostapi/IResultData.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "quorinORV480/base/PlugInErrors.h"
#include "quorinORV480/config/CLimitData.h"
#include "quorinORV480/results/CMeasurement.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480vti/COrvVti.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <tuple>

namespace {

using seqfix::Mod;
using seqfix::Options;

struct Device {
    const char* name;
    std::vector<Mod> modules;
    int32_t nomenclature = 0;
};

struct Choice {
    const char* name;
    Options options;
};

class CrossCheck : public seqfix::SimulatorTest {
protected:
    void SetUp() override
    {
        seqfix::SimulatorTest::SetUp();
        // The run judges by IEC 60601-1.
        Ptr<CStandard> standard = com::make<CStandard>();
        standard->Init(QStringLiteral("ORV480"), QStringLiteral("IEC 60601-1:2005"), 1);
        Ptr<CStandards> standards = com::make<CStandards>();
        standards->Add(standard);
        testSetup->setStandards(standards);
        // Readings within every class's limits, so that a complete result passes.
        for (int code : {10, 11, 12, 20, 22}) sim.setReading(code, QStringLiteral("4 uA"));
    }

    struct Outcome {
        QStringList keys;
        int32_t steps = 0;
        int32_t status = -1;
        bool stopped = false;
        bool applicable = false; // the result list shows the test for the device
    };

    // Runs the catalogue's test alone in its family under a group 100, over the device, as the
    // sequencer runs it in a run, and reads what the result holds.
    Outcome run(int32_t testId, const Device& device, const Options& options, bool haltOnFailure = false)
    {
        window->context->modules = seqfix::modules(device.modules, device.nomenclature);
        const Ptr<ITestElement> test = plugIn->CreateTest(testId);
        EXPECT_TRUE(test) << testId;
        if (!test) return {};
        const Ptr<ITestElement> top = sequence(test);
        test->Limits()->CreateStandard(QStringLiteral("ORV480"), QStringLiteral("IEC 60601-1:2005"));
        return runAgain(test, options, haltOnFailure);
    }
    // The test judged by IEC 60601-1, and every key the standard has no figure for (total
    // leakage, the direct and insulation tests of IEC 62353) by a figure no reading reaches: a
    // reading no standard judges is not passed, and a complete result of readings that all pass
    // is what these walks check.
    static void judgeEveryKey(const Ptr<ITestElement>& test)
    {
        // The keys of the options the test runs with.
        if (const Ptr<CLimitData> limits = test->Limits().query<CLimitData>()) limits->UpdateStandardsCollection();
        const Ptr<IStandard> own = test->Limits()->Standards()->Item(0, QStringLiteral("ORV480"), QStringLiteral("IEC 60601-1:2005"));
        if (!own) return;
        for (const Ptr<ILimit>& limit : own->Limits()->NewEnum())
            if (!limit->HasValue(LIMIT_UPPER) && !limit->HasValue(LIMIT_LOWER)) limit->SetValue(LIMIT_UPPER, 1.0e6f);
        // Keys the test has no limit item for at all (the totals of a hand-edited total leakage).
        for (const char* cls : {"::B", "::BF", "::CF"})
            for (const char* suffix : {"", "_AC", "_DC", "_TOT", "_ACTOT", "_DCTOT"}) {
                const QString key = QString::fromLatin1(cls) + QString::fromLatin1(suffix);
                if (!own->Limits()->ItemByKey(key)) own->Limits()->Add(key, key, QStringLiteral("uA"))->SetValue(LIMIT_UPPER, 1.0e6f);
            }
    }
    // Runs the test once more, over the window's module setup, as the next run does.
    Outcome runAgain(const Ptr<ITestElement>& test, const Options& options, bool haltOnFailure = false)
    {
        window->context->stopped = false;
        apply(test, options);
        judgeEveryKey(test);
        seqfix::groupConfig(test->Parent())->Test()->HaltOnTestFailure = haltOnFailure;
        // A new run state: the once-per-run insulation tests are not done in it.
        const Ptr<CAutoRunSetup> state = runState(options.separate);
        MModuleUtils::RunTestOnModules(state, test.query<IAutoTest>());

        Outcome out;
        if (const Ptr<CResultData> result = test->Result().query<CResultData>()) {
            for (int32_t i = 1; i <= result->Count(); ++i) out.keys << result->Item(i)->key();
            out.status = result->Status();
        }
        out.steps = MModuleUtils::CountTestSteps(test);
        out.applicable = MModuleUtils::IsTestApplicable(test, window->context->modules);
        out.stopped = window->context->stopped;
        return out;
    }
};

// ---- exact readings for a few devices ----

struct KeyCase {
    const char* name;
    int32_t testId;
    Device device;
    Options options;
    QStringList keys;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

const std::vector<KeyCase> kKeyCases = {
    {"patient leakage, worst case, open: the B class row, then each module", 1310, {"B2 BF1 CF2", {{"B", 2}, {"BF", 1}, {"CF", 2}}}, {},
        {"::C::B", "::2::BF", "::3::CF"}},
    {"patient leakage both ways: each reading floating, then earthed", 1310, {"B2 BF1 CF2", {{"B", 2}, {"BF", 1}, {"CF", 2}}},
        {.applied = 2}, {"::C::B (F)", "::C::B (E)", "::2::BF (F)", "::2::BF (E)", "::3::CF (F)", "::3::CF (E)"}},
    {"patient leakage under all leads: the CF module's header row, then its leads", 1310, {"B2 BF1 CF2", {{"B", 2}, {"BF", 1}, {"CF", 2}}},
        {.leads = 1}, {"::C::B", "::2::BF", "::3::_", "::3::CF#1", "::3::CF#2"}},
    {"mains on applied part: a BF group's members under the group's tag", 1410, {"BF group of 3 x 2, CF1", {{"BF", 2, 3}, {"CF", 1}}}, {},
        {"::1$2::BF", "::1$3::BF", "::1$4::BF", "::5::CF"}},
    {"direct applied-part leakage under IEC 62353: BF, then each CF module whole", 1910, {"CF3 BF2", {{"CF", 3}, {"BF", 2}}},
        {.applied = 1, .standard = ets353}, {"::2::BF", "::1::CF"}},
    {"total leakage: one total per class", 1310, {"B1 BF2 CF2 CF1", {{"B", 1}, {"BF", 2}, {"CF", 2}, {"CF", 1}}}, {.total = true},
        {"::B_TOT::B_TOT", "::BF_TOT::BF_TOT", "::CF_TOT::CF_TOT"}},
    {"total leakage both ways", 1310, {"B1 BF2 CF2 CF1", {{"B", 1}, {"BF", 2}, {"CF", 2}, {"CF", 1}}}, {.applied = 2, .total = true},
        {"::B_TOT::B_TOT (F)", "::B_TOT::B_TOT (E)", "::BF_TOT::BF_TOT (F)", "::BF_TOT::BF_TOT (E)", "::CF_TOT::CF_TOT (F)",
            "::CF_TOT::CF_TOT (E)"}},
    {"patient auxiliary current, worst case: one row for the module", 1510, {"CF3", {{"CF", 3}}}, {}, {"::1::CF"}},
    {"patient auxiliary current under all leads: header and each lead", 1510, {"CF3", {{"CF", 3}}}, {.leads = 1},
        {"::1::_", "::1::CF#1", "::1::CF#2", "::1::CF#3"}},
    {"total leakage both ways in the group 100's all-leads mode: the CF total's earthed reading is marked earthed", 1310,
        {"B2 BF1 CF2", {{"B", 2}, {"BF", 1}, {"CF", 2}}}, {.leads = 1, .applied = 2, .total = true},
        {"::B_TOT::B_TOT (F)", "::B_TOT::B_TOT (E)", "::BF_TOT::BF_TOT (F)", "::BF_TOT::BF_TOT (E)", "::CF_TOT::CF_TOT (F)",
            "::CF_TOT::CF_TOT (E)"}},
    {"hand-edited: direct applied-part leakage, total leakage both ways: each class floating, then earthed", 910,
        {"B2 BF1 CF5", {{"B", 2}, {"BF", 1}, {"CF", 5}}}, {.applied = 2, .total = true},
        {"::BF_TOT::BF_TOT (F)", "::BF_TOT::BF_TOT (E)", "::CF_TOT::CF_TOT (F)", "::CF_TOT::CF_TOT (E)"}},
    {"hand-edited: alternative applied-part leakage, total leakage under all leads: one total per class", 1920,
        {"BF2 CF3", {{"BF", 2}, {"CF", 3}}}, {.leads = 1, .total = true}, {"::BF_TOT::BF_TOT", "::CF_TOT::CF_TOT"}},
    {"AAMI: the NI class row, then the I module", 1310, {"NI2 I3", {{"NI", 2}, {"I", 3}}, 1}, {.applied = 1}, {"::C::B", "::2::CF"}},
};

class CrossCheckKeys : public CrossCheck, public ::testing::WithParamInterface<KeyCase> { };

TEST_P(CrossCheckKeys, ReadingsLandOnTheirModulesLeadsAndClassesInOrder)
{
    const KeyCase& c = GetParam();
    openSession(c.options.standard);
    const Outcome o = run(c.testId, c.device, c.options);
    EXPECT_EQ(o.keys, c.keys);
    EXPECT_EQ(o.steps, c.keys.size());
    EXPECT_EQ(o.status, RESULT_PASSED) << "a complete result whose readings all pass";
    EXPECT_FALSE(o.stopped);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, CrossCheckKeys, ::testing::ValuesIn(kKeyCases), [](const auto& info) { return "case" + std::to_string(info.index); });

// ---- the whole table: every test against every device and option ----

const std::vector<Device> kDevices = {
    {"B1", {{"B", 1}}},
    {"B3", {{"B", 3}}},
    {"BF1", {{"BF", 1}}},
    {"BF4", {{"BF", 4}}},
    {"CF2", {{"CF", 2}}},
    {"CF10", {{"CF", 10}}},
    {"B group of 2 x 1", {{"B", 1, 2}}},
    {"BF group of 3 x 2", {{"BF", 2, 3}}},
    {"CF group of 2 x 3", {{"CF", 3, 2}}},
    {"B2 BF1 CF5", {{"B", 2}, {"BF", 1}, {"CF", 5}}},
    {"CF1 CF2 CF3 B1", {{"CF", 1}, {"CF", 2}, {"CF", 3}, {"B", 1}}},
    {"BF group of 2 x 2, CF2, BF1", {{"BF", 2, 2}, {"CF", 2}, {"BF", 1}}},
    {"AAMI NI2 I3", {{"NI", 2}, {"I", 3}}, 1},
    {"AAMI I group of 2 x 2, NI1", {{"I", 2, 2}, {"NI", 1}}, 1},
};

// The options each family is run with: those the group settings offer (applied parts for 1300,
// 1400 and 1500 only, total leakage for 1300 and 1400 only, the patient-lead configuration for
// all), and below them combinations only a hand-edited document can set. A combination whose
// readings no walk can file each in its own row is refused for the families named: the run
// raises the refusal before the analyzer measures anything, and nothing is stored.
enum Family { Leakage = 1, Auxiliary = 2, Direct = 4, Insulation = 8 };
struct Offered {
    Choice choice;
    int families;
    int refused = 0;
    int32_t refusal = 0;
};
const std::vector<Offered> kChoices = {
    {{"worst case, open", {}}, Leakage | Auxiliary | Direct | Insulation},
    {{"worst case, earthed", {.applied = 1}}, Leakage | Auxiliary},
    {{"worst case, both ways", {.applied = 2}}, Leakage | Auxiliary},
    {{"all leads, open", {.leads = 1}}, Leakage | Auxiliary | Direct | Insulation},
    {{"all leads, earthed", {.leads = 1, .applied = 1}}, Leakage | Auxiliary},
    {{"all leads, both ways", {.leads = 1, .applied = 2}}, Leakage | Auxiliary},
    {{"total leakage, open", {.total = true}}, Leakage},
    {{"total leakage, both ways", {.applied = 2, .total = true}}, Leakage},
    {{"IEC 62353, worst case", {.standard = ets353}}, Direct},
    {{"IEC 62353, all leads", {.leads = 1, .standard = ets353}}, Direct},
    // The group 100 asks for all leads while the family group measures total leakage.
    {{"all leads, total leakage, open", {.leads = 1, .total = true}}, Leakage},
    {{"all leads, total leakage, both ways", {.leads = 1, .applied = 2, .total = true}}, Leakage},
    // Hand-edited only.
    {{"hand-edited: all leads, both ways", {.leads = 1, .applied = 2}}, Direct, Direct, plugerr::BothWaysWithAllLeads},
    {{"hand-edited: total leakage", {.total = true}}, Auxiliary | Direct, Auxiliary, plugerr::AuxiliaryTotalLeakage},
    {{"hand-edited: total leakage, both ways", {.applied = 2, .total = true}}, Auxiliary | Direct, Auxiliary,
        plugerr::AuxiliaryTotalLeakage},
    {{"hand-edited: all leads, total leakage, both ways", {.leads = 1, .applied = 2, .total = true}}, Auxiliary | Direct, Auxiliary,
        plugerr::AuxiliaryTotalLeakage},
    {{"hand-edited: IEC 62353, total leakage, both ways", {.applied = 2, .total = true, .standard = ets353}}, Direct},
};

Family familyOf(int32_t testId)
{
    if (testId >= 1300 && testId < 1500) return Leakage;
    if (testId >= 1500 && testId < 1600) return Auxiliary;
    if (testId >= 1000 && testId < 1100) return Insulation;
    return Direct;
}

// A test of the catalogue over one device.
class CrossCheckTable : public CrossCheck, public ::testing::WithParamInterface<std::tuple<int32_t, size_t>> { };

TEST_P(CrossCheckTable, StepCountMatchesWhatTheWalkFiles)
{
    const auto [testId, device] = GetParam();
    const Device& d = kDevices.at(device);
    openSession(ets601);
    QStringList mismatches;
    for (const auto& [ch, families, refused, refusal] : kChoices) {
        if (!(families & familyOf(testId))) continue;
        MGlobalVTI::GetVti()->testOptions()->setTestStandard(ch.options.standard);
        QStringList faults;
        Outcome o;
        sim.clearLog();
        try {
            o = run(testId, d, ch.options);
            if (refused & familyOf(testId)) faults << QStringLiteral("not refused");
        } catch (const com::Error& e) {
            if (!(refused & familyOf(testId)) || int32_t(e.number()) != refusal)
                faults << QStringLiteral("error %1 %2").arg(e.number(), 0, 16).arg(e.description());
            if (!readings().isEmpty()) faults << QStringLiteral("measured before the refusal");
            if (const Ptr<IResultData> result = made.back().as<ITestContainer>()->Item(1).as<ITestContainer>()->Item(1)->Result())
                if (const Ptr<CResultData> data = result.query<CResultData>(); data && data->Count() > 0)
                    faults << QStringLiteral("stored before the refusal");
        }
        if (o.stopped) faults << QStringLiteral("stopped");
        if (!o.applicable && !o.keys.isEmpty()) faults << QStringLiteral("not applicable");
        // An insulation test that the device's classes leave nothing to measure says so.
        if (familyOf(testId) == Insulation && !o.applicable && o.status != RESULT_NOT_APPLICABLE)
            faults << QStringLiteral("status %1").arg(o.status);
        if (o.applicable && o.keys.size() != o.steps) faults << QStringLiteral("steps %1").arg(o.steps);
        // A complete result whose readings all pass.
        if (o.applicable && o.keys.size() == o.steps && o.status != RESULT_PASSED) faults << QStringLiteral("status %1").arg(o.status);
        // Every row names a module of the device, or a class.
        for (const QString& key : o.keys) {
            const QString module = key.section(QStringLiteral("::"), 1, 1).section(QLatin1Char('$'), -1);
            bool isNumber = false;
            const int32_t id = module.toInt(&isNumber);
            if (isNumber && !window->context->modules->Item(0, id)) faults << QStringLiteral("no module %1").arg(id);
        }
        if (!faults.isEmpty())
            mismatches << QStringLiteral("%1 / %2: %3; %4 rows: %5")
                              .arg(QString::fromLatin1(d.name), QString::fromLatin1(ch.name), faults.join(QStringLiteral(", ")))
                              .arg(o.keys.size())
                              .arg(o.keys.join(QLatin1Char(' ')));
    }
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.join(QLatin1Char('\n')).toStdString();
}

// "1310_BF_group_of_3_x_2": the test ID and the device's name in letters and digits.
std::string crossCheckName(const ::testing::TestParamInfo<CrossCheckTable::ParamType>& info)
{
    std::string name = std::to_string(std::get<0>(info.param)) + "_";
    bool gap = false;
    for (const char c : std::string(kDevices.at(std::get<1>(info.param)).name)) {
        const bool word = std::isalnum(static_cast<unsigned char>(c));
        if (word && gap) name += '_';
        if (word) name += c;
        gap = !word;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Tests, CrossCheckTable,
    ::testing::Combine(
        ::testing::Values(1310, 1340, 1410, 1510, 910, 1910, 1920, 1020, 1030), ::testing::Range(size_t(0), kDevices.size())),
    crossCheckName);

// Total leakage measures each class's leads together, also where the group 100 asks for all
// leads: one reading per class and pass, not one per lead.
TEST_F(CrossCheck, TotalLeakageMeasuresEachClassWholeUnderAllLeads)
{
    openSession(ets601);
    const Device device {"BF2 CF3", {{"BF", 2}, {"CF", 3}}};
    const Outcome o = run(1920, device, {.leads = 1, .applied = 2, .total = true});
    EXPECT_EQ(o.keys, (QStringList {"::BF_TOT::BF_TOT (F)", "::BF_TOT::BF_TOT (E)", "::CF_TOT::CF_TOT (F)", "::CF_TOT::CF_TOT (E)"}));
    EXPECT_EQ(o.status, RESULT_PASSED);
    const QStringList r = readings();
    ASSERT_EQ(r.size(), 4) << r.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(r[0].contains(QLatin1String("RA,LL")) && r[1].contains(QLatin1String("RA,LL"))) << r[0].toStdString();
    EXPECT_TRUE(r[2].contains(QLatin1String("LA,RL,V1")) && r[3].contains(QLatin1String("LA,RL,V1"))) << r[2].toStdString();
}

// A combination no walk can file is refused before the analyzer measures anything: the message
// names the test and what to change, and the test keeps no reading.
TEST_F(CrossCheck, AnUnfileableCombinationIsRefusedBeforeAnythingIsMeasured)
{
    struct Refused {
        int32_t testId;
        Options options;
        int32_t number;
        const char* hint;
    };
    const Device device {"BF1 CF3", {{"BF", 1}, {"CF", 3}}};
    for (const Refused& c : {Refused {1910, {.leads = 1, .applied = 2}, plugerr::BothWaysWithAllLeads, "worst case"},
             Refused {1510, {.total = true}, plugerr::AuxiliaryTotalLeakage, "Measure total leakage"}}) {
        SCOPED_TRACE(c.testId);
        openSession(ets601);
        window->context->modules = seqfix::modules(device.modules);
        const Ptr<ITestElement> test = plugIn->CreateTest(c.testId);
        const Ptr<ITestElement> top = sequence(test);
        apply(test, c.options);
        try {
            MModuleUtils::RunTestOnModules(runState(), test.query<IAutoTest>());
            ADD_FAILURE() << "not refused";
        } catch (const com::Error& e) {
            EXPECT_EQ(int32_t(e.number()), c.number);
            EXPECT_TRUE(e.description().contains(test->Info()->Name())) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QLatin1String(c.hint))) << e.description().toStdString();
        }
        EXPECT_TRUE(readings().isEmpty());
        const Ptr<CResultData> result = test->Result().query<CResultData>();
        EXPECT_TRUE(!result || result->Count() == 0);
        MGlobalVTI::CloseVti();
    }
}

// An insulation test of the applied parts that only class B parts at 500 V leave nothing to
// measure says so: its result is "not applicable", also when it held an earlier device's reading.
TEST_F(CrossCheck, AnInsulationTestWithNothingToMeasureIsNotApplicable)
{
    openSession(ets601);
    // The analyzer's words for the insulation of the applied parts.
    const QRegularExpression insulation(QStringLiteral("^(apins|inse)$"));
    for (const int32_t testId : {1020, 1030}) {
        SCOPED_TRACE(testId);
        sim.clearLog();
        Outcome o = run(testId, {"BF2", {{"BF", 2}}}, {});
        ASSERT_EQ(o.keys.size(), 1);
        EXPECT_EQ(o.status, RESULT_PASSED);
        EXPECT_EQ(sim.commands().filter(insulation).size(), 1);
        const Ptr<ITestElement> test = made.back().as<ITestContainer>()->Item(1).as<ITestContainer>()->Item(1);
        window->context->modules = seqfix::modules({{"B", 2}, {"B", 1}});
        sim.clearLog();
        o = runAgain(test, {});
        EXPECT_TRUE(o.keys.isEmpty());
        EXPECT_EQ(o.status, RESULT_NOT_APPLICABLE);
        EXPECT_TRUE(sim.commands().filter(insulation).isEmpty());
    }
}

// A reading above a class's limit fails the complete result.
TEST_F(CrossCheck, AFailedReadingFailsTheCompleteResult)
{
    openSession(ets601);
    sim.setReading(10, QStringLiteral("12.5 uA")); // above the CF limit only
    const Device device {"B2 BF1 CF2", {{"B", 2}, {"BF", 1}, {"CF", 2}}};
    const Outcome o = run(1310, device, {.leads = 1});
    EXPECT_EQ(o.keys.size(), o.steps);
    EXPECT_EQ(o.status, RESULT_FAILED);
}

// The operator stops at a failed lead in the middle of a walk: what was stored before stays, so does
// the failed reading the operator stopped at, the rest of the walk takes no reading and files its
// leads as not measured, and the result fails, stopped. The next run (a new session, the test
// guide asking for the cursors to restart) files every reading in its place.
TEST_F(CrossCheck, AStopInTheMiddleOfAWalkKeepsWhatWasStoredAndTheNextRunStartsAfresh)
{
    openSession(ets601);
    sim.setReading(10, QStringLiteral("12.5 uA")); // above the CF limit only
    haltAnswer = 2;
    const Device device {"B2 BF1 CF3", {{"B", 2}, {"BF", 1}, {"CF", 3}}};
    window->context->modules = seqfix::modules(device.modules);
    const Ptr<ITestElement> test = plugIn->CreateTest(1310);
    const Ptr<ITestElement> top = sequence(test);
    test->Limits()->CreateStandard(QStringLiteral("ORV480"), QStringLiteral("IEC 60601-1:2005"));

    Outcome o = runAgain(test, {.leads = 1}, true);
    EXPECT_EQ(o.keys, (QStringList {"::C::B", "::2::BF", "::3::_", "::3::CF#1", "::3::CF#2", "::3::CF#3"}));
    EXPECT_EQ(o.steps, 6);
    EXPECT_EQ(o.status, RESULT_FAILED) << "the failed reading stands";
    const Ptr<CResultData> stopped = test->Result().query<CResultData>();
    EXPECT_NEAR(stopped->ItemByKey(QStringLiteral("::3::CF#1"))->value().toDouble(), 12.5, 1e-4);
    EXPECT_TRUE(stopped->ItemByKey(QStringLiteral("::3::CF#2"))->noReading());
    EXPECT_TRUE(stopped->ItemByKey(QStringLiteral("::3::CF#3"))->noReading());
    EXPECT_EQ(stopped->Outcome(), resoutcome::Stopped);
    EXPECT_TRUE(o.stopped);
    EXPECT_EQ(prompts.filter(QStringLiteral("FHaltOnFail")).size(), 1);
    EXPECT_EQ(sim.commands().count(QStringLiteral("pat")), 3) << "the leads after the stop are not measured";

    MGlobalVTI::CloseVti();
    openSession(ets601);
    sim.setReading(10, QStringLiteral("4 uA"));
    window->context->resetLead = true;
    // Play starts the element's results afresh.
    test.query<IAutoTest>()->ResetResult(0);
    o = runAgain(test, {.leads = 1}, true);
    EXPECT_EQ(o.keys, (QStringList {"::C::B", "::2::BF", "::3::_", "::3::CF#1", "::3::CF#2", "::3::CF#3"}));
    EXPECT_EQ(o.status, RESULT_PASSED);
    EXPECT_FALSE(o.stopped);
    EXPECT_EQ(sim.commands().count(QStringLiteral("pat")), 5);
}

} // namespace
