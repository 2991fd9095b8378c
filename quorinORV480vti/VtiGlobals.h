#pragma once

// The instrument library keeps its own references to the host's global services (language, error,
// XML service...), created on first use.

#include "OrvTypeLib.h"

namespace orv {
// Drops the library's references to the host services, so that the next use creates them anew
// (at unload, and when a test puts other service objects in place).
QUORIN_VTI_EXPORT void ReleaseHostGlobals();
} // namespace orv
