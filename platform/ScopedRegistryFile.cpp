/*
 * Swaps the process-wide registry path and restores it, so nested instances must end in reverse
 * order.
 */
#include "ScopedRegistryFile.h"

#include "Registry.h"

namespace platform {

ScopedRegistryFile::ScopedRegistryFile(const QString& path) : m_previous(Registry::filePath()) { Registry::setFilePath(path); }

ScopedRegistryFile::~ScopedRegistryFile() { Registry::setFilePath(m_previous); }

} // namespace platform
