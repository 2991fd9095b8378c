#pragma once

#include "hostapi/HostTypes.h"

class IPlugIn;

// The plug-in object of a plug-in id, made from its registered class "Quorin<ID>.CPlugIn<ID>"
// and initialised, as the host makes it at start-up. Errors reach the caller.
Ptr<IPlugIn> plugInObject(const QString& plugInId);
