// orv480-xmlbench: loading and saving through the host's XML objects and the plug-in's model,
// each beside a bare Qt DOM that does the same work:
//   - module setups and limit data of 100 to 100,000 entries: load (parse the text and read every
//     element) and save (build the tree and write its text);
//   - the plug-in's Initialize with the shipped catalogue, beside a parse of the same file that
//     reads every element;
//   - a sequence document with 1,000 and 10,000 results (a run of the IEC 60601 sequence against
//     the simulator, bench/data, repeated): the time to load it and the heap it keeps, beside a
//     DOM of the same file;
//   - quorin-host new with 100, 1,000 and 5,000 tests (the processor time of the program),
//     beside a parse of the file it wrote that reads every element.
// Every figure comes from a process of its own, the heap warmed by one run before the one
// measured; the variants of a comparison take turns, round after round, and the medians are
// compared. A measurement, not a test: it prints figures and judges nothing.
//
// With --instructions, each variant runs under valgrind --tool=callgrind instead, which counts the
// instructions of the measured run alone (the warm-up run is not counted); the counts do not
// depend on the machine's load. quorin-host new is left out there (bench/orv480-newbench.sh
// counts it), and so are the 100,000 entries (about five minutes a variant under callgrind).
//
// Usage: orv480-xmlbench [--rounds N] [--only GROUP] [--instructions]   (GROUP: modules limits catalogue document new)
//        orv480-xmlbench --variant NAME --count N [--file PATH]   (one measurement, printed as one line)

#include "host/data/CSequenceDocument.h"
#include "host/services/HostLibrary.h"
#include "hostapi/Host.h"
#include "hostapi/ILimitView.h"
#include "hostapi/IStandards.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlService.h"
#include "platform/Registry.h"
#include "quorinORV480/config/CLimitData.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/core/CPlugInORV480.h"
#include "quorinORV480/core/CPlugInSetup.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <map>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// ---- the texts measured ---------------------------------------------------------------------------

struct ModuleEntry {
    int id, classId, leads, firstLead;
};
ModuleEntry moduleEntry(int i) { return {i, 1 + i % 3, 1, 1 + i % 10}; }

QString moduleSetupText(int count)
{
    QString text = QStringLiteral("<PlugInData PlugIn=\"ORV480\">\n  <ModuleSetup>\n");
    for (int i = 1; i <= count; ++i) {
        const ModuleEntry m = moduleEntry(i);
        text += QStringLiteral("    <Module ID=\"%1\" Class=\"%2\" Leads=\"%3\" FirstLead=\"%4\">"
                               "<Field Name=\"Type\" Key=\"True\">ECG %1</Field><Field Name=\"Serial\">S-%1</Field></Module>\n")
                    .arg(m.id)
                    .arg(m.classId)
                    .arg(m.leads)
                    .arg(m.firstLead);
    }
    return text + QStringLiteral("  </ModuleSetup>\n</PlugInData>\n");
}

QString limitDataText(int count)
{
    QString text = QStringLiteral("<ExpectedResult>\n");
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("  <Standard Source=\"Quorin\" Name=\"Standard %1\" Type=\"1\">"
                               "<Limit Key=\"::B\" Caption=\"Class B\" Unit=\"mA\" Upper=\"0.5\" Lower=\"0\"/>"
                               "<Limit Key=\"::BF\" Caption=\"Class BF\" Unit=\"mA\" Upper=\"%1.25\"/></Standard>\n")
                    .arg(i);
    return text + QStringLiteral("</ExpectedResult>\n");
}

// The bare saves build the same trees from the same entries as the texts above.
QDomDocument bareModuleSetup(int count)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("PlugInData"));
    root.setAttribute(QStringLiteral("PlugIn"), QStringLiteral("ORV480"));
    doc.appendChild(root);
    QDomElement setup = doc.createElement(QStringLiteral("ModuleSetup"));
    root.appendChild(setup);
    const auto field = [&](QDomElement& module, const QString& name, const QString& text, bool key) {
        QDomElement f = doc.createElement(QStringLiteral("Field"));
        f.setAttribute(QStringLiteral("Name"), name);
        if (key) f.setAttribute(QStringLiteral("Key"), QStringLiteral("True"));
        f.appendChild(doc.createTextNode(text));
        module.appendChild(f);
    };
    for (int i = 1; i <= count; ++i) {
        const ModuleEntry m = moduleEntry(i);
        QDomElement module = doc.createElement(QStringLiteral("Module"));
        module.setAttribute(QStringLiteral("ID"), m.id);
        module.setAttribute(QStringLiteral("Class"), m.classId);
        module.setAttribute(QStringLiteral("Leads"), m.leads);
        module.setAttribute(QStringLiteral("FirstLead"), m.firstLead);
        field(module, QStringLiteral("Type"), QStringLiteral("ECG %1").arg(i), true);
        field(module, QStringLiteral("Serial"), QStringLiteral("S-%1").arg(i), false);
        setup.appendChild(module);
    }
    return doc;
}

QDomDocument bareLimitData(int count)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("ExpectedResult"));
    doc.appendChild(root);
    const auto limit = [&](QDomElement& standard, const QString& key, const QString& caption, const QString& upper, const QString& lower) {
        QDomElement l = doc.createElement(QStringLiteral("Limit"));
        l.setAttribute(QStringLiteral("Key"), key);
        l.setAttribute(QStringLiteral("Caption"), caption);
        l.setAttribute(QStringLiteral("Unit"), QStringLiteral("mA"));
        l.setAttribute(QStringLiteral("Upper"), upper);
        if (!lower.isEmpty()) l.setAttribute(QStringLiteral("Lower"), lower);
        standard.appendChild(l);
    };
    for (int i = 1; i <= count; ++i) {
        QDomElement s = doc.createElement(QStringLiteral("Standard"));
        s.setAttribute(QStringLiteral("Source"), QStringLiteral("Quorin"));
        s.setAttribute(QStringLiteral("Name"), QStringLiteral("Standard %1").arg(i));
        s.setAttribute(QStringLiteral("Type"), 1);
        limit(s, QStringLiteral("::B"), QStringLiteral("Class B"), QStringLiteral("0.5"), QStringLiteral("0"));
        limit(s, QStringLiteral("::BF"), QStringLiteral("Class BF"), QStringLiteral("%1.25").arg(i), {});
        root.appendChild(s);
    }
    return doc;
}

// What the model reads of a document, read from a bare DOM: every element's name, attributes and
// text. Returns a sum, so that nothing is left out as unused.
qsizetype readEveryElement(const QDomDocument& doc)
{
    qsizetype sum = 0;
    QDomNode node = doc.documentElement();
    const QDomNode root = node;
    while (!node.isNull()) {
        if (node.isElement()) {
            const QDomElement e = node.toElement();
            sum += e.tagName().size();
            const QDomNamedNodeMap attributes = e.attributes();
            for (int i = 0; i < attributes.count(); ++i) {
                const QDomNode a = attributes.item(i);
                sum += a.nodeName().size() + a.nodeValue().size();
            }
        } else if (node.isText()) {
            sum += node.nodeValue().size();
        }
        if (!node.firstChild().isNull()) {
            node = node.firstChild();
            continue;
        }
        while (!node.isNull() && node != root && node.nextSibling().isNull()) node = node.parentNode();
        if (node.isNull() || node == root) break;
        node = node.nextSibling();
    }
    return sum;
}

// A sequence document of about `results` results: the tests of the run in bench/data repeated
// (with IDs of their own) inside its general test group.
QByteArray documentWithResults(const QString& templatePath, int results)
{
    QFile f(templatePath);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype group = text.indexOf(QStringLiteral("TestID=\"100\""));
    const qsizetype start = text.indexOf(QStringLiteral("<Children>"), group) + qsizetype(sizeof "<Children>" - 1);
    const qsizetype end = text.lastIndexOf(QStringLiteral("</Children>"), text.indexOf(QStringLiteral("</Elements>")));
    if (group < 0 || start < 0 || end < start) return {};
    const QString tests = text.mid(start, end - start);
    const int perCopy = int(tests.count(QStringLiteral("<Measurement ")));
    if (perCopy == 0) return {};
    static const QRegularExpression id(QStringLiteral(" ID=\"\\d+\""));
    QString out = text.left(start);
    int next = 1000000;
    for (int copy = 0; copy * perCopy < results; ++copy) {
        qsizetype at = 0;
        for (QRegularExpressionMatchIterator m = id.globalMatch(tests); m.hasNext();) {
            const QRegularExpressionMatch match = m.next();
            out += QStringView(tests).mid(at, match.capturedStart() - at);
            out += QStringLiteral(" ID=\"%1\"").arg(++next);
            at = match.capturedEnd();
        }
        out += QStringView(tests).mid(at);
    }
    out += QStringView(text).mid(end);
    return out.toUtf8();
}

// ---- one measurement in this process ----------------------------------------------------------

double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Blocks from the arenas and those malloc maps on their own (large lists and texts).
qint64 heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
}

// The process's resident size.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

struct Figure {
    double cpuMs = 0, wallMs = 0;
    // The heap in use that the measured run left behind; the resident size the first run added
    // (memory freed in between stays with the process).
    qint64 heapBytes = 0, residentBytes = 0;
    double instructions = 0; // callgrind's count, in --instructions
};

// The run whose figures are taken, in a function of its own so that callgrind counts it alone
// (--toggle-collect).
__attribute__((noinline)) void measuredRun(const std::function<void()>& run) { run(); }

// Runs `run` once to warm the heap, then measures the second run. `drop` ends what a run made;
// the heap is read before it.
Figure measure(
    const std::function<void()>& run, const std::function<void()>& drop = [] {})
{
    const qint64 resident0 = residentBytes();
    run();
    const qint64 resident = residentBytes() - resident0;
    drop();
    Figure f;
    f.residentBytes = resident;
    const qint64 heap0 = heapInUse();
    QElapsedTimer wall;
    const double cpu0 = threadCpuMs();
    wall.start();
    measuredRun(run);
    f.cpuMs = threadCpuMs() - cpu0;
    f.wallMs = double(wall.nsecsElapsed()) / 1e6;
    f.heapBytes = heapInUse() - heap0;
    drop();
    return f;
}

QString hostProgram() { return QCoreApplication::applicationDirPath() + QStringLiteral("/quorin-host"); }
QString libDir() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../lib"); }

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

double childrenCpuMs()
{
    rusage u {};
    getrusage(RUSAGE_CHILDREN, &u);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

std::optional<Figure> runVariant(const QString& name, int count, const QString& file)
{
    // A registry of its own, with the plug-in's key as its registration leaves it.
    QTemporaryDir dir;
    platform::Registry::setFilePath(dir.filePath(QStringLiteral("registry.json")));
    platform::Registry::createKey(platform::HKEY_LOCAL_MACHINE, CPlugInSetup::PlugInKey());

    // A load's product is kept until after the figure: the model's objects (the host's document
    // is gone with the load, as it is in the plug-in), the bare DOM.
    if (name == QLatin1String("modules-load-model") || name == QLatin1String("limits-load-model")) {
        const bool modules = name.startsWith(QLatin1String("modules"));
        const QString text = modules ? moduleSetupText(count) : limitDataText(count);
        Ptr<CModuleSetup> setup;
        Ptr<CLimitData> limits;
        return measure(
            [&] {
                const Ptr<IXmlDocument> doc = host::xmlService()->NewDocument();
                doc->LoadXml(text);
                if (modules) {
                    setup = com::make<CModuleSetup>();
                    setup->Load(doc->DocumentElement(), nullptr);
                } else {
                    limits = com::make<CLimitData>();
                    limits->Load(doc->DocumentElement(), nullptr);
                }
            },
            [&] {
                setup = nullptr;
                limits = nullptr;
            });
    }
    if (name == QLatin1String("modules-load-bare") || name == QLatin1String("limits-load-bare")) {
        const QString text = name.startsWith(QLatin1String("modules")) ? moduleSetupText(count) : limitDataText(count);
        std::unique_ptr<QDomDocument> doc;
        qsizetype sum = 0;
        const Figure f = measure(
            [&] {
                doc = std::make_unique<QDomDocument>();
                doc->setContent(text);
                sum += readEveryElement(*doc);
            },
            [&] { doc.reset(); });
        if (sum == 0) return std::nullopt;
        return f;
    }
    if (name == QLatin1String("modules-save-model") || name == QLatin1String("limits-save-model")) {
        const bool modules = name.startsWith(QLatin1String("modules"));
        const Ptr<IXmlDocument> source = host::xmlService()->NewDocument();
        source->LoadXml(modules ? moduleSetupText(count) : limitDataText(count));
        const Ptr<CModuleSetup> setup = com::make<CModuleSetup>();
        const Ptr<CLimitData> limits = com::make<CLimitData>();
        if (modules) setup->Load(source->DocumentElement(), nullptr);
        else limits->Load(source->DocumentElement(), nullptr);
        qsizetype size = 0;
        const Figure f = measure([&] {
            const Ptr<IXmlDocument> doc = host::xmlService()->NewDocument();
            doc->setDocumentElement(modules ? setup->Save(doc) : limits->Save(doc));
            size += doc->Xml().size();
        });
        if (size == 0) return std::nullopt;
        return f;
    }
    if (name == QLatin1String("modules-save-bare") || name == QLatin1String("limits-save-bare")) {
        const bool modules = name.startsWith(QLatin1String("modules"));
        qsizetype size = 0;
        const Figure f = measure([&] {
            const QDomDocument doc = modules ? bareModuleSetup(count) : bareLimitData(count);
            size += doc.toString(2).size();
        });
        if (size == 0) return std::nullopt;
        return f;
    }
    if (name == QLatin1String("catalogue-model")) {
        return measure([] {
            const Ptr<CPlugInORV480> plugIn = com::make<CPlugInORV480>();
            plugIn->Initialize();
        });
    }
    if (name == QLatin1String("catalogue-bare")) {
        const Ptr<CPlugInORV480> probe = com::make<CPlugInORV480>();
        probe->Initialize();
        const QString path = probe->PlugInSetup()->TemplatePath();
        qsizetype sum = 0;
        const Figure f = measure([&] {
            QDomDocument doc;
            doc.setContent(readFile(path));
            sum += readEveryElement(doc);
        });
        if (sum == 0) return std::nullopt;
        return f;
    }
    if (name == QLatin1String("document-load-model")) {
        Ptr<CPlugInORV480> plugIn = com::make<CPlugInORV480>();
        plugIn->Initialize();
        std::unique_ptr<CSequenceDocument> doc;
        return measure(
            [&] {
                doc = std::make_unique<CSequenceDocument>([&](const QString&) { return plugIn.query<IPlugIn>(); });
                doc->load(file);
            },
            [&] {
                if (doc) doc->clear();
                doc.reset();
            });
    }
    if (name == QLatin1String("document-load-bare")) {
        std::unique_ptr<QDomDocument> doc;
        qsizetype sum = 0;
        const Figure f = measure(
            [&] {
                doc = std::make_unique<QDomDocument>();
                doc->setContent(readFile(file));
                sum += readEveryElement(*doc);
            },
            [&] { doc.reset(); });
        if (sum == 0) return std::nullopt;
        return f;
    }
    if (name == QLatin1String("new-model")) {
        // The host program, as a person runs it; the figure is its processor time.
        QStringList args {QStringLiteral("new"), file};
        for (int i = 0; i < count; ++i) args << QStringLiteral("--test") << QStringLiteral("400");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORIN_REGISTRY"), dir.filePath(QStringLiteral("host-registry.json")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const auto host = [&](const QStringList& a) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(hostProgram(), a);
            return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        };
        if (!host({QStringLiteral("register"), libDir() + QStringLiteral("/QuorinORV480vti.so"),
                libDir() + QStringLiteral("/QuorinORV480.so")}))
            return std::nullopt;
        if (!host(args)) return std::nullopt; // warms the file system's caches
        Figure f;
        QElapsedTimer wall;
        const double cpu0 = childrenCpuMs();
        wall.start();
        if (!host(args)) return std::nullopt;
        f.cpuMs = childrenCpuMs() - cpu0;
        f.wallMs = double(wall.nsecsElapsed()) / 1e6;
        return f;
    }
    if (name == QLatin1String("new-bare")) {
        qsizetype sum = 0;
        const Figure f = measure([&] {
            QDomDocument doc;
            doc.setContent(readFile(file));
            sum += readEveryElement(doc);
        });
        if (sum == 0) return std::nullopt;
        return f;
    }
    return std::nullopt;
}

// ---- the driver ------------------------------------------------------------------------------

struct Comparison {
    QString group; // modules, limits, catalogue, document, new
    QString what; // load, save, Initialize, ...
    int count;
    QString model, bare;
    QString file; // the document measured, where there is one
    bool memory = false;
};

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Samples {
    std::vector<double> cpu, wall, heap, resident, instructions;
};

// The instructions callgrind counted, from its output file ("totals:" or "summary:").
double callgrindTotal(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (line.startsWith("totals:") || line.startsWith("summary:"))
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble();
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    const auto option = [&](const QString& name, const QString& otherwise) {
        const qsizetype at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : otherwise;
    };

    if (args.contains(QStringLiteral("--variant"))) {
        hostobjects::load();
        const std::optional<Figure> f = runVariant(option(QStringLiteral("--variant"), {}),
            option(QStringLiteral("--count"), QStringLiteral("0")).toInt(), option(QStringLiteral("--file"), {}));
        if (!f) {
            std::fprintf(stderr, "variant failed\n");
            return 1;
        }
        std::printf(
            "%.4f %.4f %lld %lld\n", f->cpuMs, f->wallMs, static_cast<long long>(f->heapBytes), static_cast<long long>(f->residentBytes));
        return 0;
    }

    const bool instructions = args.contains(QStringLiteral("--instructions"));
    const int rounds = std::max(1, option(QStringLiteral("--rounds"), instructions ? QStringLiteral("1") : QStringLiteral("5")).toInt());
    const QString only = option(QStringLiteral("--only"), {});
    QTemporaryDir work;
    const QString templatePath = QStringLiteral(QUORIN_SOURCE_DIR "/bench/data/iec60601-results.xml");

    std::vector<Comparison> comparisons;
    for (const char* group : {"modules", "limits"}) {
        const QString g = QString::fromLatin1(group);
        for (int count : {100, 1000, 10000, 100000}) {
            comparisons.push_back(
                {g, QStringLiteral("load"), count, g + QStringLiteral("-load-model"), g + QStringLiteral("-load-bare"), {}});
            comparisons.push_back(
                {g, QStringLiteral("save"), count, g + QStringLiteral("-save-model"), g + QStringLiteral("-save-bare"), {}});
        }
    }
    comparisons.push_back({QStringLiteral("catalogue"), QStringLiteral("Initialize"), 0, QStringLiteral("catalogue-model"),
        QStringLiteral("catalogue-bare"), {}});
    for (int results : {1000, 10000}) {
        const QString path = work.filePath(QStringLiteral("results-%1.xml").arg(results));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(documentWithResults(templatePath, results)) <= 0) {
            std::fprintf(stderr, "cannot make the document of %d results from %s\n", results, qPrintable(templatePath));
            return 1;
        }
        out.close();
        comparisons.push_back({QStringLiteral("document"), QStringLiteral("load"), results, QStringLiteral("document-load-model"),
            QStringLiteral("document-load-bare"), path, true});
    }
    for (int tests : {100, 1000, 5000})
        comparisons.push_back({QStringLiteral("new"), QStringLiteral("new"), tests, QStringLiteral("new-model"), QStringLiteral("new-bare"),
            work.filePath(QStringLiteral("new-%1.xml").arg(tests))});
    comparisons.erase(std::remove_if(comparisons.begin(), comparisons.end(),
                          [&](const Comparison& c) {
                              return (!only.isEmpty() && c.group != only)
                                  || (instructions && (c.group == QLatin1String("new") || c.count > 10000));
                          }),
        comparisons.end());

    // One process per figure.
    const auto run = [&](const QString& variant, const Comparison& c) -> std::optional<Figure> {
        QProcess p;
        if (!instructions) p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList a {QStringLiteral("--variant"), variant, QStringLiteral("--count"), QString::number(c.count)};
        if (!c.file.isEmpty()) a << QStringLiteral("--file") << c.file;
        const QString counts = work.filePath(QStringLiteral("callgrind.out"));
        if (instructions) {
            QFile::remove(counts);
            a.prepend(QCoreApplication::applicationFilePath());
            a.prepend(QStringLiteral("--toggle-collect=*measuredRun*"));
            a.prepend(QStringLiteral("--callgrind-out-file=") + counts);
            a.prepend(QStringLiteral("--tool=callgrind"));
            p.setStandardErrorFile(QProcess::nullDevice());
            p.start(QStringLiteral("valgrind"), a);
        } else {
            p.start(QCoreApplication::applicationFilePath(), a);
        }
        if (!p.waitForFinished(3600000) || p.exitCode() != 0) return std::nullopt;
        const QStringList f = QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() < 4) return std::nullopt;
        Figure figure {f[0].toDouble(), f[1].toDouble(), f[2].toLongLong(), f[3].toLongLong()};
        if (instructions && (figure.instructions = callgrindTotal(counts)) < 0) return std::nullopt;
        return figure;
    };

    std::map<QString, Samples> samples; // by comparison index and variant
    const auto key = [](size_t i, const QString& variant) { return QString::number(i) + QLatin1Char('/') + variant; };
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < comparisons.size(); ++i) {
            const Comparison& c = comparisons[i];
            // The bare figure of "new" reads the file the program wrote.
            QStringList order {c.model, c.bare};
            if (round % 2 && c.group != QLatin1String("new")) std::reverse(order.begin(), order.end());
            for (const QString& variant : order) {
                const std::optional<Figure> f = run(variant, c);
                if (!f) {
                    std::fprintf(stderr, "%s %d failed\n", qPrintable(variant), c.count);
                    continue;
                }
                Samples& s = samples[key(i, variant)];
                s.cpu.push_back(f->cpuMs);
                s.wall.push_back(f->wallMs);
                s.heap.push_back(double(f->heapBytes));
                s.resident.push_back(double(f->residentBytes));
                s.instructions.push_back(f->instructions);
            }
        }
        std::fprintf(stderr, "round %d of %d done\n", round + 1, rounds);
    }

    if (instructions) {
        std::printf("Instructions of the measured run (callgrind, after one warm-up run), each variant in a process of its own;\n"
                    "medians of %d rounds. x: the model's count over the bare DOM's.\n\n",
            rounds);
        std::printf("%-10s %-10s %7s | %14s %14s %6s\n", "group", "what", "entries", "model Ir", "bare Ir", "x");
        for (size_t i = 0; i < comparisons.size(); ++i) {
            const Comparison& c = comparisons[i];
            const double m = median(samples[key(i, c.model)].instructions), b = median(samples[key(i, c.bare)].instructions);
            std::printf(
                "%-10s %-10s %7d | %14.0f %14.0f %6.2f\n", qPrintable(c.group), qPrintable(c.what), c.count, m, b, b > 0 ? m / b : 0);
        }
        return 0;
    }
    std::printf("Medians of %d rounds; each figure from a process of its own, measured after one warm-up run.\n"
                "cpu: processor time of the measuring thread (for new: of the host program); wall: elapsed time;\n"
                "heap: the heap in use that a load leaves (malloc's count); rss: the resident size the first load adds.\n"
                "x: the model's median over the bare DOM's.\n\n",
        rounds);
    std::printf("%-10s %-10s %7s | %10s %10s %6s | %10s %10s %6s", "group", "what", "entries", "model cpu", "bare cpu", "x", "model wall",
        "bare wall", "x");
    std::printf(" | %10s %10s %6s | %10s %10s %6s\n", "model heap", "bare heap", "x", "model rss", "bare rss", "x");
    for (size_t i = 0; i < comparisons.size(); ++i) {
        const Comparison& c = comparisons[i];
        const Samples& m = samples[key(i, c.model)];
        const Samples& b = samples[key(i, c.bare)];
        const double mc = median(m.cpu), bc = median(b.cpu), mw = median(m.wall), bw = median(b.wall);
        std::printf("%-10s %-10s %7d | %8.2fms %8.2fms %6.2f | %8.2fms %8.2fms %6.2f", qPrintable(c.group), qPrintable(c.what), c.count, mc,
            bc, bc > 0 ? mc / bc : 0, mw, bw, bw > 0 ? mw / bw : 0);
        if (c.memory) {
            const double mh = median(m.heap), bh = median(b.heap), mr = median(m.resident), br = median(b.resident);
            std::printf(" | %8.1fMB %8.1fMB %6.2f | %8.1fMB %8.1fMB %6.2f", mh / 1e6, bh / 1e6, bh > 0 ? mh / bh : 0, mr / 1e6, br / 1e6,
                br > 0 ? mr / br : 0);
        }
        std::printf("\n");
    }
    return 0;
}
