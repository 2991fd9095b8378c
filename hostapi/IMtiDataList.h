/*
 * Collects the instrument records of a run; they can be added, counted and walked through, but not
 * removed through this interface.
 */
#pragma once

#include "HostTypes.h"

// The run's instrument list.
class QUORIN_INTERFACE_VISIBILITY IMtiDataList : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF896A7-AB19-11D3-9A8E-0050DA3393D8}")
    virtual int32_t Count() = 0;
    virtual QList<Ptr<IMtiData>> NewEnum() = 0;
    virtual void Add(const Ptr<IMtiData>& mti) = 0;
};

inline constexpr com::Guid CLSID_CMtiDataList = com::guid("{B1BA6A9A-9612-4DC0-8435-1340DA16E8FF}");
