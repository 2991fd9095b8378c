#pragma once

// Helpers for the tests of the plug-in object: the catalogue named in the registry for the
// lifetime of a ScopedCatalogue, and a plug-in object initialised on it.

#include "TestSupport.h"
#include "host/services/HostLibrary.h"
#include "platform/Registry.h"
#include "quorinORV480/core/CPlugInORV480.h"
#include "quorinORV480/core/CPlugInSetup.h"

#include <QFile>

namespace catalogue {

inline QString shipped() { return QStringLiteral(QUORIN_CATALOGUE); }

// Sets (or, with an empty path, removes) the registry value "Configuration" of the plug-in key.
class ScopedCatalogue {
public:
    explicit ScopedCatalogue(const QString& path)
    {
        hostobjects::load();
        set(path);
    }
    ~ScopedCatalogue() { platform::Registry::deleteValue(platform::HKEY_LOCAL_MACHINE, CPlugInSetup::PlugInKey(), name()); }
    ScopedCatalogue(const ScopedCatalogue&) = delete;
    ScopedCatalogue& operator=(const ScopedCatalogue&) = delete;

    static void set(const QString& path)
    {
        platform::Registry::createKey(platform::HKEY_LOCAL_MACHINE, CPlugInSetup::PlugInKey());
        if (path.isEmpty()) platform::Registry::deleteValue(platform::HKEY_LOCAL_MACHINE, CPlugInSetup::PlugInKey(), name());
        else platform::Registry::setValue(platform::HKEY_LOCAL_MACHINE, CPlugInSetup::PlugInKey(), name(), path);
    }

private:
    static QString name() { return QStringLiteral("Configuration"); }
};

// Writes a catalogue file with the text into the folder.
inline QString write(const testsupport::TempDir& dir, const QString& name, const QByteArray& text)
{
    const QString path = dir.file(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

// A plug-in object initialised on the catalogue the registry names (raises what Initialize raises).
inline Ptr<CPlugInORV480> initialised()
{
    Ptr<CPlugInORV480> p = com::make<CPlugInORV480>();
    p->Initialize();
    return p;
}

} // namespace catalogue
