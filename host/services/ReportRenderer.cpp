#include "ReportRenderer.h"

#include "ReportMarkup.h"
#include "hostapi/IReport.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace report;

namespace {

// Layout units: pixels at 96 per inch, 15 twips each.
constexpr double TwipsPerPixel = 15.0;
double px(double twips) { return twips / TwipsPerPixel; }

constexpr double CellPaddingPx = 2.0;
constexpr double FrameWidthPx = 0.75; // a thin line, half a point
constexpr double kVerdictFrameWidthPx = 1.5;
constexpr double FooterHeightPx = 24.0;

// Inks of the verdicts; the words and their weight and frame carry them in black and white too.
const QColor kPassInk(0x1b, 0x5e, 0x20);
const QColor kFailInk(0xb0, 0x00, 0x00);
const QColor kCautionInk(0x8a, 0x4b, 0x00);
const QColor kHeadingRowShade(0xeb, 0xeb, 0xeb);

QTextCharFormat charFormat(const FontSpec& font, bool bold)
{
    QTextCharFormat f;
    f.setFontFamilies({font.name});
    f.setFontPointSize(font.size);
    f.setFontWeight(font.bold || bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(font.italic);
    f.setFontUnderline(font.underline);
    f.setFontStyleStrategy(QFont::PreferNoShaping);
    return f;
}

QFont fontOf(const FontSpec& look, bool bold)
{
    QFont font(look.name);
    font.setPointSizeF(look.size);
    font.setBold(look.bold || bold);
    font.setItalic(look.italic);
    font.setUnderline(look.underline);
    // No ligatures: "fi" drawn as one glyph reads as another character to search and copy.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

Qt::Alignment alignmentOf(Align a)
{
    switch (a) {
    case Align::Right: return Qt::AlignRight;
    case Align::Centre: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

// How a verdict cell stands out: a failure bold and framed, anything but a pass bold.
struct Emphasis {
    bool bold = false;
    bool framed = false;
    std::optional<QColor> ink;
};

Emphasis emphasisOf(const RowMark& mark)
{
    if (mark.verdict == Verdict::None) return {};
    if (mark.failed || mark.verdict == Verdict::Fail) return {true, true, kFailInk};
    if (mark.verdict == Verdict::Pass) return {false, false, kPassInk};
    return {true, false, kCautionInk};
}

// Column widths in twips with the unset ones sharing what is left of the available width.
QList<double> columnTwips(const QList<Column>& columns, int available)
{
    QList<double> widths;
    double fixed = 0;
    int open = 0;
    for (const Column& c : columns) {
        fixed += c.width;
        if (c.width == 0) ++open;
    }
    const double share = open ? std::max(available - fixed, 720.0 * open) / open : 0;
    for (const Column& c : columns) widths << (c.width ? double(c.width) : share);
    return widths;
}

// Where a table goes: its column widths (twips, in proportion), its width and its distance from
// the left margin. A table is as wide as its columns but never wider than the page; the indent
// moves it right only as far as the page leaves room, so tables whose formats fill the page line
// up whatever their indent (their formats carry their own indent columns).
struct TableGeometry {
    QList<double> columns;
    double total = 0;
    double width = 0;
    double offset = 0;
};

TableGeometry geometry(const Block& b, const QList<Column>& columns)
{
    TableGeometry g;
    g.columns = columnTwips(columns, BodyWidth);
    for (double w : g.columns) g.total += w;
    g.width = std::min(g.total, double(BodyWidth));
    g.offset = std::clamp(double(b.indent), 0.0, BodyWidth - g.width);
    return g;
}

int cellCount(const Block& b)
{
    qsizetype n = b.columns.size();
    for (const Row& r : b.header) n = std::max(n, r.size());
    for (const Row& r : b.rows) n = std::max(n, r.size());
    return int(n);
}

// Columns of the table: the format's, and plain left-aligned ones sharing the rest of the width
// for cells beyond them, so that no cell is lost.
QList<Column> effectiveColumns(const Block& b)
{
    QList<Column> columns = b.columns;
    while (columns.size() < cellCount(b)) columns << Column {};
    return columns;
}

RowMark markOf(const Block& b, int bodyRow) { return bodyRow >= 0 && bodyRow < b.marks.size() ? b.marks.at(bodyRow) : RowMark {}; }

// The last column a row's cell at `column` covers: a heading row's first cell reaches up to the
// verdict, a note's across the row.
int spanEnd(const RowMark& mark, int column, int verdictColumn, int columns)
{
    if (column != 0) return column;
    if (mark.kind == RowMark::Kind::Note) return columns - 1;
    if (mark.kind == RowMark::Kind::Heading) return verdictColumn > 0 ? verdictColumn - 1 : columns - 1;
    return column;
}

// --- Families ---------------------------------------------------------------------------------

bool sameColumns(const QList<Column>& a, const QList<Column>& b)
{
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].align != b[i].align || a[i].bold != b[i].bold || a[i].framed != b[i].framed || a[i].width != b[i].width
            || a[i].noWrap != b[i].noWrap)
            return false;
    return true;
}

QStringList plainCells(const QList<Row>& rows)
{
    QStringList texts;
    for (const Row& row : rows) {
        for (const Cell& cell : row)
            for (const Run& run : cell) texts << run.text;
        texts << QStringLiteral("\n");
    }
    return texts;
}

bool sameTable(const Block& a, const Block& b)
{
    return sameColumns(a.columns, b.columns) && a.verdictColumn == b.verdictColumn && a.font.size == b.font.size
        && a.font.name == b.font.name && plainCells(a.header) == plainCells(b.header);
}

// A heading with the blocks printed for it, up to the next heading.
struct Unit {
    int first = 0;
    int end = 0;
    int readings = -1;
    bool gatherable = true; // nothing but its readings table and notes
};

Unit unitAt(const QList<Block>& blocks, int heading)
{
    Unit u {heading, heading + 1};
    const int number = blocks[heading].unit;
    while (u.end < blocks.size() && blocks[u.end].unit == number && blocks[u.end].role != Block::Role::Heading) {
        const Block& b = blocks[u.end];
        if (b.role == Block::Role::Readings && u.readings < 0) u.readings = u.end;
        else if (b.role != Block::Role::Note) u.gatherable = false;
        ++u.end;
    }
    return u;
}

// The family's tests in one table, in the form of its first readings table.
Block gather(const QList<Block>& blocks, const QList<Unit>& units, int reference)
{
    Block t = blocks[reference];
    // Kept together, a family taller than what is left of a page would leave that much blank: it
    // runs on between rows, and a test's heading row still goes with its first reading.
    t.keepTogether = false;
    t.rows.clear();
    t.marks.clear();
    t.unit = 0;
    t.spaceBefore = std::max(t.spaceBefore, blocks[units.first().first].spaceBefore);
    const int columns = std::max(int(t.columns.size()), t.verdictColumn + 1);
    for (const Unit& u : units) {
        const Block& heading = blocks[u.first];
        Row row(columns);
        const Row source = heading.rows.value(0);
        Cell name;
        for (Run run : source.value(0)) {
            run.bold = true;
            name << run;
        }
        const QString description = ReportMarkup::plainText(source.value(1));
        if (!description.isEmpty()) name << Run {QStringLiteral("   ") + description};
        row[0] = name;
        if (t.verdictColumn > 0) row[t.verdictColumn] = Cell {Run {verdictWord(heading.verdict)}};
        t.rows << row;
        t.marks << RowMark {RowMark::Kind::Heading, heading.verdict, heading.verdict == Verdict::Fail};
        for (int i = u.first + 1; i < u.end; ++i) {
            const Block& b = blocks[i];
            if (b.role == Block::Role::Readings) {
                for (qsizetype r = 0; r < b.rows.size(); ++r) {
                    t.rows << b.rows[r];
                    t.marks << markOf(b, int(r));
                }
            } else if (b.role == Block::Role::Note) {
                t.rows << Row {Cell {Run {b.text, false, true}}};
                t.marks << RowMark {RowMark::Kind::Note};
            }
        }
    }
    return t;
}

} // namespace

Document ReportRenderer::compose(const Document& model)
{
    Document out = model;
    out.blocks.clear();
    const QList<Block>& blocks = model.blocks;
    for (int i = 0; i < blocks.size();) {
        const Block& b = blocks[i];
        if (b.role != Block::Role::Heading || b.family == 0) {
            out.blocks << b;
            ++i;
            continue;
        }
        QList<Unit> units;
        int reference = -1;
        int next = i;
        while (next < blocks.size() && blocks[next].role == Block::Role::Heading && blocks[next].family == b.family) {
            const Unit u = unitAt(blocks, next);
            if (!u.gatherable) break;
            if (u.readings >= 0) {
                if (reference >= 0 && !sameTable(blocks[reference], blocks[u.readings])) break;
                if (reference < 0) reference = u.readings;
            }
            units << u;
            next = u.end;
        }
        if (reference < 0) {
            out.blocks << b;
            ++i;
            continue;
        }
        out.blocks << gather(blocks, units, reference);
        i = next;
    }
    return out;
}

namespace {

// --- Layout -----------------------------------------------------------------------------------

// One cell of a laid-out table, in the block's coordinates.
struct LaidCell {
    QRectF rect;
    std::unique_ptr<QTextLayout> text;
    QPointF origin;
    QBrush background;
    double frame = 0;
    double inset = 0;
};

// Each block is laid out on its own, as wide as the page body and without pages (a paragraph in
// a document of its own, a table cell by cell); the pages are made here, so that breaks fall
// only between table rows and between lines.
struct LaidOut {
    std::unique_ptr<QTextDocument> doc;
    std::vector<LaidCell> cells;
    double height = 0;
    QList<double> cuts; // where the block may be cut, ascending, within (0, height)
    double headerTop = 0; // the header rows, drawn again above each continuation
    double headerBottom = 0; // equal to headerTop when no header is to be repeated
    bool keepTogether = false;
    bool keepWithNext = false;
    int headingLevel = -1; // -1: not a heading
};

// Lays the cell's runs out in a column `width` wide and returns the text's height. A cell that
// begins with blanks (the names of readings under their test) hangs its wrapped lines under its
// first word.
double layOutCellText(
    QTextLayout& layout, const Cell& cell, const QFont& base, Qt::Alignment align, bool noWrap, double width, const Emphasis& emphasis)
{
    QString text;
    QList<QTextLayout::FormatRange> ranges;
    for (const Run& run : cell) {
        QTextCharFormat f;
        if (run.bold || emphasis.bold) f.setFontWeight(QFont::Bold);
        if (run.italic) f.setFontItalic(true);
        if (run.underline) f.setFontUnderline(true);
        if (emphasis.ink) f.setForeground(*emphasis.ink);
        if (!run.text.isEmpty() && f.propertyCount() > 0) ranges << QTextLayout::FormatRange {int(text.size()), int(run.text.size()), f};
        text += run.text;
    }
    layout.setText(text);
    layout.setFont(base);
    layout.setFormats(ranges);
    QTextOption option(align);
    option.setWrapMode(noWrap ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const QFontMetricsF metrics(base);
    qsizetype blanks = 0;
    while (blanks < text.size() && text.at(blanks) == QLatin1Char(' ')) ++blanks;
    const double hang = blanks ? std::min(metrics.horizontalAdvance(QString(blanks, QLatin1Char(' '))), width / 2) : 0.0;
    double y = 0;
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        const double indent = lines == 0 ? 0.0 : hang;
        line.setLineWidth(std::max(1.0, width - indent));
        line.setPosition(QPointF(indent, y));
        y += line.height();
        ++lines;
    }
    layout.endLayout();
    return lines ? y : metrics.height();
}

void layOutTable(LaidOut& out, const Block& b)
{
    const QList<Column> columns = effectiveColumns(b);
    const int headerRows = int(b.header.size());
    const int rowCount = int(headerRows + b.rows.size());
    if (columns.isEmpty() || rowCount == 0) return;
    const TableGeometry g = geometry(b, columns);
    QList<double> x {px(g.offset)};
    for (double w : g.columns) x << x.last() + px(w * g.width / g.total);

    const double grid = b.border > 0 ? b.border * 96.0 / 72.0 : 0.0;
    const double columnFrame = std::max(FrameWidthPx, grid);
    const QFont plainFont = fontOf(b.font, false);
    const QFont boldFont = fontOf(b.font, true);
    const double emptyHeight = QFontMetricsF(plainFont).height();
    const int ncols = int(columns.size());

    QList<double> rowTops;
    double y = px(b.spaceBefore);
    out.headerTop = y;
    for (int r = 0; r < rowCount; ++r) {
        const bool isHeader = r < headerRows;
        const Row& row = isHeader ? b.header.at(r) : b.rows.at(r - headerRows);
        const RowMark mark = isHeader ? RowMark {} : markOf(b, r - headerRows);
        const size_t firstCell = out.cells.size();
        double rowHeight = emptyHeight + 2 * CellPaddingPx + grid;
        for (int c = 0; c < ncols;) {
            const int last = isHeader ? c : spanEnd(mark, c, b.verdictColumn, ncols);
            LaidCell cell;
            cell.rect = QRectF(x[c], y, x[last + 1] - x[c], 0);
            const Emphasis emphasis = !isHeader && c == b.verdictColumn ? emphasisOf(mark) : Emphasis {};
            const bool bold = isHeader || columns.at(c).bold || mark.kind == RowMark::Kind::Heading;
            const double inner = cell.rect.width() - 2 * CellPaddingPx - grid;
            if (c < row.size() && !row.at(c).isEmpty()) {
                cell.text = std::make_unique<QTextLayout>();
                const double h = layOutCellText(*cell.text, row.at(c), bold ? boldFont : plainFont, alignmentOf(columns.at(c).align),
                    columns.at(c).noWrap && last == c, std::max(1.0, inner), emphasis);
                rowHeight = std::max(rowHeight, h + 2 * CellPaddingPx + grid);
            }
            cell.origin = QPointF(cell.rect.left() + CellPaddingPx + grid / 2, y + CellPaddingPx + grid / 2);
            if (isHeader && b.headerColor) cell.background = QBrush(*b.headerColor);
            else if (mark.kind == RowMark::Kind::Heading) cell.background = QBrush(kHeadingRowShade);
            if (emphasis.framed) {
                cell.frame = kVerdictFrameWidthPx;
                cell.inset = kVerdictFrameWidthPx;
            } else if (columns.at(c).framed || grid > 0) {
                cell.frame = columnFrame;
            }
            out.cells.push_back(std::move(cell));
            c = last + 1;
        }
        for (size_t i = firstCell; i < out.cells.size(); ++i) out.cells[i].rect.setHeight(rowHeight);
        rowTops << y;
        y += rowHeight;
    }
    rowTops << y;
    out.height = y + px(b.spaceAfter);
    out.headerBottom
        = headerRows > 0 && headerRows < rowCount && !(b.options & REPORT_TABLE_HEADER_ONCE) ? rowTops.at(headerRows) : out.headerTop;
    // No cut between the header and the first row (a header alone at the foot of a page is no
    // use), nor after a test's heading row.
    for (int r = std::max(1, headerRows + 1); r < rowCount; ++r)
        if (markOf(b, r - 1 - headerRows).kind != RowMark::Kind::Heading) out.cuts << rowTops.at(r);
}

void layOutText(LaidOut& out, const Block& b)
{
    out.doc = std::make_unique<QTextDocument>();
    out.doc->setDocumentMargin(0);
    out.doc->setTextWidth(px(BodyWidth));
    QTextDocument& doc = *out.doc;
    QTextCursor cursor(&doc);
    QTextBlockFormat bf;
    bf.setLeftMargin(px(b.indent));
    bf.setTopMargin(px(b.spaceBefore));
    bf.setBottomMargin(px(b.spaceAfter));
    const QStringList lines = b.text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i == 0) cursor.setBlockFormat(bf);
        else cursor.insertBlock(bf);
        cursor.insertText(lines.at(i), charFormat(b.font, false));
    }
    out.height = doc.size().height();
    for (QTextBlock blk = doc.begin(); blk.isValid(); blk = blk.next()) {
        const QRectF rect = doc.documentLayout()->blockBoundingRect(blk);
        const QTextLayout* layout = blk.layout();
        for (int l = 0; l < layout->lineCount(); ++l) {
            const double top = rect.top() + layout->lineAt(l).y();
            if (top > 0.5) out.cuts << top;
        }
    }
}

LaidOut layOut(const Block& b)
{
    LaidOut out;
    out.keepTogether = b.keepTogether;
    out.keepWithNext = b.keepWithNext;
    if (b.role == Block::Role::Heading) out.headingLevel = b.level;
    if (b.kind == Block::Kind::Text) layOutText(out, b);
    else layOutTable(out, b);
    return out;
}

// A band [from, to) of a laid-out block, drawn at y of a page, below the block's header band
// on continuation pages.
struct Piece {
    const LaidOut* block;
    double from;
    double to;
    double y;
    bool withHeader;
};

// The height a block needs on the page where it starts: all of it when it is kept together and
// fits on a page, else its part up to its first cut.
double firstPiece(const LaidOut& b, double pageHeight)
{
    if (b.keepTogether && b.height <= pageHeight) return b.height;
    return b.cuts.isEmpty() ? b.height : b.cuts.first();
}

// What has to stand on one page with a block kept with the next: the block, the blocks kept with
// it in turn, and the start of the first one that is not. A heading of the same or a higher
// level ends the chain (a test's heading needs no more than the start of the next test).
double leadHeight(const std::vector<LaidOut>& blocks, size_t from, double pageHeight)
{
    const int level = blocks[from].headingLevel;
    double need = 0;
    for (size_t i = from; i < blocks.size(); ++i) {
        const LaidOut& b = blocks[i];
        if (b.height <= 0) continue;
        const bool sibling = i > from && level >= 0 && b.headingLevel >= 0 && b.headingLevel <= level;
        if (!b.keepWithNext || sibling) return need + firstPiece(b, pageHeight);
        need += b.height;
    }
    return need;
}

QList<QList<Piece>> paginate(const std::vector<LaidOut>& blocks, double pageHeight)
{
    QList<QList<Piece>> pages(1);
    double y = 0;
    auto newPage = [&] {
        pages.append(QList<Piece>());
        y = 0;
    };
    for (size_t index = 0; index < blocks.size(); ++index) {
        const LaidOut& b = blocks[index];
        if (b.height <= 0) continue;
        if (b.keepWithNext && y > 0) {
            const double need = leadHeight(blocks, index, pageHeight);
            if (y + need > pageHeight + 0.01 && need <= pageHeight) newPage();
        }
        if (b.keepTogether && y > 0 && y + b.height > pageHeight && b.height <= pageHeight) newPage();
        double from = 0;
        bool continuation = false;
        while (from < b.height - 0.01) {
            const double header = continuation ? b.headerBottom - b.headerTop : 0;
            const double room = pageHeight - y - header;
            if (b.height - from <= room + 0.01) {
                pages.last() << Piece {&b, from, b.height, y + header, continuation};
                y += header + b.height - from;
                break;
            }
            // The last place to cut that still fits on this page.
            double cut = -1;
            for (double c : b.cuts)
                if (c > from + 0.5 && c - from <= room) cut = c;
            if (cut < 0) {
                if (y > 0) {
                    newPage();
                    continue;
                }
                // Taller than a page with no place to cut: cut where the page ends.
                cut = from + room;
            }
            pages.last() << Piece {&b, from, cut, y + header, continuation};
            newPage();
            from = cut;
            continuation = b.headerBottom > b.headerTop;
        }
    }
    return pages;
}

void drawBand(QPainter& painter, const LaidOut& block, double from, double to, double y)
{
    // A pixel more on each side keeps the border lines that lie on a cut.
    const QRectF band(-4, from - 1, px(PaperWidth), to - from + 2);
    painter.save();
    painter.translate(0, y - from);
    painter.setClipRect(band);
    if (block.doc) {
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = band;
        block.doc->documentLayout()->draw(&painter, context);
    }
    // Only the rows of the band: a neighbour drawn into the margin would leave its text in the
    // file, clipped but still there for search and copy.
    for (const LaidCell& cell : block.cells) {
        if (cell.rect.bottom() <= from + 0.01 || cell.rect.top() >= to - 0.01) continue;
        if (cell.background.style() != Qt::NoBrush) painter.fillRect(cell.rect, cell.background);
        if (cell.text) {
            painter.setPen(Qt::black);
            cell.text->draw(&painter, cell.origin);
        }
        if (cell.frame > 0) {
            const double inset = cell.inset;
            painter.setPen(QPen(Qt::black, cell.frame));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(cell.rect.adjusted(inset, inset, -inset, -inset));
        }
    }
    painter.restore();
}

// The foot of a page: the title on the left, the run's verdict framed in the middle with the device
// under test beside it, the page number on the right.
void drawFooter(QPainter& painter, const Document& model, double top, int page, int count)
{
    QFont font(fontFamily());
    font.setPixelSize(11); // 8 points in layout pixels
    font.setStyleStrategy(QFont::PreferNoShaping);
    painter.setFont(font);
    painter.setPen(Qt::darkGray);
    const QRectF footer(0, top + 6, px(BodyWidth), FooterHeightPx - 6);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("%1 / %2").arg(page).arg(count));
    if (!model.title.isEmpty()) painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom, model.title);
    // Where the device's text starts: right of the verdict's box, or the middle without one.
    double deviceLeft = footer.center().x();
    if (model.overall != Verdict::None) {
        QFont bold = font;
        bold.setBold(true);
        painter.setFont(bold);
        const QString text = QStringLiteral("Overall verdict: %1").arg(runVerdictWord(model.overall));
        const QFontMetricsF metrics(bold);
        QRectF box(0, 0, metrics.horizontalAdvance(text) + 8, metrics.height() + 2);
        box.moveCenter(QPointF(footer.center().x(), footer.bottom() - box.height() / 2));
        const QColor ink = model.overall == Verdict::Pass ? kPassInk : model.overall == Verdict::Fail ? kFailInk : kCautionInk;
        painter.setPen(QPen(ink, model.overall == Verdict::Fail ? kVerdictFrameWidthPx : FrameWidthPx));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        painter.drawText(box, Qt::AlignCenter, text);
        deviceLeft = box.right() + 10;
    }
    if (model.device.isEmpty()) return;
    painter.setFont(font);
    painter.setPen(Qt::darkGray);
    const QFontMetricsF metrics(font);
    // Up to the page number's place, which "999 / 999" never exceeds.
    const QRectF place(deviceLeft, footer.top(), footer.right() - metrics.horizontalAdvance(QStringLiteral("999 / 999")) - 10 - deviceLeft,
        footer.height());
    painter.drawText(place, Qt::AlignLeft | Qt::AlignBottom, metrics.elidedText(model.device, Qt::ElideRight, place.width()));
}

Document withTitle(const Document& input)
{
    Document model = input;
    if (!model.title.isEmpty()) {
        Block title;
        title.font.size = 16;
        title.font.bold = true;
        title.spaceAfter = 240;
        title.text = model.title;
        model.blocks.prepend(title);
    }
    return model;
}

} // namespace

QList<QList<int>> ReportRenderer::blocksByPage(const Document& input)
{
    const Document model = withTitle(compose(input));
    std::vector<LaidOut> blocks;
    blocks.reserve(size_t(model.blocks.size()));
    for (const Block& b : model.blocks) blocks.push_back(layOut(b));
    const int titleBlocks = input.title.isEmpty() ? 0 : 1;
    QList<QList<int>> out;
    for (const QList<Piece>& page : paginate(blocks, px(BodyHeight) - FooterHeightPx)) {
        QList<int> indices;
        for (const Piece& piece : page) {
            const int index = int(piece.block - blocks.data()) - titleBlocks;
            if (index >= 0 && !indices.contains(index)) indices << index;
        }
        out << indices;
    }
    return out;
}

QByteArray ReportRenderer::toPdf(const Document& input, int* pages)
{
    const Document model = withTitle(compose(input));
    std::vector<LaidOut> blocks;
    blocks.reserve(size_t(model.blocks.size()));
    for (const Block& b : model.blocks) blocks.push_back(layOut(b));
    const double pageHeight = px(BodyHeight) - FooterHeightPx;
    const QList<QList<Piece>> laidPages = paginate(blocks, pageHeight);
    if (pages) *pages = int(laidPages.size());

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setCreator(QStringLiteral("Quorin"));
        pdf.setTitle(model.title);
        pdf.setResolution(300);
        const double marginMm = Margin / 56.7;
        pdf.setPageLayout(QPageLayout(
            QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter));
        QPainter painter(&pdf);
        // The layout is in 96-per-inch pixels; the writer draws at its own resolution.
        const double scale = pdf.resolution() / 96.0;
        painter.scale(scale, scale);
        const int count = int(laidPages.size());
        for (int p = 0; p < count; ++p) {
            if (p > 0) pdf.newPage();
            for (const Piece& piece : laidPages.at(p)) {
                const LaidOut& b = *piece.block;
                if (piece.withHeader) drawBand(painter, b, b.headerTop, b.headerBottom, piece.y - (b.headerBottom - b.headerTop));
                drawBand(painter, b, piece.from, piece.to, piece.y);
            }
            drawFooter(painter, model, pageHeight, p + 1, count);
        }
    }
    return bytes;
}

namespace {

QString htmlEscape(const QString& s) { return s.toHtmlEscaped(); }

QString cssFont(const FontSpec& f)
{
    return QStringLiteral("font-family:'%1',sans-serif;font-size:%2pt;font-weight:%3;font-style:%4;text-decoration:%5")
        .arg(f.name.toHtmlEscaped())
        .arg(f.size)
        .arg(f.bold ? QStringLiteral("bold") : QStringLiteral("normal"), f.italic ? QStringLiteral("italic") : QStringLiteral("normal"),
            f.underline ? QStringLiteral("underline") : QStringLiteral("none"));
}

QString runHtml(const Run& r)
{
    QString t = htmlEscape(r.text);
    if (r.underline) t = QStringLiteral("<u>%1</u>").arg(t);
    if (r.italic) t = QStringLiteral("<i>%1</i>").arg(t);
    if (r.bold) t = QStringLiteral("<b>%1</b>").arg(t);
    return t;
}

QString pt(int twips) { return QString::number(twips / 20.0) + QStringLiteral("pt"); }

} // namespace

QString ReportRenderer::toHtml(const Document& input)
{
    const Document model = compose(input);
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n").arg(htmlEscape(model.title));
    h += QStringLiteral("<style>\n"
                        "body { width: %1; margin: %2 auto; }\n"
                        "p { margin: 0; white-space: pre-wrap; }\n"
                        "table { border-collapse: collapse; table-layout: fixed; }\n"
                        "td, th { padding: 1.5pt; vertical-align: top; white-space: pre-wrap; font-weight: normal; }\n"
                        "th, td.bold { font-weight: bold; }\n"
                        "td.framed, th.framed { border: 0.5pt solid #000; }\n"
                        "td.nowrap, th.nowrap { white-space: pre; }\n"
                        "tr.heading td { font-weight: bold; background: %3; }\n"
                        "tr.note td { font-style: italic; }\n"
                        "td.pass { color: %4; }\n"
                        "td.caution { color: %5; font-weight: bold; }\n"
                        "td.fail { color: %6; font-weight: bold; outline: 1.5px solid #000; outline-offset: -2px; }\n"
                        "p.overall { font-weight: bold; border: 1px solid #000; display: inline-block; padding: 2pt 6pt; }\n"
                        ".keep { page-break-inside: avoid; break-inside: avoid; }\n"
                        "</style>\n</head>\n<body>\n")
             .arg(pt(BodyWidth), pt(Margin), kHeadingRowShade.name(), kPassInk.name(), kCautionInk.name(), kFailInk.name());
    if (!model.title.isEmpty())
        h += QStringLiteral("<h1 style=\"font-family:'%1',sans-serif;font-size:16pt\">%2</h1>\n")
                 .arg(fontFamily().toHtmlEscaped(), htmlEscape(model.title));
    for (const Block& b : model.blocks) {
        const QString keep = b.keepTogether ? QStringLiteral(" class=\"keep\"") : QString();
        if (b.kind == Block::Kind::Text) {
            const QString box = QStringLiteral("margin:%1 0 %2 %3;").arg(pt(b.spaceBefore), pt(b.spaceAfter), pt(b.indent));
            h += QStringLiteral("<p%1 style=\"%2%3\">%4</p>\n").arg(keep, box, cssFont(b.font), htmlEscape(b.text));
            continue;
        }
        const QList<Column> columns = effectiveColumns(b);
        if (columns.isEmpty() || (b.header.isEmpty() && b.rows.isEmpty())) continue;
        const TableGeometry g = geometry(b, columns);
        const QList<double>& twips = g.columns;
        const double total = g.total;
        const double width = g.width;
        const QString box = QStringLiteral("margin:%1 0 %2 %3;").arg(pt(b.spaceBefore), pt(b.spaceAfter), pt(int(g.offset)));
        const QString grid = b.border > 0 ? QStringLiteral("border:%1pt solid #000;").arg(b.border) : QString();
        h += QStringLiteral("<table%1 style=\"%2width:%3;%4\">\n<colgroup>").arg(keep, box, pt(int(width)), cssFont(b.font));
        for (double w : twips) h += QStringLiteral("<col style=\"width:%1%\">").arg(QString::number(100.0 * w / total, 'f', 2));
        h += QStringLiteral("</colgroup>\n");
        auto rowsHtml = [&](const QList<Row>& rows, bool header) {
            for (qsizetype r = 0; r < rows.size(); ++r) {
                const Row& row = rows[r];
                const RowMark mark = header ? RowMark {} : markOf(b, int(r));
                QString rowClass;
                if (mark.kind == RowMark::Kind::Heading) rowClass = QStringLiteral(" class=\"heading\"");
                else if (mark.kind == RowMark::Kind::Note) rowClass = QStringLiteral(" class=\"note\"");
                h += header && b.headerColor ? QStringLiteral("<tr style=\"background:%1\">").arg(b.headerColor->name())
                                             : QStringLiteral("<tr%1>").arg(rowClass);
                for (int c = 0; c < columns.size();) {
                    const int last = header ? c : spanEnd(mark, c, b.verdictColumn, int(columns.size()));
                    const Column& col = columns.at(c);
                    QStringList classes;
                    if (col.bold) classes << QStringLiteral("bold");
                    if (col.framed) classes << QStringLiteral("framed");
                    if (col.noWrap && last == c) classes << QStringLiteral("nowrap");
                    if (!header && c == b.verdictColumn && mark.verdict != Verdict::None) {
                        const Emphasis e = emphasisOf(mark);
                        classes << (e.framed ? QStringLiteral("fail") : e.bold ? QStringLiteral("caution") : QStringLiteral("pass"));
                    }
                    const char* align = col.align == Align::Right ? "right" : col.align == Align::Centre ? "center" : "left";
                    QString content;
                    if (c < row.size())
                        for (const Run& run : row.at(c)) content += runHtml(run);
                    // Wrapped lines of a name that begins with blanks stand under its first word.
                    QString hang;
                    const QString plain = c < row.size() ? ReportMarkup::plainText(row.at(c)) : QString();
                    qsizetype blanks = 0;
                    while (blanks < plain.size() && plain.at(blanks) == QLatin1Char(' ')) ++blanks;
                    if (blanks > 0)
                        hang = QStringLiteral("padding-left:%1em;text-indent:-%1em;").arg(QString::number(0.3 * double(blanks), 'f', 1));
                    const QString span = last > c ? QStringLiteral(" colspan=\"%1\"").arg(last - c + 1) : QString();
                    const QString tag = header ? QStringLiteral("th") : QStringLiteral("td");
                    h += QStringLiteral("<%1%2%3 style=\"text-align:%4;%5%6\">%7</%1>")
                             .arg(tag, span,
                                 classes.isEmpty() ? QString() : QStringLiteral(" class=\"%1\"").arg(classes.join(QLatin1Char(' '))),
                                 QLatin1String(align), grid, hang, content);
                    c = last + 1;
                }
                h += QStringLiteral("</tr>\n");
            }
        };
        if (!b.header.isEmpty()) {
            h += QStringLiteral("<thead>\n");
            rowsHtml(b.header, true);
            h += QStringLiteral("</thead>\n");
        }
        h += QStringLiteral("<tbody>\n");
        rowsHtml(b.rows, false);
        h += QStringLiteral("</tbody>\n</table>\n");
    }
    if (model.overall != Verdict::None)
        h += QStringLiteral("<p class=\"overall\">Overall verdict: %1</p>\n").arg(runVerdictWord(model.overall));
    if (!model.device.isEmpty()) h += QStringLiteral("<p class=\"device\">%1</p>\n").arg(htmlEscape(model.device));
    h += QStringLiteral("</body>\n</html>\n");
    return h;
}
