#include "HostGlobals.h"

#include "hostapi/Host.h"

namespace core {
void ReleaseHostGlobals() { host::releaseGlobals(); }
} // namespace core
