/*
 * Holds the identity of one instrument, filled in by two calls.
 */
#pragma once

#include "HostTypes.h"

// An instrument record: which analyzer measured.
class QUORIN_INTERFACE_VISIBILITY IMtiData : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF896A6-AB19-11D3-9A8E-0050DA3393D8}")
    virtual void Init(const QString& plugInId, int32_t id) = 0;
    // Type, serial number and firmware version enter only here and not through Init, so a complete
    // record needs both calls.
    virtual void SetIdentity(const QString& mtiType, const QString& serialNo, const QString& fwVersion) = 0;
    virtual int32_t ID() = 0;
    virtual QString PlugInID() = 0;
    virtual QString MtiType() = 0;
    virtual QString SerialNo() = 0;
    virtual QString FWVersion() = 0;
};

inline constexpr com::Guid CLSID_CMtiData = com::guid("{9EF896A8-AB19-11D3-9A8E-0050DA3393D8}");
