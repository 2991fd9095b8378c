/*
 * Turns a class identifier or ProgID into a live object, and keeps the registry entries that make
 * this possible. A ProgID is first resolved to an identifier; the identifier then leads to a
 * create function in the local table, or to a library path whose class factory makes the object. A
 * path is checked against the linked servers before its file is loaded, so linking must come
 * before the first load of that file. The tables share one state object and one mutex that is not
 * recursive, so foreign code that may call back in runs outside the lock.
 */
#include "ClassRegistry.h"

#include "Registry.h"

#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <dlfcn.h>
#include <memory>
#include <optional>
#include <utility>

namespace com {

namespace {

using GetClassObjectFn = HRESULT (*)(const Guid&, const Guid&, void**);
using PlainFn = HRESULT (*)();

// Binds a library file to code already present in the process. The module address lets
// libraryPathOf go the other way, from a code address to the file.
struct Linked {
    LinkedServer server;
    QString libraryPath; // as given
    const void* module; // the base address of the module that holds the linked code
};

// The process-wide tables, with every access under the mutex. Both hashes use the canonical path,
// so a symbolic link and its target share one entry.
struct State {
    QMutex mutex;
    std::vector<ClassEntry> local;
    QHash<QString, std::shared_ptr<QLibrary>> loaded; // by canonical path
    QHash<QString, Linked> linked; // by canonical path
};

// Built on first use, because LocalRegistrar objects can register classes during static
// initialization, before this file's own globals are sure to exist.
State& state()
{
    static State s;
    return s;
}

const QString kClassRegistrySource = QStringLiteral("ClassRegistry");

// Returns the library for a path, loading it once and sharing it afterwards. The returned pointer
// also counts as a use: freeUnusedLibraries leaves a library alone while a caller holds one.
std::shared_ptr<QLibrary> loadLibrary(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.exists()) raise(CO_E_DLLNOTFOUND, kClassRegistrySource, QStringLiteral("The library '%1' was not found").arg(path));
    const QString key = fi.canonicalFilePath();
    {
        QMutexLocker lock(&state().mutex);
        auto it = state().loaded.find(key);
        if (it != state().loaded.end()) return it.value();
    }
    // The lock is released before loading, because the library's static initializers may call
    // registerLocal, which takes the same mutex and would deadlock.
    auto lib = std::make_shared<QLibrary>(key);
    if (!lib->load())
        raise(CO_E_ERRORINDLL, kClassRegistrySource,
            QStringLiteral("The library '%1' could not be loaded: %2").arg(path, lib->errorString()));
    QMutexLocker lock(&state().mutex);
    state().loaded.insert(key, lib);
    return lib;
}

// The library linked into the program in place of the file at path, if any.
std::optional<LinkedServer> linkedServer(const QString& path)
{
    const QString key = QFileInfo(path).canonicalFilePath();
    // The canonical path of a file that does not exist is empty, so such a path never matches a
    // linked server and goes on to loadLibrary, which raises the error.
    if (key.isEmpty()) return std::nullopt;
    QMutexLocker lock(&state().mutex);
    const auto it = state().linked.constFind(key);
    if (it == state().linked.constEnd()) return std::nullopt;
    return it->server;
}

// Gives the load address of the program or shared library that contains the address, or null when
// it lies in none. Two addresses in one module give the same result, which makes it usable as the
// module's identity.
const void* moduleOf(const void* address)
{
    Dl_info info {};
    return dladdr(address, &info) ? info.dli_fbase : nullptr;
}

template <class Fn> Fn entryPoint(QLibrary& lib, const char* name, const QString& path)
{
    auto fn = reinterpret_cast<Fn>(lib.resolve(name));
    if (!fn)
        raise(CO_E_ERRORINDLL, kClassRegistrySource,
            QStringLiteral("The library '%1' has no entry point %2").arg(path, QString::fromLatin1(name)));
    return fn;
}

// The caller must hold the state mutex, and may use the returned pointer only while holding it: a
// later registration or removal can move or overwrite the entry.
const ClassEntry* findLocal(const Guid& clsid)
{
    for (const ClassEntry& e : state().local)
        if (e.clsid == clsid) return &e;
    return nullptr;
}

const ClassEntry* findLocal(const QString& progId)
{
    for (const ClassEntry& e : state().local)
        if (e.progId.compare(progId, Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

QString clsidKey(const Guid& clsid) { return QStringLiteral("CLSID\\") + clsid.toString(); }
const QString kImplementedCategories = QStringLiteral("\\Implemented Categories");
// Builds CLSID\{class}\Implemented Categories\{category}. The key's existence alone marks the
// class as a member; no value is read from it.
QString categoryKey(const Guid& clsid, const Guid& category)
{
    return clsidKey(clsid) + kImplementedCategories + QLatin1Char('\\') + category.toString();
}

} // namespace

void ClassRegistry::registerLocal(const ClassEntry& entry)
{
    QMutexLocker lock(&state().mutex);
    // An entry with the same identifier is replaced in place, so registering a class twice leaves
    // one entry, the latest.
    for (ClassEntry& e : state().local) {
        if (e.clsid == entry.clsid) {
            e = entry;
            return;
        }
    }
    state().local.push_back(entry);
}

void ClassRegistry::unregisterLocal(const Guid& clsid)
{
    QMutexLocker lock(&state().mutex);
    auto& v = state().local;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const ClassEntry& e) { return e.clsid == clsid; }), v.end());
}

// The local table wins over the registry. The result is empty both when the ProgID has no CLSID
// key and when the text stored there is not a valid identifier.
std::optional<Guid> ClassRegistry::clsidFromProgId(const QString& progId)
{
    {
        QMutexLocker lock(&state().mutex);
        if (const ClassEntry* e = findLocal(progId)) return e->clsid;
    }
    const auto v = platform::Registry::value(platform::HKEY_CLASSES_ROOT, progId + QStringLiteral("\\CLSID"), QString());
    if (!v) return std::nullopt;
    return Guid::fromString(v->toString());
}

QString ClassRegistry::progIdFromClsid(const Guid& clsid)
{
    {
        QMutexLocker lock(&state().mutex);
        if (const ClassEntry* e = findLocal(clsid)) return e->progId;
    }
    const auto v = platform::Registry::value(platform::HKEY_CLASSES_ROOT, clsidKey(clsid) + QStringLiteral("\\ProgID"), QString());
    return v ? v->toString() : QString();
}

QString ClassRegistry::serverPath(const Guid& clsid)
{
    const auto v = platform::Registry::value(platform::HKEY_CLASSES_ROOT, clsidKey(clsid) + QStringLiteral("\\InprocServer32"), QString());
    return v ? v->toString() : QString();
}

// Looks at the registry alone, so a class known only through registerLocal is not found here,
// whatever categories its entry lists. Subkeys of CLSID that do not parse as identifiers are
// skipped.
std::vector<Guid> ClassRegistry::classesImplementing(const Guid& category)
{
    std::vector<Guid> found;
    for (const QString& key : platform::Registry::subKeys(platform::HKEY_CLASSES_ROOT, QStringLiteral("CLSID"))) {
        const auto clsid = Guid::fromString(key);
        if (clsid && platform::Registry::keyExists(platform::HKEY_CLASSES_ROOT, categoryKey(*clsid, category))) found.push_back(*clsid);
    }
    return found;
}

std::vector<Guid> ClassRegistry::categoriesOf(const Guid& clsid)
{
    std::vector<Guid> categories;
    for (const QString& key : platform::Registry::subKeys(platform::HKEY_CLASSES_ROOT, clsidKey(clsid) + kImplementedCategories))
        if (const auto category = Guid::fromString(key)) categories.push_back(*category);
    return categories;
}

Unknown ClassRegistry::create(const Guid& clsid)
{
    // The create function is copied out and called after the lock is released: a constructor may
    // itself create other classes through this registry, which would deadlock on the mutex.
    std::function<Unknown()> localCreate;
    {
        QMutexLocker lock(&state().mutex);
        if (const ClassEntry* e = findLocal(clsid)) localCreate = e->create;
    }
    if (localCreate) {
        Unknown u = localCreate();
        if (!u) raise(E_FAIL, clsid.toString(), QStringLiteral("The class %1 could not be created").arg(clsid.toString()));
        return u;
    }
    const QString path = serverPath(clsid);
    if (path.isEmpty())
        raise(REGDB_E_CLASSNOTREG, kClassRegistrySource, QStringLiteral("The class %1 is not registered").arg(clsid.toString()));
    return createFrom(path, clsid);
}

Unknown ClassRegistry::createFrom(const QString& path, const Guid& clsid)
{
    // Stays null for a linked server. For a loaded one it holds a use of the library until the
    // function returns, so a concurrent freeUnusedLibraries cannot unload the code in the middle
    // of the creation.
    std::shared_ptr<QLibrary> lib;
    GetClassObjectFn getClassObject = nullptr;
    if (const auto linked = linkedServer(path)) {
        getClassObject = linked->getClassObject;
    } else {
        lib = loadLibrary(path);
        getClassObject = entryPoint<GetClassObjectFn>(*lib, "DllGetClassObject", path);
    }
    void* raw = nullptr;
    HRESULT h = getClassObject(clsid, IClassFactory::iid, &raw);
    // Any code but S_OK counts as failure, S_FALSE included, and so does S_OK with a null pointer,
    // which is reported as CLASS_E_CLASSNOTAVAILABLE.
    if (h != S_OK || !raw)
        raise(h != S_OK ? h : CLASS_E_CLASSNOTAVAILABLE, kClassRegistrySource,
            QStringLiteral("The library '%1' does not serve the class %2").arg(path, clsid.toString()));
    // Takes over the reference that the call returned instead of adding one, so the factory is
    // released on every way out, also when an error is raised below.
    auto factory = Ptr<IClassFactory>::attach(static_cast<IClassFactory*>(raw));
    void* obj = nullptr;
    h = factory->CreateInstance(nullptr, IUnknown::iid, &obj);
    if (h != S_OK || !obj)
        raise(h != S_OK ? h : E_FAIL, kClassRegistrySource,
            QStringLiteral("The library '%1' failed to create the class %2").arg(path, clsid.toString()));
    return Unknown::attach(static_cast<IUnknown*>(obj));
}

Unknown ClassRegistry::create(const QString& progId)
{
    const auto clsid = clsidFromProgId(progId);
    if (!clsid) raise(CO_E_CLASSSTRING, kClassRegistrySource, QStringLiteral("The class '%1' is not registered").arg(progId));
    return create(*clsid);
}

void ClassRegistry::registerServer(const QString& libraryPath)
{
    HRESULT h = S_OK;
    if (const auto linked = linkedServer(libraryPath)) h = linked->registerServer();
    else h = entryPoint<PlainFn>(*loadLibrary(libraryPath), "DllRegisterServer", libraryPath)();
    if (h != S_OK) raise(h, kClassRegistrySource, QStringLiteral("Registration of '%1' failed").arg(libraryPath));
}

void ClassRegistry::unregisterServer(const QString& libraryPath)
{
    HRESULT h = S_OK;
    if (const auto linked = linkedServer(libraryPath)) h = linked->unregisterServer();
    else h = entryPoint<PlainFn>(*loadLibrary(libraryPath), "DllUnregisterServer", libraryPath)();
    if (h != S_OK) raise(h, kClassRegistrySource, QStringLiteral("Unregistration of '%1' failed").arg(libraryPath));
}

void ClassRegistry::linkServer(const QString& libraryPath, const LinkedServer& server)
{
    const QString key = QFileInfo(libraryPath).canonicalFilePath();
    if (key.isEmpty()) raise(CO_E_DLLNOTFOUND, kClassRegistrySource, QStringLiteral("The library '%1' was not found").arg(libraryPath));
    // Found from an address inside the linked code, not from the path, since the file at
    // libraryPath is not what runs.
    const void* module = moduleOf(server.anchor);
    QMutexLocker lock(&state().mutex);
    // Loaded already, its copy would stay beside the linked one.
    if (state().loaded.contains(key))
        raise(E_FAIL, kClassRegistrySource, QStringLiteral("The library '%1' is loaded already; it cannot be linked").arg(libraryPath));
    // One module can stand for one file only, or libraryPathOf could not tell which path to
    // answer. If a module is linked for a.so, linking it for b.so raises, while linking it for
    // a.so again passes and replaces the entry.
    for (const Linked& l : std::as_const(state().linked)) {
        if (l.module == module && QFileInfo(l.libraryPath).canonicalFilePath() != key)
            raise(E_FAIL, kClassRegistrySource,
                QStringLiteral("The program links the library '%1' already; it cannot stand for '%2' too").arg(l.libraryPath, libraryPath));
    }
    state().linked.insert(key, Linked {server, libraryPath, module});
}

int ClassRegistry::freeUnusedLibraries()
{
    QMutexLocker lock(&state().mutex);
    int freed = 0;
    for (auto it = state().loaded.begin(); it != state().loaded.end();) {
        auto canUnload = reinterpret_cast<PlainFn>(it.value()->resolve("DllCanUnloadNow"));
        // Unloading needs both the library's consent and a use count of 1, meaning that the table
        // holds the sole pointer. A library without DllCanUnloadNow is never unloaded.
        if (canUnload && canUnload() == S_OK && it.value().use_count() == 1) {
            it.value()->unload();
            // Erasing returns the next entry, so the iterator moves forward only in the other
            // branch.
            it = state().loaded.erase(it);
            ++freed;
        } else {
            ++it;
        }
    }
    return freed;
}

namespace server {

HRESULT registerClasses(const ServerDescription& d, const QString& libraryPath)
{
    using platform::Registry;
    const int32_t root = platform::HKEY_CLASSES_ROOT;
    // Every write counts: a registration that wrote nothing must not report success.
    for (const ClassEntry& e : d.classes) {
        const QString key = clsidKey(e.clsid);
        // The chain stops at the first write that fails. The last write is the reverse link from
        // ProgID to class that clsidFromProgId reads; without it the class could be created by
        // identifier only.
        if (!Registry::setValue(root, key, QString(), e.description.isEmpty() ? e.progId : e.description)
            || !Registry::setValue(root, key + QStringLiteral("\\InprocServer32"), QString(), libraryPath)
            || !Registry::setValue(
                root, key + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel"), QStringLiteral("Apartment"))
            || !Registry::setValue(root, key + QStringLiteral("\\ProgID"), QString(), e.progId)
            || !Registry::setValue(root, e.progId + QStringLiteral("\\CLSID"), QString(), e.clsid.toString()))
            return SELFREG_E_CLASS;
        // A library without a type library leaves this identifier null, and then neither this link
        // nor the TypeLib key below is written.
        if (!d.typeLibrary.isNull() && !Registry::setValue(root, key + QStringLiteral("\\TypeLib"), QString(), d.typeLibrary.toString()))
            return SELFREG_E_CLASS;
        for (const Guid& category : e.categories)
            if (!Registry::createKey(root, categoryKey(e.clsid, category))) return SELFREG_E_CLASS;
    }
    if (!d.typeLibrary.isNull()) {
        if (!Registry::setValue(root, QStringLiteral("TypeLib\\") + d.typeLibrary.toString(), QString(), d.libraryName)
            || !Registry::setValue(
                root, QStringLiteral("TypeLib\\") + d.typeLibrary.toString() + QStringLiteral("\\1.0\\0\\linux"), QString(), libraryPath))
            return SELFREG_E_CLASS;
    }
    for (const QString& key : d.settingsKeys)
        if (!Registry::createKey(platform::HKEY_LOCAL_MACHINE, key)) return SELFREG_E_CLASS;
    return S_OK;
}

HRESULT unregisterClasses(const ServerDescription& d)
{
    using platform::Registry;
    const int32_t root = platform::HKEY_CLASSES_ROOT;
    bool ok = true;
    for (const ClassEntry& e : d.classes) {
        // The deletion stands before "&& ok" so that it runs even after an earlier failure: one
        // key that cannot be removed does not keep the others registered, but the result still
        // reports it.
        ok = Registry::deleteKey(root, clsidKey(e.clsid)) && ok;
        ok = Registry::deleteKey(root, e.progId) && ok;
    }
    if (!d.typeLibrary.isNull()) ok = Registry::deleteKey(root, QStringLiteral("TypeLib\\") + d.typeLibrary.toString()) && ok;
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT getClassObject(const ServerDescription& d, std::atomic<long>* locks, const Guid& clsid, const Guid& iid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    for (const ClassEntry& e : d.classes) {
        if (e.clsid == clsid) {
            // The factory gets its own copy of the entry, so it does not depend on the description
            // staying alive. QueryInterface adds the caller's reference; if the interface is not
            // supported, the local pointer is the last one and the factory goes away.
            auto f = make<SimpleClassFactory>(e, locks);
            return f->QueryInterface(iid, out);
        }
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

QString libraryPathOf(const void* address)
{
    Dl_info info {};
    // An address outside every loaded module gives an empty path.
    if (!dladdr(address, &info) || !info.dli_fname) return {};
    {
        QMutexLocker lock(&state().mutex);
        // Linked code reports the file it stands for, so self-registration writes that library's
        // path into InprocServer32 and not the path of the program containing the code.
        for (const Linked& l : std::as_const(state().linked))
            if (l.module == info.dli_fbase) return QFileInfo(l.libraryPath).absoluteFilePath();
    }
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

} // namespace server

} // namespace com
