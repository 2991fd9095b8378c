#pragma once

#include "HostTypes.h"

#include <QIcon>

// The plug-in object a host creates by its class.
class QUORIN_INTERFACE_VISIBILITY IPlugIn : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF89670-AB19-11D3-9A8E-0050DA3393D8}")
    virtual QString ID() = 0;
    // The icon of a test element (test ID 0: the plug-in itself) in one size: 0 16x16, 1 32x16,
    // 2 32x32; a null icon when the plug-in has none.
    virtual QIcon Icon(int32_t testId, int32_t size) = 0;
    virtual QString Name() = 0;
    virtual int32_t Flags() = 0;
    virtual Ptr<ISetup> Setup() = 0;
    virtual HostObject ControlPanel() = 0;
    virtual Ptr<ITestContainer> Tests() = 0;
    virtual QString Version() = 0;
    virtual HostObject PlugInMenu() = 0;
    virtual void Initialize() = 0;
    virtual Ptr<ITestElement> CreateTest(int32_t testId) = 0;
    virtual HostObject CreateDUTData() = 0;
};

// The component category of a plug-in's object, the class a host creates to load the plug-in.
inline constexpr com::Guid CATID_QuorinPlugIn = com::guid("{EB2A0FAE-3F26-4444-8888-19B215292EFE}");
