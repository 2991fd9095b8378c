#pragma once

#include "HostTypes.h"

// The registry key object (class CRegistry), created anew for each use.
class QUORIN_INTERFACE_VISIBILITY IRegistryKey : public com::IUnknown {
public:
    COM_INTERFACE_ID("{4872F776-B253-11D3-BF79-0050DA3393D8}")
    // Opens (creating it when absent) the key below the root (HKEY_LOCAL_MACHINE = &H80000002).
    virtual void OpenKey(int32_t root, const QString& key) = 0;
    // 0 when no key is open, a positive handle otherwise.
    virtual int32_t IsOpen() = 0;
    // Raises 0x8004A68E for a value that is absent, 0x8004A68B when no key is open,
    // 0x8004A68D for other failures.
    virtual QVariant GetValue(const QString& name) = 0;
    virtual void SetValue(const QString& name, const QVariant& value) = 0;
    virtual void CloseKey() = 0;
};

inline constexpr com::Guid CLSID_CRegistry = com::guid("{E56E0AF8-AA7A-11D3-9A8E-0050DA3393D8}");
inline constexpr int32_t REG_E_NOTOPEN = int32_t(0x8004A68B);
inline constexpr int32_t REG_E_FAILED = int32_t(0x8004A68D);
inline constexpr int32_t REG_E_NOVALUE = int32_t(0x8004A68E);
