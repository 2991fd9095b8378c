// The result table: each measurement's rows with the limits of the standards to print, the
// table's format and header, and whole results printed through the host's report writer into
// HTML and PDF.

#include "ResultFixtures.h"
#include "host/services/CReport.h"
#include "hostapi/IHostTestElement.h"
#include "hostapi/IReport.h"
#include "hostapi/IResultData.h"
#include "platform/ClassRegistry.h"
#include "quorinORV480/config/ConfigGlobals.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480/results/CResultTestGroup.h"
#include "quorinORV480/results/MResultReport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace resfix;

namespace {

// Cases build readings and limits in memory, print them and compare the resulting table markup or
// HTML cells with exact expected text. The standards to print travel through the global
// gStandards: toPrint fills it directly, while the cases that print whole results let
// CLimitData::PrintReport prepare them first, so limits must be printed before the result that
// shows them. Row cases call GetReportRow on single measurements, others read back the calls a
// recording report logged, and the last two render through CReport and pick the cells out of its
// HTML. Because the list is global, it outlives the fixture, and TearDown ends the test after
// every case, even one cut short by a failed ASSERT.
class ReportRows : public ::testing::Test {
protected:
    // Declared first so that the fakes are in place before the report and the standards below are
    // made, and go away after them.
    modfix::ScopedHostFakes fakes;
    Ptr<modfix::RecordingReport> report = com::make<modfix::RecordingReport>();
    Ptr<IStandard> a = newStandard(kQuorin, QStringLiteral("A"));
    Ptr<IStandard> b = newStandard(kQuorin, QStringLiteral("B"));
    Ptr<IStandard> other = newStandard(kQuorin, QStringLiteral("Other"));
    Ptr<IStandard> lowOnly = newStandard(kQuorin, QStringLiteral("Low"));

    void SetUp() override
    {
        // The high limit comes before the low one: A allows at most 10, B allows 1 to 50, and Low
        // has no high limit at all, only a low one of 0.5.
        addLimit(a, QStringLiteral("::CF_AC"), 10.0f);
        addLimit(b, QStringLiteral("::CF_AC"), 50.0f, 1.0f);
        addLimit(other, QStringLiteral("::B"), 0.1f);
        addLimit(lowOnly, QStringLiteral("::CF_AC"), std::nullopt, 0.5f);
    }
    void TearDown() override { MResultReport::EndOfTest(); }

    static void toPrint(const QList<Ptr<IStandard>>& standards)
    {
        // Assignment drops the list of the previous call, so a loop can set new standards for each
        // case.
        gStandards = standards;
        // The list ends with a null entry, so {a, b} becomes three entries and an empty list
        // becomes one null, which must print no limit cells.
        gStandards << Ptr<IStandard>();
    }
};

// A report writer whose options a case chooses.
class OptionsReport : public modfix::RecordingReport {
public:
    // With these defaults a result prints, and prints its limits; a case changes the fields before
    // it prints.
    int32_t options = REPORT_OPTION_LIMITS;
    int32_t detail = REPORT_DETAIL_RESULTS;
    int32_t Options() override { return options; }
    int32_t DetailLevel() override { return detail; }
};

// The first standard shares the reading's row even when it has no limit for the key: {other, a}
// gives empty limit cells and then a row for A. A later standard gets a row of its own only if it
// has the key, so {a, other} stays at one row. The failed-only option drops readings that were not
// judged as well as passed ones.
TEST_F(ReportRows, RowsOfOneMeasurementByOptionsAndStandards)
{
    struct Case {
        const char* name;
        int32_t options;
        QList<Ptr<IStandard>> standards;
        int32_t status;
        const char* rows;
    };
    const Case cases[] = {
        {"no limit option", 0, {a, b}, RESULT_PASSED, "|      Leak|12.5|uA;"},
        {"nothing to print", REPORT_OPTION_LIMITS, {}, RESULT_PASSED, "|      Leak|12.5|uA;"},
        {"one standard", REPORT_OPTION_LIMITS, {a}, RESULT_PASSED, "|      Leak|12.5|uA|10||A;"},
        {"first without the key", REPORT_OPTION_LIMITS, {other, a}, RESULT_PASSED, "|      Leak|12.5|uA|||;||||10||A;"},
        {"two standards", REPORT_OPTION_LIMITS, {a, b}, RESULT_PASSED, "|      Leak|12.5|uA|10||A;||||50|1|B;"},
        {"a further standard without the key adds nothing", REPORT_OPTION_LIMITS, {a, other}, RESULT_PASSED, "|      Leak|12.5|uA|10||A;"},
        {"low limit only", REPORT_OPTION_LIMITS, {lowOnly}, RESULT_PASSED, "|      Leak|12.5|uA||0.5|Low;"},
        {"failed only, passed", REPORT_OPTION_FAILED_ONLY | REPORT_OPTION_LIMITS, {a}, RESULT_PASSED, ""},
        {"failed only, not judged", REPORT_OPTION_FAILED_ONLY, {a}, RESULT_NOT_PERFORMED, ""},
        {"failed only, failed", REPORT_OPTION_FAILED_ONLY | REPORT_OPTION_LIMITS, {a}, RESULT_FAILED, "|      Leak|12.5|uA|10||A;"},
    };
    for (const Case& c : cases) {
        const Ptr<OptionsReport> r = com::make<OptionsReport>();
        r->options = c.options;
        toPrint(c.standards);
        // The limits are keyed ::CF_AC, so finding them for this key shows that neither the
        // leading module number nor the part from # on takes part in the match. 12.54 is printed
        // with one decimal, as 12.5.
        const Ptr<CMeasurement> m = reading(QStringLiteral("::1::CF_AC#RA1"), 12.54, c.status);
        m->setDescription(QStringLiteral("Leak"));
        EXPECT_EQ(m->GetReportRow(r), QString::fromLatin1(c.rows)) << c.name;
    }
}

TEST_F(ReportRows, ValuesAsTheirFormatsAndVerdictsAsText)
{
    toPrint({});
    const Ptr<CMeasurement> earth = com::make<CMeasurement>();
    // Format 2 prints three decimals, so 0.1234 becomes 0.123.
    earth->Initialize(QStringLiteral("::ST"), QStringLiteral("PE"), 2, {}, QStringLiteral("0.1234"), false);
    earth->setValue(0.1234);
    earth->setUnit(QStringLiteral("Ohm"));
    EXPECT_EQ(earth->GetReportRow(report), QStringLiteral("|      PE|0.123|Ohm;"));
    // The flag alone changes the printed value: the reading is still 0.1234, but the row shows
    // 99999 with the decimals of the same format.
    earth->setFlags(QStringLiteral("O"));
    EXPECT_EQ(earth->GetReportRow(report), QStringLiteral("|      PE|99999.000|Ohm;"));

    const Ptr<CMeasurement> ecg = com::make<CMeasurement>();
    // Format 24 prints a word instead of a number. The value may be a bool or an integer, as true
    // and 0 below show, and the unit cell stays empty because no unit is set.
    ecg->Initialize(QStringLiteral("::ST"), QStringLiteral("ECG"), 24, {}, QString(), false);
    ecg->setValue(true);
    EXPECT_EQ(ecg->GetReportRow(report), QStringLiteral("|      ECG|Pass|;"));
    ecg->setValue(0);
    EXPECT_EQ(ecg->GetReportRow(report), QStringLiteral("|      ECG|Fail|;"));
    // A waveform nobody judged holds no verdict and says so.
    ecg->setValue(QVariant());
    EXPECT_EQ(ecg->GetReportRow(report), QStringLiteral("|      ECG|Not judged|;"));
}

// A standard read from a file written elsewhere may hold one key twice; the host's list keeps
// one item per key, so these stand-ins keep what they are given.
class ListedLimit : public com::Object<ILimit> {
public:
    QString key;
    // Slot 0 is the high limit and slot 1 the low one, and callers must pass one of these two. An
    // unset slot reads as 0.0, so only HasValue tells a missing limit from a limit of zero.
    std::optional<float> values[2];
    QString Key() override { return key; }
    QString Caption() override { return {}; }
    void setCaption(const QString&) override { }
    QString Unit() override { return {}; }
    void setUnit(const QString&) override { }
    float Value(int32_t which) override { return values[which].value_or(0.0f); }
    bool HasValue(int32_t which) override { return values[which].has_value(); }
    void SetValue(int32_t which, float v) override { values[which] = v; }
    void ClearValue(int32_t which) override { values[which].reset(); }
};

class ListedLimits : public com::Object<ILimitList> {
public:
    QList<Ptr<ILimit>> items;
    int32_t Count() override { return int32_t(items.size()); }
    // Positions count from 1. QList::value gives a null pointer for a position outside the list,
    // so Item(0) and Item(Count() + 1) return null instead of asserting.
    Ptr<ILimit> Item(int32_t index) override { return items.value(index - 1); }
    Ptr<ILimit> ItemByKey(const QString&) override { return {}; }
    void Remove(int32_t) override { }
    QList<Ptr<ILimit>> NewEnum() override { return items; }
    Ptr<ILimit> Add(const QString& key, const QString&, const QString&) override
    {
        // A new item is appended without looking for the key, which is what lets one key appear
        // several times. The caption and the unit are dropped.
        const Ptr<ListedLimit> l = com::make<ListedLimit>();
        l->key = key;
        items << l;
        return l;
    }
    void Clear() override { items.clear(); }
};

class ListedStandard : public com::Object<IStandard> {
public:
    // Limits() hands out this same list on every call, so what addLimit puts in is what the
    // measurement later reads.
    Ptr<ListedLimits> limits = com::make<ListedLimits>();
    void Init(const QString&, const QString&, int32_t) override { }
    QString Source() override { return kQuorin; }
    QString Name() override { return QStringLiteral("Twice"); }
    int32_t StandardType() override { return 1; }
    Ptr<ILimitList> Limits() override { return limits; }
    Ptr<IStandard> Clone() override { return {}; }
    int32_t Evaluate(const QString&, const QVariant&) override { return 0; }
};

// A row whose reading was not taken prints "not measured"; a result whose run did not complete
// prints no row of how it ended (the host notes that under the table).
TEST_F(ReportRows, ARowNotMeasuredAndHowTheRunEnded)
{
    const Ptr<OptionsReport> r = com::make<OptionsReport>();
    // Without the limits option the rows end at the unit, which keeps the expected text down to
    // the readings.
    r->options = 0;
    toPrint({});
    const Ptr<CResultData> result = com::make<CResultData>();
    const Ptr<CMeasurement> taken = reading(QStringLiteral("::ST1"), 0.105, RESULT_PASSED, {}, 2, QStringLiteral("Ohm"));
    taken->setDescription(QStringLiteral("Protective earth point 1"));
    result->AddMeasurement(taken);
    const Ptr<CMeasurement> missing = com::make<CMeasurement>();
    missing->InitializeNoReading(QStringLiteral("::ST2"), QStringLiteral("Protective earth point 2"), 2, QStringLiteral("Ohm"));
    result->AddMeasurement(missing);
    // The text noted here must not show up in the rows: the comparison below is for equality, so
    // one extra row would fail it.
    result->NoteOutcome(resoutcome::Stopped, QStringLiteral("The test was stopped before its reading was taken."));
    EXPECT_EQ(result->GetReportRows(r),
        QStringLiteral("|      Protective earth point 1|0.105|Ohm;|      Protective earth point 2|not measured|Ohm;"));
}

// The lowest high limit and the highest low limit win: of 50, 40 and 45 the high limit is 40, of 1
// and 2 the low limit is 2. The third entry has no low limit and does not loosen the range. The
// standard still prints one row, not one for each entry.
TEST_F(ReportRows, LimitsOfOneKeyGiveTheNarrowestRange)
{
    const Ptr<ListedStandard> twice = com::make<ListedStandard>();
    addLimit(twice, QStringLiteral("::CF_AC"), 50.0f, 1.0f);
    addLimit(twice, QStringLiteral("::CF_AC"), 40.0f, 2.0f);
    addLimit(twice, QStringLiteral("::CF_AC"), 45.0f);
    // Tighter in number than the others but of another key: if keys were not compared, the high
    // limit would come out as 0.1 instead of 40.
    addLimit(twice, QStringLiteral("::B"), 0.1f, 0.05f);
    const Ptr<CMeasurement> m = reading(QStringLiteral("::1::CF_AC"), 5.0);
    EXPECT_EQ(m->GetLimit(0, twice), std::optional<float>(40.0f));
    EXPECT_EQ(m->GetLimit(1, twice), std::optional<float>(2.0f));
    // Two ways to have no limit: A holds the key but no low value, and Other does not hold the
    // key.
    EXPECT_EQ(m->GetLimit(1, a), std::nullopt);
    EXPECT_EQ(m->GetLimit(0, other), std::nullopt);
    toPrint({twice});
    EXPECT_EQ(m->GetReportRow(report), QStringLiteral("|      Reading ::1::CF_AC|5.0|uA|40|2|Twice;"));
}

TEST_F(ReportRows, TableFormatAndHeader)
{
    struct Case {
        int32_t pageWidth;
        const char* format;
    };
    // The four fixed columns take 560 + 2240 + 2240 + 560 = 5600, and the four between them share
    // the rest equally: (9600 - 5600) / 4 = 1000. A remainder is dropped, so 5603 gives 0, and a
    // page narrower than 5600 gives a negative share, (5000 - 5600) / 4 = -150, written as it is.
    const Case cases[] = {
        {9600, "<560|<2240|>+1000|>+1000|>+1000|>+1000|>+!2240|<+560;"},
        {5600, "<560|<2240|>+0|>+0|>+0|>+0|>+!2240|<+560;"},
        {5000, "<560|<2240|>+-150|>+-150|>+-150|>+-150|>+!2240|<+560;"},
        {5603, "<560|<2240|>+0|>+0|>+0|>+0|>+!2240|<+560;"},
    };
    for (const Case& c : cases) {
        report->pageWidth = c.pageWidth;
        EXPECT_EQ(MResultReport::TableFormat(report), QString::fromLatin1(c.format)) << c.pageWidth;
    }
    const Ptr<OptionsReport> r = com::make<OptionsReport>();
    EXPECT_EQ(MResultReport::TableHeader(r, true),
        QStringLiteral("|{\\i\\b Result:}|{\\i\\b Value}|{\\i\\b Unit}|{\\i\\b High limit}|{\\i\\b Low limit}|{\\i\\b Standard};"));
    // Without limits the header has three cells, like the rows. The unit's cell stays, with an
    // empty label, so that the columns still line up.
    r->options = 0;
    EXPECT_EQ(MResultReport::TableHeader(r, false), QStringLiteral("|{\\i\\b Result:}|{\\i\\b Value}|{\\i\\b };"));
}

TEST_F(ReportRows, ResultPrintsOnlyAtDetailLevelThree)
{
    const Ptr<CResultData> result = com::make<CResultData>();
    result->setUnit(QStringLiteral("uA"));
    result->AddMeasurement(reading(QStringLiteral("::1::B"), 0.5));
    const Ptr<OptionsReport> r = com::make<OptionsReport>();
    // One level too low must leave the log wholly empty: not even the style or the indent may be
    // set.
    r->detail = 2;
    result->PrintReport(r, nullptr);
    EXPECT_TRUE(r->log.isEmpty());
    r->detail = REPORT_DETAIL_RESULTS;
    result->PrintReport(r, nullptr);
    // Style, indent and keep-together have to be set before the table they apply to. The recorder
    // joins the table's format, header, rows and last argument with " / ". The header names the
    // limit columns although the reading's row ends at its unit.
    const QStringList expected = {
        "SetStyle 7",
        "SetIndent 0",
        "SetKeepTogether 1",
        "PrintTable <560|<2240|>+1100|>+1100|>+1100|>+1100|>+!2240|<+560; / "
        "|{\\i\\b Result:}|{\\i\\b Value}|{\\i\\b Unit}|{\\i\\b High limit}|{\\i\\b Low limit}|{\\i\\b Standard}; / "
        "|      Reading ::1::B|0.5|uA; / 0",
    };
    EXPECT_EQ(r->log, QStringList(expected));

    // Without readings only the module table is printed.
    const Ptr<CResultData> empty = com::make<CResultData>();
    const Ptr<CModuleSetup> setup = com::make<CModuleSetup>();
    setup->Add(modfix::module(2, 1), 0);
    empty->setModuleSetup(setup);
    // The report is used again, and the table logged above contains "Result:", which would fail
    // the check below.
    r->log.clear();
    empty->PrintReport(r, nullptr);
    // Without a table the next check would pass for nothing, since an empty text does not contain
    // "Result:" either.
    ASSERT_FALSE(r->tables().isEmpty());
    EXPECT_FALSE(r->tables().join(QLatin1Char('\n')).contains(QStringLiteral("Result:")));
}

TEST_F(ReportRows, EachTestPrintsItsOwnStandardsOrNone)
{
    // The first test prints its limits, then its result; the second test has no standards.
    const Ptr<CLimitData> limits = twoStandards();
    // Printing the limits is what makes their standards available to the result printed next, so
    // the order of the two calls matters.
    limits->PrintReport(report.query<com::IUnknown>(), nullptr);
    const Ptr<CResultData> first = com::make<CResultData>();
    first->AddMeasurement(reading(QStringLiteral("::1::CF_AC"), 5.0));
    first->PrintReport(report, nullptr);
    EXPECT_TRUE(report->tables().last().contains(QStringLiteral("|10||IEC 62353;"))) << report->tables().last().toStdString();

    const Ptr<CLimitData> none = com::make<CLimitData>();
    // Limit data without standards must be printed too, because that is what replaces the first
    // test's list. Otherwise the second reading, whose key also ends in ::CF_AC, would print with
    // limits of the first test.
    none->PrintReport(report.query<com::IUnknown>(), nullptr);
    const Ptr<CResultData> second = com::make<CResultData>();
    second->AddMeasurement(reading(QStringLiteral("::2::CF_AC"), 7.0));
    second->PrintReport(report, nullptr);
    // The row must end right after the unit, so any limit cell left over from the first test fails
    // the match.
    EXPECT_TRUE(report->tables().last().endsWith(QStringLiteral(" / |      Reading ::2::CF_AC|7.0|uA; / 0")))
        << report->tables().last().toStdString();
}

// ---- through the host's report writer ----

QList<QStringList> htmlRows(const QString& html)
{
    static const QRegularExpression row(QStringLiteral("<tr[^>]*>(.*?)</tr>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cell(QStringLiteral("<t[hd][^>]*>(.*?)</t[hd]>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QList<QStringList> out;
    for (auto r = row.globalMatch(html); r.hasNext();) {
        QStringList cells;
        const QString inner = r.next().captured(1);
        // Cells are sought only inside one row's content. Over the whole page the cell pattern
        // would also match a thead tag, which begins with th as well.
        for (auto c = cell.globalMatch(inner); c.hasNext();)
            cells << c.next().captured(1).remove(tag).replace(QStringLiteral("&nbsp;"), QStringLiteral(" ")).trimmed();
        out << cells;
    }
    return out;
}

// Names are the operator's text: a module named with the table's own characters keeps its
// reading in its row and its verdict, as printed and after a save and a load.
TEST_F(ReportRows, TextWithMarkupCharactersStaysInItsCell)
{
    const Ptr<CLimitData> limits = twoStandards();
    const Ptr<IStandards> run = selection({QStringLiteral("IEC 62353")});
    // Between them the names hold the row separator, the cell separator, braces and backslashes.
    // The unit below holds a separator as well.
    const QStringList names = {QStringLiteral("ECG; lead set 2"), QStringLiteral("SpO2 | left"), QStringLiteral("Temp {probe} \\b"),
        QStringLiteral("C:\\bin\\ ;|")};
    const Ptr<CResultData> result = com::make<CResultData>();
    result->setUnit(QStringLiteral("uA"));
    for (int i = 0; i < names.size(); ++i) {
        const QString key = QStringLiteral("::%1::CF_AC").arg(i + 1);
        // Only the second reading, 12.0, is above the limit of 10 of IEC 62353, the one standard
        // selected. The status starts as not performed, so the verdicts printed come from
        // Evaluate.
        const Ptr<CMeasurement> m = reading(key, i == 1 ? 12.0 : 4.0, RESULT_NOT_PERFORMED, {}, 7, QStringLiteral("u;A"));
        m->setDescription(names[i]);
        m->Evaluate(limits, run);
        result->AddMeasurement(m);
    }

    auto print = [&](const Ptr<CResultData>& r) {
        const Ptr<CReport> writer = com::make<CReport>();
        writer->setTitle(QStringLiteral("Patient leakage"));
        limits->PrintReport(writer.query<com::IUnknown>(), nullptr);
        // The test as the host keeps it, holding the result its heading is judged by.
        const Ptr<IHostTestElement> test = com::createObject<IHostTestElement>(CLSID_CHostTestElement);
        test->Initialize(QStringLiteral("ORV480"), 1010, 1);
        test->setResult(r);
        test->setLimits(limits);
        writer->BeginElement(QStringLiteral("Patient leakage"), QString(), test.query<ITestElement>(), false);
        writer->BeginResult();
        r->PrintReport(writer, nullptr);
        // The writer is given the result itself here, so that the rows can be matched to its
        // measurements and gain a verdict and a joined limit such as "≤ 10 u;A".
        writer->EndResult(r);
        writer->EndElement();
        return htmlRows(writer->toHtml());
    };
    const QList<QStringList> rows = print(result);
    QList<QStringList> expected;
    for (int i = 0; i < names.size(); ++i) {
        // Each reading gives two rows, as the limit data holds two standards. The second standard
        // was not selected for the run, yet its limits are printed; the verdict stands in the
        // first row only.
        expected << QStringList {QString(), names[i].toHtmlEscaped(), i == 1 ? QStringLiteral("12.0") : QStringLiteral("4.0"),
            QStringLiteral("u;A"), QStringLiteral("≤ 10 u;A"), QStringLiteral("IEC 62353"), i == 1 ? "FAIL" : "PASS"};
        expected << QStringList {"", "", "", "", "1 to 50 u;A", "IEC 60601", ""};
    }
    // The headings come before the readings, so only the tail is compared. With fewer rows than
    // expected the start position would be negative.
    ASSERT_GE(rows.size(), expected.size());
    EXPECT_EQ(rows.mid(rows.size() - expected.size()), expected);

    const Ptr<CResultData> loaded = com::make<CResultData>();
    loaded->setUnit(QStringLiteral("uA"));
    // The result goes through XML text and back, so the names and verdicts have to survive the
    // writing and the parsing as well as the printing.
    loaded->Load(parse(xmlOf(result->Save(newDocument()))), host::xmlService()->NewLoadContext().query<com::IUnknown>());
    EXPECT_EQ(print(loaded), rows);
}

TEST_F(ReportRows, ResultsSavedAndLoadedPrintTheSameRowsInHtmlAndPdf)
{
    // A test with passed, failed and over-range readings against two standards, and its group.
    const Ptr<CLimitData> limits = twoStandards();
    const Ptr<IStandards> run = selection({QStringLiteral("IEC 62353"), QStringLiteral("IEC 60601")});
    const Ptr<CResultData> result = com::make<CResultData>();
    result->setUnit(QStringLiteral("uA"));
    // The third reading is 0.0 but flagged as over range, so its row is expected to show 99999.0
    // and not 0.0.
    for (const auto& [key, value, flags] :
        std::vector<std::tuple<QString, double, QString>> {{QStringLiteral("::1::CF_AC"), 4.2, QString()},
            {QStringLiteral("::2::CF_AC"), 12.0, QString()}, {QStringLiteral("::3::CF_AC"), 0.0, QStringLiteral("O")}}) {
        const Ptr<CMeasurement> m = reading(key, value, RESULT_NOT_PERFORMED, flags);
        // Takes the one character after the leading "::", so "::2::CF_AC" gives "Module 2"; this
        // works for module numbers of one digit.
        m->setDescription(QStringLiteral("Module ") + key.mid(2, 1));
        m->Evaluate(limits, run);
        result->AddMeasurement(m);
    }
    ASSERT_EQ(result->Status(), RESULT_FAILED);

    // Returns the writer and not its HTML, because the PDF is saved from it later. No element or
    // result is opened around the table, so it keeps the plug-in's own High limit and Low limit
    // columns and shows no verdict.
    auto print = [&](const Ptr<CResultData>& r) {
        const Ptr<CReport> writer = com::make<CReport>();
        writer->setTitle(QStringLiteral("Patient leakage"));
        limits->PrintReport(writer.query<com::IUnknown>(), nullptr);
        r->PrintReport(writer, nullptr);
        return writer;
    };
    const Ptr<CReport> before = print(result);
    // The test element makes its result with the test's unit before loading it.
    const Ptr<CResultData> loaded = com::make<CResultData>();
    loaded->setUnit(QStringLiteral("uA"));
    loaded->Load(parse(xmlOf(result->Save(newDocument()))), host::xmlService()->NewLoadContext().query<com::IUnknown>());
    const Ptr<CReport> after = print(loaded);

    const QList<QStringList> rows = htmlRows(before->toHtml());
    const QList<QStringList> expected = {
        {"", "Result:", "Value", "Unit", "High limit", "Low limit", "Standard", ""},
        {"", "Module 1", "4.2", "uA", "10", "", "IEC 62353", ""},
        {"", "", "", "", "50", "1", "IEC 60601", ""},
        {"", "Module 2", "12.0", "uA", "10", "", "IEC 62353", ""},
        {"", "", "", "", "50", "1", "IEC 60601", ""},
        {"", "Module 3", "99999.0", "uA", "10", "", "IEC 62353", ""},
        {"", "", "", "", "50", "1", "IEC 60601", ""},
    };
    EXPECT_EQ(rows.mid(rows.size() - expected.size()), expected);
    EXPECT_EQ(htmlRows(after->toHtml()), rows) << "the loaded result prints the same rows";

    testsupport::TempDir dir;
    EXPECT_EQ(after->savePdf(dir.file(QStringLiteral("result.pdf"))), 1);
    const QString keep = qEnvironmentVariable("QUORIN_TEST_OUTPUT");
    // The rendered files are kept only if the variable names a directory; unset and empty are
    // treated alike.
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        // QFile::copy does not overwrite, so without this step the PDF of an earlier run would
        // stay in place.
        QFile::remove(keep + QStringLiteral("/result-table.pdf"));
        QFile::copy(dir.file(QStringLiteral("result.pdf")), keep + QStringLiteral("/result-table.pdf"));
        after->saveHtml(keep + QStringLiteral("/result-table.html"));
    }
}

} // namespace
