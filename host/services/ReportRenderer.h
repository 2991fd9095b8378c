#pragma once

#include "ReportModel.h"
#include "platform/PlatformExport.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QTextDocument;

// Lays a report out on A4 pages and writes it as PDF or HTML.
//
// Tables: a column's width in twips becomes its share of the table; a table is as wide as its
// columns' widths, but never wider than the page; the indent moves a table right only as far as
// the page leaves room (formats that fill the page carry their own indent columns, and tables
// printed one below the other at different indents still line up). Paragraphs take the indent
// as it is. The header rows are bold and
// carry the header colour when there is one (colour 0 means none). A border above 0 draws a grid
// of that width in points round every cell; framed columns ("!") get a thin line round their
// cells. A block that is kept together starts on a new page when it would otherwise be split and
// fits on one page. No table row is cut by a page break: the table goes on on the next page,
// with its header rows again unless its options have the flag 1.
class PLATFORM_EXPORT ReportRenderer {
public:
    // Builds the rich-text document of the report; lengths are in the layout's 96-per-inch pixels.
    static void build(QTextDocument& doc, const report::Document& model);
    // For each page, the indices of the blocks (parts of them) it shows, in order.
    static QList<QList<int>> blocksByPage(const report::Document& model);
    // The PDF file's bytes; pages receives the page count.
    static QByteArray toPdf(const report::Document& model, int* pages = nullptr);
    // A stand-alone HTML page (UTF-8) with the same content.
    static QString toHtml(const report::Document& model);
};
