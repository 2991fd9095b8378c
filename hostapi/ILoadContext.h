#pragma once

#include "HostTypes.h"

// Handed to every Load: plug-ins mark the data blocks they read.
class QUORIN_INTERFACE_VISIBILITY ILoadContext : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF896C9-AB19-11D3-9A8E-0050DA3393D8}")
    // Opens a block of the plug-in's data written in the given data version; returns a cookie.
    virtual int32_t BeginPlugInData(const QString& plugInId, const QString& version) = 0;
    virtual void EndPlugInData(int32_t cookie) = 0;
    // The data version of the innermost open block of that plug-in, or empty.
    virtual QString PlugInDataVersion(const QString& plugInId) = 0;
};
