// orv480-reportbench: the PDF report of a saved run document (by default the shipped IEC 62353
// sequence as performed against the simulator), and the same document with its tests repeated ten
// times, beside a bare DOM parse of the same text. It prints, per test element, the time of the
// bare parse, of the document's load, of the elements printing into the report writer and of the
// layout and PDF writing, and their ratios to the bare parse. A measurement, not a test: it
// prints figures and judges nothing.
//
// Usage: orv480-reportbench [DOCUMENT.xml] [--once]
//   --once  one round of the larger document only (for valgrind --tool=callgrind, whose
//           instruction counts do not depend on the machine's load)

#include "host/data/CSequenceDocument.h"
#include "host/data/SequenceReport.h"
#include "host/services/CReport.h"
#include "host/services/HostLibrary.h"
#include "platform/Registry.h"
#include "quorinORV480/core/CPlugInORV480.h"
#include "quorinORV480/core/CPlugInSetup.h"

#include <QApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The least time of a few runs, in milliseconds.
double leastOf(const std::function<void()>& run, int runs)
{
    double least = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        least = std::min(least, double(t.nsecsElapsed()) / 1e6);
    }
    return least;
}

// The document with its top-level elements written `times` times over.
QByteArray repeated(const QByteArray& text, int times)
{
    const qsizetype open = text.indexOf("<Elements>");
    const qsizetype close = text.indexOf("</Elements>");
    if (open < 0 || close < open) return text;
    const qsizetype from = open + qsizetype(sizeof("<Elements>") - 1);
    const QByteArray inner = text.mid(from, close - from);
    return text.left(from) + inner.repeated(times) + text.mid(close);
}

// As run --report and report print it: the head, the elements, the signature line.
void printElements(CSequenceDocument& doc, const Ptr<CReport>& report) { SequenceReport::print(doc, *report); }

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString path = QStringLiteral(QUORIN_SOURCE_DIR "/bench/orv480-reportbench/iec62353-direct-run.xml");
    bool once = false;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--once")) once = true;
        else path = a;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "orv480-reportbench: cannot read %s\n", qPrintable(path));
        return 2;
    }
    const QByteArray text = file.readAll();

    QTemporaryDir dir;
    platform::Registry::setFilePath(dir.filePath(QStringLiteral("registry.json")));
    platform::Registry::createKey(platform::HKEY_LOCAL_MACHINE, CPlugInSetup::PlugInKey());
    platform::Registry::setValue(platform::HKEY_LOCAL_MACHINE, CPlugInSetup::PlugInKey(), QStringLiteral("Configuration"),
        QStringLiteral(QUORIN_SOURCE_DIR "/quorinORV480/resources/QuorinORV480.mpc"));
    hostobjects::load();
    const Ptr<CPlugInORV480> plugIn = com::make<CPlugInORV480>();
    plugIn->Initialize();
    const auto resolver = [&](const QString& id) { return id == QLatin1String("ORV480") ? Ptr<IPlugIn>(plugIn) : Ptr<IPlugIn>(); };

    if (!once) std::printf("Times per test element, the least of five runs; x is the ratio to the bare parse.\n");
    for (int times : {1, 10}) {
        if (once && times != 10) continue;
        const int runs = once ? 1 : 5;
        const QByteArray scaled = repeated(text, times);
        const QString scaledPath = dir.filePath(QStringLiteral("document-%1.xml").arg(times));
        QFile out(scaledPath);
        if (!out.open(QIODevice::WriteOnly) || out.write(scaled) != scaled.size()) return 1;
        out.close();
        const int elements = int(scaled.count("<TestElement "));

        const double parse = leastOf(
            [&] {
                QDomDocument bare;
                bare.setContent(scaled);
            },
            runs);
        CSequenceDocument doc(resolver);
        const double load = leastOf([&] { doc.load(scaledPath); }, runs);
        Ptr<CReport> report;
        const double print = leastOf(
            [&] {
                report = com::make<CReport>();
                printElements(doc, report);
            },
            runs);
        int pages = 0;
        const double render = leastOf([&] { (void)report->toPdf(&pages); }, runs);
        doc.clear();
        if (once) break;
        const double n = elements;
        std::printf("%4d elements, %2d pages   parse %7.3f ms   load %7.3f ms x%5.1f   print %7.3f ms x%5.1f   "
                    "layout and PDF %7.3f ms x%5.1f   report x%5.1f\n",
            elements, pages, parse / n, load / n, load / parse, print / n, print / parse, render / n, render / parse,
            (print + render) / parse);
    }
    return 0;
}
