#pragma once

#include "HostTypes.h"

// The run object, the argument of ITestElement.Perform.
class QUORIN_INTERFACE_VISIBILITY ITestSetup : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF896A0-AB19-11D3-9A8E-0050DA3393D8}")
    virtual int32_t RunState() = 0;
    virtual void setRunState(int32_t state) = 0;
    virtual bool IsSelected(const Ptr<ITestElement>& element) = 0;
    virtual Ptr<IStandards> Standards() = 0;
    virtual HostObject DUTData(const QString& plugInId) = 0;
    virtual Ptr<IMtiDataList> MtiList() = 0;
    virtual void UpdateElement(const Ptr<ITestElement>& element) = 0;
};

inline constexpr com::Guid CLSID_CTestSetup = com::guid("{696567C1-BE61-44A2-91F6-7B4403D1E0EF}");
