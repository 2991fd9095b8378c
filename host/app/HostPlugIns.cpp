#include "HostPlugIns.h"

#include "platform/ClassRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibrary>

namespace {
const QString kSource = QStringLiteral("quorin-host");
constexpr com::Guid kPlugInClass = com::guid("{80D5B87A-00EB-49B6-B591-F3EBBE3E7D03}");

QHash<QString, Ptr<IPlugIn>>& loaded()
{
    static QHash<QString, Ptr<IPlugIn>> plugIns;
    return plugIns;
}

com::Unknown fromLibraryBeside(const com::Guid& clsid, const QString& name)
{
    using GetClassObject = com::HRESULT (*)(const com::Guid&, const com::Guid&, void**);
    static QLibrary library;
    if (!library.isLoaded()) {
        library.setFileName(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/") + name));
        if (!library.load())
            com::raise(com::CLASS_E_CLASSNOTAVAILABLE, kSource,
                QStringLiteral("The plug-in library is neither registered nor found: %1").arg(library.errorString()));
    }
    auto get = reinterpret_cast<GetClassObject>(library.resolve("DllGetClassObject"));
    void* raw = nullptr;
    if (!get || get(clsid, com::IClassFactory::iid, &raw) != com::S_OK || !raw)
        com::raise(com::CLASS_E_CLASSNOTAVAILABLE, kSource, QStringLiteral("The plug-in library does not serve %1").arg(clsid.toString()));
    auto factory = Ptr<com::IClassFactory>::attach(static_cast<com::IClassFactory*>(raw));
    void* object = nullptr;
    if (factory->CreateInstance(nullptr, com::IUnknown::iid, &object) != com::S_OK || !object)
        com::raise(com::E_FAIL, kSource, QStringLiteral("The plug-in library failed to create %1").arg(clsid.toString()));
    return com::Unknown::attach(static_cast<com::IUnknown*>(object));
}
} // namespace

Ptr<IPlugIn> hostplugins::plugIn(const QString& plugInId)
{
    if (Ptr<IPlugIn> p = loaded().value(plugInId)) return p;
    if (plugInId != QLatin1String("ORV480"))
        com::raise(com::CLASS_E_CLASSNOTAVAILABLE, kSource, QStringLiteral("No plug-in with the id \"%1\" is known").arg(plugInId));
    Ptr<IPlugIn> p;
    if (!com::ClassRegistry::serverPath(kPlugInClass).isEmpty()) p = com::createObject<IPlugIn>(kPlugInClass);
    else p = fromLibraryBeside(kPlugInClass, QStringLiteral("QuorinORV480")).as<IPlugIn>();
    p->Initialize();
    loaded().insert(plugInId, p);
    return p;
}

void hostplugins::release() { loaded().clear(); }
