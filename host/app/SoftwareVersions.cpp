/*
 * Builds the version text from what each plug-in reports about itself once loaded, so the id only
 * finds it and the name shown is its own.
 */
#include "SoftwareVersions.h"

#include "HostPlugIns.h"

QString SoftwareVersions::host() { return QStringLiteral("quorin-host %1").arg(QStringLiteral(QUORIN_VERSION)); }

QString SoftwareVersions::plugIn(const QString& plugInId)
{
    const Ptr<IPlugIn> p = hostplugins::plugIn(plugInId);
    return QStringLiteral("%1 %2").arg(p->Name(), p->Version());
}

QString SoftwareVersions::text(const QStringList& plugInIds)
{
    QStringList parts {host()};
    // The entry is appended only after plugIn returns, so a raise leaves none behind.
    for (const QString& id : plugInIds) com::skip("SoftwareVersions::text", [&] { parts << plugIn(id); });
    return parts.join(QStringLiteral(", "));
}
