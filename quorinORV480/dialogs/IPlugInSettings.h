#pragma once

#include "platform/Com.h"

// What the preferences page edits of the plug-in's settings object: the default nomenclature of
// applied-part classes (0 IEC terms, 1 AAMI terms) and the polarity switching delay in seconds.
// The settings object implements it; the values stay in memory until the host saves them.
class QUORIN_INTERFACE_VISIBILITY IPlugInSettings : public com::IUnknown {
public:
    COM_INTERFACE_ID("{4F0B9E27-6C1D-4A3E-8B52-1D7E9C3A6F80}")
    virtual int32_t Nomenclature() = 0;
    virtual void setNomenclature(int32_t value) = 0;
    virtual int16_t PolarityDelay() = 0;
    virtual void setPolarityDelay(int16_t seconds) = 0;
};
