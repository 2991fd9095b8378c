/*
 * Checks the report from its markup to the finished pages: format and row texts are parsed into
 * columns and cells, the writer collects them as blocks in a document, and the renderer lays these
 * out as HTML or PDF. The first half prints through the writer as a plug-in would, with
 * printSample as the common content. The second half builds blocks by hand to test headings,
 * verdicts and families of tests. Page breaks are checked by asking which blocks stand on which
 * page, or by reading the text back from a PDF.
 */
#include "HostServicesTest.h"

#include "TextFiles.h"
#include "host/services/CReport.h"
#include "host/services/ReportMarkup.h"
#include "host/services/ReportRenderer.h"
#include "hostapi/IReport.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// Prints what the plug-in's elements print: a module table, a configuration table and a result
// table, each the way the elements call the writer.
void printSample(const Ptr<IReport>& r, int resultRows)
{
    // 9638 twips, the width between the margins; the column widths below are worked out to fill
    // it.
    const int32_t w = r->PageWidth(REPORT_WIDTH_BODY);
    // Module table.
    r->SetStyle(REPORT_STYLE_SUBHEADING);
    // The changes to the font have to follow SetStyle, which sets it to the style's own: a
    // subheading would start underlined and at size 12.
    r->Font()->setUnderline(false);
    r->Font()->setSize(10);
    r->PrintTable(QStringLiteral("|>+%1!;").arg(r->PageWidth(-1)), QString(),
        r->Translate(host::plugInId(), QStringLiteral("20514::Module setup")), 0, 0, 0);
    r->SetStyle(REPORT_STYLE_TABLE_HEADER);
    r->SetSpaceAfter(1);
    // The other three columns take 750 + 1000 + 1000 = 2750, which leaves 6888 for this one.
    const int32_t w1 = r->PageWidth(-1) - 2750;
    r->SetSpaceBefore(20);
    r->SetIndent(2);
    r->PrintTable(QStringLiteral("^+750|<+%1|^+1000|^+1000!").arg(w1), QStringLiteral("#|Module info|Class|Leads;"), QString(),
        int32_t(0xC0C0C0), 0, 0);
    r->SetStyle(REPORT_STYLE_TABLE_ROWS);
    r->SetSpaceAfter(1);
    // Half of the wide column, 3444, so name and value together stand under the one header "Module
    // info".
    const int32_t w2 = w1 / 2;
    const QString rowFormat = QStringLiteral("^+750|<+%1|<+%1|^+1000|^+!1000!").arg(w2);
    r->SetIndent(1);
    r->SetSpaceBefore(1);
    // The second row gives three cells for five columns; the rest is filled with empty ones. The
    // serial number holds the characters that separate cells and rows, so they are replaced first:
    // "SN|12;{3}" becomes "SN 12,(3)". Unreplaced, they would break the row apart.
    r->PrintTable(rowFormat, QString(),
        QStringLiteral("1|Name|ECG lead set|CF|10;|Serial|")
            + r->ReplaceChars(QStringLiteral("SN|12;{3}"), QStringLiteral("|;{}"), QStringLiteral(" ,()")) + QStringLiteral(";"),
        0, 0, 0);
    r->PrintTable(rowFormat, QString(), QStringLiteral("2|Name|Probe|BF|1;"), 0, 0, 0);

    // Configuration table.
    const QString configFormat = QStringLiteral("<+560|<%1!|<+560;").arg(w - 1120);
    r->SetStyle(REPORT_STYLE_CONFIGURATION);
    r->SetIndent(0);
    r->SetSpaceBefore(240);
    r->SetSpaceAfter(0);
    // Stays in force until it is set back below, so it covers the result table too.
    r->SetKeepTogether(1);
    r->PrintTable(configFormat, QStringLiteral("|{\\i\\b Configuration};"),
        QStringLiteral("|      Total Leakage:  Yes;|      Applied Parts:  Floating & Earthed;"), 0, 0, 0);

    // Result table.
    const int32_t n = (w - 5600) / 4;
    // The fixed columns take 5600 and the four between share the remaining 4038: 1009 each, the
    // division dropping two twips. The empty columns of 560 at both ends indent the table.
    const QString resultFormat = QStringLiteral("<560|<2240|>+%1|>+%1|>+%1|>+%1|>+!2240|<+560;").arg(n);
    const QString header
        = QStringLiteral("|{\\i\\b Result:}|{\\i\\b Value}|{\\i\\b Unit}|{\\i\\b High limit}|{\\i\\b Low limit}|{\\i\\b Standard};");
    QString rows;
    // The values go up in steps of 1.25, so each row can be told from the others in the output.
    for (int i = 1; i <= resultRows; ++i) rows += QStringLiteral("|Patient leakage lead %1|%2|µA|10|0|IEC 60601;").arg(i).arg(1.25 * i);
    r->SetStyle(REPORT_STYLE_RESULTS);
    r->SetSpaceBefore(240);
    r->PrintTable(resultFormat, header, rows, int32_t(0xC0C0C0), 0, 0);
    r->SetKeepTogether(0);
    // Back to the plain style, or the closing line would be printed in that of the results.
    r->SetStyle(0);
    r->PrintText(QStringLiteral("End of the report."));
}

// The text of each table cell, header cells included, in the order of the HTML. Tags inside a cell
// are dropped, but entities stay as written, so an ampersand comes back as "&amp;".
QStringList cellsOf(const QString& html)
{
    // The shortest match ends a cell at its own closing tag; a greedy one would run on to the last
    // cell of the line.
    static const QRegularExpression cell(QStringLiteral("<t[dh][^>]*>(.*?)</t[dh]>"));
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QStringList out;
    for (auto it = cell.globalMatch(html); it.hasNext();) out << it.next().captured(1).remove(tags);
    return out;
}

class ReportTest : public HostServicesTest { };

TEST_F(ReportTest, ParsesTheTableFormat)
{
    const QList<report::Column> c
        = ReportMarkup::parseFormat(QStringLiteral("<560|<2240|>+1000|>+!2240|^+!1000!|<+560;ignored"), QStringLiteral("t"));
    // The semicolon ends the format, so what follows it makes no seventh column.
    ASSERT_EQ(c.size(), 6);
    EXPECT_EQ(c[0].align, report::Align::Left);
    EXPECT_FALSE(c[0].bold);
    EXPECT_EQ(c[0].width, 560);
    EXPECT_EQ(c[2].align, report::Align::Right);
    // The plus sign makes a column bold, and an exclamation mark frames it, whether it stands
    // before the width or after it.
    EXPECT_TRUE(c[2].bold);
    EXPECT_FALSE(c[2].framed);
    EXPECT_TRUE(c[3].framed);
    EXPECT_EQ(c[3].width, 2240);
    EXPECT_EQ(c[4].align, report::Align::Centre);
    EXPECT_TRUE(c[4].framed);
    EXPECT_EQ(c[4].width, 1000);
    // A leading separator does not make an empty column.
    EXPECT_EQ(ReportMarkup::parseFormat(QStringLiteral("|>+9638!;"), QStringLiteral("t")).size(), 1);
    // An unknown alignment, a letter within the width, and digits going on after the frame mark.
    for (const QString& bad : {QStringLiteral("x100;"), QStringLiteral("<10a0;"), QStringLiteral("<10!20;")})
        EXPECT_EQ(errorOf([&] { ReportMarkup::parseFormat(bad, QStringLiteral("t")); }).number(), com::vberr::InvalidProcedureCall)
            << bad.toStdString();
}

TEST_F(ReportTest, ParsesRowsAndCaptions)
{
    // Separators within braces belong to the text, so "a|b;c" stays in one cell. The last row
    // counts although no semicolon ends it.
    const QList<report::Row> rows = ReportMarkup::parseRows(QStringLiteral("|{\\i\\b Result: a|b;c}|x;1|2;tail"));
    ASSERT_EQ(rows.size(), 3);
    ASSERT_EQ(rows[0].size(), 3);
    // Unlike in a format, a leading separator in a row does make an empty cell; the tables use it
    // to skip the indenting column.
    EXPECT_TRUE(rows[0][0].isEmpty());
    ASSERT_EQ(rows[0][1].size(), 1);
    EXPECT_EQ(rows[0][1][0].text, QStringLiteral("Result: a|b;c"));
    EXPECT_TRUE(rows[0][1][0].bold);
    EXPECT_TRUE(rows[0][1][0].italic);
    EXPECT_EQ(ReportMarkup::plainText(rows[0][2]), QStringLiteral("x"));
    EXPECT_EQ(ReportMarkup::plainText(rows[2][0]), QStringLiteral("tail"));

    const report::Cell mixed = ReportMarkup::parseCell(QStringLiteral("a {\\b b {\\i c}} \\{d\\} {\\ul u\\ul0 v}"));
    QStringList texts;
    for (const report::Run& r : mixed)
        texts << QStringLiteral("%1%2%3%4").arg(r.text).arg(r.bold ? "B" : "").arg(r.italic ? "I" : "").arg(r.underline ? "U" : "");
    EXPECT_EQ(texts, (QStringList {"a ", "b B", "cBI", " {d} ", "uU", "v"}));
    // An empty text is no row at all, not one row with an empty cell.
    EXPECT_TRUE(ReportMarkup::parseRows(QString()).isEmpty());
}

TEST_F(ReportTest, ReplaceCharsAndPageWidth)
{
    Ptr<IReport> r = com::make<CReport>();
    EXPECT_EQ(r->ReplaceChars(QStringLiteral("a|b;c{d}"), QStringLiteral("|;{}"), QStringLiteral(" ,()")), QStringLiteral("a b,c(d)"));
    // A character without a counterpart in the replacement text is dropped.
    EXPECT_EQ(r->ReplaceChars(QStringLiteral("a|b"), QStringLiteral("|"), QString()), QStringLiteral("ab"));
    // A4 (11906 twips) less two margins of 2 cm.
    EXPECT_EQ(r->PageWidth(REPORT_WIDTH_BODY), 11906 - 2 * 1134);
    // With no indent set, -1 gives the full width of the body.
    EXPECT_EQ(r->PageWidth(-1), r->PageWidth(REPORT_WIDTH_BODY));
    EXPECT_EQ(r->DetailLevel(), REPORT_DETAIL_RESULTS);
}

TEST_F(ReportTest, FontFollowsStyleAndSetters)
{
    Ptr<IReport> r = com::make<CReport>();
    r->SetStyle(REPORT_STYLE_SUBHEADING);
    EXPECT_TRUE(r->Font()->Underline());
    EXPECT_EQ(r->Font()->Size(), 12.0);
    r->Font()->setUnderline(false);
    r->Font()->setSize(10);
    r->Font()->setItalic(true);
    r->PrintText(QStringLiteral("x"));
    r->SetStyle(0);
    r->PrintText(QStringLiteral("y"));
    // The interface gives no access to the collected blocks, so the test goes to the class behind
    // it.
    const report::Document& doc = dynamic_cast<CReport*>(r.get())->document();
    ASSERT_EQ(doc.blocks.size(), 2);
    // Each block keeps the font as it was when printed: the later change of style must not reach
    // back to the first one.
    EXPECT_FALSE(doc.blocks[0].font.underline);
    // Set by the subheading style and not touched by the setters.
    EXPECT_TRUE(doc.blocks[0].font.bold);
    EXPECT_TRUE(doc.blocks[0].font.italic);
    EXPECT_EQ(doc.blocks[0].font.size, 10.0);
    // Choosing a style drops what the setters changed before, so the italics end here.
    EXPECT_FALSE(doc.blocks[1].font.italic);
}

TEST_F(ReportTest, HtmlHoldsTheCellsInOrder)
{
    Ptr<CReport> report = com::make<CReport>();
    // The brackets in the title have to come out as entities, or a browser would take the name for
    // a tag.
    report->setTitle(QStringLiteral("Safety test <ORV480>"));
    printSample(report, 3);
    const QString html = report->toHtml();
    const QStringList cells = cellsOf(html);
    // The empty texts are cells too: the indenting columns at both ends and those added to rows
    // that are shorter than their format. "&amp;" is the one entity, left as it stands in the
    // HTML.
    const QStringList expected = {"Module setup", "#", "Module info", "Class", "Leads", "1", "Name", "ECG lead set", "CF", "10", "",
        "Serial", "SN 12,(3)", "", "", "2", "Name", "Probe", "BF", "1", "", "Configuration", "", "", "      Total Leakage:  Yes", "", "",
        "      Applied Parts:  Floating &amp; Earthed", "", "", "Result:", "Value", "Unit", "High limit", "Low limit", "Standard", "", "",
        "Patient leakage lead 1", "1.25", "µA", "10", "0", "IEC 60601", "", "", "Patient leakage lead 2", "2.5", "µA", "10", "0",
        "IEC 60601", "", "", "Patient leakage lead 3", "3.75", "µA", "10", "0", "IEC 60601", ""};
    EXPECT_EQ(cells, expected);
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Safety test &lt;ORV480&gt;</title>")));
    EXPECT_TRUE(html.contains(QStringLiteral("background:#c0c0c0")));
    EXPECT_TRUE(html.contains(QStringLiteral("<b><i>Configuration</i></b>")));
    EXPECT_TRUE(html.contains(QStringLiteral("End of the report.")));
}

TEST_F(ReportTest, WritesPdfAndHtmlFiles)
{
    testsupport::TempDir dir;
    Ptr<CReport> report = com::make<CReport>();
    report->setTitle(QStringLiteral("Safety test report"));
    printSample(report, 120);
    const QString pdfPath = dir.file(QStringLiteral("report.pdf"));
    const int pages = report->savePdf(pdfPath);
    QFile pdf(pdfPath);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_GT(bytes.size(), 5000);
    // 120 result rows do not fit on one page; the file lists as many pages as were drawn.
    EXPECT_GE(pages, 3);
    // The byte after "/Page" is part of each search, so that the "/Type /Pages" of the page tree
    // is not counted as a page.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), pages);

    const QString htmlPath = dir.file(QStringLiteral("report.html"));
    report->saveHtml(htmlPath);
    QFile html(htmlPath);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(html.readAll()).contains(QStringLiteral("Patient leakage lead 120")));

    // The folder does not exist and must not be created; the caller learns this from the error.
    EXPECT_EQ(errorOf([&] { report->savePdf(dir.file(QStringLiteral("missing/report.pdf"))); }).number(), com::vberr::PathNotFound);

    // Keep the sample for a person to look at when asked.
    const QString keep = qEnvironmentVariable("QUORIN_KEEP_REPORT");
    // The variable holds a path without an extension. Unset or empty, nothing is left behind.
    if (!keep.isEmpty()) {
        // QFile::copy refuses to overwrite, so the files of an earlier run have to go first.
        QFile::remove(keep + QStringLiteral(".pdf"));
        QFile::remove(keep + QStringLiteral(".html"));
        QFile::copy(pdfPath, keep + QStringLiteral(".pdf"));
        QFile::copy(htmlPath, keep + QStringLiteral(".html"));
    }
}

TEST_F(ReportTest, KeptTogetherTableStartsOnANewPageRatherThanSplit)
{
    // Most of the first page is filled, then comes a table that would straddle the page break.
    auto pagesFor = [](bool keep) {
        Ptr<CReport> report = com::make<CReport>();
        // These are blocks 0 to 49; the table after them is block 50.
        for (int i = 0; i < 50; ++i) report->PrintText(QStringLiteral("Line %1").arg(i));
        report->SetKeepTogether(keep ? 1 : 0);
        QString rows;
        for (int i = 0; i < 20; ++i) rows += QStringLiteral("a|b;");
        report->PrintTable(QStringLiteral("<3000|<3000;"), QStringLiteral("H1|H2;"), rows, 0);
        // One list for each page with the numbers of the blocks on it. A block that runs over a
        // page break is in both lists.
        return ReportRenderer::blocksByPage(report->document());
    };
    const QList<QList<int>> split = pagesFor(false);
    ASSERT_EQ(split.size(), 2);
    // Not kept together, the table starts under the lines and goes on, so block 50 is on both
    // pages.
    EXPECT_EQ(split[0].last(), 50);
    EXPECT_EQ(split[1], QList<int> {50});
    const QList<QList<int>> kept = pagesFor(true);
    ASSERT_EQ(kept.size(), 2);
    // Kept together, the first page ends with the last line of text and the whole table moves to
    // the second, though there was room for its start.
    EXPECT_EQ(kept[0].last(), 49);
    EXPECT_EQ(kept[1], QList<int> {50});
}

TEST_F(ReportTest, LongTableGoesOnOverSeveralPages)
{
    Ptr<CReport> report = com::make<CReport>();
    QString rows;
    for (int i = 0; i < 200; ++i) rows += QStringLiteral("Row %1|x;").arg(i);
    report->PrintTable(QStringLiteral("<4000|<4000;"), QStringLiteral("{\\b Name}|Value;"), rows, int32_t(0xC0C0C0));
    report->PrintText(QStringLiteral("after"));
    const QList<QList<int>> pages = ReportRenderer::blocksByPage(report->document());
    ASSERT_GE(pages.size(), 4);
    // The table is block 0 and has every page but the last to itself; the text after it follows on
    // the last page without a break.
    for (qsizetype p = 0; p + 1 < pages.size(); ++p) EXPECT_EQ(pages[p], QList<int> {0}) << p;
    EXPECT_EQ(pages.last(), (QList<int> {0, 1}));
    int pdfPages = 0;
    report->toPdf(&pdfPages);
    // The layout that is asked about and the one that is drawn must break at the same places.
    EXPECT_EQ(pdfPages, pages.size());
}

TEST_F(ReportTest, BadFormatRaisesAndPrintsNothing)
{
    Ptr<CReport> report = com::make<CReport>();
    EXPECT_EQ(errorOf([&] { report->PrintTable(QStringLiteral("?100;"), QString(), QStringLiteral("a;"), 0); }).number(),
        com::vberr::InvalidProcedureCall);
    // The format is checked before anything is added, so a refused table leaves no half of itself
    // behind.
    EXPECT_TRUE(report->document().blocks.isEmpty());
    // Cells past the format's columns get columns of their own.
    report->PrintTable(QStringLiteral("<1000;"), QString(), QStringLiteral("a|b|c;"), 0);
    // One column and three cells: nothing is cut off.
    EXPECT_EQ(cellsOf(report->toHtml()), (QStringList {"a", "b", "c"}));
}

TEST_F(ReportTest, CreatableByProgId)
{
    Ptr<IReport> r = com::createObject<IReport>(QStringLiteral("Quorin.Report"));
    // Yields the text after the number and the two colons.
    EXPECT_EQ(r->Translate(host::plugInId(), QStringLiteral("310::Configuration")), QStringLiteral("Configuration"));
}

// ---- headings, verdicts and families ----

using report::Block;
using report::Cell;
using report::Row;
using report::RowMark;
using report::Run;
using report::Verdict;

Block textBlock(const QString& text)
{
    // Kind, role, unit and family stay at their defaults, so such a block belongs to no test.
    Block b;
    b.text = text;
    return b;
}

// A heading as the writer makes it: name, description, verdict.
Block heading(const QString& name, Verdict verdict, int unit, int family, int level = 1)
{
    Block b;
    b.kind = Block::Kind::Table;
    b.role = Block::Role::Heading;
    b.columns = ReportMarkup::parseFormat(QStringLiteral("<3600|<4000|^2000;"), QStringLiteral("t"));
    // One row with three cells; the verdict is the last of them, at index 2, as verdictColumn
    // says.
    b.rows = {Row {Cell {Run {name}}, Cell {Run {QStringLiteral("about ") + name}}, Cell {Run {report::verdictWord(verdict)}}}};
    b.verdictColumn = 2;
    // The mark starts as that of a reading. When the heading becomes a row in a family's table,
    // compose has to turn it into a heading mark.
    b.marks = {RowMark {RowMark::Kind::Reading, verdict, verdict == Verdict::Fail}};
    // The unit ties together the blocks of one test, and the family ties together tests that may
    // share a table.
    b.unit = unit;
    b.family = family;
    b.level = level;
    b.verdict = verdict;
    b.keepWithNext = true;
    return b;
}

// A result's table of readings with its verdict column: one row per reading text.
Block readings(int unit, const QStringList& names, const QString& format = QStringLiteral("<560|<2240|>+1000|^1500;"))
{
    Block b;
    b.kind = Block::Kind::Table;
    b.role = Block::Role::Readings;
    b.columns = ReportMarkup::parseFormat(format, QStringLiteral("t"));
    b.header = ReportMarkup::parseRows(QStringLiteral("|{\\i\\b Result:}|{\\i\\b Value}|{\\i\\b Verdict};"));
    for (const QString& n : names) {
        // The leading separator leaves the indenting column empty, so the name stands in column 1
        // and the verdict in column 3. Each text is one row, hence first.
        b.rows << ReportMarkup::parseRows(QStringLiteral("|      %1|1.0|PASS;").arg(n)).first();
        // Marks and rows run in parallel: the mark at an index describes the row at that index, so
        // both have to grow together.
        b.marks << RowMark {RowMark::Kind::Reading, Verdict::Pass};
    }
    b.verdictColumn = 3;
    b.unit = unit;
    return b;
}

Block note(int unit, const QString& text)
{
    Block b = textBlock(text);
    b.role = Block::Role::Note;
    b.unit = unit;
    return b;
}

QStringList firstCells(const Block& b)
{
    QStringList out;
    // value gives an empty cell where a row is shorter, so a heading or note with one cell can be
    // read like the others.
    for (const Row& r : b.rows) out << ReportMarkup::plainText(r.value(0)) + QLatin1Char('|') + ReportMarkup::plainText(r.value(1));
    return out;
}

// The tests of a family share one table (a heading row each, then their readings and notes); a
// test with more than its readings printed for it, a table of another form and another family
// start afresh.
TEST_F(ReportTest, TheTestsOfAFamilyShareOneTable)
{
    report::Document doc;
    // Fourteen blocks. A, B and C are of family 7 and can be joined, B without any readings. D and
    // E are of it too but each has a reason to stand apart, and F is of family 8. The group's
    // heading is at level 0 and stays a block of its own.
    doc.blocks = {heading(QStringLiteral("Group"), Verdict::Fail, 1, 0, 0), heading(QStringLiteral("A"), Verdict::Pass, 2, 7),
        readings(2, {QStringLiteral("a1"), QStringLiteral("a2")}), note(2, QStringLiteral("Comment: lead re-seated")),
        heading(QStringLiteral("B"), Verdict::NotPerformed, 3, 7), heading(QStringLiteral("C"), Verdict::Fail, 4, 7),
        readings(4, {QStringLiteral("c1")}), heading(QStringLiteral("D"), Verdict::Pass, 5, 7), textBlock(QStringLiteral("a module table")),
        readings(5, {QStringLiteral("d1")}), heading(QStringLiteral("E"), Verdict::Pass, 6, 7),
        readings(6, {QStringLiteral("e1")}, QStringLiteral("<560|<3000|>+1000|^1500;")), heading(QStringLiteral("F"), Verdict::Pass, 7, 8),
        readings(7, {QStringLiteral("f1")})};
    // Makes the text between D's heading and its readings a part of test D. With no unit it would
    // belong to no test.
    doc.blocks[8].unit = 5;
    const report::Document composed = ReportRenderer::compose(doc);
    // The group's heading, the table of A to C, the three blocks of D, and one table each for E
    // and F.
    ASSERT_EQ(composed.blocks.size(), 7);
    EXPECT_EQ(composed.blocks[0].role, Block::Role::Heading);

    const Block& family = composed.blocks[1];
    EXPECT_EQ(family.role, Block::Role::Readings);
    EXPECT_EQ(family.header.size(), 1) << "one header for the family";
    EXPECT_EQ(firstCells(family),
        (QStringList {"A   about A|", "|      a1", "|      a2", "Comment: lead re-seated|", "B   about B|", "C   about C|", "|      c1"}));
    QList<RowMark::Kind> kinds;
    for (const RowMark& m : family.marks) kinds << m.kind;
    EXPECT_EQ(kinds,
        (QList<RowMark::Kind> {RowMark::Kind::Heading, RowMark::Kind::Reading, RowMark::Kind::Reading, RowMark::Kind::Note,
            RowMark::Kind::Heading, RowMark::Kind::Heading, RowMark::Kind::Reading}));
    // Row 5 is C's heading. Its verdict moved from column 2 of the heading to column 3, the
    // verdict column of the readings.
    EXPECT_EQ(ReportMarkup::plainText(family.rows[5].value(3)), QStringLiteral("FAIL")) << "a heading row carries its test's verdict";
    EXPECT_TRUE(family.marks[5].failed);
    // B was not performed and has no readings, yet its row and verdict must be in the table.
    EXPECT_EQ(family.marks[4].verdict, Verdict::NotPerformed);

    // D printed a table of its own besides its readings: its blocks stay as they are.
    EXPECT_EQ(composed.blocks[2].role, Block::Role::Heading);
    EXPECT_EQ(composed.blocks[3].text, QStringLiteral("a module table"));
    EXPECT_EQ(composed.blocks[4].role, Block::Role::Readings);
    // E's table has another form; F is of another family: each a table of its own.
    EXPECT_EQ(firstCells(composed.blocks[5]), (QStringList {"E   about E|", "|      e1"}));
    EXPECT_EQ(firstCells(composed.blocks[6]), (QStringList {"F   about F|", "|      f1"}));

    // In HTML the heading row's name spans the columns before the verdict, a note the whole row.
    const QString html = ReportRenderer::toHtml(doc);
    // The table has four columns, so three lie before the verdict.
    EXPECT_TRUE(html.contains(QStringLiteral("<tr class=\"heading\"><td colspan=\"3\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("<tr class=\"note\"><td colspan=\"4\"")));
    // The tables of A to C, D, E and F; the headings that stay blocks of their own have no header.
    EXPECT_EQ(html.count(QStringLiteral("<thead>")), 4);
}

// A heading starts a new page rather than end one without the start of what follows it.
TEST_F(ReportTest, AHeadingIsNeverLeftAloneAtThePageFoot)
{
    int moved = 0;
    // One more line each time pushes the heading down step by step, so somewhere in the range it
    // reaches the foot of the page, wherever exactly that is.
    for (int lines = 40; lines < 60; ++lines) {
        report::Document doc;
        for (int i = 0; i < lines; ++i) doc.blocks << textBlock(QStringLiteral("Line %1").arg(i));
        doc.blocks << heading(QStringLiteral("Insulation"), Verdict::Pass, 1, 0)
                   << readings(1, {QStringLiteral("r1"), QStringLiteral("r2")});
        // Leaves the table free to split, so that only the heading's own tie to the next block can
        // move it.
        doc.blocks.last().keepTogether = false;
        const QList<QList<int>> pages = ReportRenderer::blocksByPage(doc);
        for (const QList<int>& page : pages)
            if (page.contains(lines)) {
                EXPECT_TRUE(page.contains(lines + 1)) << lines << " lines before: the heading is alone at a page's foot";
                // The heading opens a page, so it was moved there or came there by itself; the
                // block numbers equal the count of lines before it.
                if (page.first() == lines) ++moved;
            }
    }
    // Without such a case the loop could pass without ever having come near a page break.
    EXPECT_GT(moved, 0) << "some of the cases put the heading at a page's foot";
}

// A family's table taller than what a page has left starts on that page under its group's heading
// and runs on to the next: kept together, it left the rest of the page blank and took its heading
// with it.
TEST_F(ReportTest, AFamilyRunsOnFromThePageItsHeadingStandsOn)
{
    report::Document doc;
    for (int i = 0; i < 30; ++i) doc.blocks << textBlock(QStringLiteral("Line %1").arg(i));
    // The number of the group's heading, 30; the family's table follows as block 31 once it is
    // composed.
    const int group = int(doc.blocks.size());
    doc.blocks << heading(QStringLiteral("Patient leakage"), Verdict::Pass, 1, 0, 0);
    // Eight tests with a heading row and three readings each make a table of 32 rows.
    for (int t = 0; t < 8; ++t) {
        doc.blocks << heading(QStringLiteral("Condition %1").arg(t), Verdict::Pass, 2 + t, 9)
                   << readings(2 + t, {QStringLiteral("ECG"), QStringLiteral("SpO2 probe"), QStringLiteral("Temperature probe")});
        // As the plug-in prints a result's table.
        doc.blocks.last().keepTogether = true;
    }
    const report::Document composed = ReportRenderer::compose(doc);
    ASSERT_EQ(composed.blocks.size(), group + 2) << "the family is one table";
    // Gets the document as it was before composing, so the layout has to join the tests itself for
    // block group + 1 to be the family.
    const QList<QList<int>> pages = ReportRenderer::blocksByPage(doc);
    ASSERT_EQ(pages.size(), 2) << "the family fits on one page, not on what the first one has left";
    EXPECT_TRUE(pages[0].contains(group) && pages[0].contains(group + 1)) << "heading and the family's start on page 1";
    EXPECT_TRUE(pages[1].contains(group + 1)) << "the family goes on on page 2";
}

// Within a table, no page ends with a test's heading row: it goes on with the reading after it.
TEST_F(ReportTest, NoPageEndsWithAHeadingRow)
{
    testsupport::TempDir dir;
    int checkedBreaks = 0;
    // Each further line shifts the rows against the page break, so it falls on different rows of
    // the pairs from one document to the next.
    for (int lines = 0; lines < 6; ++lines) {
        report::Document doc;
        for (int i = 0; i < lines; ++i) doc.blocks << textBlock(QStringLiteral("Line %1").arg(i));
        // Without names this is just the columns and the header; the rows and their marks are
        // added in pairs below.
        Block table = readings(0, {});
        for (int t = 1; t <= 70; ++t) {
            table.rows << Row {
                Cell {report::Run {QStringLiteral("Test %1").arg(t)}}, Cell {}, Cell {}, Cell {report::Run {QStringLiteral("PASS")}}};
            table.marks << RowMark {RowMark::Kind::Heading, Verdict::Pass};
            table.rows << ReportMarkup::parseRows(QStringLiteral("|      reading %1|2.0|PASS;").arg(t)).first();
            table.marks << RowMark {RowMark::Kind::Reading, Verdict::Pass};
        }
        doc.blocks << table;
        const QString pdf = dir.file(QStringLiteral("rows-%1.pdf").arg(lines));
        QFile out(pdf);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(ReportRenderer::toPdf(doc));
        out.close();
        const QStringList pages = testsupport::pdfPages(pdf);
        ASSERT_GE(pages.size(), 2);
        for (qsizetype p = 0; p + 1 < pages.size(); ++p) {
            // The last line that names a test or a reading is the last table row on the page; the
            // page's foot below it is passed over.
            QString last;
            for (const QString& line : pages[p].split(QLatin1Char('\n')))
                if (line.contains(QLatin1String("Test ")) || line.contains(QLatin1String("reading "))) last = line;
            EXPECT_TRUE(last.contains(QLatin1String("reading ")))
                << lines << " lines before, page " << p + 1 << " ends with: " << last.toStdString();
            ++checkedBreaks;
        }
    }
    // Six documents of two pages or more give at least one break each.
    EXPECT_GE(checkedBreaks, 6);
}

// The run's verdict stands on every page's foot, framed, in words; a document without one has
// none. Verdict cells print their words.
TEST_F(ReportTest, OverallVerdictOnEveryPageAndVerdictWordsInTheText)
{
    testsupport::TempDir dir;
    for (const Verdict overall : {Verdict::Fail, Verdict::Stopped, Verdict::None}) {
        Ptr<CReport> report = com::make<CReport>();
        report->setTitle(QStringLiteral("Electrical safety test"));
        printSample(report, 120);
        // Set after printing: the verdict is known only at the end of a run and still has to reach
        // the first page.
        report->setOverall(overall);
        const QString path = dir.file(QStringLiteral("overall.pdf"));
        const int count = report->savePdf(path);
        const QStringList pages = testsupport::pdfPages(path);
        ASSERT_EQ(pages.size(), count);
        ASSERT_GE(count, 3);
        for (qsizetype p = 0; p < pages.size(); ++p) {
            if (overall == Verdict::None) EXPECT_FALSE(pages[p].contains(QLatin1String("Overall verdict"))) << p;
            else
                EXPECT_TRUE(pages[p].contains(QStringLiteral("Overall verdict: ") + report::runVerdictWord(overall)))
                    << p << pages[p].toStdString();
        }
    }
    EXPECT_EQ(report::runVerdictWord(Verdict::Fail), QStringLiteral("FAILED"));
    // An analyzer error leaves the run without a result, so it reads as incomplete and not as
    // failed.
    EXPECT_EQ(report::runVerdictWord(Verdict::AnalyzerError), QStringLiteral("INCOMPLETE"));

    // The words of a readings table.
    report::Document doc;
    Block table = readings(0, {});
    // The second value tells whether the reading failed. It is kept apart from the verdict because
    // an over-range reading fails or not depending on its limit.
    const QList<std::pair<Verdict, bool>> verdicts {{Verdict::Pass, false}, {Verdict::Fail, true}, {Verdict::NotJudged, false},
        {Verdict::OverRange, true}, {Verdict::NotMeasured, false}};
    for (const auto& [v, failed] : verdicts) {
        table.rows << Row {Cell {}, Cell {report::Run {QStringLiteral("reading")}}, Cell {}, Cell {report::Run {report::verdictWord(v)}}};
        table.marks << RowMark {RowMark::Kind::Reading, v, failed};
    }
    doc.blocks << table;
    const QString path = dir.file(QStringLiteral("words.pdf"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(ReportRenderer::toPdf(doc));
    out.close();
    const QString text = testsupport::pdfPages(path).join(QLatin1Char('\f'));
    // "OVER RANGE" and "NOT MEASURED" are looked for word by word, so a line break within the cell
    // does not matter.
    for (const char* word : {"PASS", "FAIL", "NOT JUDGED", "OVER", "RANGE", "NOT", "MEASURED"})
        EXPECT_TRUE(text.contains(QLatin1String(word))) << word << "\n" << text.toStdString();
    const QString html = ReportRenderer::toHtml(doc);
    // The failed reading and the one over range that is marked as failed.
    EXPECT_EQ(html.count(QStringLiteral("class=\"fail\"")), 2) << "a failed reading's verdict is framed, over range too when it failed";
    // Not judged and not measured: neither a pass nor a failure.
    EXPECT_EQ(html.count(QStringLiteral("class=\"caution\"")), 2);
    EXPECT_EQ(html.count(QStringLiteral("class=\"pass\"")), 1);
}

// The PDF embeds the report's typeface and uses no other, in every weight and slant and in the
// foot: the document lays out the same and reads the same on any machine, whatever fonts it has.
TEST_F(ReportTest, ThePdfEmbedsTheReportsTypefaceAndNoOther)
{
    testsupport::TempDir dir;
    Ptr<CReport> report = com::make<CReport>();
    report->setTitle(QStringLiteral("Electrical safety test"));
    // Puts text into the foot, so that its font is checked with the rest.
    report->setOverall(Verdict::Fail);
    printSample(report, 3);
    // The sample has plain, bold and bold italic text; this adds italics on their own.
    report->Font()->setItalic(true);
    report->PrintText(QStringLiteral("A comment in italics."));
    const QString path = dir.file(QStringLiteral("fonts.pdf"));
    report->savePdf(path);
    const QList<testsupport::PdfFont> fonts = testsupport::pdfFonts(path);
    // An empty list would let the loop below pass without looking at a single font.
    ASSERT_FALSE(fonts.isEmpty()) << "pdffonts reads the report";
    // Font names in a PDF hold no spaces, so they are taken out of the family name before
    // comparing.
    const QString family = report::fontFamily().remove(QLatin1Char(' '));
    for (const testsupport::PdfFont& font : fonts) {
        EXPECT_TRUE(font.name.startsWith(family)) << font.name.toStdString();
        EXPECT_TRUE(font.embedded) << font.name.toStdString();
    }
}

} // namespace
