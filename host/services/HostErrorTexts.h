#pragma once

#include "platform/PlatformExport.h"

#include <QString>
#include <cstdint>

// The host's error numbers and their texts: every number the host's objects raise or plug-ins
// hand back through the error service is listed in one table (HostErrorTexts.cpp).
class PLATFORM_EXPORT HostErrorTexts {
public:
    // The text for a number, "%%1", "%%2" ... standing for the error's values; empty when the
    // number is not the host's.
    static QString text(int32_t number);
};
