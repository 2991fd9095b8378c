// How the result list's cost per reading grows with its rows: a list of N test rows (100, 1,000,
// 10,000), then readings added one at a time to tests spread over the list, each followed by
// AddResult of its test (find its row by key, write value, module, limits and colour). Beside it
// the bare Qt equivalent: a QStandardItemModel whose rows are found through a QHash and whose
// cells are set with setData. Then the choice of another standard over the whole list (each row's
// limits looked up in a standard of 60, then 600 limit keys), beside a QHash lookup and two
// setData per row.

#include "ResultFixtures.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480/results/ResultListModel.h"
#include "quorinORV480/results/XResultView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QStandardItemModel>
#include <cstdio>

using namespace resfix;

namespace {

constexpr int kReadings = 2000;

// A list of that many earth tests over the limit data, each with its row (and a reading).
QList<Ptr<Node>> earthTests(XResultView& view, int rows, const Ptr<CLimitData>& limits, bool withReading)
{
    QList<Ptr<Node>> tests;
    tests.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const Ptr<Node> t = node(400, i + 1, com::make<CResultData>());
        t->info->SetTypeParameter(QStringLiteral("Earth"), QStringLiteral("Point %1").arg(i));
        t->limits = limits;
        if (withReading) t->result.query<CResultData>()->AddMeasurement(reading(QStringLiteral("::1::CF_AC"), 0.5));
        tests << t;
        view.AddResult(t.query<ITestElement>());
    }
    return tests;
}

double viewPerReading(int rows)
{
    XResultView view;
    view.resize(720, 400);
    view.show();
    const Ptr<CLimitData> limits = twoStandards();
    view.SelectStandard(kQuorin, QStringLiteral("IEC 62353"));
    const QList<Ptr<Node>> tests = earthTests(view, rows, limits, false);
    QElapsedTimer timer;
    timer.start();
    for (int k = 0; k < kReadings; ++k) {
        const Ptr<Node>& t = tests[(k * 7919) % rows];
        const Ptr<CResultData> r = t->result.query<CResultData>();
        r->AddMeasurement(reading(QStringLiteral("::1::CF_AC"), 0.001 * k, k % 3 == 0 ? 2 : 1));
        view.AddResult(t.query<ITestElement>());
        QCoreApplication::processEvents();
    }
    const double perReading = double(timer.nsecsElapsed()) / 1000.0 / kReadings;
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

double selectPerRow(int rows, int keys)
{
    XResultView view;
    view.show();
    view.resize(720, 400);
    const Ptr<CLimitData> limits = com::make<CLimitData>();
    limits->Initialize(TestElement::make(910), true);
    wideStandard(limits, QStringLiteral("A"), keys);
    wideStandard(limits, QStringLiteral("B"), keys);
    const QList<Ptr<Node>> tests = earthTests(view, rows, limits, true);
    constexpr int kChoices = 10;
    QElapsedTimer timer;
    timer.start();
    for (int k = 0; k < kChoices; ++k) view.SelectStandard(kQuorin, k % 2 ? QStringLiteral("A") : QStringLiteral("B"));
    const double perRow = double(timer.nsecsElapsed()) / 1000.0 / kChoices / rows;
    for (const Ptr<Node>& t : tests) t->Terminate();
    return perRow;
}

double bareQtSelectPerRow(int rows, int keys)
{
    QStandardItemModel model(0, 5);
    QHash<QString, std::pair<float, float>> table;
    for (int i = 0; i < keys - 1; ++i) table.insert(QStringLiteral("::K%1").arg(i), {float(i), 0.0f});
    table.insert(QStringLiteral("::CF_AC"), {10.0f, 1.0f});
    for (int i = 0; i < rows; ++i) {
        QList<QStandardItem*> items;
        for (int c = 0; c < 5; ++c) items << new QStandardItem(QStringLiteral(" "));
        model.appendRow(items);
    }
    constexpr int kChoices = 10;
    QElapsedTimer timer;
    timer.start();
    for (int k = 0; k < kChoices; ++k) {
        for (int r = 0; r < rows; ++r) {
            const auto limit = table.value(QStringLiteral("::CF_AC"));
            model.setData(model.index(r, 3), QStringLiteral("%1 uA").arg(double(limit.first) + k, 0, 'f', 1));
            model.setData(model.index(r, 4), QStringLiteral("%1 uA").arg(double(limit.second), 0, 'f', 1));
        }
    }
    return double(timer.nsecsElapsed()) / 1000.0 / kChoices / rows;
}

double bareQtPerReading(int rows)
{
    QStandardItemModel model(0, 5);
    QHash<QString, int> index;
    for (int i = 0; i < rows; ++i) {
        QList<QStandardItem*> items;
        items << new QStandardItem(QStringLiteral("Earth - Point %1").arg(i));
        for (int c = 0; c < 4; ++c) items << new QStandardItem(QStringLiteral(" "));
        model.appendRow(items);
        index.insert(QStringLiteral("::%1").arg(i + 1), i);
    }
    QElapsedTimer timer;
    timer.start();
    for (int k = 0; k < kReadings; ++k) {
        const int r = index.value(QStringLiteral("::%1").arg((k * 7919) % rows + 1));
        model.setData(model.index(r, 2), QStringLiteral("%1  uA").arg(0.001 * k, 0, 'f', 1));
        model.setData(model.index(r, 3), QStringLiteral("10.0 uA"));
        for (int c = 0; c < 5; ++c) model.setData(model.index(r, c), QColor(k % 3 == 0 ? Qt::red : Qt::black), Qt::ForegroundRole);
        QCoreApplication::processEvents();
    }
    return double(timer.nsecsElapsed()) / 1000.0 / kReadings;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::initProcess();
    modfix::ScopedHostFakes fakes;
    std::printf("%-8s %18s %18s %8s\n", "rows", "list us/reading", "bare Qt us/reading", "ratio");
    for (int rows : {100, 1000, 10000}) {
        const double list = viewPerReading(rows);
        const double bare = bareQtPerReading(rows);
        std::printf("%-8d %18.1f %18.1f %8.1f\n", rows, list, bare, list / bare);
    }
    for (int keys : {60, 600}) {
        std::printf("\n%-8s %18s %18s %8s   (%d limit keys)\n", "rows", "select us/row", "bare Qt us/row", "ratio", keys);
        for (int rows : {100, 1000, 10000}) {
            const double list = selectPerRow(rows, keys);
            const double bare = bareQtSelectPerRow(rows, keys);
            std::printf("%-8d %18.2f %18.2f %8.1f\n", rows, list, bare, list / bare);
        }
    }
    return 0;
}
