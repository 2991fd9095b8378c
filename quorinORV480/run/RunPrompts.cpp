/*
 * Shows the operator prompts of a run as forms and hands their answers back. Each prompt builds
 * its form on the stack, makes it top-most if that mode is on, displays it and reads the result
 * from it before it goes out of scope. Answers are returned as plain numbers without a mapping, so
 * the static_asserts tie the forms' enums to the values the run compares against; renumbering one
 * side alone stops the build.
 */
#include "RunPrompts.h"

#include "CAutoRunScheduler.h"
#include "FCalibrate.h"
#include "FConnectLeads.h"
#include "FECGResult.h"
#include "FHaltOnFail.h"
#include "FMultiTest.h"
#include "FTestGuide.h"
#include "hostapi/ICustomControl.h"
#include "hostapi/ITgContentPane.h"
#include "hostapi/ITgToolbar.h"
#include "quorinORV480/base/MMiscTools.h"
#include "quorinORV480/core/CAutoRunSetup.h"

#include <QCheckBox>

// The prompt's answers are the run's.
static_assert(int32_t(FHaltOnFail::AnswerSave) == CAutoRunSetup::HaltSave
    && int32_t(FHaltOnFail::AnswerDiscard) == CAutoRunSetup::HaltDiscard && int32_t(FHaltOnFail::AnswerRepeat) == CAutoRunSetup::HaltRepeat
    && int32_t(FHaltOnFail::AnswerStopTest) == CAutoRunSetup::HaltStop);
// Three values are tied here, not four: nothing is matched to HaltDiscard, and continuing carries
// the same number as HaltSave.
static_assert(int32_t(FMultiTest::AnswerContinue) == CAutoRunSetup::HaltSave
    && int32_t(FMultiTest::AnswerRepeat) == CAutoRunSetup::HaltRepeat && int32_t(FMultiTest::AnswerStopTest) == CAutoRunSetup::HaltStop);
static_assert(int32_t(FECGResult::AnswerNotJudged) == IRunPrompts::EcgNotJudged
    && int32_t(FECGResult::AnswerRepeat) == IRunPrompts::EcgRepeat && int32_t(FECGResult::AnswerPass) == IRunPrompts::EcgPass
    && int32_t(FECGResult::AnswerFail) == IRunPrompts::EcgFail);

int32_t RunPrompts::HaltOnFail(
    const Ptr<ITestElement>& test, const Ptr<CMeasurement>& measurement, const Ptr<CCfgButtonOptions>& buttons, bool& useOnAll)
{
    FHaltOnFail form;
    form.Initialize(test, measurement, buttons);
    if (MMiscTools::IsTopMostMode()) MMiscTools::SetTopMost(&form);
    const int32_t answer = form.Display();
    // Read after Display, when the operator has made the choice; it is written whatever the answer
    // was, so the caller's earlier value is lost.
    useOnAll = form.UseOnAll();
    return answer;
}

bool RunPrompts::ConnectLeads(const Ptr<CModuleSetup>& modules, int16_t firstLead)
{
    FConnectLeads form;
    form.Initialize(modules, firstLead);
    if (MMiscTools::IsTopMostMode()) MMiscTools::SetTopMost(&form);
    form.Display();
    return form.Cancel();
}

bool RunPrompts::Calibrate()
{
    FCalibrate form;
    form.Initialize();
    if (MMiscTools::IsTopMostMode()) MMiscTools::SetTopMost(&form);
    form.Display();
    return !form.Cancel();
}

int32_t RunPrompts::MultiplePE(const Ptr<ITestElement>& test, const Ptr<CMeasurement>& measurement, bool& multiple)
{
    FMultiTest form;
    // multiple works in both directions: the caller's value presets the check box, and the state
    // of the box after the form closes is written back, whichever answer was given.
    form.chkMultiple->setChecked(multiple);
    form.Initialize(test, measurement);
    if (MMiscTools::IsTopMostMode()) MMiscTools::SetTopMost(&form);
    const int32_t answer = form.Display();
    multiple = form.chkMultiple->isChecked();
    return answer;
}

int32_t RunPrompts::EcgResult()
{
    FECGResult form;
    if (MMiscTools::IsTopMostMode()) MMiscTools::SetTopMost(&form);
    return form.Display();
}

// Static, so the factory can be registered without a RunPrompts object.
void RunPrompts::registerTestGuideWindow() { FTestGuide::registerFactory(); }
