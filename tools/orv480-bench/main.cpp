// orv480-bench: measures the serial channel over a pseudo-terminal to the simulator: the exchange
// rate, and the processor time that a long reply wait costs. A measurement, not a test: it prints
// figures and judges nothing.

#include "orvsim/Simulator.h"
#include "platform/ComError.h"
#include "platform/SerialPortMap.h"
#include "platform/Timing.h"
#include "quorinORV480vti/CChannel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Runs a simulated analyzer and a CChannel in one process, joined by a pseudo-terminal, and prints
// wall-clock and processor time for two cases. First, exchangeRate sends short commands back to
// back; then one command is sent to a silenced simulator, so the cost of waiting shows. The order
// matters: the simulator must be running to give a device path, the path must be in the
// environment before the port opens, and the time scale changes only after the rates are measured.
constexpr int kPort = 200;

// Makes CR and LF visible so that a reply stays on one output line. The argument is a copy, so the
// in-place replacements do not touch the caller's string.
QString shown(QString s) { return s.replace(QLatin1String("\r"), QLatin1String("\\r")).replace(QLatin1String("\n"), QLatin1String("\\n")); }

double ms(const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; }

// Adds user and system time, because serial reads and waits spend much of theirs in the kernel.
// RUSAGE_THREAD counts the calling thread alone, RUSAGE_SELF the whole process.
double cpuMs(int who)
{
    rusage u {};
    getrusage(who, &u);
    return ms(u.ru_utime) + ms(u.ru_stime);
}

void exchangeRate(CChannel& ch, const QString& command, int count)
{
    QElapsedTimer wall;
    const double cpu0 = cpuMs(RUSAGE_THREAD);
    wall.start();
    int ok = 0;
    QString last;
    for (int i = 0; i < count; ++i) {
        last = ch.Transmit(command, QStringLiteral("\r\n"));
        // An empty reply counts as unanswered but does not stop the loop, so timed-out exchanges
        // stay in the averages.
        if (!last.isEmpty()) ++ok;
    }
    const double elapsed = double(wall.nsecsElapsed()) / 1e6;
    const double cpu = cpuMs(RUSAGE_THREAD) - cpu0;
    // For example, 2000 exchanges in 500 ms give 4000 exchanges/s and 0.25 ms each.
    std::printf("%-8s %6d exchanges (%d answered) in %8.1f ms: %8.0f exchanges/s, %6.3f ms each, "
                "channel thread cpu %6.1f ms (%4.1f %%); reply \"%s\"\n",
        qPrintable(command), count, ok, elapsed, count / (elapsed / 1000.0), elapsed / count, cpu, 100.0 * cpu / elapsed,
        qPrintable(shown(last)));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Zero, negative or non-numeric text becomes 1, which keeps the per-exchange division away
    // from zero.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;

    orvsim::Simulator sim;
    QString error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "orv480-bench: cannot start the simulator: %s\n", qPrintable(error));
        return 1;
    }
    qputenv(platform::SerialPortMap::environmentName(kPort).toLatin1().constData(), sim.slavePath().toLocal8Bit());

    CChannel ch;
    try {
        ch.OpenPort(kPort);
    } catch (const com::Error& e) {
        std::fprintf(stderr, "orv480-bench: cannot open %s: %s\n", qPrintable(sim.slavePath()), qPrintable(e.description()));
        return 1;
    }
    std::printf("simulator on %s, time scale %.2f\n", qPrintable(sim.slavePath()), platform::Timing::scale());

    std::printf("\nexchange rate (one command, its reply read one character at a time):\n");
    exchangeRate(ch, QStringLiteral("stat"), count);
    exchangeRate(ch, QStringLiteral("ident"), count);
    exchangeRate(ch, QStringLiteral("remote"), count);

    // A 10-second reply wait (the analyzer stays silent), run at a fifth of real time.
    std::printf("\nlong reply wait (silent analyzer, 10 s time-out at time scale 0.2):\n");
    platform::Timing::setScale(0.2);
    // A fault without a WHEN part applies to every command, so this comes after the rate runs.
    sim.addFault(QStringLiteral("silence"));
    QElapsedTimer wall;
    const double thread0 = cpuMs(RUSAGE_THREAD);
    const double process0 = cpuMs(RUSAGE_SELF);
    const qint64 virtual0 = platform::Timing::nowMs();
    wall.start();
    const QString reply = ch.Transmit(QStringLiteral("stat2"), QStringLiteral("\r\n"), false, true);
    const double elapsed = double(wall.nsecsElapsed()) / 1e6;
    const double threadCpu = cpuMs(RUSAGE_THREAD) - thread0;
    const double processCpu = cpuMs(RUSAGE_SELF) - process0;
    // At scale 0.2, 10000 ms virtual should take about 2000 ms real.
    std::printf("waited %lld ms virtual, %.1f ms real; reply \"%s\"\n", platform::Timing::nowMs() - virtual0, elapsed, qPrintable(reply));
    std::printf("cpu of the waiting thread: %.2f ms (%.3f %% of the wait)\n", threadCpu, 100.0 * threadCpu / elapsed);
    std::printf("cpu of the process (simulator thread included): %.2f ms (%.3f %%)\n", processCpu, 100.0 * processCpu / elapsed);
    // The channel lets go of the terminal before the simulator that owns it stops.
    ch.ClosePort();
    sim.stop();
    return 0;
}
