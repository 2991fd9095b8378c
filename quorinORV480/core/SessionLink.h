#pragma once

// The instrument session's test options as the configuration model reads them
// (MGlobalVTI.GetVti().testOptions). The session module puts its source in place; until it does,
// and while no session is open, there are none and reading them raises 91.

#include "PlugInExport.h"
#include "hostapi/HostTypes.h"

#include <functional>

class _COrvTestOptions;

namespace sessionlink {
// The open session's test options, or Nothing.
QUORIN_PLUGIN_EXPORT Ptr<_COrvTestOptions> TestOptions();
QUORIN_PLUGIN_EXPORT void setTestOptionsSource(std::function<Ptr<_COrvTestOptions>()> source);
} // namespace sessionlink
