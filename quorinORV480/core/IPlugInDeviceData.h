#pragma once

#include "hostapi/HostTypes.h"

class CModuleSetup;

// The plug-in object's two module-setup slots of the device data: the setup that CreateDUTData
// made for the host to keep with the device, and a copy parked for the next result that loads.
// The plug-in object answers this interface besides IPlugInInternal (plugin::instance()).
class QUORIN_INTERFACE_VISIBILITY IPlugInDeviceData : public com::IUnknown {
public:
    COM_INTERFACE_ID("{357623C0-9CF1-4A22-9BCE-8018B96B3BC4}")
    // The device-data module setup, or Nothing.
    virtual Ptr<CModuleSetup> DUTModuleSetup() = 0;
    // The setup parked for the next result that loads, or Nothing; set replaces it.
    virtual Ptr<CModuleSetup> PendingModuleSetup() = 0;
    virtual void setPendingModuleSetup(const Ptr<CModuleSetup>& setup) = 0;
};
