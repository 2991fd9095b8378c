#pragma once

// What the configuration model and the results ask of the plug-in object: its settings, a template
// test's standards and the device data it keeps. The plug-in object registers itself here once the
// host initialised it, so that the model need not know the plug-in object's class.

#include "hostapi/HostTypes.h"
#include "quorinORV480/base/PlugInExport.h"

#include <QString>
#include <cstdint>

class CModuleSetup;
class IStandard;

class QUORIN_INTERFACE_VISIBILITY IPlugInSettings : public com::IUnknown {
public:
    COM_INTERFACE_ID("{BAEF0404-21F2-4984-9F27-DD834DAFEDBE}")
    // 0 IEC terms, 1 AAMI terms.
    virtual int32_t Nomenclature() = 0;
    // The polarity switching delay in seconds.
    virtual int32_t PolarityDelay() = 0;
    // A copy of the template element's standard with that source and name, or Nothing.
    virtual Ptr<IStandard> GetTemplateStandard(int32_t testId, const QString& source, const QString& name) = 0;
    // The device data.
    virtual Ptr<CModuleSetup> DUTModuleSetup() = 0;

    // The registered settings: Nothing before the host initialised the plug-in. The plug-in's own,
    // though the interface's visibility is the default.
    QUORIN_PLUGIN_LOCAL static Ptr<IPlugInSettings> current();
    QUORIN_PLUGIN_LOCAL static void setCurrent(const Ptr<IPlugInSettings>& settings);
};
