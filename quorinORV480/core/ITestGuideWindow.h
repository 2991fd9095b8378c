#pragma once

// The run window in which an element of the plug-in is performed, as the elements, the run state,
// the runners, the run prompts and the result list reach it. The window itself lives in run/
// (FTestGuide) and registers itself with MGlobalTestGuide; tests put a scripted window in its place.

#include "hostapi/HostTypes.h"

#include <memory>

class RunContext;

class ITestGuideWindow {
public:
    virtual ~ITestGuideWindow() = default;

    // One-time set-up for the element that opened the window and the host's run object.
    virtual void Initialize(const Ptr<ITestElement>& element, const Ptr<ITestSetup>& testSetup) = 0;
    // Shows the window modally for the element; the run command (RUN_*, hostapi/ITestSetup.h)
    // when it is hidden again.
    virtual int32_t Perform(const Ptr<ITestElement>& element) = 0;
    // Shows the finished result of one element.
    virtual void AddResult(const Ptr<ITestElement>& element) = 0;
    // Shows the whole result of an element (its tree, or the ECG grid).
    virtual void ShowResults(const Ptr<ITestElement>& element) = 0;
    // Selects and scrolls to the element's row of the result list.
    virtual void HighlightTestElement(const Ptr<ITestElement>& element) = 0;
    // The state the runs in this window share with it (module setups, stop, lead reset,
    // calibration); never null.
    virtual std::shared_ptr<RunContext> Context() = 0;
    // The plain runner hides the window while an element of another plug-in performs.
    virtual bool Visible() = 0;
    virtual void setVisible(bool value) = 0;
    // The window as owner of the run dialogs and of the instrument's prompts (may be null).
    virtual QWidget* Window() = 0;
    // Unloads the window; called once, just before the last reference goes.
    virtual void Unload() = 0;
};
