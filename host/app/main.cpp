#include "HostCommand.h"
#include "HostPlugIns.h"
#include "SoftwareVersions.h"
#include "host/services/HostLibrary.h"

#include <QApplication>
#include <QStringList>
#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void printHelp(QTextStream& out)
{
    out << "Usage: quorin-host COMMAND [OPTIONS]\n\n"
           "The stand-in Quorin host: it registers and loads plug-in libraries, creates their\n"
           "classes by ProgID and drives the ORV480 analyzer through the instrument library.\n\n"
           "Commands:\n";
    for (const HostCommand& c : HostCommands::all()) out << "  " << c.name.leftJustified(12) << c.summary << "\n";
    out << "\nRun 'quorin-host help COMMAND' or 'quorin-host COMMAND --help' for the options of a command.\n"
           "'quorin-host --version' prints the versions of the host and the ORV480 plug-in, as reports name them.\n"
           "The registry file is QUORIN_REGISTRY (default ~/.config/quorin/registry.json).\n";
}

// The versions that a run's report names: the host program and the ORV480 plug-in it loads.
int printVersions(QTextStream& out, QTextStream& err)
{
    int status = 0;
    QStringList parts {SoftwareVersions::host()};
    try {
        parts << SoftwareVersions::plugIn(QStringLiteral("ORV480"));
    } catch (const com::Error& e) {
        err << "quorin-host: the ORV480 plug-in did not load: " << e.description() << " (" << e.numberText() << ")\n";
        status = 1;
    }
    out << parts.join(QStringLiteral(", ")) << "\n";
    out.flush();
    hostplugins::release();
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    // A file-size limit (ulimit -f) fails the write that passes it (EFBIG, reported as a full disk)
    // instead of killing the program in the middle of a save; output to a pipe whose reader has
    // gone (a closed SSH session's) fails instead of killing a run before it stops the analyzer.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    // Commands run without a display unless one is asked for; a display that does not answer (a
    // DISPLAY left from a closed SSH session) counts as none, where Qt would abort every command.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb;offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray dir = QByteArray("/tmp/quorin-runtime-") + QByteArray::number(getuid());
        mkdir(dir.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", dir);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorin-host"));
    hostobjects::load();

    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        printHelp(out);
        return args.isEmpty() ? 2 : 0;
    }
    if (args.first() == QLatin1String("--version")) return printVersions(out, err);
    const QString name = args.takeFirst();
    if (name == QLatin1String("help")) {
        if (!args.isEmpty()) {
            if (const HostCommand* c = HostCommands::find(args.first())) {
                out << c->usage;
                return 0;
            }
            err << "quorin-host: unknown command '" << args.first() << "'\n";
            return 2;
        }
        printHelp(out);
        return 0;
    }
    const HostCommand* command = HostCommands::find(name);
    if (!command) {
        err << "quorin-host: unknown command '" << name << "'. Run 'quorin-host --help' for the list.\n";
        return 2;
    }
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        out << command->usage;
        return 0;
    }
    return HostCommands::run(*command, args, out, err);
}
