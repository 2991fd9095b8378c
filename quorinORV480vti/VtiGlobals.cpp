#include "VtiGlobals.h"

#include "hostapi/Host.h"

namespace orv {
void ReleaseHostGlobals() { host::releaseGlobals(); }
} // namespace orv

// The instrument library speaks to the host as a part of the ORV480 plug-in.
const QString& host::plugInId()
{
    static const QString id = QStringLiteral("ORV480");
    return id;
}
