#pragma once

#include "HostTypes.h"

// The record of an instrument detection.
struct MtiQueryRecord {
    QString mtiType;
    QString serialNo;
    QString fwVersion;
    // 0 none found, 1 answered but not identified, 2 identified.
    int32_t found = 0;
};

// The host's instrument-detection interface.
class QUORIN_INTERFACE_VISIBILITY IQuorinMLCQuery : public com::IUnknown {
public:
    COM_INTERFACE_ID("{DE445F20-5387-11D4-BF79-0050DA3393D8}")
    virtual QString MtiType() = 0;
    virtual QString SerialNo() = 0;
    virtual QString FWVersion() = 0;
    virtual MtiQueryRecord QueryMTI(int32_t port) = 0;
};

// The component category of the classes that implement IQuorinMLCQuery.
inline constexpr com::Guid CATID_MtiDetection = com::guid("{AFFC687C-CD17-4BE6-AA70-21B4BEAF2B53}");
