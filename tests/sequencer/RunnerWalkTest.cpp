// The class walks through the four runners against the analyzer simulator: a sequence of patient
// leakage, alternative and direct applied-part leakage over a device with a B, a BF and a CF
// module; the analyzer receives the instances in the runner's order with their applied parts.

#include "SimulatorFixture.h"

#include "quorinORV480/core/IRunner.h"
#include "quorinORV480/run/CAutoRunScheduler.h"
#include "quorinORV480/run/CRunIec.h"
#include "quorinORV480/run/CRunIecOptimized.h"
#include "quorinORV480/run/CRunModSep.h"
#include "quorinORV480/run/CRunModSepOptimized.h"

#include <gtest/gtest.h>
#include <typeinfo>

namespace {

struct RunnerCase {
    const char* runner;
    const std::type_info& type; // the runner the scheduler must walk with
    bool optimized, separately;
    QStringList instances; // what the tests were handed
    QStringList readings; // what the analyzer was asked for
};

void PrintTo(const RunnerCase& c, std::ostream* os) { *os << c.runner; }

// B post 1, BF posts 2-3, CF posts 4-5.
const std::vector<seqfix::Mod> kDevice = {{"B", 1}, {"BF", 2}, {"CF", 2}};

// One walk over all modules: per test, the B, BF and CF walks.
const QStringList kWholeRun = {
    "1310 RA//LL,LA,RL,V1 nap= lead=1 comb=1",
    "1310 LL,LA//RA,RL,V1 nap= lead=2 comb=0",
    "1310 RL//RA,LL,LA nap=V1 lead=4 comb=0",
    "1310 V1//RA,LL,LA nap=RL lead=5 comb=0",
    "910 LL,LA//RA,RL,V1 nap= lead=2 comb=0",
    "910 RL,V1//RA,LL,LA nap= lead=4 comb=0",
    "1910 LL,LA//RA,RL,V1 nap= lead=2 comb=0",
    "1910 RL,V1//RA,LL,LA nap= lead=4 comb=0",
};
const QStringList kWholeRunReadings = {
    "pat RA//GND",
    "pat LL,LA//GND",
    "pat RL//GND grp=V1",
    "pat V1//GND grp=RL",
    "spat LL,LA//GND",
    "spat RL,V1//GND",
    "dmap LL,LA//GND",
    "dmap RL,V1//GND",
};
// A pass per module: the selection holds one module; the used leads are counted from 1 over it,
// the unused leads over the whole device.
const QStringList kModulePasses = {
    "1310 RA// nap= lead=1 comb=0",
    "1310 LL,LA//RA,LL nap= lead=2 comb=0",
    "910 LL,LA//RA,LL nap= lead=2 comb=0",
    "1910 LL,LA//RA,LL nap= lead=2 comb=0",
    "1310 RL//RA,LL,LA nap=V1 lead=4 comb=0",
    "1310 V1//RA,LL,LA nap=RL lead=5 comb=0",
    "910 RL,V1//RA,LL nap= lead=4 comb=0",
    "1910 RL,V1//RA,LL nap= lead=4 comb=0",
};
const QStringList kModulePassReadings = {
    "pat RA//",
    "pat LL,LA//GND",
    "spat LL,LA//GND",
    "dmap LL,LA//GND",
    "pat RL//GND grp=V1",
    "pat V1//GND grp=RL",
    "spat RL,V1//GND",
    "dmap RL,V1//GND",
};

const std::vector<RunnerCase> kRunners = {
    {"CRunIec", typeid(CRunIec), false, false, kWholeRun, kWholeRunReadings},
    {"CRunIecOptimized", typeid(CRunIecOptimized), true, false, kWholeRun, kWholeRunReadings},
    {"CRunModSep", typeid(CRunModSep), false, true, kModulePasses, kModulePassReadings},
    {"CRunModSepOptimized", typeid(CRunModSepOptimized), true, true, kModulePasses, kModulePassReadings},
};

class RunnerWalks : public seqfix::SimulatorTest, public ::testing::WithParamInterface<RunnerCase> { };

TEST_P(RunnerWalks, TheAnalyzerMeasuresTheInstancesInTheRunnersOrder)
{
    const RunnerCase& c = GetParam();
    window->context->modules = seqfix::modules(kDevice);
    const Ptr<ITestElement> top = plugIn->CreateTest(100);
    made.push_back(top);
    QList<Ptr<seqfix::RecordingTest>> tests;
    for (const auto& [id, code] : {std::pair {1310, 10}, std::pair {910, 22}, std::pair {1910, 20}}) {
        tests << recorder(id, code);
        tests.last()->measure = true;
        const Ptr<ITestElement> family = addFamily(top, tests.last());
        seqfix::groupConfig(family)->Test()->AppliedParts = EAppliedParts(1);
    }
    seqfix::groupConfig(top)->Test()->Optimized = c.optimized;
    seqfix::groupConfig(top)->Modules()->TestSeparately = c.separately;
    testSetup->selectAll();
    openSession(ets353);

    Ptr<CAutoRunScheduler> scheduler = com::make<CAutoRunScheduler>();
    EXPECT_NO_THROW(scheduler->Run(top.query<IAutoTest>(), testSetup.query<com::IUnknown>(), window->context));

    ASSERT_TRUE(scheduler->runner());
    EXPECT_TRUE(typeid(*scheduler->runner().get()) == c.type) << "walked with " << typeid(*scheduler->runner().get()).name();

    EXPECT_EQ(log, c.instances);
    EXPECT_EQ(readings(), c.readings);
    // The power-on wait is the only prompt; no message says the run failed.
    EXPECT_TRUE(prompts.filter(QStringLiteral("MsgBox")).isEmpty()) << prompts.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Runners, RunnerWalks, ::testing::ValuesIn(kRunners), [](const auto& info) { return std::string(info.param.runner); });

} // namespace
