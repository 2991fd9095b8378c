// The module-separate runners against the analyzer simulator: in a module pass every child of a
// group starts from the pass's module, whatever an earlier sibling's module filter did to the
// selection.

#include "SimulatorFixture.h"

#include "quorinORV480/config/CModuleFilter.h"
#include "quorinORV480/core/IRunner.h"
#include "quorinORV480/run/CAutoRunScheduler.h"
#include "quorinORV480/run/CRunModSepOptimized.h"

#include <gtest/gtest.h>
#include <typeinfo>

namespace {

class ModuleSeparateSelection : public seqfix::SimulatorTest, public ::testing::WithParamInterface<bool> { };

// Device M1 (BF, posts 1-2) and M2 (CF, posts 3-4). The first family admits M1 alone by its
// module filter; in the pass of M2 it is not applicable, and checking that takes M2 out of the
// working selection. The second family has no filter: it is measured in both module passes.
TEST_P(ModuleSeparateSelection, AFilteredSiblingLeavesTheModuleOfThePassToTheNextChild)
{
    window->context->modules = seqfix::modules({{"BF", 2}, {"CF", 2}});
    const Ptr<ITestElement> top = plugIn->CreateTest(100);
    made.push_back(top);
    const Ptr<seqfix::RecordingTest> filtered = recorder(1310, 10);
    const Ptr<seqfix::RecordingTest> unfiltered = recorder(910, 22);
    for (const Ptr<seqfix::RecordingTest>& t : {filtered, unfiltered}) {
        t->measure = true;
        seqfix::groupConfig(addFamily(top, t))->Test()->AppliedParts = EAppliedParts(1);
    }
    seqfix::groupConfig(filtered->Parent())->Modules()->Filter->Add(QStringLiteral("Name"), QStringLiteral("M1"));
    seqfix::groupConfig(top)->Test()->Optimized = GetParam();
    seqfix::groupConfig(top)->Modules()->TestSeparately = true;
    testSetup->selectAll();
    openSession(ets353);

    const Ptr<IAutoTest> run = top.query<IAutoTest>();
    const Ptr<CAutoRunScheduler> scheduler = com::make<CAutoRunScheduler>();
    EXPECT_NO_THROW(scheduler->Run(run, testSetup.query<com::IUnknown>(), window->context));
    ASSERT_TRUE(scheduler->runner());
    const std::type_info& walked = typeid(*scheduler->runner().get());
    EXPECT_TRUE(walked == (GetParam() ? typeid(CRunModSepOptimized) : typeid(CRunModSep))) << "walked with " << walked.name();

    EXPECT_EQ(
        log, (QStringList {"1310 RA,LL// nap= lead=1 comb=0", "910 RA,LL// nap= lead=1 comb=0", "910 LA,RL//RA,LL nap= lead=3 comb=0"}));
    EXPECT_EQ(readings(), (QStringList {"pat RA,LL//", "spat RA,LL//", "spat LA,RL//GND"}));
}

INSTANTIATE_TEST_SUITE_P(
    Runners, ModuleSeparateSelection, ::testing::Bool(), [](const auto& info) { return std::string(info.param ? "Optimized" : "Plain"); });

} // namespace
