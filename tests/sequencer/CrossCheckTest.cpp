// The sequencer, the multi test's module and lead walk and its expected step count checked against
// each other: real multi tests of the catalogue run by the sequencer against the analyzer
// simulator, over single modules and module groups of each class and options of every kind. The
// readings must land on the modules, leads and classes in order, the result must hold exactly as
// many measurements as the step count says, and the result is then judged.

#include "SimulatorFixture.h"

#include "host/data/CStandard.h"
#include "host/data/CStandards.h"
#include "hostapi/ILimitData.h"
#include "quorinORV480/results/CMeasurement.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480vti/COrvVti.h"

#include <gtest/gtest.h>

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
        bool applicable = false;   // the result list shows the test for the device
    };

    // Runs the catalogue's test alone in its family under a group 100, over the device, as the
    // sequencer runs it in a run, and reads what the result holds.
    Outcome run(int32_t testId, const Device& device, const Options& options, bool haltOnFailure = false)
    {
        window->modules = seqfix::modules(device.modules, device.nomenclature);
        const Ptr<ITestElement> test = plugIn->CreateTest(testId);
        EXPECT_TRUE(test) << testId;
        if (!test) return {};
        const Ptr<ITestElement> top = sequence(test);
        test->Limits()->CreateStandard(QStringLiteral("ORV480"), QStringLiteral("IEC 60601-1:2005"));
        return runAgain(test, options, haltOnFailure);
    }
    // Runs the test once more, over the window's module setup, as the next run does.
    Outcome runAgain(const Ptr<ITestElement>& test, const Options& options, bool haltOnFailure = false)
    {
        window->stopped = false;
        apply(test, options);
        seqfix::groupConfig(test->Parent())->Test()->HaltOnTestFailure = haltOnFailure;
        const Ptr<CAutoRunSetup> state = runState(options.separate);
        // A run starts with the once-per-run insulation tests not done.
        MModuleUtils::ClearOncePerRunFlags();
        MModuleUtils::RunTestOnModules(state, test.query<IAutoTest>());

        Outcome out;
        if (const Ptr<CResultData> result = test->Result().query<CResultData>()) {
            for (int32_t i = 1; i <= result->Count(); ++i) out.keys << result->Item(i)->key();
            out.status = result->Status();
        }
        out.steps = MModuleUtils::CountTestSteps(test);
        out.applicable = MModuleUtils::IsTestApplicable(test, window->modules);
        out.stopped = window->stopped;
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
    {"patient leakage, worst case, open: the B class row, then each module",
     1310, {"B2 BF1 CF2", {{"B", 2}, {"BF", 1}, {"CF", 2}}}, {},
     {"::C::B", "::2::BF", "::3::CF"}},
    {"patient leakage both ways: each reading floating, then earthed",
     1310, {"B2 BF1 CF2", {{"B", 2}, {"BF", 1}, {"CF", 2}}}, {.applied = 2},
     {"::C::B (F)", "::C::B (E)", "::2::BF (F)", "::2::BF (E)", "::3::CF (F)", "::3::CF (E)"}},
    {"patient leakage under all leads: the CF module's header row, then its leads",
     1310, {"B2 BF1 CF2", {{"B", 2}, {"BF", 1}, {"CF", 2}}}, {.leads = 1},
     {"::C::B", "::2::BF", "::3::_", "::3::CF#1", "::3::CF#2"}},
    {"mains on applied part: a BF group's members under the group's tag",
     1410, {"BF group of 3 x 2, CF1", {{"BF", 2, 3}, {"CF", 1}}}, {},
     {"::1$2::BF", "::1$3::BF", "::1$4::BF", "::5::CF"}},
    {"direct applied-part leakage under IEC 62353: BF, then each CF module whole",
     1910, {"CF3 BF2", {{"CF", 3}, {"BF", 2}}}, {.applied = 1, .standard = ets353},
     {"::2::BF", "::1::CF"}},
    {"total leakage: one total per class",
     1310, {"B1 BF2 CF2 CF1", {{"B", 1}, {"BF", 2}, {"CF", 2}, {"CF", 1}}}, {.total = true},
     {"::B_TOT::B_TOT", "::BF_TOT::BF_TOT", "::CF_TOT::CF_TOT"}},
    {"total leakage both ways",
     1310, {"B1 BF2 CF2 CF1", {{"B", 1}, {"BF", 2}, {"CF", 2}, {"CF", 1}}}, {.applied = 2, .total = true},
     {"::B_TOT::B_TOT (F)", "::B_TOT::B_TOT (E)", "::BF_TOT::BF_TOT (F)", "::BF_TOT::BF_TOT (E)", "::CF_TOT::CF_TOT (F)",
      "::CF_TOT::CF_TOT (E)"}},
    {"patient auxiliary current, worst case: one row for the module",
     1510, {"CF3", {{"CF", 3}}}, {},
     {"::1::CF"}},
    {"patient auxiliary current under all leads: header and each lead",
     1510, {"CF3", {{"CF", 3}}}, {.leads = 1},
     {"::1::_", "::1::CF#1", "::1::CF#2", "::1::CF#3"}},
    {"AAMI: the NI class row, then the I module",
     1310, {"NI2 I3", {{"NI", 2}, {"I", 3}}, 1}, {.applied = 1},
     {"::C::B", "::2::CF"}},
};

class CrossCheckKeys : public CrossCheck, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(CrossCheckKeys, ReadingsLandOnTheirModulesLeadsAndClassesInOrder)
{
    const KeyCase& c = GetParam();
    openSession(c.options.standard);
    const Outcome o = run(c.testId, c.device, c.options);
    EXPECT_EQ(o.keys, c.keys);
    EXPECT_EQ(o.steps, c.keys.size());
    EXPECT_EQ(o.status, 1) << "a complete result whose readings all pass";
    EXPECT_FALSE(o.stopped);
}

INSTANTIATE_TEST_SUITE_P(Devices, CrossCheckKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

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

// The options the group settings offer each family: applied parts for 1300, 1400 and 1500 only,
// total leakage for 1300 and 1400 only, the patient-lead configuration for all.
enum Family { Leakage = 1, Auxiliary = 2, Direct = 4, Insulation = 8 };
struct Offered {
    Choice choice;
    int families;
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
};

Family familyOf(int32_t testId)
{
    if (testId >= 1300 && testId < 1500) return Leakage;
    if (testId >= 1500 && testId < 1600) return Auxiliary;
    if (testId >= 1000 && testId < 1100) return Insulation;
    return Direct;
}

class CrossCheckTable : public CrossCheck, public ::testing::WithParamInterface<int32_t> {};

TEST_P(CrossCheckTable, StepCountMatchesWhatTheWalkFiles)
{
    const int32_t testId = GetParam();
    openSession(ets601);
    QStringList mismatches;
    for (const Device& d : kDevices) {
        for (const auto& [ch, families] : kChoices) {
            if (!(families & familyOf(testId))) continue;
            MGlobalVTI::GetVti()->testOptions()->setTestStandard(ch.options.standard);
            const Outcome o = run(testId, d, ch.options);
            QStringList faults;
            if (o.stopped) faults << QStringLiteral("stopped");
            if (!o.applicable && !o.keys.isEmpty()) faults << QStringLiteral("not applicable");
            if (o.applicable && o.keys.size() != o.steps) faults << QStringLiteral("steps %1").arg(o.steps);
            // A complete result whose readings all pass.
            if (o.applicable && o.keys.size() == o.steps && o.status != 1) faults << QStringLiteral("status %1").arg(o.status);
            // Every row names a module of the device, or a class.
            for (const QString& key : o.keys) {
                const QString module = key.section(QStringLiteral("::"), 1, 1).section(QLatin1Char('$'), -1);
                bool isNumber = false;
                const int32_t id = module.toInt(&isNumber);
                if (isNumber && !window->modules->Item(0, id)) faults << QStringLiteral("no module %1").arg(id);
            }
            if (!faults.isEmpty())
                mismatches << QStringLiteral("%1 / %2: %3; %4 rows: %5")
                                  .arg(QString::fromLatin1(d.name), QString::fromLatin1(ch.name), faults.join(QStringLiteral(", ")))
                                  .arg(o.keys.size())
                                  .arg(o.keys.join(QLatin1Char(' ')));
        }
    }
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tests, CrossCheckTable, ::testing::Values(1310, 1340, 1410, 1510, 910, 1910, 1920, 1020, 1030),
                         [](const auto& info) { return std::to_string(info.param); });

// A reading above a class's limit fails the complete result.
TEST_F(CrossCheck, AFailedReadingFailsTheCompleteResult)
{
    openSession(ets601);
    sim.setReading(10, QStringLiteral("12.5 uA"));   // above the CF limit only
    const Device device{"B2 BF1 CF2", {{"B", 2}, {"BF", 1}, {"CF", 2}}};
    const Outcome o = run(1310, device, {.leads = 1});
    EXPECT_EQ(o.keys.size(), o.steps);
    EXPECT_EQ(o.status, 2);
}

// The operator stops at a failed lead in the middle of a walk: what was stored before stays, the
// rest of the walk takes no reading, and the result stays unjudged. The next run (a new session,
// the test guide asking for the cursors to restart) files every reading in its place.
TEST_F(CrossCheck, AStopInTheMiddleOfAWalkKeepsWhatWasStoredAndTheNextRunStartsAfresh)
{
    openSession(ets601);
    sim.setReading(10, QStringLiteral("12.5 uA"));   // above the CF limit only
    haltAnswer = 2;
    const Device device{"B2 BF1 CF3", {{"B", 2}, {"BF", 1}, {"CF", 3}}};
    window->modules = seqfix::modules(device.modules);
    const Ptr<ITestElement> test = plugIn->CreateTest(1310);
    const Ptr<ITestElement> top = sequence(test);
    test->Limits()->CreateStandard(QStringLiteral("ORV480"), QStringLiteral("IEC 60601-1:2005"));

    Outcome o = runAgain(test, {.leads = 1}, true);
    EXPECT_EQ(o.keys, (QStringList{"::C::B", "::2::BF"}));
    EXPECT_EQ(o.steps, 6);
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(o.stopped);
    EXPECT_EQ(prompts.filter(QStringLiteral("FHaltOnFail")).size(), 1);
    EXPECT_EQ(sim.commands().count(QStringLiteral("pat")), 3) << "the leads after the stop are not measured";

    MGlobalVTI::CloseVti();
    openSession(ets601);
    sim.setReading(10, QStringLiteral("4 uA"));
    window->resetLead = true;
    o = runAgain(test, {.leads = 1}, true);
    EXPECT_EQ(o.keys, (QStringList{"::C::B", "::2::BF", "::3::_", "::3::CF#1", "::3::CF#2", "::3::CF#3"}));
    EXPECT_EQ(o.status, 1);
    EXPECT_FALSE(o.stopped);
    EXPECT_EQ(sim.commands().count(QStringLiteral("pat")), 5);
}

} // namespace
