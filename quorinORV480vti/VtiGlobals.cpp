#include "VtiGlobals.h"

#include "hostapi/Host.h"

namespace orv {
void ReleaseHostGlobals()
{
    host::releaseGlobals();
}
} // namespace orv
