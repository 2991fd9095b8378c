#pragma once

#include "HostTypes.h"

// The call-back object of docked dialogs and custom controls.
class QUORIN_INTERFACE_VISIBILITY ICallBack : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF896B0-AB19-11D3-9A8E-0050DA3393D8}")
    // "Change" with an empty list after an edit: the host treats the edited object as changed.
    virtual void Notify(const QString& eventName, const QVariantList& params) = 0;
};

inline constexpr com::Guid CLSID_CCallBack = com::guid("{919E34BB-485A-42B5-B2FC-94C29F7AC6C4}");
