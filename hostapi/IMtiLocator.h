#pragma once

#include "HostTypes.h"

// The host's instrument locator (CMlcService.Locator): which port an instrument is configured on.
class QUORIN_INTERFACE_VISIBILITY IMtiLocator : public com::IUnknown {
public:
    COM_INTERFACE_ID("{DE445F21-5387-11D4-BF79-0050DA3393D8}")
    // Fills port with the configured COM port of the instrument type (0 when none); true when found.
    virtual bool FindPort(const QString& mtiType, const QString& serialNo, int32_t& port) = 0;
    virtual void SetPort(const QString& mtiType, const QString& serialNo, int32_t port) = 0;
};

inline constexpr com::Guid CLSID_CMlcService = com::guid("{DE445F22-5387-11D4-BF79-0050DA3393D8}");
