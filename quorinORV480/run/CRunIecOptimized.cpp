/*
 * Orders single tests by power phase while keeping tree order within a phase. Run repeats the same
 * depth-first walk, and RunElement compares each test with the member lPhase, which the recursion
 * reads instead of passing it down. Tests with phases 2, 0, 2 therefore run second, first, third.
 */
#include "CRunIecOptimized.h"

#include "MSequencer.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestElement.h"
#include "hostapi/ITestSetup.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/core/CAutoRunSetup.h"
#include "quorinORV480/core/MGlobalVTI.h"
#include "quorinORV480/results/CMeasurement.h"

void CRunIecOptimized::Run(const Ptr<IAutoTest>& test, const Ptr<CAutoRunSetup>& setup)
{
    RunSetup = setup;
    RunSetup->SelectAllModules();
    MModuleUtils::ClearOncePerRunFlags(RunSetup);
    // A test whose phase lies outside 0 to 5 matches no walk and is not run.
    for (lPhase = 0; lPhase <= 5; ++lPhase) RunElement(test);
}

void CRunIecOptimized::RunElement(const Ptr<IAutoTest>& element)
{
    if (RunSetup->IsApplicable(element, RunSetup->SelectedModules())) {
        if (element->IsGroup()) {
            for (const Ptr<ITestElement>& child : children(element)) {
                if (const Ptr<IAutoTest> own = child.query<IAutoTest>()) {
                    // A nested group has put its own options in force by the time its next sibling
                    // is reached, so the parent's are set again.
                    MGlobalVTI::ApplyTestOptions(element);
                    RunSetup->SelectAllModules();
                    RunElement(own);
                }
                CheckStop();
            }
        } else if (phaseOf(element) == lPhase) {
            MModuleUtils::RunTestOnModules(RunSetup, element);
        }
    }
    CheckStop();
}
