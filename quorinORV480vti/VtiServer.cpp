#include "COrvMlcQuery.h"
#include "COrvSafetyTest.h"
#include "COrvVti.h"
#include "GDeclares.h"
#include "OrvTestSession.h"
#include "OrvTypeLib.h"
#include "platform/ClassRegistry.h"
#include "wireless/CWifiConnector.h"

namespace {
QString progId(const char* className) { return QString::fromLatin1(orv::kLibraryName) + QLatin1Char('.') + QString::fromLatin1(className); }

// The classes a host finds by the role they fill: the detection, and one test outside a sequence.
com::ClassEntry detectionClass()
{
    com::ClassEntry e = com::classEntry<COrvMlcQuery>(orv::CLSID_COrvMlcQuery, progId("COrvMlcQuery"));
    e.categories = {CATID_MtiDetection};
    return e;
}
com::ClassEntry testSessionClass()
{
    com::ClassEntry e = com::classEntry<OrvTestSession>(OrvTestSession::clsid, progId("OrvTestSession"), QStringLiteral("One safety test"));
    e.categories = {CATID_MtiTestSession};
    return e;
}

// The classes the instrument library publishes; each creatable class adds its entry here.
const com::ServerDescription& serverDescription()
{
    static const com::ServerDescription d {
        QString::fromLatin1(orv::kLibraryName),
        orv::LIBID_QuorinORV480vti,
        {
            com::classEntry<COrvVti>(orv::CLSID_COrvVti, progId("COrvVti")),
            com::classEntry<COrvSafetyTest>(orv::CLSID_COrvSafetyTest, progId("COrvSafetyTest")),
            com::classEntry<GDeclares>(orv::CLSID_GDeclares, progId("GDeclares")),
            detectionClass(),
            testSessionClass(),
        },
    };
    return d;
}

// The stand-in for the outside wireless connector, which the session creates by class id.
const com::LocalRegistrar localClasses({
    com::classEntry<CWifiConnector>(CLSID_WifiConnector, QStringLiteral("Quorin.WifiUtility")),
});
} // namespace

QUORIN_COM_SERVER(serverDescription)
