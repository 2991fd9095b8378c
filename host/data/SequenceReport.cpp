/*
 * Composes the printed report of a sequence around what its elements print themselves. The
 * elements print first; then the run is judged once, and that judgement supplies the head, which
 * is inserted before their blocks, and the report's overall verdict. The head also draws on the
 * run events the report holds, so it is built after the printing although it stands first on
 * paper. A signature line closes the report.
 */
#include "SequenceReport.h"

#include "CSequenceDocument.h"
#include "host/services/CReport.h"
#include "host/services/RunVerdict.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestElement.h"
#include "hostapi/ITestSetup.h"

using report::Block;
using report::Cell;
using report::Column;
using report::Row;
using report::Run;
using report::Verdict;

const QString SequenceReport::Title = QStringLiteral("Electrical safety test");
const QString SequenceReport::NotRecorded = QStringLiteral("not recorded");

namespace {

// Shared by the verdict table and the table of facts below it, so that their label columns line
// up.
constexpr int kHeadLabelWidth = 2800;

Block tableBlock(double size, const QList<Column>& columns)
{
    Block b;
    b.kind = Block::Kind::Table;
    b.font.size = size;
    b.columns = columns;
    return b;
}

// Text of blanks only counts as not recorded; other text is returned untrimmed.
QString orNotRecorded(const QString& text) { return text.trimmed().isEmpty() ? SequenceReport::NotRecorded : text; }

QString timeText(const QDateTime& time)
{
    // The form for readers, not the stored one. A time loaded with an offset prints as 2024-05-06
    // 09:12:03 (UTC+02:00), since Qt names a fixed offset that way.
    if (!time.isValid()) return SequenceReport::NotRecorded;
    return QStringLiteral("%1 (%2)").arg(time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), time.timeZoneAbbreviation());
}

Row headRow(const QString& label, const QString& value) { return Row {Cell {Run {label}}, Cell {Run {value}}}; }

// A text as one sentence: the analyzer's and the library's messages often end in a full stop of
// their own.
QString sentence(const QString& text)
{
    const QString t = text.trimmed();
    // Empty text stays empty rather than becoming a lone full stop.
    if (t.isEmpty() || t.endsWith(QLatin1Char('.')) || t.endsWith(QLatin1Char('!')) || t.endsWith(QLatin1Char('?'))) return t;
    return t + QLatin1Char('.');
}

// How the run ended when it did not complete, said where it happened: at the test, not again at
// each group around it.
QStringList runEnd(const RunRecord& run, const CReport& report, const RunVerdict& verdict)
{
    QStringList lines;
    // Set by the first Stopped event, which alone gives a line. It also holds back the general
    // line added after the loop.
    bool stopNamed = false;
    for (const CReport::RunEvent& e : report.runEvents()) {
        if (e.verdict == Verdict::Stopped && !stopNamed) {
            // Both values go into a single arg call, so a %2 inside a test's name is printed as it
            // stands and not replaced by the event's text.
            lines << sentence(QStringLiteral("Run stopped by the operator at %1%2")
                                  .arg(e.test, e.text.trimmed().isEmpty() ? QString() : QStringLiteral(": ") + e.text.trimmed()));
            stopNamed = true;
        } else if (e.verdict == Verdict::AnalyzerError) {
            lines << sentence(QStringLiteral("Analyzer error at %1: %2")
                                  .arg(e.test, e.text.trimmed().isEmpty() ? QStringLiteral("no text") : e.text.trimmed()));
        } else if (e.verdict == Verdict::NotPerformed) {
            // This sentence brings its own full stop, so one at the end of the reason is taken off
            // first: "Port busy." ends the line as "did not open: Port busy."
            QString why = e.text.trimmed().isEmpty() ? QStringLiteral("no text") : e.text.trimmed();
            if (why.endsWith(QLatin1Char('.'))) why.chop(1);
            lines << QStringLiteral("Nothing was measured at %1: the session with the analyzer did not open: %2.").arg(e.test, why);
        }
    }
    // Covers a stop that the verdict knows of but no event places at a test. It goes in front of
    // any analyzer errors already collected, and the run state only chooses between "aborted" and
    // "stopped".
    if (!stopNamed && verdict.stoppedByOperator())
        lines.prepend(
            run.state == RUN_ABORTED ? QStringLiteral("Run aborted by the operator.") : QStringLiteral("Run stopped by the operator."));
    if (!run.error.isEmpty()) lines << sentence(QStringLiteral("The run ended with an error: %1").arg(run.error));
    return lines;
}

QList<Block> head(CSequenceDocument& document, const CReport& report, const RunVerdict& judged)
{
    QList<Block> blocks;
    const RunRecord& run = document.runRecord();
    const Verdict overall = judged.verdict();

    Block verdict
        = tableBlock(14, {Column {report::Align::Left, true, false, kHeadLabelWidth}, Column {report::Align::Centre, true, true, 3400}});
    verdict.rows = {Row {Cell {Run {QStringLiteral("Overall verdict")}}, Cell {Run {report::runVerdictWord(overall)}}}};
    // Columns count from 0, so 1 is the cell holding the verdict's word. The marks list has one
    // entry for the table's one row; a row added here needs its own mark.
    verdict.verdictColumn = 1;
    verdict.marks = {report::RowMark {report::RowMark::Kind::Reading, overall, overall == Verdict::Fail}};
    verdict.spaceAfter = 120;
    blocks << verdict;

    // A run with nothing to explain gets no block here, so head returns either two blocks or
    // three.
    const QStringList end = runEnd(run, report, judged);
    if (!end.isEmpty()) {
        Block b;
        b.font.size = 11;
        b.font.bold = true;
        b.spaceAfter = 120;
        b.text = end.join(QLatin1Char('\n'));
        blocks << b;
    }

    // The second column takes what the label leaves of the body width, so changing kHeadLabelWidth
    // keeps the table as wide as the page's body.
    Block table = tableBlock(10,
        {Column {report::Align::Left, true, false, kHeadLabelWidth},
            Column {report::Align::Left, false, false, report::BodyWidth - kHeadLabelWidth}});
    table.rows << headRow(QStringLiteral("Test started"), timeText(run.started));
    table.rows << headRow(QStringLiteral("Test ended"), timeText(run.ended));
    // The standards that judged a reading: one that judged nothing is not named.
    const QStringList standards = judged.judgingStandards();
    table.rows << headRow(
        QStringLiteral("Judged by"), standards.isEmpty() ? QStringLiteral("no standard") : standards.join(QStringLiteral(", ")));
    // The fields recorded, or one line for a device that was not recorded at all.
    const DeviceRecord& device = document.device();
    if (device.isEmpty()) table.rows << headRow(QStringLiteral("Device"), SequenceReport::NotRecorded);
    // Fields follow the order of DeviceRecord::fields(), and one holding only blanks gets no row.
    for (const DeviceRecord::Field& f : DeviceRecord::fields())
        if (const QString value = device.value(f.attribute); !value.trimmed().isEmpty()) table.rows << headRow(f.label, value);
    if (run.instruments.isEmpty()) table.rows << headRow(QStringLiteral("Analyzer"), SequenceReport::NotRecorded);
    for (const RunRecord::Instrument& i : run.instruments) {
        // A single analyzer needs no number. With several, the label carries the recorded ID and
        // not the position: IDs 1 and 3 print as Analyzer 1 and Analyzer 3.
        const QString label = run.instruments.size() == 1 ? QStringLiteral("Analyzer") : QStringLiteral("Analyzer %1").arg(i.id);
        table.rows << headRow(label,
            QStringLiteral("%1, serial number %2, firmware %3")
                .arg(orNotRecorded(i.type), orNotRecorded(i.serialNo), orNotRecorded(i.firmware)));
    }
    table.rows << headRow(QStringLiteral("Operator"), orNotRecorded(run.operatorName));
    table.rows << headRow(QStringLiteral("Software"), orNotRecorded(run.software));
    table.keepTogether = true;
    table.spaceAfter = 240;
    blocks << table;
    return blocks;
}

// How every page's foot names the device under test: by its asset number, else its serial number.
QString footDevice(const DeviceRecord& device)
{
    // The order of the keys is the order of preference. Both must remain keys that DeviceRecord
    // knows, because the field found is used directly. With neither value filled in, the result is
    // empty.
    for (const QString& key : {QStringLiteral("asset"), QStringLiteral("serial")}) {
        const DeviceRecord::Field* f = DeviceRecord::fieldByKey(key);
        if (const QString value = device.value(f->attribute).trimmed(); !value.isEmpty()) return f->label + QLatin1Char(' ') + value;
    }
    return {};
}

Block signature()
{
    // The six widths add up to 9638; widening one column means taking the same amount from another
    // to keep the table's width.
    Block b = tableBlock(10,
        {Column {report::Align::Left, true, false, 1300}, Column {report::Align::Left, false, false, 3000},
            Column {report::Align::Left, true, false, 700}, Column {report::Align::Left, false, false, 1800},
            Column {report::Align::Left, true, false, 1200}, Column {report::Align::Left, false, false, 1638}});
    // The rules are sized to their columns: 24 underscores for 3000, 14 for 1800 and 12 for 1638,
    // so a narrower column needs a shorter rule.
    auto line = [](int length) { return Cell {Run {QString(length, QLatin1Char('_'))}}; };
    b.rows = {Row {Cell {Run {QStringLiteral("Tested by")}}, line(24), Cell {Run {QStringLiteral("Date")}}, line(14),
        Cell {Run {QStringLiteral("Signature")}}, line(12)}};
    b.spaceBefore = 480;
    b.keepTogether = true;
    return b;
}

} // namespace

void SequenceReport::print(CSequenceDocument& document, CReport& report)
{
    report.setTitle(Title);
    report.setChosenStandards(document.standards());
    // Where the elements' blocks will begin. If the report already holds 3 blocks, the head later
    // goes in at index 3, after those and before the elements' own.
    const int first = int(report.document().blocks.size());
    for (const Ptr<ITestElement>& e : document.elements()) e->PrintReport(Ptr<IReport>(&report), {});
    // The run's one verdict, as its last line and its window said it.
    const RunVerdict judged(document.elements(), document.standards(), {document.runRecord().state, document.runRecord().error});
    report.insertBlocks(first, head(document, report, judged));
    // The size is read again because the head has lengthened the list: with first at 0, 12 blocks
    // from the elements and 2 from the head, the signature goes in at 14.
    report.insertBlocks(int(report.document().blocks.size()), {signature()});
    // Taken from the same judgement as the head, so the two cannot disagree.
    report.setOverall(judged.verdict());
    report.setFootDevice(footDevice(document.device()));
}
