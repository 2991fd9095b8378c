#include "ReportRenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace report;

namespace {

// Layout units: pixels at 96 per inch, 15 twips each.
constexpr double TwipsPerPixel = 15.0;
double px(int twips) { return twips / TwipsPerPixel; }

constexpr double CellPaddingPx = 2.0;
constexpr double FrameWidthPx = 0.75;  // a thin line, half a point
constexpr double FooterHeightPx = 24.0;

QTextCharFormat charFormat(const FontSpec& font, bool bold, const Run* run = nullptr)
{
    QTextCharFormat f;
    f.setFontFamilies({font.name});
    f.setFontPointSize(font.size);
    const bool b = font.bold || bold || (run && run->bold);
    f.setFontWeight(b ? QFont::Bold : QFont::Normal);
    f.setFontItalic(font.italic || (run && run->italic));
    f.setFontUnderline(font.underline || (run && run->underline));
    return f;
}

Qt::Alignment alignmentOf(Align a)
{
    switch (a) {
    case Align::Right: return Qt::AlignRight;
    case Align::Centre: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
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
    while (columns.size() < cellCount(b)) columns << Column{};
    return columns;
}

// Each block is laid out in a document of its own, as wide as the page body and without pages;
// the pages are made here, so that breaks fall only between table rows and between lines.
struct LaidOut {
    std::unique_ptr<QTextDocument> doc;
    double height = 0;
    QList<double> cuts;       // where the block may be cut, ascending, within (0, height)
    double headerTop = 0;     // the header rows, drawn again above each continuation
    double headerBottom = 0;  // equal to headerTop when no header is to be repeated
    bool keepTogether = false;
};

QRectF textRect(QTextDocument& doc, int from, int to)
{
    QRectF rect;
    for (QTextBlock blk = doc.findBlock(from); blk.isValid() && blk.position() <= to; blk = blk.next())
        rect |= doc.documentLayout()->blockBoundingRect(blk);
    return rect;
}

QRectF rowRect(QTextDocument& doc, QTextTable* table, int row)
{
    QRectF rect;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
        rect |= textRect(doc, cell.firstPosition(), cell.lastPosition());
    }
    return rect;
}

void layOutTable(LaidOut& out, const Block& b)
{
    const QList<Column> columns = effectiveColumns(b);
    const int rowCount = int(b.header.size() + b.rows.size());
    if (columns.isEmpty() || rowCount == 0) return;
    QTextDocument& doc = *out.doc;
    QTextCursor cursor(&doc);
    const TableGeometry g = geometry(b, columns);
    const QList<double>& twips = g.columns;
    const double total = g.total;

    QTextTableFormat tf;
    tf.setLeftMargin(px(g.offset));
    tf.setTopMargin(px(b.spaceBefore));
    tf.setBottomMargin(px(b.spaceAfter));
    tf.setCellSpacing(0);
    tf.setCellPadding(CellPaddingPx);
    tf.setBorderCollapse(true);
    tf.setBorder(b.border > 0 ? b.border * 96.0 / 72.0 : 0);
    tf.setBorderStyle(b.border > 0 ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
    tf.setBorderBrush(Qt::black);
    tf.setWidth(QTextLength(QTextLength::FixedLength, px(int(g.width))));
    QList<QTextLength> constraints;
    for (double w : twips) constraints << QTextLength(QTextLength::PercentageLength, 100.0 * w / total);
    tf.setColumnWidthConstraints(constraints);
    tf.setAlignment(Qt::AlignLeft);

    // The empty blocks before and after the table add no height.
    QTextBlockFormat spacer;
    spacer.setLineHeight(0, QTextBlockFormat::FixedHeight);
    QTextCharFormat tiny;
    tiny.setFontPointSize(1);
    cursor.setBlockFormat(spacer);
    cursor.setBlockCharFormat(tiny);

    QTextTable* table = cursor.insertTable(rowCount, int(columns.size()), tf);
    for (int r = 0; r < rowCount; ++r) {
        const bool isHeader = r < b.header.size();
        const Row& row = isHeader ? b.header.at(r) : b.rows.at(r - b.header.size());
        for (int c = 0; c < columns.size(); ++c) {
            QTextTableCell cell = table->cellAt(r, c);
            QTextTableCellFormat cf = cell.format().toTableCellFormat();
            if (isHeader && b.headerColor) cf.setBackground(*b.headerColor);
            cf.setVerticalAlignment(QTextCharFormat::AlignTop);
            if (columns.at(c).framed) {
                cf.setBorder(std::max(FrameWidthPx, b.border * 96.0 / 72.0));
                cf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                cf.setBorderBrush(Qt::black);
            }
            cell.setFormat(cf);
            QTextCursor cc = cell.firstCursorPosition();
            QTextBlockFormat bf;
            bf.setAlignment(alignmentOf(columns.at(c).align));
            cc.setBlockFormat(bf);
            const bool bold = columns.at(c).bold || isHeader;
            cc.setCharFormat(charFormat(b.font, bold));
            if (c < row.size())
                for (const Run& run : row.at(c)) cc.insertText(run.text, charFormat(b.font, bold, &run));
        }
    }
    cursor.movePosition(QTextCursor::End);
    cursor.setBlockFormat(spacer);
    cursor.setBlockCharFormat(tiny);

    const QRectF frame = doc.documentLayout()->frameBoundingRect(table);
    out.height = std::max(doc.size().height(), frame.bottom() + px(b.spaceAfter));
    // Row boundaries lie midway between the text of neighbouring rows (padding and borders are
    // the same on both sides).
    QList<QRectF> rows;
    for (int r = 0; r < rowCount; ++r) rows << rowRect(doc, table, r);
    auto boundary = [&](int r) { return (rows.at(r - 1).bottom() + rows.at(r).top()) / 2.0; };
    const int headerRows = int(b.header.size());
    out.headerTop = frame.top();
    out.headerBottom = headerRows > 0 && headerRows < rowCount && !(b.options & 1) ? boundary(headerRows) : frame.top();
    // No cut between the header and the first row: a header alone at the foot of a page is no use.
    for (int r = std::max(1, headerRows + 1); r < rowCount; ++r) out.cuts << boundary(r);
}

void layOutText(LaidOut& out, const Block& b)
{
    QTextDocument& doc = *out.doc;
    QTextCursor cursor(&doc);
    QTextBlockFormat bf;
    bf.setLeftMargin(px(b.indent));
    bf.setTopMargin(px(b.spaceBefore));
    bf.setBottomMargin(px(b.spaceAfter));
    const QStringList lines = b.text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i == 0)
            cursor.setBlockFormat(bf);
        else
            cursor.insertBlock(bf);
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
    out.doc = std::make_unique<QTextDocument>();
    out.doc->setDocumentMargin(0);
    out.doc->setTextWidth(px(BodyWidth));
    out.keepTogether = b.keepTogether;
    if (b.kind == Block::Kind::Text)
        layOutText(out, b);
    else
        layOutTable(out, b);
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

QList<QList<Piece>> paginate(const std::vector<LaidOut>& blocks, double pageHeight)
{
    QList<QList<Piece>> pages(1);
    double y = 0;
    auto newPage = [&] {
        pages.append(QList<Piece>());
        y = 0;
    };
    for (const LaidOut& b : blocks) {
        if (b.height <= 0) continue;
        if (b.keepTogether && y > 0 && y + b.height > pageHeight && b.height <= pageHeight) newPage();
        double from = 0;
        bool continuation = false;
        while (from < b.height - 0.01) {
            const double header = continuation ? b.headerBottom - b.headerTop : 0;
            const double room = pageHeight - y - header;
            if (b.height - from <= room + 0.01) {
                pages.last() << Piece{&b, from, b.height, y + header, continuation};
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
            pages.last() << Piece{&b, from, cut, y + header, continuation};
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
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = band;
    block.doc->documentLayout()->draw(&painter, context);
    painter.restore();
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
    const Document model = withTitle(input);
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
    const Document model = withTitle(input);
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
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter));
        QPainter painter(&pdf);
        // The layout is in 96-per-inch pixels; the writer draws at its own resolution.
        const double scale = pdf.resolution() / 96.0;
        painter.scale(scale, scale);
        QFont footerFont(QStringLiteral("Arial"));
        footerFont.setPixelSize(11);  // 8 points in layout pixels
        const int count = int(laidPages.size());
        for (int p = 0; p < count; ++p) {
            if (p > 0) pdf.newPage();
            for (const Piece& piece : laidPages.at(p)) {
                const LaidOut& b = *piece.block;
                if (piece.withHeader) drawBand(painter, b, b.headerTop, b.headerBottom, piece.y - (b.headerBottom - b.headerTop));
                drawBand(painter, b, piece.from, piece.to, piece.y);
            }
            painter.setFont(footerFont);
            painter.setPen(Qt::darkGray);
            const QRectF footer(0, pageHeight + 6, px(BodyWidth), FooterHeightPx - 6);
            painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("%1 / %2").arg(p + 1).arg(count));
            if (!model.title.isEmpty()) painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom, model.title);
        }
    }
    return bytes;
}

namespace {

QString htmlEscape(const QString& s)
{
    return s.toHtmlEscaped();
}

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

QString ReportRenderer::toHtml(const Document& model)
{
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n").arg(htmlEscape(model.title));
    h += QStringLiteral("<style>\n"
                        "body { width: %1; margin: %2 auto; }\n"
                        "p { margin: 0; white-space: pre-wrap; }\n"
                        "table { border-collapse: collapse; table-layout: fixed; }\n"
                        "td, th { padding: 1.5pt; vertical-align: top; white-space: pre-wrap; font-weight: normal; }\n"
                        "th, td.bold { font-weight: bold; }\n"
                        "td.framed, th.framed { border: 0.5pt solid #000; }\n"
                        ".keep { page-break-inside: avoid; break-inside: avoid; }\n"
                        "</style>\n</head>\n<body>\n")
             .arg(pt(BodyWidth), pt(Margin));
    if (!model.title.isEmpty()) h += QStringLiteral("<h1 style=\"font-family:Arial,sans-serif;font-size:16pt\">%1</h1>\n").arg(htmlEscape(model.title));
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
            for (const Row& row : rows) {
                h += header && b.headerColor ? QStringLiteral("<tr style=\"background:%1\">").arg(b.headerColor->name()) : QStringLiteral("<tr>");
                for (int c = 0; c < columns.size(); ++c) {
                    const Column& col = columns.at(c);
                    QStringList classes;
                    if (col.bold) classes << QStringLiteral("bold");
                    if (col.framed) classes << QStringLiteral("framed");
                    const char* align = col.align == Align::Right ? "right" : col.align == Align::Centre ? "center" : "left";
                    QString content;
                    if (c < row.size())
                        for (const Run& r : row.at(c)) content += runHtml(r);
                    const QString tag = header ? QStringLiteral("th") : QStringLiteral("td");
                    h += QStringLiteral("<%1%2 style=\"text-align:%3;%4\">%5</%1>")
                             .arg(tag, classes.isEmpty() ? QString() : QStringLiteral(" class=\"%1\"").arg(classes.join(QLatin1Char(' '))),
                                  QLatin1String(align), grid, content);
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
    h += QStringLiteral("</body>\n</html>\n");
    return h;
}
