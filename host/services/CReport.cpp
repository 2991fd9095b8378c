#include "CReport.h"

#include "FileAccess.h"
#include "ReadingText.h"
#include "ReportMarkup.h"
#include "ReportRenderer.h"
#include "RunVerdict.h"
#include "hostapi/Host.h"
#include "hostapi/IMeasurement.h"
#include "hostapi/IResultData.h"
#include "hostapi/IResultOutcome.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"
#include "platform/WinCalls.h"

#include <algorithm>
#include <optional>

namespace {

// Indent levels and spacing are kept within a page.
constexpr int32_t MaxIndentLevel = 20;
constexpr int32_t MaxSpace = report::BodyHeight / 2;

// A heading: the element's name, its description and its verdict.
constexpr int32_t kHeadingNameWidth = 3600;
// Wide enough for the longest word of a verdict ("INCOMPLETE") in a heading's bold 12 points.
constexpr int32_t kHeadingVerdictWidth = 2000;
// Space above the headings of the top two levels.
constexpr int32_t kHeadingSpace = 120;

using report::Verdict;

QString cellPlainText(const report::Row& row, int column)
{
    return column < row.size() ? ReportMarkup::plainText(row.at(column)) : QString();
}

// The plug-in's result rows with limits: an indent, name, value, unit, high limit, low limit and
// standard. The report says the two limits as one cell, and puts the verdict after the standard.
constexpr int kLimitRowCells = 7;
constexpr int kLimitsVerdictColumn = 6;

// Name wide enough for two lines of a reading's name, unit and limit on one line, the standard
// a plain cell.
QList<report::Column> limitsColumns()
{
    using report::Align;
    using report::Column;
    constexpr int indent = 200, name = 2600, value = 800, unit = 1100, limit = 1300;
    constexpr int standard = report::BodyWidth - indent - name - value - unit - limit - CReport::VerdictWidth;
    return {Column {Align::Left, false, false, indent}, Column {Align::Left, false, false, name}, Column {Align::Right, true, false, value},
        Column {Align::Left, false, false, unit, true}, Column {Align::Left, false, false, limit, true},
        Column {Align::Left, false, false, standard}, Column {Align::Centre, false, false, CReport::VerdictWidth}};
}

// The row's cells with the high and low limit cells replaced by one.
report::Row limitsRow(const report::Row& row, const report::Cell& limit)
{
    report::Row out = row.mid(0, 4);
    while (out.size() < 4) out << report::Cell {};
    out << limit << row.value(6);
    return out;
}

QString outcomeNote(int32_t outcome, const QString& text)
{
    QString what;
    switch (outcome) {
    case resoutcome::Stopped: what = QStringLiteral("Stopped by the operator"); break;
    case resoutcome::AnalyzerError: what = QStringLiteral("Analyzer error"); break;
    case resoutcome::NoReading: what = QStringLiteral("No reading was taken"); break;
    case resoutcome::Incomplete: what = QStringLiteral("Incomplete"); break;
    case resoutcome::Aborted: what = QStringLiteral("Aborted by the operator"); break;
    case resoutcome::Discarded: what = QStringLiteral("Discarded by the operator"); break;
    case resoutcome::NotOpened: what = QStringLiteral("The session with the analyzer did not open"); break;
    case resoutcome::NotApplicable: what = QStringLiteral("Not applicable"); break;
    default: return QString();
    }
    return text.isEmpty() ? what + QLatin1Char('.') : what + QStringLiteral(": ") + text;
}
} // namespace

CReport::CReport() : m_font(com::make<CReportFont>()) { m_font->setFontSpec(styleFont(0)); }

report::FontSpec CReport::styleFont(int32_t style)
{
    report::FontSpec f;
    switch (style) {
    case REPORT_STYLE_TITLE:
        f.size = 16;
        f.bold = true;
        break;
    case REPORT_STYLE_HEADING:
        f.size = 14;
        f.bold = true;
        break;
    case REPORT_STYLE_SUBHEADING:
        f.size = 12;
        f.bold = true;
        f.underline = true;
        break;
    case REPORT_STYLE_MINOR_HEADING:
        f.size = 11;
        f.bold = true;
        break;
    case REPORT_STYLE_RESULTS:
    case REPORT_STYLE_CONFIGURATION: f.size = 9; break;
    default: break;
    }
    return f;
}

QString CReport::Translate(const QString& plugInId, const QString& text, const QVariantList& params)
{
    return host::languageService()->Translate(plugInId, text, params);
}

int32_t CReport::PageWidth(int32_t mode) { return mode == REPORT_WIDTH_PAPER ? report::PaperWidth : report::BodyWidth; }

void CReport::SetStyle(int32_t style)
{
    m_style = style;
    m_font->setFontSpec(styleFont(style));
}

Ptr<IReportFont> CReport::Font() { return m_font; }

report::Block CReport::newBlock(report::Block::Kind kind) const
{
    report::Block b;
    b.kind = kind;
    b.font = m_font->fontSpec();
    b.style = m_style;
    b.indent = m_indent * report::IndentStep;
    b.spaceBefore = m_spaceBefore;
    b.spaceAfter = m_spaceAfter;
    b.keepTogether = m_keepTogether;
    if (!m_open.isEmpty()) {
        b.unit = m_open.last().unit;
        // What an element prints before its readings (its configuration, module tables) stays
        // with its heading.
        b.keepWithNext = !m_open.last().marked;
    }
    return b;
}

void CReport::PrintTable(
    const QString& format, const QString& header, const QString& rows, int32_t headerColor, int32_t border, int32_t options)
{
    report::Block b = newBlock(report::Block::Kind::Table);
    b.columns = ReportMarkup::parseFormat(format, Source);
    b.header = ReportMarkup::parseRows(header);
    b.rows = ReportMarkup::parseRows(rows);
    if (headerColor != 0) b.headerColor = platform::WinCalls::translateColor(uint32_t(headerColor));
    b.border = std::clamp(border, 0, 6);
    b.options = options;
    if (b.header.isEmpty() && b.rows.isEmpty()) return;
    m_document.blocks << b;
}

void CReport::SetSpaceBefore(int32_t twips) { m_spaceBefore = std::clamp(twips, 0, MaxSpace); }

void CReport::SetSpaceAfter(int32_t twips) { m_spaceAfter = std::clamp(twips, 0, MaxSpace); }

void CReport::SetIndent(int32_t level) { m_indent = std::clamp(level, 0, MaxIndentLevel); }

void CReport::SetKeepTogether(int32_t on) { m_keepTogether = on != 0; }

QString CReport::ReplaceChars(const QString& text, const QString& from, const QString& to)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const qsizetype i = from.indexOf(c);
        if (i < 0) out += c;
        else if (i < to.size()) out += to.at(i);
    }
    return out;
}

void CReport::PrintText(const QString& text)
{
    report::Block b = newBlock(report::Block::Kind::Text);
    b.text = text;
    m_document.blocks << b;
}

void CReport::BeginElement(const QString& name, const QString& description, const Ptr<ITestElement>& element, bool childrenAreTests)
{
    Ptr<IResultData> result;
    com::skip("CReport::BeginElement/Result", [&] {
        if (element) result = element->Result();
    });
    const int level = int(m_open.size());
    report::Block h;
    h.kind = report::Block::Kind::Table;
    h.role = report::Block::Role::Heading;
    h.level = level;
    h.unit = ++m_units;
    h.family = m_open.isEmpty() ? 0 : m_open.last().childFamily;
    h.keepWithNext = true;
    h.font = styleFont(0);
    h.font.size = level == 0 ? 12 : level == 1 ? 11 : 10;
    h.spaceBefore = level < 2 ? kHeadingSpace : 0;
    h.columns = {report::Column {report::Align::Left, false, false, kHeadingNameWidth},
        report::Column {report::Align::Left, false, false, report::BodyWidth - kHeadingNameWidth - kHeadingVerdictWidth},
        report::Column {report::Align::Centre, false, false, kHeadingVerdictWidth}};
    h.verdictColumn = 2;
    h.rows = {report::Row {report::Cell {report::Run {name, true, true}}, report::Cell {report::Run {description}}, report::Cell {}}};
    h.marks = {report::RowMark {}};
    m_document.blocks << h;

    OpenElement e;
    e.heading = int(m_document.blocks.size()) - 1;
    e.unit = h.unit;
    e.childFamily = childrenAreTests ? ++m_families : 0;
    e.element = element;
    e.result = result;
    m_open << e;

    // A test whose own result says where the run stopped or the analyzer failed. A group takes
    // over how its tests ended: the event is the deepest element's, said once.
    QString text;
    com::skip("CReport::BeginElement", [&] {
        const int32_t outcome = RunVerdict::outcomeOf(result, &text);
        const Verdict kind = outcome == resoutcome::Stopped ? Verdict::Stopped
            : outcome == resoutcome::AnalyzerError          ? Verdict::AnalyzerError
            : outcome == resoutcome::NotOpened              ? Verdict::NotPerformed
                                                            : Verdict::None;
        if (kind == Verdict::None) return;
        for (int i = 0; i + 1 < m_open.size(); ++i) {
            const int own = m_open[i].event;
            if (own >= 0 && m_events[own].verdict == kind) m_events[own].verdict = Verdict::None;
        }
        m_open.last().event = int(m_events.size());
        m_events << RunEvent {kind, name, text};
    });
}

void CReport::EndElement()
{
    if (m_open.isEmpty()) return;
    const OpenElement e = m_open.takeLast();
    // The element's verdict as the run's: by its readings and how its run ended, a group's by its
    // tests. One that cannot be read is not passed.
    Verdict v = Verdict::Incomplete;
    com::skip("CReport::EndElement", [&] { v = RunVerdict::ofElement(e.element, m_chosen); });
    report::Block& h = m_document.blocks[e.heading];
    h.verdict = v;
    h.marks = {report::RowMark {report::RowMark::Kind::Reading, v, v == Verdict::Fail}};
    if (!h.rows.isEmpty() && h.rows[0].size() > 2) h.rows[0][2] = report::Cell {report::Run {report::verdictWord(v)}};
    if (m_open.isEmpty()) m_topVerdicts << v;
}

void CReport::BeginResult()
{
    if (!m_open.isEmpty()) m_open.last().resultFrom = int(m_document.blocks.size());
}

void CReport::EndResult(const Ptr<IResultData>& result)
{
    if (m_open.isEmpty() || !result) return;
    OpenElement& e = m_open.last();
    const int from = e.resultFrom < 0 ? int(m_document.blocks.size()) : e.resultFrom;
    // The result's readings are its last table whose rows are its measurements.
    for (int i = int(m_document.blocks.size()) - 1; i >= from; --i) {
        report::Block& b = m_document.blocks[i];
        if (b.kind != report::Block::Kind::Table || b.role != report::Block::Role::Plain) continue;
        bool marked = false;
        com::skip("CReport::EndResult/markReadings", [&] { marked = markReadings(b, e.element, result); });
        if (marked) break;
    }
    e.marked = true;
    QString comment, outcomeText;
    int32_t outcome = resoutcome::Complete;
    com::skip("CReport::EndResult/Comment", [&] { comment = result->Comment(); });
    com::skip("CReport::EndResult/outcomeOf", [&] { outcome = RunVerdict::outcomeOf(result, &outcomeText); });
    if (!comment.trimmed().isEmpty()) printNote(QStringLiteral("Comment: ") + comment);
    // A group takes over how its tests ended: that is said under the test, not again under each
    // group around it.
    bool tests = false;
    com::skip("CReport::EndResult/heldBelow", [&] { tests = heldBelow(e.element, outcome); });
    const QString note = tests ? QString() : outcomeNote(outcome, outcomeText);
    if (!note.isEmpty()) printNote(note);
}

bool CReport::heldBelow(const Ptr<ITestElement>& element, int32_t outcome)
{
    const Ptr<ITestContainer> container = element ? element.query<ITestContainer>() : Ptr<ITestContainer>();
    if (!container || outcome == resoutcome::Complete) return false;
    for (const Ptr<ITestElement>& child : container->NewEnum()) {
        if (!child) continue;
        if (RunVerdict::outcomeOf(child->Result()) == outcome || heldBelow(child, outcome)) return true;
    }
    return false;
}

void CReport::printNote(const QString& text)
{
    report::Block b = newBlock(report::Block::Kind::Text);
    b.role = report::Block::Role::Note;
    b.font = styleFont(7);
    b.font.italic = true;
    b.indent = report::IndentStep * 2;
    b.spaceBefore = 0;
    b.spaceAfter = 40;
    b.keepTogether = false;
    b.text = text;
    m_document.blocks << b;
}

// Matches the table's rows to the result's measurements (a row names its measurement in its
// second cell; a row with an empty one continues the row above, for a further standard), then
// adds the verdict column (each reading judged by the figures its result keeps), writes "OL" for an over-range value and puts the readings
// in the order of the modules. False, and nothing changed, when the rows are not the measurements.
bool CReport::markReadings(report::Block& table, const Ptr<ITestElement>& element, const Ptr<IResultData>& result) const
{
    const int32_t count = result->MeasurementCount();
    if (table.rows.isEmpty() || count <= 0) return false;
    QList<Ptr<IMeasurement>> measurements;
    QStringList names;
    for (int32_t i = 1; i <= count; ++i) {
        const Ptr<IMeasurement> m = result->Measurement(QVariant(i));
        measurements << m;
        names << (m ? m->Description().trimmed() : QString());
    }
    struct Reading {
        int measurement;
        QList<int> rows;
    };
    QList<Reading> readings;
    int next = 0;
    for (int r = 0; r < table.rows.size(); ++r) {
        const QString name = cellPlainText(table.rows[r], 1).trimmed();
        if (name.isEmpty()) {
            if (readings.isEmpty()) return false;
            readings.last().rows << r;
            continue;
        }
        // Measurements that printed no row (a report of failures only) are passed over.
        int found = -1;
        for (int j = next; j < names.size() && found < 0; ++j)
            if (names[j] == name) found = j;
        if (found < 0) return false;
        readings << Reading {found, {r}};
        next = found + 1;
    }

    // Readings of modules in module order, in the places the module readings had.
    QStringList keys;
    for (const Reading& r : std::as_const(readings)) {
        const Ptr<IMeasurement>& m = measurements[r.measurement];
        keys << (m ? m->Key() : QString());
    }
    QList<Reading> ordered;
    for (const int i : ReadingText::inModuleOrder(keys)) ordered << readings[i];

    // The verdict column: the format's last column when no cell uses it, else a new one. Rows
    // with limit cells (high, low, standard) say each limit as one cell with its sense and unit.
    int used = 0;
    for (const report::Row& row : table.header) used = std::max(used, int(row.size()));
    for (const report::Row& row : table.rows) used = std::max(used, int(row.size()));
    const bool withLimits = used == kLimitRowCells;
    const int column = withLimits ? kLimitsVerdictColumn : used < table.columns.size() ? int(table.columns.size()) - 1 : used;
    if (withLimits) {
        table.columns = limitsColumns();
    } else {
        while (table.columns.size() <= column) table.columns << report::Column {};
        table.columns[column] = report::Column {report::Align::Centre, false, false, VerdictWidth};
    }
    if (!table.header.isEmpty()) {
        report::Row& header = table.header.first();
        if (withLimits) header = limitsRow(header, report::Cell {report::Run {QStringLiteral("Limit"), true, true}});
        while (header.size() <= column) header << report::Cell {};
        header[column] = report::Cell {report::Run {QStringLiteral("Verdict"), true, true}};
    }

    const Ptr<IStandards> figures = RunVerdict::figuresOf(element, m_chosen);
    QList<report::Row> rows;
    QList<report::RowMark> marks;
    for (const Reading& reading : std::as_const(ordered)) {
        const Ptr<IMeasurement>& m = measurements[reading.measurement];
        const RunVerdict::Reading judged = RunVerdict::ofReading(m, figures);
        // A failed reading is framed, also one the operator discarded.
        const report::RowMark mark {
            report::RowMark::Kind::Reading, judged.shown, judged.counts == Verdict::Fail || judged.shown == Verdict::Fail};
        for (int k = 0; k < reading.rows.size(); ++k) {
            report::Row row = table.rows[reading.rows[k]];
            if (withLimits)
                row = limitsRow(row,
                    report::Cell {
                        report::Run {ReadingText::limit(cellPlainText(row, 4), cellPlainText(row, 5), m ? m->Unit() : QString())}});
            while (row.size() <= column) row << report::Cell {};
            if (k == 0) {
                // The plug-in stores an over-range reading as a number beyond any limit.
                if (mark.verdict == Verdict::OverRange && row.size() > 2) row[2] = report::Cell {report::Run {QStringLiteral("OL")}};
                // The verdict column says NOT MEASURED; the value cell keeps no word to wrap.
                if (mark.verdict == Verdict::NotMeasured && row.size() > 2) row[2] = report::Cell {report::Run {QStringLiteral("—")}};
                row[column] = report::Cell {report::Run {report::verdictWord(mark.verdict)}};
                marks << mark;
            } else {
                marks << report::RowMark {};
            }
            rows << row;
        }
        // Why a reading that a standard has figures for was not judged, under its rows.
        const QString why = mark.verdict == Verdict::NotJudged ? judged.reason : QString();
        if (!why.isEmpty()) {
            rows << report::Row {report::Cell {report::Run {QStringLiteral("Not judged: ") + why, false, true}}};
            marks << report::RowMark {report::RowMark::Kind::Note};
        }
        // A reading the operator discarded stands with its verdict, marked as such.
        if (m->Flags().contains(QLatin1Char('D'))) {
            rows << report::Row {report::Cell {report::Run {QStringLiteral("Discarded by the operator."), false, true}}};
            marks << report::RowMark {report::RowMark::Kind::Note};
        }
    }
    table.rows = rows;
    table.marks = marks;
    table.verdictColumn = column;
    table.role = report::Block::Role::Readings;
    table.keepWithNext = false;
    return true;
}

QList<CReport::RunEvent> CReport::runEvents() const
{
    QList<RunEvent> events;
    for (const RunEvent& e : m_events)
        if (e.verdict != Verdict::None) events << e;
    return events;
}

report::Verdict CReport::elementsVerdict() const { return RunVerdict::combine(m_topVerdicts); }

void CReport::setChosenStandards(const Ptr<IStandards>& standards) { m_chosen = standards; }

void CReport::insertBlocks(int at, const QList<report::Block>& blocks)
{
    at = std::clamp(at, 0, int(m_document.blocks.size()));
    for (int i = 0; i < blocks.size(); ++i) m_document.blocks.insert(at + i, blocks[i]);
}

QString CReport::toHtml() const { return ReportRenderer::toHtml(m_document); }

QByteArray CReport::toPdf(int* pages) const { return ReportRenderer::toPdf(m_document, pages); }

void CReport::saveHtml(const QString& path) const { FileAccess::writeAtomic(path, toHtml().toUtf8(), Source); }

int CReport::savePdf(const QString& path) const
{
    int pages = 0;
    const QByteArray bytes = toPdf(&pages);
    FileAccess::writeAtomic(path, bytes, Source);
    return pages;
}
