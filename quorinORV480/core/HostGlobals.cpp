#include "HostGlobals.h"

#include "hostapi/Host.h"

namespace plugin {
void ReleaseHostGlobals()
{
    host::releaseGlobals();
}
} // namespace plugin
