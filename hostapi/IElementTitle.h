#pragma once

#include "HostTypes.h"

// The element title object (class CElementTitle).
class QUORIN_INTERFACE_VISIBILITY IElementTitle : public com::IUnknown {
public:
    COM_INTERFACE_ID("{4984F56E-5E9B-11D6-9B30-0050DA3393D8}")
    // Fills caption with the host's window caption for the element (empty when it has none).
    virtual bool Title(const Ptr<ITestElement>& element, QString& caption) = 0;
};

inline constexpr com::Guid CLSID_CElementTitle = com::guid("{8ADA1C16-A9A3-11D4-BF7A-0001029EEF77}");
