// The class walks of the patient and applied-part leakage tests: for module setups and run options,
// the instances the sequencer hands a test, in order, with their lead configuration.

#include "SequencerFixtures.h"

#include "hostapi/IResultData.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480vti/COrvVti.h"

#include <gtest/gtest.h>

namespace {

using seqfix::Mod;
using seqfix::Options;

// Records the instances that RunTestOnModules hands to a test and compares them, as text lines in
// log, with a table. A run is prepared in order: a COrvVti session made the global one, the
// modules put into the window's context, a recording test placed in a sequence, the options
// applied to it, and a run state made. The walk works through run->Instance, so what remains in
// that shared object is checked too, after complete walks and after one that raised. The last
// fixture checks whether an insulation test runs at all at the session's voltage.
struct WalkCase {
    const char* name;
    // Matters beyond labelling the log: with code 10 and all leads, test 1310 measures a B module
    // whole, while test 1910 measures it lead by lead.
    int32_t testId;
    // Selects the classes to walk. Test 1910 with code 10 measures B and BF parts, with code 20
    // the CF parts, so the ID alone does not settle what is measured.
    int32_t code;
    std::vector<Mod> modules;
    // 0 goes with the class names B, BF and CF, 1 with the AAMI names NI and I; the classes in
    // modules follow it.
    int32_t nomenclature;
    // Left empty it means worst case with the other parts open. leads = 1 asks for all leads;
    // applied = 1 earths the other parts and 2 runs both states.
    Options options;
    // An empty list is a real expectation: the walk must finish without handing out an instance.
    QStringList expected;
};

// GoogleTest picks this overload by the argument type and prints the case's name in its messages
// in place of the struct's raw bytes.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

// Posts: B 1-2, CF 3-4, CF 5-6.
const std::vector<Mod> kBCfCf = {{"B", 2}, {"CF", 2}, {"CF", 2}};
// Posts: BF 1-3, CF 4, CF 5-6, B 7.
const std::vector<Mod> kBfCfCfB = {{"BF", 3}, {"CF", 1}, {"CF", 2}, {"B", 1}};
// Posts: a BF group of three members sharing 1-2, CF 3-5.
const std::vector<Mod> kBfGroupCf = {{"BF", 2, 3}, {"CF", 3}};
// Posts: CF 1, CF 2-3, CF 4-6.
const std::vector<Mod> kThreeCf = {{"CF", 1}, {"CF", 2}, {"CF", 3}};
// AAMI posts: NI 1-2, I 3-5.
const std::vector<Mod> kNiI = {{"NI", 2}, {"I", 3}};
// Posts: B 1, B 2-3, BF 4.
const std::vector<Mod> kTwoBBf = {{"B", 1}, {"B", 2}, {"BF", 1}};

// Take "1310 LA//RA,LL,V1,V2 nap=RL,V1,V2 lead=3 comb=0". LA, at post 3, is measured; after the
// slashes stand the leads outside its module; nap holds the other CF leads. RL shares LA's module,
// so it is in nap but not in the state. comb is the class an instance is combined under: 1 for B,
// 2 for BF, 3 for CF, 4 for NI, 5 for I, and 0 for none. Where both states run, the open instance
// comes directly before the earthed one of the same leads.
const std::vector<WalkCase> kCases = {
    {"patient leakage, worst case, open: B per module with its class combined, CF each lead against the others", 1310, 10, kBCfCf, 0, {},
        {"1310 RA,LL// nap= lead=1 comb=1", "1310 LA// nap=RL,V1,V2 lead=3 comb=0", "1310 RL// nap=LA,V1,V2 lead=4 comb=0",
            "1310 V1// nap=LA,RL,V2 lead=5 comb=0", "1310 V2// nap=LA,RL,V1 lead=6 comb=0"}},
    {"patient leakage earthed: the state names the leads outside the lead's own module", 1310, 10, kBCfCf, 0, {.applied = 1},
        {"1310 RA,LL//LA,RL,V1,V2 nap= lead=1 comb=1", "1310 LA//RA,LL,V1,V2 nap=RL,V1,V2 lead=3 comb=0",
            "1310 RL//RA,LL,V1,V2 nap=LA,V1,V2 lead=4 comb=0", "1310 V1//RA,LL,LA,RL nap=LA,RL,V2 lead=5 comb=0",
            "1310 V2//RA,LL,LA,RL nap=LA,RL,V1 lead=6 comb=0"}},
    {"a test that is no lead test writes OPEN and GND", 1370, 10, kBCfCf, 0, {.applied = 2},
        {"1370 RA,LL// nap= lead=1 comb=1", "1370 RA,LL//GND nap= lead=1 comb=1 gnd", "1370 LA// nap=RL,V1,V2 lead=3 comb=0",
            "1370 LA//GND nap=RL,V1,V2 lead=3 comb=0 gnd", "1370 RL// nap=LA,V1,V2 lead=4 comb=0",
            "1370 RL//GND nap=LA,V1,V2 lead=4 comb=0 gnd", "1370 V1// nap=LA,RL,V2 lead=5 comb=0",
            "1370 V1//GND nap=LA,RL,V2 lead=5 comb=0 gnd", "1370 V2// nap=LA,RL,V1 lead=6 comb=0",
            "1370 V2//GND nap=LA,RL,V1 lead=6 comb=0 gnd"}},
    {"all leads both ways: B stays per module; the earthed pass of a CF lead is no ground pass", 1310, 10, kBCfCf, 0,
        {.leads = 1, .applied = 2},
        {"1310 RA,LL// nap= lead=1 comb=1", "1310 RA,LL//LA,RL,V1,V2 nap= lead=1 comb=1 gnd", "1310 LA// nap=RL,V1,V2 lead=3 comb=0",
            "1310 LA//RA,LL,V1,V2 nap=RL,V1,V2 lead=3 comb=0", "1310 RL// nap=LA,V1,V2 lead=4 comb=0",
            "1310 RL//RA,LL,V1,V2 nap=LA,V1,V2 lead=4 comb=0", "1310 V1// nap=LA,RL,V2 lead=5 comb=0",
            "1310 V1//RA,LL,LA,RL nap=LA,RL,V2 lead=5 comb=0", "1310 V2// nap=LA,RL,V1 lead=6 comb=0",
            "1310 V2//RA,LL,LA,RL nap=LA,RL,V1 lead=6 comb=0"}},
    {"worst case both ways: every earthed pass of a patient-leakage test is a ground pass", 1320, 10, {{"B", 1}, {"CF", 2}}, 0,
        {.applied = 2},
        {"1320 RA// nap= lead=1 comb=1", "1320 RA//LL,LA nap= lead=1 comb=1 gnd", "1320 LL// nap=LA lead=2 comb=0",
            "1320 LL//RA nap=LA lead=2 comb=0 gnd", "1320 LA// nap=LL lead=3 comb=0", "1320 LA//RA nap=LL lead=3 comb=0 gnd"}},
    {"patient leakage with total leakage: each class per module, combined", 1310, 10, kBCfCf, 0, {.applied = 1, .total = true},
        {"1310 RA,LL//LA,RL,V1,V2 nap= lead=1 comb=1", "1310 LA,RL//RA,LL,V1,V2 nap= lead=3 comb=3",
            "1310 V1,V2//RA,LL,LA,RL nap= lead=5 comb=3"}},
    {"total leakage in a module pass combines nothing", 1310, 10, kBCfCf, 0, {.applied = 1, .total = true, .separate = true},
        {"1310 RA,LL//LA,RL,V1,V2 nap= lead=1 comb=0", "1310 LA,RL//RA,LL,V1,V2 nap= lead=3 comb=0",
            "1310 V1,V2//RA,LL,LA,RL nap= lead=5 comb=0"}},
    {"several B modules: one instance each, all filed under the class", 1330, 10, kTwoBBf, 0, {.applied = 1},
        {"1330 RA//LL,LA,RL nap= lead=1 comb=1", "1330 LL,LA//RA,RL nap= lead=2 comb=1", "1330 RL//RA,LL,LA nap= lead=4 comb=0"}},
    {"mains on applied part: BF per module, CF each lead against the others, no B walk", 1410, 12, kBfCfCfB, 0, {.applied = 1},
        {"1410 RA,LL,LA//RL,V1,V2,V3 nap= lead=1 comb=0", "1410 RL//RA,LL,LA,V3,V1,V2 nap=V1,V2 lead=4 comb=0",
            "1410 V1//RA,LL,LA,V3,RL nap=RL,V2 lead=5 comb=0", "1410 V2//RA,LL,LA,V3,RL nap=RL,V1 lead=6 comb=0"}},
    {"mains on applied part with total leakage: BF and CF per module, combined", 1410, 12, kBfCfCfB, 0, {.applied = 1, .total = true},
        {"1410 RA,LL,LA//RL,V1,V2,V3 nap= lead=1 comb=2", "1410 RL//RA,LL,LA,V1,V2,V3 nap= lead=4 comb=3",
            "1410 V1,V2//RA,LL,LA,RL,V3 nap= lead=5 comb=3"}},
    {"mains on applied part under all leads: BF forced to per module", 1420, 12, kBfGroupCf, 0, {.leads = 1, .applied = 1},
        {"1420 RA,LL//LA,RL,V1 nap= lead=1 comb=0", "1420 LA//RA,LL nap=RL,V1 lead=3 comb=0", "1420 RL//RA,LL nap=LA,V1 lead=4 comb=0",
            "1420 V1//RA,LL nap=LA,RL lead=5 comb=0"}},
    {"direct applied-part leakage under IEC 62353: each CF module whole", 1910, 20, kBCfCf, 0, {.applied = 1, .standard = ets353},
        {"1910 LA,RL//RA,LL,V1,V2 nap= lead=3 comb=0", "1910 V1,V2//RA,LL,LA,RL nap= lead=5 comb=0"}},
    {"the same under IEC 60601: each CF lead against the others", 1920, 20, kBCfCf, 0, {.applied = 1},
        {"1920 LA//RA,LL,V1,V2 nap=RL,V1,V2 lead=3 comb=0", "1920 RL//RA,LL,V1,V2 nap=LA,V1,V2 lead=4 comb=0",
            "1920 V1//RA,LL,LA,RL nap=LA,RL,V2 lead=5 comb=0", "1920 V2//RA,LL,LA,RL nap=LA,RL,V1 lead=6 comb=0"}},
    {"IEC 62353 under all leads: each CF lead against the others", 1920, 20, kBCfCf, 0, {.leads = 1, .applied = 1, .standard = ets353},
        {"1920 LA//RA,LL,V1,V2 nap=RL,V1,V2 lead=3 comb=0", "1920 RL//RA,LL,V1,V2 nap=LA,V1,V2 lead=4 comb=0",
            "1920 V1//RA,LL,LA,RL nap=LA,RL,V2 lead=5 comb=0", "1920 V2//RA,LL,LA,RL nap=LA,RL,V1 lead=6 comb=0"}},
    {"direct applied-part leakage with total leakage: the CF posts at once", 1910, 20, kBCfCf, 0, {.applied = 1, .total = true},
        {"1910 LA,RL,V1,V2//RA,LL nap= lead=3 comb=3"}},
    {"alternative applied-part leakage under IEC 62353: a BF group whole, each CF module whole", 910, 22, kBfGroupCf, 0,
        {.applied = 1, .standard = ets353}, {"910 RA,LL//LA,RL,V1 nap= lead=1 comb=0", "910 LA,RL,V1//RA,LL nap= lead=3 comb=0"}},
    {"alternative applied-part leakage under all leads: BF lead by lead without a state", 910, 22, kBfGroupCf, 0,
        {.leads = 1, .applied = 1, .standard = ets353},
        {"910 RA// nap= lead=1 comb=0", "910 LL// nap= lead=2 comb=0", "910 LA//RA,LL nap=RL,V1 lead=3 comb=0",
            "910 RL//RA,LL nap=LA,V1 lead=4 comb=0", "910 V1//RA,LL nap=LA,RL lead=5 comb=0"}},
    {"alternative applied-part leakage with total leakage: the BF posts, then the CF posts", 910, 22, kBfCfCfB, 0,
        {.applied = 1, .total = true}, {"910 RA,LL,LA// nap= lead=1 comb=2", "910 RL,V1,V2//RA,LL,LA,V3 nap= lead=4 comb=3"}},
    {"three CF modules: each lead's state omits exactly its own module", 1340, 10, kThreeCf, 0, {.applied = 1},
        {"1340 RA//LL,LA,RL,V1,V2 nap=LL,LA,RL,V1,V2 lead=1 comb=0", "1340 LL//RA,RL,V1,V2 nap=RA,LA,RL,V1,V2 lead=2 comb=0",
            "1340 LA//RA,RL,V1,V2 nap=RA,LL,RL,V1,V2 lead=3 comb=0", "1340 RL//RA,LL,LA nap=RA,LL,LA,V1,V2 lead=4 comb=0",
            "1340 V1//RA,LL,LA nap=RA,LL,LA,RL,V2 lead=5 comb=0", "1340 V2//RA,LL,LA nap=RA,LL,LA,RL,V1 lead=6 comb=0"}},
    {"AAMI: NI per module, no BF walk, I each lead against the others", 1310, 10, kNiI, 1, {.applied = 1},
        {"1310 RA,LL//LA,RL,V1 nap= lead=1 comb=4", "1310 LA//RA,LL nap=RL,V1 lead=3 comb=0", "1310 RL//RA,LL nap=LA,V1 lead=4 comb=0",
            "1310 V1//RA,LL nap=LA,RL lead=5 comb=0"}},
    {"AAMI with total leakage: NI, then I, per module", 1310, 10, kNiI, 1, {.applied = 1, .total = true},
        {"1310 RA,LL//LA,RL,V1 nap= lead=1 comb=4", "1310 LA,RL,V1//RA,LL nap= lead=3 comb=5"}},
    {"AAMI direct applied-part leakage under IEC 62353: the I module whole", 1910, 20, kNiI, 1, {.applied = 1, .standard = ets353},
        {"1910 LA,RL,V1//RA,LL nap= lead=3 comb=0"}},
    {"a patient-leakage code outside the patient-leakage tests measures B and BF lead by lead under all leads", 1910, 10,
        {{"B", 2}, {"BF", 1}}, 0, {.leads = 1, .applied = 1},
        {"1910 RA//LA nap= lead=1 comb=0", "1910 LL//LA nap= lead=2 comb=0", "1910 LA// nap= lead=3 comb=0"}},
    {"only B modules: the direct applied-part leakage has nothing to measure", 1910, 20, {{"B", 3}}, 0, {.applied = 2}, {}},
};

class ClassWalks : public seqfix::SequencerTest, public ::testing::WithParamInterface<WalkCase> { };

TEST_P(ClassWalks, HandTheTestItsInstancesInOrder)
{
    const WalkCase& c = GetParam();
    // The session is global and has to be in place before apply, because the applied options are
    // read back from it, as the insulation test below does with the voltage.
    MGlobalVTI::SetVti(com::make<COrvVti>());
    window->context->modules = seqfix::modules(c.modules, c.nomenclature);
    Ptr<seqfix::RecordingTest> test = recorder(c.testId, c.code);
    // Not read again, but it holds a reference to the tree around the test during the run. A test
    // outside such a tree is refused, as the orphan further down shows.
    const Ptr<ITestElement> top = sequence(test);
    apply(test, c.options);
    // The module pass is a property of the run state, so separate is handed over here. With total
    // leakage it turns the comb values 1, 3, 3 into 0, 0, 0.
    const Ptr<CAutoRunSetup> run = runState(c.options.separate);

    MModuleUtils::RunTestOnModules(run, test);

    // Compares the whole list, so an extra, dropped or swapped instance fails as surely as a wrong
    // lead.
    EXPECT_EQ(log, c.expected) << c.name;
    // The run state outlives one test; a class code left behind would still be set when the next
    // test uses the same Instance.
    EXPECT_EQ(run->Instance.wholeClass, 0) << "the class code is held only around its instances";
    EXPECT_FALSE(run->Instance.earthedRow()) << "the earthed pass ends with its reading";
}

// The names come from the position because GoogleTest accepts no spaces or punctuation in them.
// Inserting a case in the middle of the table renumbers those after it, so new ones are best added
// at the end.
INSTANTIATE_TEST_SUITE_P(
    Table, ClassWalks, ::testing::ValuesIn(kCases), [](const auto& info) { return "case" + std::to_string(info.index); });

class ClassWalkFailures : public seqfix::SequencerTest { };

// An error of an instance ends the walk at once: the earthed pass of a floating reading that
// failed does not run, and the class code stays in the instance.
TEST_F(ClassWalkFailures, AnInstanceThatRaisesEndsTheWalk)
{
    MGlobalVTI::SetVti(com::make<COrvVti>());
    window->context->modules = seqfix::modules(kBCfCf);
    Ptr<seqfix::RecordingTest> test = recorder(1310, 10);
    const Ptr<ITestElement> top = sequence(test);
    // Both states are asked for, so the earthed pass of the B module would come next. A complete
    // walk over these modules has ten instances: one for B and four for the CF leads, each twice.
    apply(test, {.applied = 2});
    const Ptr<CAutoRunSetup> run = runState();
    // The first instance is the one that raises. It still appears in the log, which therefore
    // holds exactly one line.
    test->failAt = 1;
    EXPECT_THROW(MModuleUtils::RunTestOnModules(run, test), com::Error);
    EXPECT_EQ(log, QStringList {"1310 RA,LL// nap= lead=1 comb=1"});
    // 1 is the code of class B, whose instance failed. Code that catches the error cannot take the
    // instance for cleared and go on using it.
    EXPECT_EQ(run->Instance.wholeClass, 1);
}

// Without a selected module nothing runs; a test whose group carries no group configuration is
// refused before any instance.
TEST_F(ClassWalkFailures, NoModuleNoInstanceAndNoGroupConfigurationRaises)
{
    MGlobalVTI::SetVti(com::make<COrvVti>());
    Ptr<seqfix::RecordingTest> test = recorder(1310, 10);
    // The test is fully set up here, group included, so the empty log comes from the lack of
    // modules and not from a refusal.
    const Ptr<ITestElement> top = sequence(test);
    apply(test, {});
    MModuleUtils::RunTestOnModules(runState(), test);
    EXPECT_TRUE(log.isEmpty());

    window->context->modules = seqfix::modules(kBCfCf);
    // Not passed to sequence(), so it has no group above it. The modules set just before give the
    // walk something to measure, which leaves the group as the reason for the error.
    Ptr<seqfix::RecordingTest> orphan = recorder(1310, 10);
    EXPECT_THROW(MModuleUtils::RunTestOnModules(runState(), orphan), com::Error);
    // Still empty after the throw: the refusal comes before the first instance is handed out.
    EXPECT_TRUE(log.isEmpty());
}

// The instance's other leads after the walks: the per-module CF walk leaves what an earlier walk wrote.
TEST_F(ClassWalkFailures, PerModuleCfWalkLeavesNapAsTheBfWalkLeftIt)
{
    MGlobalVTI::SetVti(com::make<COrvVti>());
    window->context->modules = seqfix::modules(kBCfCf);
    Ptr<seqfix::RecordingTest> test = recorder(1910, 20);
    const Ptr<ITestElement> top = sequence(test);
    // With code 20 this standard makes the CF walk go module by module, the variant that does not
    // write otherLeads.
    apply(test, {.standard = ets353});
    const Ptr<CAutoRunSetup> run = runState();
    // A marker that is no lead name, so a value left untouched can be told from one that was
    // cleared.
    run->Instance.otherLeads = QStringLiteral("XX");
    MModuleUtils::RunTestOnModules(run, test);
    EXPECT_EQ(run->Instance.otherLeads, QString()) << "the BF walk clears it even without a BF post";
    // The first post of the last module walked: the CF modules lie at posts 3-4 and 5-6.
    EXPECT_EQ(run->Instance.leadNo, 5);
}

class InsulationOfClassB : public seqfix::SequencerTest { };

// The insulation of applied parts that are all of class B (1020 to PE, 1050 to non-earthed parts)
// is measured at 250 V and not applicable at 500 V, by the voltage the session measures with: options of another group read
// afterwards (a dialog, the result list) change nothing.
TEST_F(InsulationOfClassB, TheSessionsTestVoltageDecides)
{
    MGlobalVTI::SetVti(com::make<COrvVti>());
    window->context->modules = seqfix::modules({{"B", 2}});
    for (const auto& [voltage, measured] : {std::pair {etv_250, true}, std::pair {etv_500, false}})
        for (const auto& [testId, code] : {std::pair {1020, 4}, std::pair {1050, 7}}) {
            SCOPED_TRACE(testing::Message() << testId << (voltage == etv_250 ? " at 250 V" : " at 500 V"));
            // The four combinations share one fixture object, and lines from an earlier pass would
            // upset the count of 1 or 0 below.
            log.clear();
            Ptr<seqfix::RecordingTest> test = recorder(testId, code, 1);
            const Ptr<ITestElement> top = sequence(test);
            // Set on the parent group, so the test must already be in its sequence, and before
            // apply, which brings the value into the session. The assertion below confirms that it
            // arrived.
            seqfix::groupConfig(test->Parent())->Test()->TestVoltage = voltage;
            apply(test, {});
            ASSERT_EQ(MGlobalVTI::GetVti()->testOptions()->TestVoltage(), voltage);
            const Ptr<CConfigTestGroup> other = com::make<CConfigTestGroup>();
            // A decoy with the opposite voltage, tied to nothing in the run. If the walk went by
            // the options read last, the outcomes would swap: no instance at 250 V and one at 500
            // V.
            other->Test()->TestVoltage = voltage == etv_250 ? etv_500 : etv_250;

            MModuleUtils::RunTestOnModules(runState(), test);

            // One instance at 250 V although the module has two leads: it is measured as a whole.
            EXPECT_EQ(log.size(), measured ? 1 : 0) << log.join(QLatin1Char('|')).toStdString();
            const Ptr<CResultData> result = test->Result().query<CResultData>();
            // When measured, the test may hold no result at all, since the point is just that it
            // is not marked as not applicable. At 500 V a result must exist and carry that status.
            if (measured) EXPECT_TRUE(!result || result->Status() != RESULT_NOT_APPLICABLE);
            else EXPECT_TRUE(result && result->Status() == RESULT_NOT_APPLICABLE);
        }
}

} // namespace
