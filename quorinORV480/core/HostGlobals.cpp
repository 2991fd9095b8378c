/*
 * Gives the host layer this library's plug-in id and forwards the release of its globals.
 */
#include "HostGlobals.h"

#include "hostapi/Host.h"

namespace plugin {
void ReleaseHostGlobals() { host::releaseGlobals(); }
} // namespace plugin

const QString& host::plugInId()
{
    static const QString id = QStringLiteral("ORV480");
    return id;
}
