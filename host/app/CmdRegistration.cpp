// register / unregister / create / classes: the host's side of component registration.
#include "HostCommand.h"

#include "platform/ClassRegistry.h"
#include "platform/Registry.h"

#include <QFileInfo>

namespace {

int reportError(QTextStream& err, const com::Error& e)
{
    err << "quorin-host: " << e.description() << " (" << e.numberText() << ")\n";
    return 1;
}

int registerLibraries(const QStringList& args, QTextStream& out, QTextStream& err, bool unregister)
{
    if (args.isEmpty()) {
        err << "quorin-host: name at least one library file\n";
        return 2;
    }
    int rc = 0;
    for (const QString& lib : args) {
        const QString path = QFileInfo(lib).absoluteFilePath();
        try {
            if (unregister) com::ClassRegistry::unregisterServer(path);
            else com::ClassRegistry::registerServer(path);
            out << (unregister ? "unregistered " : "registered ") << path << "\n";
        } catch (const com::Error& e) {
            rc = reportError(err, e);
        }
    }
    return rc;
}

const HostCommandRegistrar registerCmd({
    QStringLiteral("register"),
    QStringLiteral("register component libraries (runs their DllRegisterServer)"),
    QStringLiteral("Usage: quorin-host register LIBRARY...\n\n"
                   "Loads each library and calls its DllRegisterServer, which writes its classes (class id,\n"
                   "ProgID, library path) into the registry file. Afterwards the classes can be created by\n"
                   "ProgID from any program that uses the same registry file.\n"),
    [](const QStringList& args, QTextStream& out, QTextStream& err) { return registerLibraries(args, out, err, false); },
});

const HostCommandRegistrar unregisterCmd({
    QStringLiteral("unregister"),
    QStringLiteral("remove the registration of component libraries"),
    QStringLiteral("Usage: quorin-host unregister LIBRARY...\n\nCalls each library's DllUnregisterServer.\n"),
    [](const QStringList& args, QTextStream& out, QTextStream& err) { return registerLibraries(args, out, err, true); },
});

const HostCommandRegistrar createCmd({
    QStringLiteral("create"),
    QStringLiteral("create a registered class by ProgID and report it"),
    QStringLiteral("Usage: quorin-host create PROGID...\n\n"
                   "Finds each class by its ProgID (letter case does not matter), loads its library through\n"
                   "the registration and creates an object of it.\n"),
    [](const QStringList& args, QTextStream& out, QTextStream& err) {
        if (args.isEmpty()) {
            err << "quorin-host: name at least one ProgID\n";
            return 2;
        }
        int rc = 0;
        for (const QString& progId : args) {
            try {
                const auto clsid = com::ClassRegistry::clsidFromProgId(progId);
                com::Unknown object = com::ClassRegistry::create(progId);
                out << "created " << com::ClassRegistry::progIdFromClsid(*clsid) << " " << clsid->toString()
                    << " from " << com::ClassRegistry::serverPath(*clsid) << "\n";
            } catch (const com::Error& e) {
                rc = reportError(err, e);
            }
        }
        return rc;
    },
});

const HostCommandRegistrar classesCmd({
    QStringLiteral("classes"),
    QStringLiteral("list the registered classes and their libraries"),
    QStringLiteral("Usage: quorin-host classes [PREFIX]\n\n"
                   "Lists every registered class whose ProgID begins with PREFIX (all when none is given):\n"
                   "ProgID, class id and library file, and whether that file exists.\n"),
    [](const QStringList& args, QTextStream& out, QTextStream&) {
        const QString prefix = args.value(0);
        int n = 0;
        for (const QString& key : platform::Registry::subKeys(platform::HKEY_CLASSES_ROOT, QStringLiteral("CLSID"))) {
            const auto clsid = com::Guid::fromString(key);
            if (!clsid) continue;
            const QString progId = com::ClassRegistry::progIdFromClsid(*clsid);
            if (!progId.startsWith(prefix, Qt::CaseInsensitive)) continue;
            const QString path = com::ClassRegistry::serverPath(*clsid);
            out << progId.leftJustified(40) << " " << key << "  " << path << (QFileInfo::exists(path) ? "" : "  (missing)") << "\n";
            ++n;
        }
        out << n << " classes registered in " << platform::Registry::filePath() << "\n";
        return 0;
    },
});

} // namespace
