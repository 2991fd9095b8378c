/*
 * Passes a plug-in's settings as one QVariant, with loading and storing as separate calls;
 * IPlugIn.Setup hands the object out.
 */
#pragma once

#include "HostTypes.h"

// A plug-in's settings object.
class QUORIN_INTERFACE_VISIBILITY ISetup : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF89671-AB19-11D3-9A8E-0050DA3393D8}")
    virtual bool HasDialog() = 0;
    virtual QVariant Settings() = 0;
    virtual void setSettings(const QVariant& settings) = 0;
    virtual Ptr<IDialog> CreateDialog() = 0;
    virtual void RegLoad() = 0;
    virtual void RegSave() = 0;
};
