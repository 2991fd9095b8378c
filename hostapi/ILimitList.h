#pragma once

#include "HostTypes.h"

class QUORIN_INTERFACE_VISIBILITY ILimitList : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF8968A-AB19-11D3-9A8E-0050DA3393D8}")
    virtual int32_t Count() = 0;
    // 1-based; Nothing past the end.
    virtual Ptr<ILimit> Item(int32_t index) = 0;
    virtual Ptr<ILimit> ItemByKey(const QString& key) = 0;
    virtual void Remove(int32_t index) = 0;
    virtual QList<Ptr<ILimit>> NewEnum() = 0;
    // Adds a limit (replacing one with the same key); returns it.
    virtual Ptr<ILimit> Add(const QString& key, const QString& caption, const QString& unit) = 0;
    // Removes every limit.
    virtual void Clear() = 0;
};

inline constexpr com::Guid CLSID_CLimitList = com::guid("{D8FD958B-E97B-4514-B6A7-FE559FEF9862}");
