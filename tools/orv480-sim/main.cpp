// orv480-sim: the simulated ORV480 analyzer on a pseudo-terminal, for trying the instrument
// library and the host program without the instrument.

#include "orvsim/Simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace {

// Turns command-line options into simulator settings, starts the simulator on a pseudo-terminal,
// prints where to reach it, and then sleeps until SIGINT or SIGTERM. Settings, faults and the log
// sink are all applied before start, so the first command already meets the configured analyzer.
// The optional TCP listener and symbolic link come after start, since the link needs the device
// path. The main thread runs no event loop; it waits in sigwait, and cleanup follows as ordinary
// code.
const char* kHelp = "Usage: orv480-sim [OPTIONS]\n"
                    "\n"
                    "Simulates the ORV480 electrical-safety analyzer on a pseudo-terminal and prints its device\n"
                    "path (for example /dev/pts/3). Point a COM port at it with QUORIN_PORT_<n>=/dev/pts/3, or\n"
                    "run 'quorin-host detect --port /dev/pts/3'. Stops on Ctrl+C (SIGINT) or SIGTERM.\n"
                    "\n"
                    "Analyzer:\n"
                    "  --model TEXT          model in the identity reply (default \"ORV 480\")\n"
                    "  --firmware TEXT       firmware version (default 1.20)\n"
                    "  --serial TEXT         serial number (default 480123456)\n"
                    "  --type N              analyzer type answered to PCA_TYPE? (1 or 2; default 1)\n"
                    "  --reading CODE=TEXT   reading for a test code 1..24, e.g. --reading \"10=12.5 uA\";\n"
                    "                        %n in TEXT becomes the line number of a streamed reading\n"
                    "  --zero TEXT           reply to \"zero\" (default \"0.012 Ohm\")\n"
                    "  --no-remote           status bit 0x4 (remote) clear until \"remote\" is sent\n"
                    "  --ground-fault        ground fault interrupt tripped (stat3 0x4000; \"ident\" answers !50)\n"
                    "  --over-voltage        over voltage detected (\"ident\" answers !51)\n"
                    "  --high-voltage        high voltage present (stat2 0x1000)\n"
                    "  --stream-interval MS  milliseconds between streamed reading lines (default 100)\n"
                    "\n"
                    "Faults (repeatable --fault ACTION[=ARG][@WHEN]):\n"
                    "  ACTION: silence | delay=MS | error=NN | garbage | noeol | endless | reply=TEXT | drop\n"
                    "  WHEN:   N (the N-th command) | WORD (every WORD command; esc = the escape character)\n"
                    "          | WORD#K (the K-th WORD command) | nothing (every command)\n"
                    "  e.g. --fault error=57@3  --fault delay=1500@stat  --fault silence  --fault drop@ident\n"
                    "  --stream-stop N       a streamed reading stops after N lines\n"
                    "\n"
                    "Connections and output:\n"
                    "  --tcp PORT            also listen on 127.0.0.1:PORT (0: any free port), one client at a time\n"
                    "  --link PATH           make PATH a symbolic link to the pseudo-terminal (removed at exit)\n"
                    "  --log FILE            write the exchange to FILE instead of standard output\n"
                    "  --quiet               do not log the exchange\n"
                    "  -h, --help            this text\n"
                    "\n"
                    "Delays follow QUORIN_TIME_SCALE like the instrument library's time-outs.\n";

// Prints the message and gives the exit status 2, so main can end with "return fail(...)" on any
// startup error.
int fail(const QString& text)
{
    std::fprintf(stderr, "orv480-sim: %s\n", qPrintable(text));
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    // Makes "-model X" mean the same as "--model X"; by default the parser would read it as a
    // cluster of one-letter options.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // An option with a third string takes a value, and one without it is a plain flag. The
    // descriptions stay empty because the help text is kHelp, so a new option has to be added in
    // both places.
    p.addOptions({
        {{QStringLiteral("h"), QStringLiteral("help")}, QString()},
        {QStringLiteral("model"), QString(), QStringLiteral("t")},
        {QStringLiteral("firmware"), QString(), QStringLiteral("t")},
        {QStringLiteral("serial"), QString(), QStringLiteral("t")},
        {QStringLiteral("type"), QString(), QStringLiteral("n")},
        {QStringLiteral("reading"), QString(), QStringLiteral("r")},
        {QStringLiteral("zero"), QString(), QStringLiteral("t")},
        {QStringLiteral("no-remote"), QString()},
        {QStringLiteral("ground-fault"), QString()},
        {QStringLiteral("over-voltage"), QString()},
        {QStringLiteral("high-voltage"), QString()},
        {QStringLiteral("stream-interval"), QString(), QStringLiteral("ms")},
        {QStringLiteral("stream-stop"), QString(), QStringLiteral("n")},
        {QStringLiteral("fault"), QString(), QStringLiteral("f")},
        {QStringLiteral("tcp"), QString(), QStringLiteral("port")},
        {QStringLiteral("link"), QString(), QStringLiteral("path")},
        {QStringLiteral("log"), QString(), QStringLiteral("file")},
        {QStringLiteral("quiet"), QString()},
    });
    // parse() only reports errors, whereas process() would print its own message and exit. This
    // way errors keep the program's prefix and exit status.
    if (!p.parse(QCoreApplication::arguments())) return fail(p.errorText() + QStringLiteral(" (see --help)"));
    // Handled before the other checks, so help is shown even when stray arguments are present.
    if (p.isSet(QStringLiteral("help"))) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (!p.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument '%1' (see --help)").arg(p.positionalArguments().first()));

    orvsim::Simulator sim;
    // Reads an option as a whole number within lo..hi, both included. *out is written only on
    // success; "--type 3" with limits 1 and 2 returns false and leaves it alone. If the option is
    // repeated, the last value counts.
    auto toInt = [&](const QString& name, int lo, int hi, int* out) {
        bool ok = false;
        const int v = p.value(name).toInt(&ok);
        if (!ok || v < lo || v > hi) return false;
        *out = v;
        return true;
    };
    if (p.isSet(QStringLiteral("model"))) sim.setModel(p.value(QStringLiteral("model")));
    if (p.isSet(QStringLiteral("firmware"))) sim.setFirmware(p.value(QStringLiteral("firmware")));
    if (p.isSet(QStringLiteral("serial"))) sim.setSerial(p.value(QStringLiteral("serial")));
    if (p.isSet(QStringLiteral("type"))) {
        int t = 0;
        if (!toInt(QStringLiteral("type"), 1, 2, &t)) return fail(QStringLiteral("--type takes 1 or 2"));
        sim.setAnalyzerType(t);
    }
    // The text is split at the first '=', so a reading may contain further ones. "10=12.5 uA"
    // gives eq 2, code 10 and the text "12.5 uA". Without '=' eq is -1 and left() returns the
    // whole string, which is why eq is tested as well as the number.
    for (const QString& r : p.values(QStringLiteral("reading"))) {
        const int eq = r.indexOf(QLatin1Char('='));
        bool ok = false;
        const int code = r.left(eq).toInt(&ok);
        if (eq < 0 || !ok || code < 1 || code > 24)
            return fail(QStringLiteral("--reading takes CODE=TEXT with CODE 1..24, not '%1'").arg(r));
        sim.setReading(code, r.mid(eq + 1));
    }
    if (p.isSet(QStringLiteral("zero"))) {
        const QString z = p.value(QStringLiteral("zero"));
        // Writes the engine field directly; it is the text that the "zero" command answers with.
        sim.configure([&](orvsim::SimEngine& e) { e.zeroReading = z; });
    }
    if (p.isSet(QStringLiteral("no-remote"))) sim.setRemoteEnabled(false);
    if (p.isSet(QStringLiteral("ground-fault"))) sim.setGroundFault(true);
    if (p.isSet(QStringLiteral("over-voltage"))) sim.setOverVoltage(true);
    if (p.isSet(QStringLiteral("high-voltage"))) sim.setHighVoltage(true);
    if (p.isSet(QStringLiteral("stream-interval"))) {
        int ms = 0;
        // The lower limit of 1 rules out a zero interval; the upper one is an hour.
        if (!toInt(QStringLiteral("stream-interval"), 1, 3600000, &ms)) return fail(QStringLiteral("--stream-interval takes milliseconds"));
        sim.setStreamInterval(ms);
    }
    if (p.isSet(QStringLiteral("stream-stop"))) {
        int n = 0;
        if (!toInt(QStringLiteral("stream-stop"), 0, 1000000, &n)) return fail(QStringLiteral("--stream-stop takes a number of lines"));
        sim.setStreamStopAfter(n);
    }
    // Faults are added in command-line order, and the first one that cannot be parsed ends the
    // program with the simulator's own explanation.
    for (const QString& f : p.values(QStringLiteral("fault"))) {
        QString error;
        if (!sim.addFault(f, &error)) return fail(error);
    }

    FILE* log = stdout;
    if (p.isSet(QStringLiteral("log"))) {
        // Append mode keeps the log of earlier runs. Opening it here means a bad path is reported
        // before any terminal exists.
        log = std::fopen(qPrintable(p.value(QStringLiteral("log"))), "a");
        if (!log) return fail(QStringLiteral("cannot open the log file '%1'").arg(p.value(QStringLiteral("log"))));
    }
    // Static storage lets the sink use the mutex without capturing it and keeps it alive for as
    // long as the sink may be called.
    static std::mutex logMutex;
    if (!p.isSet(QStringLiteral("quiet")))
        sim.setLogSink([log](const QString& line) {
            // Holds the lock across print and flush, so lines logged from different threads do not
            // mix.
            std::lock_guard lock(logMutex);
            std::fprintf(log, "%s\n", qPrintable(line));
            // Flushing each line lets someone follow the log while the simulator runs, even
            // through a pipe or file.
            std::fflush(log);
        });

    // Block the stop signals before the simulator's thread starts, so only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // New threads inherit this mask. Blocked any later, a signal could reach the simulator's
    // thread, and its default action would end the process without removing the link or closing
    // the log.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QString error;
    if (!sim.start(&error)) return fail(QStringLiteral("cannot open a pseudo-terminal: ") + error);
    const QString path = sim.slavePath();
    std::printf("ORV480 simulator on %s\n", qPrintable(path));
    if (p.isSet(QStringLiteral("tcp"))) {
        int port = 0;
        if (!toInt(QStringLiteral("tcp"), 0, 65535, &port)) return fail(QStringLiteral("--tcp takes a port number"));
        // Port 0 asks for any free port, so the number to print is the returned one, not the
        // requested one. A negative result means failure, with the reason in error.
        const int bound = sim.listenTcp(port, &error);
        if (bound < 0) return fail(QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(error));
        std::printf("listening on 127.0.0.1:%d\n", bound);
    }
    // The value is empty when the option is absent, so this one string decides both the creation
    // here and the removal at exit.
    const QString link = p.value(QStringLiteral("link"));
    if (!link.isEmpty()) {
        // QFile::link does not overwrite, so a link left by an earlier run would make it fail.
        QFile::remove(link);
        if (!QFile::link(path, link)) return fail(QStringLiteral("cannot create the link '%1'").arg(link));
        std::printf("linked as %s\n", qPrintable(link));
    }
    // Standard output is fully buffered when it is not a terminal. Without this flush, a script
    // waiting for the device path could hang while main sits in sigwait.
    std::fflush(stdout);

    int sig = 0;
    // Takes the pending signal without a handler, so the cleanup below is not bound by the limits
    // on signal handlers.
    sigwait(&stopSignals, &sig);
    // Must come before fclose, because the simulator may still call the log sink until it has
    // stopped.
    sim.stop();
    if (!link.isEmpty()) QFile::remove(link);
    // Closes only a file opened by --log; standard output is left to the runtime.
    if (log != stdout) std::fclose(log);
    return 0;
}
