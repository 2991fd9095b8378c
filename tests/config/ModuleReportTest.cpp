// The module table of the report: the calls into the report writer in their order, the rows of
// plain modules and group members, and markup characters in the information fields.

#include "ModuleFixtures.h"
#include "TestSupport.h"
#include "host/services/CReport.h"
#include "host/services/ReportMarkup.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace modfix;

namespace {

class ModuleReportTest : public ::testing::Test {
protected:
    ScopedHostFakes fakes;
    Ptr<RecordingReport> report = com::make<RecordingReport>();

    static Ptr<CModule> numbered(int32_t id, int32_t classId, int16_t leads, const std::vector<Field>& fields)
    {
        Ptr<CModule> m = module(classId, leads, fields);
        m->setID(id);
        return m;
    }
};

TEST_F(ModuleReportTest, TableOfOneModuleCallByCall)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    s->Add(numbered(2, 4, 2, {{"Type", "A|B"}, {"Cable", "3;4"}}), 2);
    s->PrintReport(report, nullptr);
    const QStringList expected = {
        "SetStyle 3",
        "Font.Underline false",
        "Font.Size 10",
        "PrintTable |>+10000!; /  / Module setup / 0",
        "SetStyle 5",
        "SetSpaceAfter 1",
        "SetSpaceBefore 20",
        "SetIndent 2",
        "PrintTable ^+750|<+7250|^+1000|^+1000! / #|Applied part|Class|Leads; /  / c0c0c0",
        "SetStyle 6",
        "SetSpaceAfter 1",
        "SetIndent 1",
        "SetSpaceBefore 1",
        // markup characters of the fields are replaced: | ; { } become space , ( )
        "PrintTable ^+750|<+3625|<+3625|^+1000|^+!1000! /  / 2|A B||NI|2;|Cable|3,4; / 0",
    };
    EXPECT_EQ(report->log, expected);
}

TEST_F(ModuleReportTest, ModuleWithoutFieldsKeepsClassAndLeadsInTheirColumns)
{
    const Ptr<CModule> m = numbered(3, 2, 1, {});
    const QString rows = m->CreateReportData(report);
    EXPECT_EQ(rows, "3|||BF|1;");
    EXPECT_EQ(rows.section(QLatin1Char(';'), 0, 0).split(QLatin1Char('|')).size(), 5) << "five cells, as the row format has";
}

// A module's row names it as the technician knows it ("ECG"); its further fields follow by name.
TEST_F(ModuleReportTest, FurtherFieldsGetRowsWithAnEmptyFirstCell)
{
    const Ptr<CModule> m = numbered(1, 3, 2, {{"Type", "ECG"}, {"Serial", "{7}"}, {"Cable", "2 m"}});
    EXPECT_EQ(m->CreateReportData(report), "1|ECG||CF|2;|Serial|(7);|Cable|2 m;");
    // The module is named by its key field wherever that stands; the other fields keep their names.
    const Ptr<CModule> keyed = numbered(2, 2, 1, {{"Serial", "S-1"}, {"Type", "SpO2 probe", true}});
    EXPECT_EQ(keyed->CreateReportData(report), "2|SpO2 probe||BF|1;|Serial|S-1;");
    for (const QString& row : m->CreateReportData(report).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        EXPECT_EQ(row.split(QLatin1Char('|')).size(), row.startsWith(QLatin1Char('|')) ? 3 : 5) << row.toStdString();
}

TEST_F(ModuleReportTest, GroupMembersPrintTheirOwnRowsInOrder)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    s->Add(numbered(1, 1, 1, {{"Type", "Probe"}}), 1);
    const Ptr<CModuleGroup> g = com::make<CModuleGroup>();
    g->setID(s->NewModuleID());
    g->Add(module(3, 3, {{"Type", "ECG 1"}}), s->NewModuleID());
    g->Add(module(3, 3, {{"Type", "ECG 2"}}), s->NewModuleID());
    s->Add(g, g->ID());
    s->Add(numbered(9, 2, 2, {{"Type", "SpO2"}}), 9);
    s->PrintReport(report, nullptr);
    const QStringList tables = report->tables();
    ASSERT_EQ(tables.size(), 2 + 4) << tables.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(tables[2].endsWith(" / 1|Probe||B|1; / 0"));
    EXPECT_TRUE(tables[3].endsWith(" / 4|ECG 1||CF|3; / 0"));
    EXPECT_TRUE(tables[4].endsWith(" / 5|ECG 2||CF|3; / 0"));
    EXPECT_TRUE(tables[5].endsWith(" / 9|SpO2||BF|2; / 0"));
}

TEST_F(ModuleReportTest, EmptySetupOrNoReportPrintsNothing)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    s->PrintReport(report, nullptr);
    EXPECT_TRUE(report->log.isEmpty());
    s->Add(numbered(1, 1, 1, {}), 1);
    EXPECT_NO_THROW(s->PrintReport(nullptr, nullptr));
}

TEST_F(ModuleReportTest, FailingWriterCallsAreSkipped)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    s->Add(numbered(1, 1, 1, {{"Type", "Probe"}}), 1);
    report->failing = {"SetStyle", "Font"};
    EXPECT_NO_THROW(s->PrintReport(report, nullptr));
    EXPECT_EQ(report->tables().size(), 3);
    EXPECT_TRUE(report->tables().last().endsWith(" / 1|Probe||B|1; / 0"));
}

// ---- through the host's report writer, into HTML and PDF ----

// A setup as a device might have it: a module with three fields (one with markup characters), a
// group of two, and a module without any fields; AAMI class names.
Ptr<CModuleSetup> deviceSetup()
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    s->setNomenclature(1);
    s->Add(module(4, 2, {{"Type", "ECG", true}, {"Serial", "A|17;{b}"}, {"Cable", "1.5 m"}}), 0);
    const Ptr<CModuleGroup> g = com::make<CModuleGroup>();
    g->setID(s->NewModuleID());
    g->Add(module(5, 3, {{"Type", "EEG left", true}, {"Serial", "L-1"}}), s->NewModuleID());
    g->Add(module(5, 3, {{"Type", "EEG right", true}, {"Serial", "R-2"}}), s->NewModuleID());
    s->Add(g, g->ID());
    s->Add(module(5, 1), 0);
    return s;
}

// The rows of the HTML tables, each as its cells' plain texts.
QList<QStringList> htmlRows(const QString& html)
{
    static const QRegularExpression row(QStringLiteral("<tr[^>]*>(.*?)</tr>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cell(QStringLiteral("<t[hd][^>]*>(.*?)</t[hd]>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QList<QStringList> out;
    for (auto r = row.globalMatch(html); r.hasNext();) {
        QStringList cells;
        const QString inner = r.next().captured(1);
        for (auto c = cell.globalMatch(inner); c.hasNext();)
            cells << c.next().captured(1).remove(tag).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        out << cells;
    }
    return out;
}

TEST_F(ModuleReportTest, ModuleTableInTheHostsReportAsHtmlAndPdf)
{
    hostobjects::load();
    const Ptr<CReport> writer = com::make<CReport>();
    writer->setTitle(QStringLiteral("Device DUT-1"));
    deviceSetup()->PrintReport(writer, nullptr);

    // The model: a title, the header of four columns filling the page, then one table per module.
    const QList<report::Block>& blocks = writer->document().blocks;
    ASSERT_EQ(blocks.size(), 2 + 4);
    EXPECT_EQ(ReportMarkup::plainText(blocks[0].rows.value(0).value(0)), "Module setup");
    const report::Block& header = blocks[1];
    ASSERT_EQ(header.columns.size(), 4);
    int total = 0;
    for (const report::Column& c : header.columns) total += c.width;
    EXPECT_EQ(total, writer->PageWidth(-1));
    ASSERT_TRUE(header.headerColor);
    EXPECT_EQ(header.headerColor->name(), "#c0c0c0");
    for (int i = 2; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].columns.size(), 5);
        int width = 0;
        for (const report::Column& c : blocks[i].columns) width += c.width;
        EXPECT_EQ(width, total) << "rows line up under the header";
    }

    // The HTML: every module's first row has number, field name, field value, class and leads in
    // that order; further fields follow with an empty first cell.
    const QList<QStringList> rows = htmlRows(writer->toHtml());
    const QList<QStringList> expected = {
        {"Module setup"},
        {"#", "Applied part", "Class", "Leads"},
        {"1", "ECG", "", "NI", "2"},
        {"", "Serial", "A 17,(b)", "", ""},
        {"", "Cable", "1.5 m", "", ""},
        {"3", "EEG left", "", "I", "3"},
        {"", "Serial", "L-1", "", ""},
        {"4", "EEG right", "", "I", "3"},
        {"", "Serial", "R-2", "", ""},
        {"5", "", "", "I", "1"},
    };
    EXPECT_EQ(rows, expected);

    // The PDF: one page, written where a reader can look at it.
    testsupport::TempDir dir;
    const QString pdf = dir.file(QStringLiteral("module-table.pdf"));
    EXPECT_EQ(writer->savePdf(pdf), 1);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
    EXPECT_GT(file.size(), 1000);
    file.close();
    const QString keep = qEnvironmentVariable("QUORIN_TEST_OUTPUT");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        QFile::remove(keep + QStringLiteral("/module-table.pdf"));
        QFile::copy(pdf, keep + QStringLiteral("/module-table.pdf"));
        writer->saveHtml(keep + QStringLiteral("/module-table.html"));
    }
}

} // namespace
