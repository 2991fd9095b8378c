#pragma once

#include "HostTypes.h"

// The utility object (class CUtility).
class QUORIN_INTERFACE_VISIBILITY IUtility : public com::IUnknown {
public:
    COM_INTERFACE_ID("{D1DDA9B0-A670-11D4-BF7A-0001029EEF77}")
    // The path ending in a path separator.
    virtual QString PathWithSeparator(const QString& path) = 0;
    // True when value equals one element of the list.
    virtual bool IsInList(const QVariant& value, const QVariantList& list) = 0;
    // An invariant decimal text of a number (point as decimal separator, no grouping).
    virtual QString FormatValue(const QVariant& value) = 0;
};

inline constexpr com::Guid CLSID_CUtility = com::guid("{4872F771-B253-11D3-BF79-0050DA3393D8}");
