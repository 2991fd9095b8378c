#pragma once

#include "hostapi/IPlugIn.h"

// The plug-ins the host program uses, by plug-in id: a registered plug-in object with that id, or
// else one of a library beside the program (build/…/lib), found without registering it. Each is
// created and initialised once.
namespace hostplugins {
// Raises when no plug-in with that id can be loaded.
Ptr<IPlugIn> plugIn(const QString& plugInId);
// Releases the plug-ins (before the program ends).
void release();
} // namespace hostplugins
