#include "RunPrompts.h"

#include "FCalibrate.h"
#include "FConnectLeads.h"
#include "FHaltOnFail.h"
#include "quorinORV480/base/MMiscTools.h"

// The prompt's answers are the run's.
static_assert(int32_t(FHaltOnFail::AnswerSave) == CAutoRunSetup::HaltSave
    && int32_t(FHaltOnFail::AnswerDiscard) == CAutoRunSetup::HaltDiscard && int32_t(FHaltOnFail::AnswerRepeat) == CAutoRunSetup::HaltRepeat
    && int32_t(FHaltOnFail::AnswerStopTest) == CAutoRunSetup::HaltStop);

int32_t RunPrompts::HaltOnFail(
    const Ptr<ITestElement>& test, const Ptr<CMeasurement>& measurement, const Ptr<CCfgButtonOptions>& buttons, bool& useOnAll)
{
    FHaltOnFail form;
    form.Initialize(test, measurement, buttons);
    if (MMiscTools::IsTopMostMode()) MMiscTools::SetTopMost(&form);
    const int32_t answer = form.Display();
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
