#pragma once

// The run state's operator prompts as the run's forms show them (halt on failure, connect leads,
// calibrate, protective-earth points, ECG verdict), each on top when the host asks for top-most windows.

#include "quorinORV480/core/IRunPrompts.h"

class RunPrompts : public IRunPrompts {
public:
    int32_t HaltOnFail(const Ptr<ITestElement>& test, const Ptr<CMeasurement>& measurement, const Ptr<CCfgButtonOptions>& buttons,
        bool& useOnAll) override;
    bool ConnectLeads(const Ptr<CModuleSetup>& modules, int16_t firstLead) override;
    bool Calibrate() override;
    int32_t MultiplePE(const Ptr<ITestElement>& test, const Ptr<CMeasurement>& measurement, bool& multiple) override;
    int32_t EcgResult() override;

    // The test-guide window that the elements open (MGlobalTestGuide's factory), the other seam of
    // the elements' layer that the run fills; the library's entry object calls it when it loads.
    static void registerTestGuideWindow();
};
