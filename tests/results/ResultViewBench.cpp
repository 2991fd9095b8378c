// How the result list's cost per reading grows with its rows: a list of N test rows (100, 1,000,
// 10,000), then readings added one at a time to tests spread over the list, each followed by
// AddResult of its test (find its row by key, write value, module, limits and colour). Beside it
// the bare Qt equivalent: a QStandardItemModel shown in a QTableView of the same size as the result
// list, whose rows are found through a QHash and whose cells are set with setData. Then the choice
// of another standard over the whole list (each row's limits looked up in a standard of 60, then
// 600 limit keys), beside a QHash lookup and two setData per row of a model shown the same way.

#include "ResultFixtures.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480/results/ResultListModel.h"
#include "quorinORV480/run/XResultView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace resfix;

namespace {

constexpr int kReadings = 2000;

// Processor time of this thread and elapsed time, in microseconds, since it was made.
class Clock {
public:
    Clock() : m_cpu0(threadCpuUs()) { m_wall.start(); }
    double cpuUs() const { return threadCpuUs() - m_cpu0; }
    double wallUs() const { return double(m_wall.nsecsElapsed()) / 1000.0; }

private:
    static double threadCpuUs()
    {
        timespec t {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
    }
    double m_cpu0;
    QElapsedTimer m_wall;
};

struct PerItem {
    double cpuUs = 0, wallUs = 0;
};

// A list of that many earth tests over the limit data, each with its row (and a reading).
QList<Ptr<Node>> earthTests(XResultView& view, int rows, const Ptr<CLimitData>& limits, bool withReading)
{
    QList<Ptr<Node>> tests;
    tests.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const Ptr<Node> t = node(400, i + 1, com::make<CResultData>());
        t->Info()->SetTypeParameter(QStringLiteral("Earth"), QStringLiteral("Point %1").arg(i));
        t->setLimits(limits);
        if (withReading) t->Result().query<CResultData>()->AddMeasurement(reading(QStringLiteral("::1::CF_AC"), 0.5));
        tests << t;
        view.AddResult(t.query<ITestElement>());
    }
    return tests;
}

PerItem viewPerReading(int rows)
{
    XResultView view;
    view.resize(720, 400);
    view.show();
    const Ptr<CLimitData> limits = twoStandards();
    view.SelectStandard(kQuorin, QStringLiteral("IEC 62353"));
    const QList<Ptr<Node>> tests = earthTests(view, rows, limits, false);
    QCoreApplication::processEvents();
    const Clock clock;
    for (int k = 0; k < kReadings; ++k) {
        const Ptr<Node>& t = tests[(k * 7919) % rows];
        const Ptr<CResultData> r = t->Result().query<CResultData>();
        r->AddMeasurement(reading(QStringLiteral("::1::CF_AC"), 0.001 * k, k % 3 == 0 ? RESULT_FAILED : RESULT_PASSED));
        view.AddResult(t.query<ITestElement>());
        QCoreApplication::processEvents();
    }
    const PerItem perReading {clock.cpuUs() / kReadings, clock.wallUs() / kReadings};
    for (const Ptr<Node>& t : tests) t->Terminate();
    return perReading;
}

// A standard with that many limit keys, one of them the readings' "::CF_AC".
Ptr<IStandard> wideStandard(const Ptr<CLimitData>& limits, const QString& name, int keys)
{
    const Ptr<IStandard> s = limits->CreateStandard(kQuorin, name);
    s->Limits()->Clear();
    for (int i = 0; i < keys - 1; ++i) addLimit(s, QStringLiteral("::K%1").arg(i), float(i));
    addLimit(s, QStringLiteral("::CF_AC"), 10.0f, 1.0f);
    return s;
}

PerItem selectPerRow(int rows, int keys)
{
    XResultView view;
    view.show();
    view.resize(720, 400);
    const Ptr<CLimitData> limits = com::make<CLimitData>();
    limits->Initialize(TestElement::make(910), true);
    wideStandard(limits, QStringLiteral("A"), keys);
    wideStandard(limits, QStringLiteral("B"), keys);
    const QList<Ptr<Node>> tests = earthTests(view, rows, limits, true);
    QCoreApplication::processEvents();
    constexpr int kChoices = 10;
    const Clock clock;
    for (int k = 0; k < kChoices; ++k) {
        view.SelectStandard(kQuorin, k % 2 ? QStringLiteral("A") : QStringLiteral("B"));
        QCoreApplication::processEvents();
    }
    const PerItem perRow {clock.cpuUs() / kChoices / rows, clock.wallUs() / kChoices / rows};
    for (const Ptr<Node>& t : tests) t->Terminate();
    return perRow;
}

PerItem bareQtSelectPerRow(int rows, int keys)
{
    QStandardItemModel model(0, 5);
    // The list's model is shown: the bare one is too, at the same size.
    QTableView view;
    view.setModel(&model);
    view.resize(720, 400);
    view.show();
    QHash<QString, std::pair<float, float>> table;
    for (int i = 0; i < keys - 1; ++i) table.insert(QStringLiteral("::K%1").arg(i), {float(i), 0.0f});
    table.insert(QStringLiteral("::CF_AC"), {10.0f, 1.0f});
    for (int i = 0; i < rows; ++i) {
        QList<QStandardItem*> items;
        for (int c = 0; c < 5; ++c) items << new QStandardItem(QStringLiteral(" "));
        model.appendRow(items);
    }
    QCoreApplication::processEvents();
    constexpr int kChoices = 10;
    const Clock clock;
    for (int k = 0; k < kChoices; ++k) {
        for (int r = 0; r < rows; ++r) {
            const auto limit = table.value(QStringLiteral("::CF_AC"));
            model.setData(model.index(r, 3), QStringLiteral("%1 uA").arg(double(limit.first) + k, 0, 'f', 1));
            model.setData(model.index(r, 4), QStringLiteral("%1 uA").arg(double(limit.second), 0, 'f', 1));
        }
        QCoreApplication::processEvents();
    }
    return {clock.cpuUs() / kChoices / rows, clock.wallUs() / kChoices / rows};
}

PerItem bareQtPerReading(int rows)
{
    QStandardItemModel model(0, 5);
    QTableView view;
    view.setModel(&model);
    view.resize(720, 400);
    view.show();
    QHash<QString, int> index;
    for (int i = 0; i < rows; ++i) {
        QList<QStandardItem*> items;
        items << new QStandardItem(QStringLiteral("Earth - Point %1").arg(i));
        for (int c = 0; c < 4; ++c) items << new QStandardItem(QStringLiteral(" "));
        model.appendRow(items);
        index.insert(QStringLiteral("::%1").arg(i + 1), i);
    }
    QCoreApplication::processEvents();
    const Clock clock;
    for (int k = 0; k < kReadings; ++k) {
        const int r = index.value(QStringLiteral("::%1").arg((k * 7919) % rows + 1));
        model.setData(model.index(r, 2), QStringLiteral("%1  uA").arg(0.001 * k, 0, 'f', 1));
        model.setData(model.index(r, 3), QStringLiteral("10.0 uA"));
        for (int c = 0; c < 5; ++c) model.setData(model.index(r, c), QColor(k % 3 == 0 ? Qt::red : Qt::black), Qt::ForegroundRole);
        QCoreApplication::processEvents();
    }
    return {clock.cpuUs() / kReadings, clock.wallUs() / kReadings};
}

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One figure in this process.
PerItem runVariant(const QString& name, int rows, int keys)
{
    if (name == QLatin1String("list-reading")) return viewPerReading(rows);
    if (name == QLatin1String("bare-reading")) return bareQtPerReading(rows);
    if (name == QLatin1String("list-select")) return selectPerRow(rows, keys);
    if (name == QLatin1String("bare-select")) return bareQtSelectPerRow(rows, keys);
    return {-1, -1};
}

} // namespace

// Usage: result-view-bench [--rounds N]          every comparison, medians of N rounds (default 5),
//                                                 each figure from a process of its own
//        result-view-bench --variant NAME --rows N [--keys K]    one figure
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::initProcess();
    QStringList args = app.arguments();
    const auto option = [&](const QString& name, const QString& otherwise) {
        const qsizetype at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : otherwise;
    };
    if (args.contains(QStringLiteral("--variant"))) {
        modfix::ScopedHostFakes fakes;
        const PerItem f
            = runVariant(option(QStringLiteral("--variant"), {}), option(QStringLiteral("--rows"), QStringLiteral("100")).toInt(),
                option(QStringLiteral("--keys"), QStringLiteral("60")).toInt());
        if (f.cpuUs < 0) return 2;
        std::printf("%.4f %.4f\n", f.cpuUs, f.wallUs);
        return 0;
    }
    const int rounds = std::max(1, option(QStringLiteral("--rounds"), QStringLiteral("5")).toInt());

    struct Comparison {
        QString what;
        int rows, keys;
        QString list, bare;
    };
    std::vector<Comparison> comparisons;
    for (int rows : {100, 1000, 10000})
        comparisons.push_back({QStringLiteral("reading"), rows, 0, QStringLiteral("list-reading"), QStringLiteral("bare-reading")});
    for (int keys : {60, 600})
        for (int rows : {100, 1000, 10000})
            comparisons.push_back({QStringLiteral("select"), rows, keys, QStringLiteral("list-select"), QStringLiteral("bare-select")});

    std::vector<std::vector<double>> cpu(comparisons.size() * 2), wall(comparisons.size() * 2);
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < comparisons.size(); ++i) {
            const Comparison& c = comparisons[i];
            for (int k = 0; k < 2; ++k) {
                const int which = round % 2 ? 1 - k : k;
                QProcess p;
                p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                p.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--variant"), which ? c.bare : c.list, QStringLiteral("--rows"), QString::number(c.rows),
                        QStringLiteral("--keys"), QString::number(c.keys)});
                if (!p.waitForFinished(1800000) || p.exitCode() != 0) {
                    std::fprintf(stderr, "%s %d failed\n", qPrintable(which ? c.bare : c.list), c.rows);
                    return 1;
                }
                const QStringList f = QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                cpu[i * 2 + which].push_back(f.value(0).toDouble());
                wall[i * 2 + which].push_back(f.value(1).toDouble());
            }
        }
        std::fprintf(stderr, "round %d of %d done\n", round + 1, rounds);
    }
    std::printf("Medians of %d rounds, each figure from a process of its own; microseconds of this thread's processor time\n"
                "(wall time in brackets) per reading (AddResult of its test) or per row (the choice of another standard);\n"
                "bare: a QStandardItemModel shown in a QTableView of the same size.\n\n",
        rounds);
    std::printf("%-8s %6s %6s | %20s %20s %6s\n", "what", "rows", "keys", "list us", "bare Qt us", "x");
    for (size_t i = 0; i < comparisons.size(); ++i) {
        const Comparison& c = comparisons[i];
        const double lc = median(cpu[i * 2]), bc = median(cpu[i * 2 + 1]), lw = median(wall[i * 2]), bw = median(wall[i * 2 + 1]);
        std::printf("%-8s %6d %6s | %9.2f (%8.2f) %9.2f (%8.2f) %6.2f\n", qPrintable(c.what), c.rows,
            c.keys ? qPrintable(QString::number(c.keys)) : "", lc, lw, bc, bw, bc > 0 ? lc / bc : 0);
    }
    return 0;
}
