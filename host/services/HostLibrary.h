#pragma once

#include "platform/PlatformExport.h"

namespace hostobjects {
// Makes sure the host object library is loaded: its classes register themselves as it loads.
PLATFORM_EXPORT void load();
} // namespace hostobjects
