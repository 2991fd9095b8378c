#pragma once

#include "ReportModel.h"
#include "platform/PlatformExport.h"

// The host's table markup.
//
// Format: columns separated by "|", the whole ended by ";" (text after it is ignored, empty
// segments are skipped, so "|>+9600!;" is one column). A column is an alignment code ("<" left,
// ">" right, "^" centred), the flags "+" and "!" in any order, before or after a width in twips:
//   "+"  the column's text is bold;
//   "!"  the column is framed: a thin line round each of its cells.
// A column without a width shares the page width that the others leave.
//
// Rows: cells separated by "|", each row ended by ";"; text after the last ";" is one more row.
// A cell may hold groups in braces: "{\i\b text}" is bold italic, the control words are \b, \i
// and \ul (each optionally followed by 0 to switch it off); "|" and ";" inside braces are text;
// "\{", "\}", "\|", "\;" and "\\" stand for the characters themselves.
class PLATFORM_EXPORT ReportMarkup {
public:
    // Raises 5 (invalid procedure call) for a column that is not of the form above.
    static QList<report::Column> parseFormat(const QString& format, const QString& source);
    static QList<report::Row> parseRows(const QString& rows);
    static report::Cell parseCell(const QString& cell);
    // The cell's text without markup.
    static QString plainText(const report::Cell& cell);
};
