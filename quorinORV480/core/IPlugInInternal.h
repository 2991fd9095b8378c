#pragma once

#include "hostapi/HostTypes.h"
#include "platform/PlatformExport.h"

// What the rest of the plug-in library asks of the plug-in object: its settings and the
// template standards of its catalogue. The plug-in object implements this interface and stores
// itself with plugin::setInstance() when the host initialises it; until then plugin::instance()
// answers Nothing, as the module-level reference does while the catalogue loads.
class QUORIN_INTERFACE_VISIBILITY IPlugInInternal : public com::IUnknown {
public:
    COM_INTERFACE_ID("{7A090820-BB96-459E-8F48-4B89B7C8A554}")
    // The settings' nomenclature: 0 IEC terms (B, BF, CF), 1 AAMI terms (non-isolated, isolated).
    virtual int32_t Nomenclature() = 0;
    // The settings' polarity switching delay, seconds.
    virtual int32_t PolarityDelay() = 0;
    // A copy of the standard with that source and name in the limit data of the catalogue's
    // template element with that test ID (without its "::BF" limit under AAMI terms), or Nothing.
    virtual Ptr<IStandard> GetTemplateStandard(int32_t testId, const QString& source, const QString& name) = 0;
};

namespace plugin {
// The plug-in object, or Nothing before the host initialised it. Creates nothing, never fails.
PLATFORM_EXPORT Ptr<IPlugInInternal> instance();
PLATFORM_EXPORT void setInstance(const Ptr<IPlugInInternal>& plugIn);

} // namespace plugin
