/*
 * Runs a tree in its own order, with the shared run state carrying the module selection from test
 * to test. RunElement recurses through groups, hands single tests to the sequencer, and leaves a
 * group with special options to a nested scheduler on the same run state. A stop request is
 * noticed after each child and leaves the recursion as an abort error.
 */
#include "CRunIec.h"

#include "CAutoRunScheduler.h"
#include "MSequencer.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestElement.h"
#include "hostapi/ITestSetup.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480/base/PlugInErrors.h"
#include "quorinORV480/config/CCfgModuleOptions.h"
#include "quorinORV480/config/CCfgTestOptions.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/core/CAutoRunSetup.h"
#include "quorinORV480/core/IRunner.h"
#include "quorinORV480/core/MError.h"
#include "quorinORV480/core/MGlobalTestGuide.h"
#include "quorinORV480/core/MGlobalVTI.h"
#include "quorinORV480/results/CMeasurement.h"

void CRunIec::Run(const Ptr<IAutoTest>& test, const Ptr<CAutoRunSetup>& setup)
{
    RunSetup = setup;
    RunSetup->SelectAllModules();
    MModuleUtils::ClearOncePerRunFlags(RunSetup);
    RunElement(test);
}

void CRunIec::RunElement(const Ptr<IAutoTest>& element)
{
    if (!RunSetup->IsApplicable(element, RunSetup->SelectedModules())) return;
    if (!element->IsGroup()) {
        MModuleUtils::RunTestOnModules(RunSetup, element);
        return;
    }
    const Ptr<CConfigTestGroup> cfg = groupConfig(element);
    if (cfg && (cfg->Test()->Optimized || cfg->Modules()->TestSeparately)) {
        Ptr<CAutoRunScheduler> nested = com::make<CAutoRunScheduler>();
        // Passing the run state instead of a host run object keeps the nested run on the same
        // selection and stop state.
        nested->Run(element, RunSetup);
        return;
    }
    for (const Ptr<ITestElement>& child : children(element)) {
        if (const Ptr<IAutoTest> own = child.query<IAutoTest>()) {
            // Repeated before each child, because a nested group applies its own options and
            // narrows the selection during its walk; the next sibling must not inherit either.
            MGlobalVTI::ApplyTestOptions(element);
            RunSetup->SelectAllModules();
            RunElement(own);
        } else {
            PerformElement(child);
        }
        CheckStop();
    }
}

void CRunIec::PerformElement(const Ptr<ITestElement>& child)
{
    const MGlobalTestGuide::TestGuidePtr guide = MGlobalTestGuide::GetTestGuide();
    if (guide) guide->setVisible(false);
    child->Perform(RunSetup->TestSetup());
    // The foreign element reports through the host's run state, so its abort is turned into the
    // error that ends this walk.
    const int32_t state = RunSetup->TestSetup()->RunState();
    if (state == RUN_PREVIOUS || state == RUN_ABORTED) MError::RaiseError(plugerr::Abort, QStringLiteral("CRunIec"));
    if (guide) guide->setVisible(true);
}
