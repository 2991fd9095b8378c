#pragma once

#include "hostapi/HostTypes.h"

class IAutoTest;
class CAutoRunSetup;

// A run strategy: walks the element tree below the test in its own order. A stop or a failure
// reaches the caller as an error. Internal to the plug-in library.
class QUORIN_INTERFACE_VISIBILITY IRunner : public com::IUnknown {
public:
    COM_INTERFACE_ID("{0E0C3B56-7F0B-4C7C-9C43-5B7E8E7C9A11}")
    virtual void Run(const Ptr<IAutoTest>& test, const Ptr<CAutoRunSetup>& setup) = 0;

protected:
    ~IRunner() = default;
};
