#include "platform/ClassRegistry.h"
#include "quorinORV480/core/CPlugInORV480.h"
#include "quorinORV480/results/XDetailedResult.h"

namespace {
// The classes the plug-in library publishes; each creatable class adds its entry here.
const com::ServerDescription& serverDescription()
{
    static const com::ServerDescription d{
        QStringLiteral("QuorinORV480"),
        com::guid("{5B6EA68B-8EEF-44BE-B2D6-01EB577E180B}"),
        {
            com::classEntry<CPlugInORV480>(CLSID_CPlugInORV480, CPlugInORV480::ProgID(), QStringLiteral("ORV480 plug-in")),
            com::classEntry<XDetailedResult>(XDetailedResult::clsid, QStringLiteral("QuorinORV480.XDetailedResult"),
                                             QStringLiteral("Result comment pane")),
        },
    };
    return d;
}
} // namespace

QUORIN_COM_SERVER(serverDescription)
