#include "CAutoRunScheduler.h"

#include "CRunIec.h"
#include "CRunIecOptimized.h"
#include "CRunModSep.h"
#include "CRunModSepOptimized.h"
#include "hostapi/Host.h"
#include "hostapi/IConfigData.h"
#include "hostapi/ILimitData.h"
#include "hostapi/IResultData.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"
#include "hostapi/ITestSetup.h"
#include "platform/Operator.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480/base/PlugInErrors.h"
#include "quorinORV480/config/CCfgModuleOptions.h"
#include "quorinORV480/config/CCfgTestOptions.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/core/CAutoRunSetup.h"
#include "quorinORV480/core/CErrorBuffer.h"
#include "quorinORV480/core/MError.h"
#include "quorinORV480/core/MGlobalTestGuide.h"
#include "quorinORV480/core/MGlobalVTI.h"
#include "quorinORV480/core/MModuleUtils.h"
#include "quorinORV480/results/CMeasurement.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480/results/CResultTestGroup.h"
#include "quorinORV480/results/MResultFigures.h"
#include "quorinORV480/results/MResultOutcome.h"
#include "quorinORV480/results/MResultVerdict.h"
#include "quorinORV480/results/ResultErrors.h"
#include "quorinORV480vti/_COrvVti.h"

namespace {
const QString kAutoRunSchedulerSource = QStringLiteral("CAutoRunScheduler");

const QString kAutoRunSchedulerAppTitle = QStringLiteral("Quorin ORV480 plug-in");

std::pair<bool, bool> groupOptions(const Ptr<IAutoTest>& test)
{
    if (!test->IsGroup()) return {false, false};
    const Ptr<IConfigData> config = test.as<ITestElement>()->Configuration();
    const Ptr<CConfigTestGroup> cfg = config ? config.query<CConfigTestGroup>() : Ptr<CConfigTestGroup>();
    if (!cfg) return {false, false};
    return {cfg->Modules()->TestSeparately, cfg->Test()->Optimized};
}
} // namespace

Ptr<IRunner> CAutoRunScheduler::runner() const { return mRunner; }

void CAutoRunScheduler::Run(const Ptr<IAutoTest>& test, const com::Unknown& setup, const std::shared_ptr<RunContext>& context)
{
    CErrorBuffer buffer;
    bool failed = false;
    try {
        InitSetup(setup, context);
        SelectRunner(test);
        if (!mSetup) com::raise(com::vberr::ObjectNotSet, kAutoRunSchedulerSource, QStringLiteral("The run has no run state"));
        mRunner->Run(test, mSetup);
    } catch (...) {
        buffer.Initialize();
        failed = true;
    }
    com::skip("CAutoRunScheduler::Run/MarkTestsWithoutAppliedParts", [&] {
        if (test && mSetup) MarkTestsWithoutAppliedParts(test);
    });
    // The results measured so far are evaluated and shown, however the run ended.
    com::skip("CAutoRunScheduler::Run/FinishGroupResults", [&] {
        if (test && test->IsGroup()) FinishGroupResults(test);
    });
    com::skip("CAutoRunScheduler::Run/KeepFigures", [&] { KeepFigures(test.query<ITestElement>()); });
    if (failed) HandleRunError(buffer, test);
}

void CAutoRunScheduler::InitSetup(const com::Unknown& setup, const std::shared_ptr<RunContext>& context)
{
    if (const Ptr<CAutoRunSetup> shared = setup.query<CAutoRunSetup>()) {
        mSetup = shared;
    } else if (const Ptr<ITestSetup> runObject = setup.query<ITestSetup>()) {
        mSetup = com::make<CAutoRunSetup>();
        mSetup->Initialize(runObject, context);
    }
}

void CAutoRunScheduler::SelectRunner(const Ptr<IAutoTest>& test)
{
    const auto [separately, optimized] = groupOptions(test);
    if (separately) mRunner = optimized ? Ptr<IRunner>(com::make<CRunModSepOptimized>()) : Ptr<IRunner>(com::make<CRunModSep>());
    else mRunner = optimized ? Ptr<IRunner>(com::make<CRunIecOptimized>()) : Ptr<IRunner>(com::make<CRunIec>());
}

void CAutoRunScheduler::HandleRunError(const CErrorBuffer& buffer, const Ptr<IAutoTest>& test)
{
    if (buffer.Number == plugerr::Abort) buffer.Raise();
    // The instrument library has shown its message: the run ends normally.
    if (buffer.Number == plugerr::VtiError) return;
    platform::Operator::msgBox(buffer.Description, platform::mb::Exclamation, kAutoRunSchedulerAppTitle);
    // The run ends here without the operator asking: its record says why.
    com::skip("CAutoRunScheduler::HandleRunError", [&] { NoteRunEnded(test, buffer.Description); });
    MError::RaiseError(plugerr::Abort, kAutoRunSchedulerSource);
}

void CAutoRunScheduler::MarkTestsWithoutAppliedParts(const Ptr<IAutoTest>& test)
{
    const Ptr<ITestElement> element = test.query<ITestElement>();
    if (!element) return;
    if (test->IsGroup()) {
        if (const Ptr<ITestContainer> container = test.query<ITestContainer>())
            for (const Ptr<ITestElement>& child : container->NewEnum())
                if (const Ptr<IAutoTest> own = child.query<IAutoTest>())
                    com::skip("CAutoRunScheduler::MarkTestsWithoutAppliedParts", [&] { MarkTestsWithoutAppliedParts(own); });
        return;
    }
    if (!test->RequireModules() || MResultVerdict::Performed(element->Result())) return;
    const Ptr<ITestSetup> runObject = mSetup->TestSetup();
    if (!runObject || !runObject->IsSelected(element)) return;
    if (MModuleUtils::ModulesFitTest(element, mSetup->Modules())) return;
    // A test of applied parts on a device that has none it can measure: not applicable, and why.
    test->ResetResult(1);
    if (const Ptr<CResultData> data = element->Result().query<CResultData>())
        data->setOutcome(
            resoutcome::NotApplicable, host::tr(QStringLiteral("20895::The device has no applied part that this test measures.")));
    if (const MGlobalTestGuide::TestGuidePtr guide = MGlobalTestGuide::GetTestGuide()) guide->AddResult(element);
    runObject->UpdateElement(element);
}

void CAutoRunScheduler::NoteRunEnded(const Ptr<IAutoTest>& test, const QString& cause)
{
    const Ptr<ITestElement> element = test.query<ITestElement>();
    if (!element) return;
    if (!element->Result()) test->ResetResult(0);
    const Ptr<IResultData> result = element->Result();
    if (const Ptr<CResultData> data = result.query<CResultData>()) {
        data->NoteOutcome(resoutcome::Incomplete, cause);
    } else if (const Ptr<CResultTestGroup> group = result.query<CResultTestGroup>()) {
        if (!MResultOutcome::Outweighs(group->Outcome(), resoutcome::Incomplete)) group->setOutcome(resoutcome::Incomplete, cause);
    }
    if (const MGlobalTestGuide::TestGuidePtr guide = MGlobalTestGuide::GetTestGuide()) guide->AddResult(element);
    if (const Ptr<ITestSetup> runObject = mSetup ? mSetup->TestSetup() : Ptr<ITestSetup>()) runObject->UpdateElement(element);
}

void CAutoRunScheduler::StopTest(int32_t state)
{
    if (mSetup) mSetup->State = state;
    try {
        if (const Ptr<_COrvVti> vti = MGlobalVTI::GetVti()) vti->Abort();
    } catch (const com::Error&) {
        // A session that cannot take the abort ends at its next check of the stop state.
    }
}

// Every test result of the run keeps the figures its readings were judged by (the groups' keep
// theirs when they are evaluated): a later edit of the limits does not change what the record
// says.
void CAutoRunScheduler::KeepFigures(const Ptr<ITestElement>& element)
{
    if (!element) return;
    if (const Ptr<ITestContainer> container = element.query<ITestContainer>()) {
        for (const Ptr<ITestElement>& child : container->NewEnum())
            com::skip("CAutoRunScheduler::KeepFigures", [&] { KeepFigures(child); });
        return;
    }
    const Ptr<IResultData> result = element->Result();
    const Ptr<CResultData> data = result ? result.query<CResultData>() : Ptr<CResultData>();
    if (!data || !data->Performed()) return;
    const Ptr<ITestSetup> runObject = mSetup ? mSetup->TestSetup() : Ptr<ITestSetup>();
    data->setJudgedBy(MResultFigures::Of(element->Limits(), runObject ? runObject->Standards() : Ptr<IStandards>()));
}

// Errors are skipped step by step: a group that fails to evaluate is still refreshed.
void CAutoRunScheduler::FinishGroupResults(const Ptr<IAutoTest>& group)
{
    const Ptr<ITestElement> element = group.query<ITestElement>();
    if (!element) return;
    const Ptr<ITestSetup> runObject = mSetup ? mSetup->TestSetup() : Ptr<ITestSetup>();
    if (const Ptr<ITestContainer> container = group.query<ITestContainer>())
        for (const Ptr<ITestElement>& child : container->NewEnum())
            if (core::isTestGroup(child)) FinishGroupResults(child.query<IAutoTest>());
    try {
        const Ptr<IResultData> result = element->Result();
        if (const Ptr<CResultTestGroup> groupResult = result ? result.query<CResultTestGroup>() : Ptr<CResultTestGroup>()) {
            groupResult->Evaluate(element, runObject ? runObject->Standards() : Ptr<IStandards>());
            if (groupResult->Status() != RESULT_NOT_PERFORMED || MResultVerdict::PerformedAtOrBelow(element)) {
                if (const MGlobalTestGuide::TestGuidePtr guide = MGlobalTestGuide::GetTestGuide()) guide->AddResult(element);
            } else {
                // A group that a failed, stopped or unjudged run left without a verdict keeps
                // every reading taken below it (readings, not judged or not taken, and how each
                // run ended); only a group with nothing measured is dropped.
                group->ResetResult(2);
            }
        }
    } catch (const com::Error&) {
        // The run's own outcome stands.
    }
    com::skip("CAutoRunScheduler::FinishGroupResults/UpdateElement", [&] {
        if (runObject) runObject->UpdateElement(element);
    });
}
