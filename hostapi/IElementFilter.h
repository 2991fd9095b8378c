#pragma once

#include "HostTypes.h"

class QUORIN_INTERFACE_VISIBILITY IElementFilter : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF89687-AB19-11D3-9A8E-0050DA3393D8}")
    // The element is to be printed and counted.
    virtual bool Selected() = 0;
    virtual void setSelected(bool selected) = 0;
};

inline constexpr com::Guid CLSID_CElementFilter = com::guid("{BD7C69E2-8F25-4EC9-BBBF-DD701EE1021C}");
