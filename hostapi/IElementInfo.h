/*
 * Gives abstract access to the texts that describe an element.
 */
#pragma once

#include "HostTypes.h"

class QUORIN_INTERFACE_VISIBILITY IElementInfo : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF89683-AB19-11D3-9A8E-0050DA3393D8}")
    virtual QString Name() = 0;
    virtual void setName(const QString& name) = 0;
    virtual QString Description() = 0;
    virtual void setDescription(const QString& text) = 0;
    virtual QString TestType() = 0;
    virtual QString Parameter() = 0;
    /* Type and parameter have no setters of their own, so changing one means passing the other's
       current value along. */
    virtual void SetTypeParameter(const QString& type, const QString& parameter) = 0;
};

inline constexpr com::Guid CLSID_CElementInfo = com::guid("{459CBEB7-E4E6-45E1-84AE-A9610A6CF897}");
