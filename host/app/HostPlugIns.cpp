/*
 * Keeps initialised plug-in objects in one process-wide table: a lookup that misses creates the
 * object through hostcomponents::createFirst and stores it, and release empties the table.
 */
#include "HostPlugIns.h"

#include "HostComponents.h"

#include <QHash>

namespace {
const QString kSource = QStringLiteral("quorin-host");

QHash<QString, Ptr<IPlugIn>>& loaded()
{
    static QHash<QString, Ptr<IPlugIn>> plugIns;
    return plugIns;
}
} // namespace

Ptr<IPlugIn> hostplugins::plugIn(const QString& plugInId)
{
    if (Ptr<IPlugIn> p = loaded().value(plugInId)) return p;
    const auto hasId = [&plugInId](const com::Unknown& object) {
        const Ptr<IPlugIn> candidate = object.query<IPlugIn>();
        return candidate && candidate->ID() == plugInId;
    };
    const Ptr<IPlugIn> p = hostcomponents::createFirst(CATID_QuorinPlugIn, hasId,
        {com::CLASS_E_CLASSNOTAVAILABLE, kSource, QStringLiteral("The plug-in library is neither registered nor found"),
            QStringLiteral("No plug-in with the id \"%1\" is known").arg(plugInId)})
                               .query<IPlugIn>();
    p->Initialize();
    // Stored only after Initialize has returned, so an object whose initialisation throws is not
    // kept and the next request starts afresh.
    loaded().insert(plugInId, p);
    return p;
}

void hostplugins::release() { loaded().clear(); }
