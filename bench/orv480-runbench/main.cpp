// orv480-runbench: performs a sequence document (by default the shipped IEC 62353 sequence) in the
// test guide against the analyzer simulator in this process, at a reduced time scale, as
// quorin-host run --answer auto does: Play, every prompt answered with its default button. It
// prints the processor time of the user-interface thread (the host and the plug-in; the simulator
// answers on a thread of its own) per measurement, and the ratio of that thread's own busy time to
// the time it waits on the analyzer, at the scale measured and at the nominal scale. A
// measurement, not a test: it prints figures and judges nothing.
//
// Usage: orv480-runbench [SCALE] [SEQUENCE.xml]      (SCALE default 0.05)

#include "host/controls/PromptDefaults.h"
#include "host/data/CMlcService.h"
#include "host/data/CSequenceDocument.h"
#include "host/data/CTestSetup.h"
#include "host/services/HostLibrary.h"
#include "hostapi/IResultData.h"
#include "hostapi/ITestContainer.h"
#include "orvsim/Simulator.h"
#include "platform/Operator.h"
#include "platform/Registry.h"
#include "platform/SerialPortMap.h"
#include "platform/Timing.h"
#include "quorinORV480/core/CPlugInORV480.h"
#include "quorinORV480/core/CPlugInSetup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int kPort = 201;

double cpuMs(int who)
{
    rusage u{};
    getrusage(who, &u);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

int measurementsOf(const Ptr<ITestElement>& element)
{
    int n = 0;
    if (const Ptr<ITestContainer> c = element.query<ITestContainer>())
        for (const Ptr<ITestElement>& child : c->NewEnum()) n += measurementsOf(child);
    else if (const Ptr<IResultData> r = element->Result())
        n += r->MeasurementCount();
    return n;
}

struct Span {
    double wallMs = 0, threadCpuMs = 0, processCpuMs = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double scale = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 0.05;
    const QString sequence = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(QUORIN_SOURCE_DIR "/sequences/iec62353-single-tests.xml");
    if (scale <= 0) {
        std::fprintf(stderr, "usage: orv480-runbench [SCALE] [SEQUENCE.xml]\n");
        return 2;
    }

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
            auto* play = w->findChild<QToolButton*>(QStringLiteral("tgButton202"));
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
        setup->setRunState(0);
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
    if (measurements > 0)
        std::printf("host and plug-in CPU per measurement: %.2f ms\n", run.threadCpuMs / measurements);
    if (waits > 0) {
        std::printf("waits on the analyzer (wall less UI thread CPU): %.1f ms at scale %.3g, %.0f ms nominal\n", waits, scale, waits / scale);
        std::printf("own time / waits: %.2f %% at scale %.3g; %.3f %% at the nominal scale\n", 100.0 * run.threadCpuMs / waits, scale,
                    100.0 * run.threadCpuMs / (waits / scale));
    }
    doc.clear();
    sim.stop();
    return measurements > 0 ? 0 : 1;
}
