#pragma once

#include "hostapi/IRegistryKey.h"
#include "platform/PlatformExport.h"

// The registry key object over the platform registry. Values are 32-bit whole numbers or texts.
class PLATFORM_EXPORT CRegistry : public com::Object<IRegistryKey> {
public:
    static inline const QString Source = QStringLiteral("Quorin.Registry");

    // Raises 0x8004A68D for a root that is not a registry root. A key that does not exist is not
    // created: the object stays closed and IsOpen answers 0. Opening never writes.
    void OpenKey(int32_t root, const QString& key) override;
    int32_t IsOpen() override;
    QVariant GetValue(const QString& name) override;
    // Whole numbers (Boolean as -1/0) within 32 bits and texts; anything else raises 0x8004A68D.
    void SetValue(const QString& name, const QVariant& value) override;
    void CloseKey() override;

private:
    void requireOpen() const;

    int32_t m_handle = 0;
    int32_t m_root = 0;
    QString m_key;
};
