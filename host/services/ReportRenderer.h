#pragma once

#include "ReportModel.h"
#include "platform/PlatformExport.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Lays a report out on A4 pages and writes it as PDF or HTML.
//
// Families: the headings of the tests that the host gathers into one family (Block::family), each
// with its readings table and its notes, become one table with the header of the first readings
// table: a heading row per test (its name and description across the columns, its verdict in the
// verdict column), its readings, its notes across the whole row. Tests whose tables differ in
// their columns or header, and tests with anything else printed for them (a module table), start
// a table of their own.
//
// Tables: a column's width in twips becomes its share of the table; a table is as wide as its
// columns' widths, but never wider than the page; the indent moves a table right only as far as
// the page leaves room (formats that fill the page carry their own indent columns, and tables
// printed one below the other at different indents still line up). Paragraphs take the indent
// as it is. Each cell's text wraps within its column; a cell that begins with blanks keeps its
// wrapped lines under its first word. The header rows are bold and carry the header colour when
// there is one (colour 0 means none). A border above 0 draws a grid of that width in points round
// every cell; framed columns ("!") get a thin line round their cells. Verdict cells are bold
// except a pass; a failure is framed as well, so that it reads in black and white.
//
// Pages: a block that is kept together starts on a new page when it would otherwise be split and
// fits on one page; a block kept with the next (a heading) starts a new page rather than end one
// without the start of what follows it. No table row is cut by a page break, nor is a heading
// row parted from the row after it: the table goes on on the next page, with its header rows
// again unless its options have the flag 1. Every page's foot shows the title, the run's verdict
// (framed) when there is one, and the page number.
class PLATFORM_EXPORT ReportRenderer {
public:
    // The document as it is laid out: the families gathered into their tables.
    static report::Document compose(const report::Document& model);
    // For each page, the indices of the blocks of compose(model) (parts of them) it shows, in
    // order.
    static QList<QList<int>> blocksByPage(const report::Document& model);
    // The PDF file's bytes; pages receives the page count.
    static QByteArray toPdf(const report::Document& model, int* pages = nullptr);
    // A stand-alone HTML page (UTF-8) with the same content.
    static QString toHtml(const report::Document& model);
};
