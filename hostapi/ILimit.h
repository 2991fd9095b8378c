#pragma once

#include "HostTypes.h"

// One limit: an upper (which 0) and a lower (which 1) value, each present or not.
class QUORIN_INTERFACE_VISIBILITY ILimit : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF89689-AB19-11D3-9A8E-0050DA3393D8}")
    virtual QString Key() = 0;
    virtual QString Caption() = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual QString Unit() = 0;
    virtual void setUnit(const QString& unit) = 0;
    virtual float Value(int32_t which) = 0;
    virtual bool HasValue(int32_t which) = 0;
    virtual void SetValue(int32_t which, float value) = 0;
    virtual void ClearValue(int32_t which) = 0;
};

inline constexpr int32_t LIMIT_UPPER = 0;
inline constexpr int32_t LIMIT_LOWER = 1;
