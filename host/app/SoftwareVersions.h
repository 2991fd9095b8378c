#pragma once

#include <QString>
#include <QStringList>

// The software that performs a run, with the versions that the run's record and its report name:
// "quorin-host 1.0.0, ORV480 1.2.3" (the host program, then each plug-in by its own name and
// version). `run` records it; `quorin-host --version` prints it.
class SoftwareVersions {
public:
    static QString host();
    // "NAME VERSION" of a plug-in, loaded by its id; raises when it does not load.
    static QString plugIn(const QString& plugInId);
    // The host and the plug-ins that load, joined; a plug-in that does not load is left out.
    static QString text(const QStringList& plugInIds);
};
