#pragma once

// The operator prompts that the run state and the tests show between measurements: halt on a
// failure, connect the leads, zero the test lead, the next protective-earth point, the ECG
// waveform's verdict. Their forms live in run/ (RunPrompts), which the library registers
// here when it loads, so that the elements' layer does not know the forms.

#include "hostapi/HostTypes.h"

class CCfgButtonOptions;
class CMeasurement;
class CModuleSetup;

class IRunPrompts {
public:
    virtual ~IRunPrompts() = default;

    // The halt-on-failure prompt for the test's measurement, with the group's buttons: the answer,
    // and in useOnAll whether the operator chose it for every later failure of the run.
    virtual int32_t HaltOnFail(
        const Ptr<ITestElement>& test, const Ptr<CMeasurement>& measurement, const Ptr<CCfgButtonOptions>& buttons, bool& useOnAll)
        = 0;
    // Asks to connect the leads of the modules from firstLead on; whether the operator cancelled.
    virtual bool ConnectLeads(const Ptr<CModuleSetup>& modules, int16_t firstLead) = 0;
    // The zeroing of the test lead; whether it was done (the prompt was not cancelled).
    virtual bool Calibrate() = 0;
    // Multiple protective-earth points after the test's reading: CAutoRunSetup::HaltSave to
    // continue, HaltRepeat for the next point, HaltStop. multiple is the multiple-points mode the
    // prompt shows, and the one the operator left it in.
    virtual int32_t MultiplePE(const Ptr<ITestElement>& test, const Ptr<CMeasurement>& measurement, bool& multiple) = 0;
    // The operator's verdict on the ECG waveform (EcgAnswer).
    enum EcgAnswer : int32_t { EcgNotJudged = 0, EcgRepeat = 2, EcgPass = 4, EcgFail = 5 };
    virtual int32_t EcgResult() = 0;

    // The registered prompts; raises "Object variable not set" (91) when there are none.
    static IRunPrompts& get();
    static void setCurrent(IRunPrompts* prompts);
};
