#include "HostComponents.h"

#include "platform/ClassRegistry.h"
#include "platform/Registry.h"
#include "platform/ScopedRegistryFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

// A class and the library that serves it; no library for a registered class, which the registry
// leads to.
struct Component {
    com::Guid clsid;
    QString library;
    std::vector<com::Guid> categories;
    QString progId;
};

QString besideFolder() { return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib")); }

// What the libraries say of their classes when they register, read without registering them:
// each library's self-registration writes into a scratch registry, so the one the program uses is
// never touched.
std::vector<Component> describedClasses(const QStringList& libraries)
{
    std::vector<Component> classes;
    QTemporaryDir scratch;
    if (!scratch.isValid()) return classes;
    const platform::ScopedRegistryFile swap(scratch.filePath(QStringLiteral("registry.json")));
    for (const QString& library : libraries) {
        try {
            com::ClassRegistry::registerServer(library);
        } catch (const com::Error&) {
            // A library without self-registration (the host's own, the platform) serves no class.
            continue;
        }
    }
    for (const QString& key : platform::Registry::subKeys(platform::HKEY_CLASSES_ROOT, QStringLiteral("CLSID"))) {
        const auto clsid = com::Guid::fromString(key);
        if (!clsid) continue;
        classes.push_back({*clsid, com::ClassRegistry::serverPath(*clsid), com::ClassRegistry::categoriesOf(*clsid),
            com::ClassRegistry::progIdFromClsid(*clsid)});
    }
    return classes;
}

std::vector<Component> ofCategory(const std::vector<Component>& classes, const com::Guid& category)
{
    std::vector<Component> found;
    for (const Component& c : classes)
        if (std::find(c.categories.begin(), c.categories.end(), category) != c.categories.end()) found.push_back(c);
    return found;
}

std::vector<Component> besideClasses(const com::Guid& category)
{
    static const std::vector<Component> all = [] {
        QStringList libraries;
        const QDir folder(besideFolder());
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
            if (QLibrary::isLibrary(name)) libraries << folder.filePath(name);
        return describedClasses(libraries);
    }();
    return ofCategory(all, category);
}

// Registrations without component categories (the previous version wrote none): what their
// libraries say of themselves tells the role of each class, which is then found by its ProgID.
std::vector<Component> uncategorisedClasses()
{
    QStringList libraries;
    for (const QString& key : platform::Registry::subKeys(platform::HKEY_CLASSES_ROOT, QStringLiteral("CLSID"))) {
        const auto clsid = com::Guid::fromString(key);
        if (!clsid || !com::ClassRegistry::categoriesOf(*clsid).empty()) continue;
        const QString library = com::ClassRegistry::serverPath(*clsid);
        if (!library.isEmpty() && QFileInfo::exists(library) && !libraries.contains(library)) libraries << library;
    }
    std::vector<Component> found;
    for (Component& c : describedClasses(libraries)) {
        const auto registered = com::ClassRegistry::clsidFromProgId(c.progId);
        // The library registered under the ProgID serves it, whatever class id it was given then.
        if (!registered
            || QFileInfo(com::ClassRegistry::serverPath(*registered)).canonicalFilePath() != QFileInfo(c.library).canonicalFilePath())
            continue;
        found.push_back(std::move(c));
    }
    return found;
}

std::vector<Component> registeredClasses(const com::Guid& category)
{
    std::vector<Component> found;
    for (const com::Guid& clsid : com::ClassRegistry::classesImplementing(category)) found.push_back({clsid, {}, {category}, {}});
    return found;
}

std::vector<Component> registeredWithoutCategory(const com::Guid& category)
{
    static const std::vector<Component> all = uncategorisedClasses();
    return ofCategory(all, category);
}

} // namespace

com::Unknown hostcomponents::createFirst(
    const com::Guid& category, const std::function<bool(const com::Unknown&)>& take, const NotFound& notFound)
{
    bool any = false;
    std::optional<com::Error> failure;
    // Registered classes come first, those without categories after them (their libraries are read
    // only then); the libraries beside the program are read only when no registered class serves.
    for (const auto& classesOf : {registeredClasses, registeredWithoutCategory, besideClasses}) {
        for (const Component& c : classesOf(category)) {
            any = true;
            com::Unknown object;
            try {
                object = c.library.isEmpty() ? com::ClassRegistry::create(c.clsid) : com::ClassRegistry::createFrom(c.library, c.clsid);
            } catch (const com::Error& e) {
                if (!failure) failure = e;
                continue;
            }
            if (!take || take(object)) return object;
        }
    }
    if (failure) com::raise(*failure);
    if (!any)
        com::raise(notFound.number, notFound.source,
            QStringLiteral("%1: no library in %2 serves one").arg(notFound.nothingFound, QDir::toNativeSeparators(besideFolder())));
    com::raise(com::CLASS_E_CLASSNOTAVAILABLE, notFound.source, notFound.noneTaken);
}
