/*
 * Holds no object between calls; the id X gives the ProgID "QuorinX.CPlugInX".
 */
#include "PlugInObject.h"

#include "hostapi/IPlugIn.h"
#include "platform/ClassRegistry.h"

Ptr<IPlugIn> plugInObject(const QString& plugInId)
{
    const Ptr<IPlugIn> plugIn = com::createObject<IPlugIn>(QStringLiteral("Quorin%1.CPlugIn%1").arg(plugInId));
    plugIn->Initialize();
    return plugIn;
}
