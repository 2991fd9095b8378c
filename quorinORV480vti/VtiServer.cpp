#include "platform/ClassRegistry.h"

namespace {
// The classes the instrument library publishes; each published class adds its entry here.
const com::ServerDescription& serverDescription()
{
    static const com::ServerDescription d{
        QStringLiteral("QuorinORV480vti"),
        com::guid("{BF4AB302-30EB-4428-9374-29CA536DF307}"),
        {},
    };
    return d;
}
} // namespace

QUORIN_COM_SERVER(serverDescription)
