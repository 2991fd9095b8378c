#pragma once

#include "hostapi/IRunVerdict.h"
#include "platform/PlatformExport.h"

// The run-verdict service the plug-ins reach ("Quorin.RunVerdict", host::runVerdict()): RunVerdict
// for their windows.
class PLATFORM_EXPORT CRunVerdict : public com::Object<IRunVerdict> {
public:
    int32_t StatusCode(const QList<Ptr<ITestElement>>& elements, const Ptr<IStandards>& chosen, int32_t runState) override;
};
