#include "platform/ClassRegistry.h"
#include "quorinORV480/modsetup/XModuleSetup.h"

namespace {
// The classes the plug-in library publishes; each creatable class adds its entry here.
const com::ServerDescription& serverDescription()
{
    static const com::ServerDescription d{
        QStringLiteral("QuorinORV480"),
        com::guid("{5B6EA68B-8EEF-44BE-B2D6-01EB577E180B}"),
        {
            com::classEntry<XModuleSetup>(com::guid("{0E3B6C48-2D71-4F9A-8B15-6A4C9E7D3F02}"), QStringLiteral("QuorinORV480.XModuleSetup"),
                                          QStringLiteral("Module setup editor")),
        },
    };
    return d;
}
} // namespace

QUORIN_COM_SERVER(serverDescription)
