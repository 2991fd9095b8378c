#pragma once

namespace plugin {
// Drops the plug-in library's references to the host's global services, so that the next use
// creates them anew (at unload, and when a test puts other service objects in place).
void ReleaseHostGlobals();
} // namespace plugin
