#pragma once

#include "ClassFactory.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <vector>

namespace com {

struct LinkedServer;

// Creation of objects by class identifier or ProgID (ProgIDs compared without letter case).
// A class is found first in the process's own table (classes of the running program and of the
// libraries it links, added by registerLocal), then through the registry: HKEY_CLASSES_ROOT\<ProgID>\CLSID
// and HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32, whose library is loaded and asked through
// DllGetClassObject. Failures raise an Error that names the class and, where one is involved, the library.
class PLATFORM_EXPORT ClassRegistry {
public:
    static void registerLocal(const ClassEntry& entry);
    static void unregisterLocal(const Guid& clsid);

    static std::optional<Guid> clsidFromProgId(const QString& progId);
    static QString progIdFromClsid(const Guid& clsid);
    // The library registered for the class, or empty.
    static QString serverPath(const Guid& clsid);
    // The registered classes that implement the component category, in the registry's order.
    static std::vector<Guid> classesImplementing(const Guid& category);
    // The component categories registered for the class.
    static std::vector<Guid> categoriesOf(const Guid& clsid);

    static Unknown create(const Guid& clsid);
    static Unknown create(const QString& progId);
    // Creates the class through the library at libraryPath, whether or not it is registered.
    static Unknown createFrom(const QString& libraryPath, const Guid& clsid);

    // Loads a library and calls its DllRegisterServer / DllUnregisterServer.
    static void registerServer(const QString& libraryPath);
    static void unregisterServer(const QString& libraryPath);
    // Asks every library loaded by create() whether it can unload, and unloads those that can.
    static int freeUnusedLibraries();

    // A library whose code the program links in (a test program that links a plug-in's layers):
    // registerServer, unregisterServer and create call its entry points (see QUORIN_COM_SERVER's
    // quorinLinkedServer) wherever they would load the file at libraryPath, which would put a second
    // copy of the library's classes and state into the process; and libraryPathOf answers
    // libraryPath for every address of the module that holds the linked code. One per module.
    static void linkServer(const QString& libraryPath, const LinkedServer& server);
};

// The entry points of a library linked into the program, and an address inside its code.
struct LinkedServer {
    HRESULT (*registerServer)();
    HRESULT (*unregisterServer)();
    HRESULT (*getClassObject)(const Guid& clsid, const Guid& iid, void** out);
    const void* anchor;
};

template <HasIid I> Ptr<I> createObject(const Guid& clsid)
{
    Unknown u = ClassRegistry::create(clsid);
    Ptr<I> r = u.template query<I>();
    if (!r)
        raise(
            E_NOINTERFACE, clsid.toString(), QStringLiteral("The class %1 does not support the requested interface").arg(clsid.toString()));
    return r;
}

template <HasIid I> Ptr<I> createObject(const QString& progId)
{
    Unknown u = ClassRegistry::create(progId);
    Ptr<I> r = u.template query<I>();
    if (!r) raise(E_NOINTERFACE, progId, QStringLiteral("The class %1 does not support the requested interface").arg(progId));
    return r;
}

// The entries a library serves, with what its self-registration writes.
struct ServerDescription {
    QString libraryName;
    Guid typeLibrary;
    std::vector<ClassEntry> classes;
    // Keys under HKEY_LOCAL_MACHINE that registration makes (when missing) for the library's own
    // settings, so that its first read finds them; unregistration keeps them and their values.
    QStringList settingsKeys {};
};

namespace server {
// Writes the registry entries of every class of the library at libraryPath.
PLATFORM_EXPORT HRESULT registerClasses(const ServerDescription& d, const QString& libraryPath);
PLATFORM_EXPORT HRESULT unregisterClasses(const ServerDescription& d);
PLATFORM_EXPORT HRESULT getClassObject(
    const ServerDescription& d, std::atomic<long>* locks, const Guid& clsid, const Guid& iid, void** out);
// The file of the shared library that contains the given address; for the code of a linked
// library (ClassRegistry::linkServer), the file it stands for.
PLATFORM_EXPORT QString libraryPathOf(const void* address);
} // namespace server

} // namespace com

// Defines the four library entry points for a library whose classes serverDescriptionFn() lists,
// and quorinLinkedServer(), which a program that links the library's code hands to
// ClassRegistry::linkServer.
// The library's own file is found from a hidden anchor: the address of an exported entry point could
// resolve to another library's (symbol interposition) when a program links a component library.
#define QUORIN_COM_SERVER(serverDescriptionFn)                                                                                             \
    namespace {                                                                                                                            \
    const char quorinServerAnchor = 0;                                                                                                     \
    }                                                                                                                                      \
    QUORIN_EXPORT ::com::HRESULT DllRegisterServer()                                                                                       \
    {                                                                                                                                      \
        return ::com::server::registerClasses(serverDescriptionFn(), ::com::server::libraryPathOf(&quorinServerAnchor));                   \
    }                                                                                                                                      \
    QUORIN_EXPORT ::com::HRESULT DllUnregisterServer() { return ::com::server::unregisterClasses(serverDescriptionFn()); }                 \
    QUORIN_EXPORT ::com::HRESULT DllGetClassObject(const ::com::Guid& clsid, const ::com::Guid& iid, void** out)                           \
    {                                                                                                                                      \
        return ::com::server::getClassObject(serverDescriptionFn(), &::com::detail::moduleLockCount(), clsid, iid, out);                   \
    }                                                                                                                                      \
    QUORIN_EXPORT ::com::HRESULT DllCanUnloadNow() { return ::com::detail::moduleLockCount().load() == 0 ? ::com::S_OK : ::com::S_FALSE; } \
    __attribute__((visibility("hidden"))) ::com::LinkedServer quorinLinkedServer()                                                         \
    {                                                                                                                                      \
        return {&DllRegisterServer, &DllUnregisterServer, &DllGetClassObject, &quorinServerAnchor};                                        \
    }

namespace com {
// Adds a library's classes to the process's own table when the library loads. Each library has
// one such table, beside its server description.
struct LocalRegistrar {
    explicit LocalRegistrar(std::initializer_list<ClassEntry> entries)
    {
        for (const ClassEntry& e : entries) ClassRegistry::registerLocal(e);
    }
};

// A class entry for an implementation class T created with make<T>().
template <class T> ClassEntry classEntry(const Guid& clsid, const QString& progId, const QString& description = {})
{
    return ClassEntry {clsid, progId, description, [] { return make<T>().template query<IUnknown>(); }};
}
} // namespace com
