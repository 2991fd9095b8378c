#pragma once

#include "HostTypes.h"

// The run object, the argument of ITestElement.Perform.
class QUORIN_INTERFACE_VISIBILITY ITestSetup : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF896A0-AB19-11D3-9A8E-0050DA3393D8}")
    // The run command (RUN_*) the test-guide window last returned, or one set by the host or an
    // element for those that follow.
    virtual int32_t RunState() = 0;
    virtual void setRunState(int32_t state) = 0;
    virtual bool IsSelected(const Ptr<ITestElement>& element) = 0;
    virtual Ptr<IStandards> Standards() = 0;
    virtual HostObject DUTData(const QString& plugInId) = 0;
    virtual Ptr<IMtiDataList> MtiList() = 0;
    virtual void UpdateElement(const Ptr<ITestElement>& element) = 0;
};

// Run commands: what the test-guide window's Perform returns and the element keeps as the run
// object's RunState.
inline constexpr int32_t RUN_NEXT = 0;
inline constexpr int32_t RUN_PREVIOUS = 1;
// The operator aborted the run.
inline constexpr int32_t RUN_ABORTED = 2;
// The element was skipped: its result is dropped.
inline constexpr int32_t RUN_SKIPPED = 3;
inline constexpr int32_t RUN_NOT_APPLICABLE = 4;
inline constexpr int32_t RUN_STOPPED = 5;
// Show the window again for the same element.
inline constexpr int32_t RUN_SHOW_AGAIN = 1000;
// Step into the group's children one by one.
inline constexpr int32_t RUN_STEP_INTO = 1001;

inline constexpr com::Guid CLSID_CTestSetup = com::guid("{696567C1-BE61-44A2-91F6-7B4403D1E0EF}");
