// register / unregister / create / classes: the host's side of component registration.
#include "HostCommand.h"

#include "platform/ClassRegistry.h"
#include "platform/Registry.h"

#include <QFileInfo>

namespace {

// Registers and unregisters component libraries, creates objects by ProgID as a trial, and lists
// the registered classes. Registering and unregistering share one loop that differs only in the
// registry call. The commands that take a list work through it to the end, print each com::Error
// as it comes and return 1 if there was one; an empty list returns 2.
int reportError(QTextStream& err, const com::Error& e)
{
    err << "quorin-host: " << e.description() << " (" << e.numberText() << ")\n";
    return 1;
}

int changeRegistration(const QStringList& args, QTextStream& out, QTextStream& err, bool unregister)
{
    if (args.isEmpty()) {
        err << "quorin-host: name at least one library file\n";
        return 2;
    }
    int rc = 0;
    for (const QString& lib : args) {
        // Resolved against the current directory, so the registry call gets a path that does not
        // depend on it. The file need not exist for this step.
        const QString path = QFileInfo(lib).absoluteFilePath();
        try {
            if (unregister) com::ClassRegistry::unregisterServer(path);
            else com::ClassRegistry::registerServer(path);
            out << (unregister ? "unregistered " : "registered ") << path << "\n";
        } catch (const com::Error& e) {
            // The loop goes on after a failure, and a later success does not reset rc: with three
            // libraries and a bad second one, the third is still handled and the result is 1.
            rc = reportError(err, e);
        }
    }
    return rc;
}

} // namespace

int commands::registerLibraries(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    return changeRegistration(line.arguments(), out, err, false);
}

int commands::unregisterLibraries(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    return changeRegistration(line.arguments(), out, err, true);
}

int commands::create(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    const QStringList args = line.arguments();
    if (args.isEmpty()) {
        err << "quorin-host: name at least one ProgID\n";
        return 2;
    }
    int rc = 0;
    for (const QString& progId : args) {
        try {
            const auto clsid = com::ClassRegistry::clsidFromProgId(progId);
            // Creating the object is the whole trial: nothing is called on it, and the reference
            // is dropped at the end of this pass.
            com::Unknown object = com::ClassRegistry::create(progId);
            out << "created " << com::ClassRegistry::progIdFromClsid(*clsid) << " " << clsid->toString() << " from "
                << com::ClassRegistry::serverPath(*clsid) << "\n";
        } catch (const com::Error& e) {
            rc = reportError(err, e);
        }
    }
    return rc;
}

int commands::classes(const CommandLine& line, QTextStream& out, QTextStream&)
{
    // Without an argument the prefix is empty, which every ProgID starts with, so nothing is
    // filtered out.
    const QString prefix = line.arguments().value(0);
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
}
