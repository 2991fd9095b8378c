// orv480-runbench: performs a sequence document (by default the shipped IEC 62353 sequence) in the
// test guide against the analyzer simulator in this process, at a reduced time scale, as
// quorin-host run --answer auto does: Play, every prompt answered with its default button. It
// measures the processor time of the user-interface thread (the host and the plug-in; the
// simulator answers on a thread of its own) and the time that thread waits on the analyzer.
//
// A reduced time scale shrinks the waits and with them the processor time spent while waiting
// (timers, the busy bar, polling the line), so one run cannot tell what a run at the nominal scale
// costs. The runs are made at two scales, each in a process of its own, taking turns round after
// round; the medians give the processor time of the work itself (what does not grow with the
// waits) and the processor time per second of waiting, and from them the own time beside the
// waits at the nominal scale. A measurement, not a test: it prints figures and judges nothing.
//
// Usage: orv480-runbench [--rounds N] [--scales A,B] [SEQUENCE.xml]   (defaults: 5 rounds, 0.05,0.25)
//        orv480-runbench --once SCALE [SEQUENCE.xml]                   (one run, its own figures)

#include "host/controls/PromptDefaults.h"
#include "host/data/CMlcService.h"
#include "host/data/CSequenceDocument.h"
#include "host/data/CTestSetup.h"
#include "host/services/HostLibrary.h"
#include "hostapi/IResultData.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestSetup.h"
#include "hostapi/ITgToolbar.h"
#include "orvsim/Simulator.h"
#include "platform/Operator.h"
#include "platform/Registry.h"
#include "platform/SerialPortMap.h"
#include "platform/Timing.h"
#include "quorinORV480/core/CPlugInORV480.h"
#include "quorinORV480/core/CPlugInSetup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kPort = 201;

double cpuMs(int who)
{
    rusage u {};
    getrusage(who, &u);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

int measurementsOf(const Ptr<ITestElement>& element)
{
    int n = 0;
    if (const Ptr<ITestContainer> c = element.query<ITestContainer>())
        for (const Ptr<ITestElement>& child : c->NewEnum()) n += measurementsOf(child);
    else if (const Ptr<IResultData> r = element->Result()) n += r->MeasurementCount();
    return n;
}

struct Span {
    double wallMs = 0, threadCpuMs = 0, processCpuMs = 0;
};

// One run at that scale in this process; prints its figures, the last line for the driver:
// "figures WALL_MS THREAD_CPU_MS MEASUREMENTS".
int runOnce(double scale, const QString& sequence)
{
    QTemporaryDir dir;
    platform::Registry::setFilePath(dir.filePath(QStringLiteral("registry.json")));
    platform::Registry::createKey(platform::HKEY_LOCAL_MACHINE, CPlugInSetup::PlugInKey());
    platform::Registry::setValue(platform::HKEY_LOCAL_MACHINE, CPlugInSetup::PlugInKey(), QStringLiteral("Configuration"),
        QStringLiteral(QUORIN_SOURCE_DIR "/quorinORV480/resources/QuorinORV480.mpc"));
    qputenv("QUORIN_LOG_DIR", dir.path().toLocal8Bit());
    qunsetenv("QUORIN_WIFI");
    hostobjects::load();
    platform::Timing::setScale(scale);

    orvsim::Simulator sim;
    QString error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
        return 1;
    }
    qputenv(platform::SerialPortMap::environmentName(kPort).toLatin1().constData(), sim.slavePath().toLocal8Bit());
    com::make<CMlcService>()->SetPort(QStringLiteral("ORV480"), QString(), kPort);

    Ptr<CPlugInORV480> plugIn = com::make<CPlugInORV480>();
    plugIn->Initialize();
    CSequenceDocument doc([&](const QString&) { return plugIn.query<IPlugIn>(); });
    doc.load(sequence);

    // Play is pressed on the first showing; the run happens inside the click. Every other prompt
    // takes its default button; a message box its default answer.
    Span run;
    int messages = 0;
    platform::ScopedOperatorHook hook([&](const platform::Prompt& p) -> std::optional<int> {
        if (p.kind == QLatin1String("MsgBox")) {
            ++messages;
            std::printf("message: %s\n", qPrintable(p.text.simplified()));
            return platform::Operator::defaultAnswer(p.style);
        }
        QWidget* w = p.window;
        if (!w) return std::nullopt;
        if (p.kind != QLatin1String("FTestGuide")) {
            PromptDefaults::answer(w);
            return std::nullopt;
        }
        if (w->property("benchPlayed").toBool()) return 5;
        QTimer::singleShot(0, w, [w, &run] {
            w->setProperty("benchPlayed", true);
            auto* play = w->findChild<QToolButton*>(QStringLiteral("tgButton%1").arg(TGBUTTON_PLAY));
            QElapsedTimer wall;
            const double thread0 = cpuMs(RUSAGE_THREAD), process0 = cpuMs(RUSAGE_SELF);
            wall.start();
            play->click();
            run = {double(wall.nsecsElapsed()) / 1e6, cpuMs(RUSAGE_THREAD) - thread0, cpuMs(RUSAGE_SELF) - process0};
            auto* next = w->findChild<QToolButton*>(QStringLiteral("tgButton103"));
            if (next && next->isEnabled()) next->click();
            else w->close();
        });
        return std::nullopt;
    });

    const Ptr<CTestSetup> setup = doc.newRunObject();
    for (const Ptr<ITestElement>& e : doc.elements()) {
        setup->setRunState(RUN_NEXT);
        e->Perform(setup);
    }
    int measurements = 0;
    for (const Ptr<ITestElement>& e : doc.elements()) measurements += measurementsOf(e);

    const double waits = run.wallMs - run.threadCpuMs;
    std::printf("sequence: %s\n", qPrintable(sequence));
    std::printf("time scale %.3g; %d measurements; %d analyzer commands; %d messages\n", scale, measurements, sim.commandCount(), messages);
    std::printf("run (Play to the end): wall %.1f ms; UI thread (host and plug-in) CPU %.1f ms; whole process CPU %.1f ms "
                "(the rest is the simulator's thread)\n",
        run.wallMs, run.threadCpuMs, run.processCpuMs);
    if (measurements > 0) std::printf("host and plug-in CPU per measurement: %.2f ms\n", run.threadCpuMs / measurements);
    if (waits > 0) {
        std::printf(
            "waits on the analyzer (wall less UI thread CPU): %.1f ms at scale %.3g, %.0f ms nominal\n", waits, scale, waits / scale);
        std::printf("own time / waits: %.2f %% at scale %.3g; %.3f %% at the nominal scale\n", 100.0 * run.threadCpuMs / waits, scale,
            100.0 * run.threadCpuMs / (waits / scale));
    }
    std::printf("figures %.3f %.3f %d\n", run.wallMs, run.threadCpuMs, measurements);
    doc.clear();
    sim.stop();
    return measurements > 0 ? 0 : 1;
}

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    const auto takeOption = [&](const QString& name) -> std::optional<QString> {
        const qsizetype at = args.indexOf(name);
        if (at < 0 || at + 1 >= args.size()) return std::nullopt;
        const QString value = args.at(at + 1);
        args.remove(at, 2);
        return value;
    };
    const std::optional<QString> once = takeOption(QStringLiteral("--once"));
    const int rounds = takeOption(QStringLiteral("--rounds")).value_or(QStringLiteral("5")).toInt();
    const QStringList scaleTexts = takeOption(QStringLiteral("--scales")).value_or(QStringLiteral("0.05,0.25")).split(QLatin1Char(','));
    const QString sequence = args.value(0, QStringLiteral(QUORIN_SOURCE_DIR "/sequences/iec62353-single-tests.xml"));
    const auto usage = [] {
        std::fprintf(stderr, "usage: orv480-runbench [--rounds N] [--scales A,B] [SEQUENCE.xml] | --once SCALE [SEQUENCE.xml]\n");
        return 2;
    };
    if (once) {
        const double scale = once->toDouble();
        if (scale <= 0) return usage();
        return runOnce(scale, sequence);
    }
    if (rounds < 1 || scaleTexts.size() != 2) return usage();
    const double scales[2] = {scaleTexts[0].toDouble(), scaleTexts[1].toDouble()};
    if (scales[0] <= 0 || scales[1] <= 0 || scales[0] == scales[1]) return usage();

    // Each run in a process of its own; the two scales take turns.
    std::vector<double> wall[2], cpu[2];
    int measurements = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            const int which = round % 2 ? 1 - k : k;
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--once"), QString::number(scales[which]), sequence});
            if (!p.waitForFinished(1800000) || p.exitCode() != 0) {
                std::fprintf(stderr, "the run at scale %g failed\n", scales[which]);
                return 1;
            }
            const QStringList lines = QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            const QStringList f = lines.isEmpty() ? QStringList() : lines.last().split(QLatin1Char(' '));
            if (f.size() != 4 || f[0] != QLatin1String("figures")) {
                std::fprintf(stderr, "the run at scale %g printed no figures\n", scales[which]);
                return 1;
            }
            wall[which].push_back(f[1].toDouble());
            cpu[which].push_back(f[2].toDouble());
            measurements = f[3].toInt();
        }
        std::fprintf(stderr, "round %d of %d done\n", round + 1, rounds);
    }

    // Own time = work + rate x waits; the waits are the wall time less the own time.
    double waits[2], own[2];
    for (int i = 0; i < 2; ++i) {
        own[i] = median(cpu[i]);
        waits[i] = median(wall[i]) - own[i];
    }
    const double rate = (own[1] - own[0]) / (waits[1] - waits[0]);
    const double work = own[0] - rate * waits[0];
    const double nominalWaits = (waits[0] / scales[0] + waits[1] / scales[1]) / 2;
    const double nominalOwn = work + rate * nominalWaits;
    std::printf("sequence: %s; %d measurements; medians of %d rounds, each run in a process of its own\n", qPrintable(sequence),
        measurements, rounds);
    for (int i = 0; i < 2; ++i)
        std::printf("scale %-6g: wall %9.1f ms, UI thread CPU %8.1f ms, waits %9.1f ms (%.0f ms nominal)\n", scales[i], median(wall[i]),
            own[i], waits[i], waits[i] / scales[i]);
    std::printf(
        "UI thread CPU of the work itself: %.1f ms (%.2f ms per measurement)\n", work, measurements > 0 ? work / measurements : 0.0);
    std::printf("UI thread CPU while waiting: %.2f ms per second of waiting\n", rate * 1000.0);
    std::printf("at the nominal scale: waits %.0f ms, UI thread CPU %.1f ms, own time / waits %.3f %%\n", nominalWaits, nominalOwn,
        100.0 * nominalOwn / nominalWaits);
    return 0;
}
