#pragma once

#include "hostapi/IPlugIn.h"

// The plug-ins the host program uses, by plug-in id: the registered class, or else the library
// beside the program (build/…/lib) without registering it. Each is created and initialised once.
namespace hostplugins {
// Raises when the plug-in cannot be loaded; "ORV480" is the only one the program knows.
Ptr<IPlugIn> plugIn(const QString& plugInId);
// Releases the plug-ins (before the program ends).
void release();
} // namespace hostplugins
