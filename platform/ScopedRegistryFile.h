#pragma once

#include "PlatformExport.h"

#include <QString>

namespace platform {

// Points the process's registry at another file while it lives, then back at the one before.
class PLATFORM_EXPORT ScopedRegistryFile {
public:
    explicit ScopedRegistryFile(const QString& path);
    ~ScopedRegistryFile();
    ScopedRegistryFile(const ScopedRegistryFile&) = delete;
    ScopedRegistryFile& operator=(const ScopedRegistryFile&) = delete;

private:
    QString m_previous;
};

} // namespace platform
