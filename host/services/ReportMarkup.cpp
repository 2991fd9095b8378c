/*
 * Turns the table markup into the column, row and cell structures of the report model. parseRows
 * splits its text into rows and then cells with splitOutsideBraces, and hands each cell to
 * parseCell, which resolves escapes, groups and control words into runs of text. parseFormat
 * stands apart: it reads the column codes and raises an error for a malformed one, while the row
 * and cell parsers accept whatever they get.
 */
#include "ReportMarkup.h"

#include "platform/ComError.h"

namespace {

// Splits at the separator outside braces, keeping escapes for the cell parser.
QStringList splitOutsideBraces(QStringView text, QChar separator)
{
    QStringList parts;
    QString current;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // An escape is copied as a pair, so an escaped brace does not change the depth and an
        // escaped separator does not split. The backslash has to survive, as the text may be split
        // again before parseCell resolves it.
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            current += c;
            current += text.at(++i);
            continue;
        }
        if (c == QLatin1Char('{')) ++depth;
        // A surplus "}" is not counted; a negative depth would keep later separators from
        // splitting.
        if (c == QLatin1Char('}') && depth > 0) --depth;
        if (c == separator && depth == 0) {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // Added even when empty, so an empty text gives one empty part and a trailing separator an
    // empty last one.
    parts << current;
    return parts;
}

} // namespace

QList<report::Column> ReportMarkup::parseFormat(const QString& format, const QString& source)
{
    QStringView formatText(format);
    const qsizetype end = formatText.indexOf(QLatin1Char(';'));
    if (end >= 0) formatText = formatText.left(end);
    QList<report::Column> columns;
    for (QStringView part : formatText.split(QLatin1Char('|'))) {
        const QStringView text = part.trimmed();
        if (text.isEmpty()) continue;
        report::Column column;
        switch (text.front().unicode()) {
        case '<': column.align = report::Align::Left; break;
        case '>': column.align = report::Align::Right; break;
        case '^': column.align = report::Align::Centre; break;
        default:
            com::raise(com::vberr::InvalidProcedureCall, source,
                QStringLiteral("The table column '%1' does not start with an alignment code (<, > or ^)").arg(text.toString()));
        }
        QString digits;
        bool widthDone = false;
        for (qsizetype i = 1; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('+')) {
                column.bold = true;
            } else if (c == QLatin1Char('!')) {
                column.framed = true;
            } else if (c.isDigit() && !widthDone) {
                digits += c;
                // Closes the width at the end of its digits, so a second number is refused:
                // ">96+00" raises instead of reading as 9600.
                if (i + 1 >= text.size() || !text.at(i + 1).isDigit()) widthDone = true;
            } else {
                com::raise(com::vberr::InvalidProcedureCall, source,
                    QStringLiteral("The table column '%1' holds '%2', which is not a flag (+ or !) or a width").arg(text.toString(), c));
            }
        }
        bool ok = true;
        // No digits give 0, the mark of a column that shares the remaining width. Digits beyond
        // the int range clear ok and raise below.
        column.width = digits.isEmpty() ? 0 : digits.toInt(&ok);
        if (!ok || column.width < 0)
            com::raise(com::vberr::InvalidProcedureCall, source,
                QStringLiteral("The table column '%1' has a width out of range").arg(text.toString()));
        columns << column;
    }
    return columns;
}

// Rows may differ in length: "a|b;c" gives one of two cells and one of one. An empty row in the
// middle, as in "a;;b", is kept with a single empty cell.
QList<report::Row> ReportMarkup::parseRows(const QString& rows)
{
    QList<report::Row> out;
    QStringList rowTexts = splitOutsideBraces(rows, QLatin1Char(';'));
    // The text after the last ";" is a row only when it holds something.
    if (!rowTexts.isEmpty() && rowTexts.last().trimmed().isEmpty()) rowTexts.removeLast();
    for (const QString& rowText : rowTexts) {
        report::Row row;
        for (const QString& cellText : splitOutsideBraces(rowText, QLatin1Char('|'))) row << parseCell(cellText);
        out << row;
    }
    return out;
}

// The top of the stack holds the emphasis in force, and pending collects text not yet put into a
// run. "{\i\b text} x" gives "text" in bold italic, then " x" plain.
report::Cell ReportMarkup::parseCell(const QString& text)
{
    struct State {
        bool bold = false;
        bool italic = false;
        bool underline = false;
    };
    report::Cell cell;
    QList<State> stack {State {}};
    QString pending;
    // Has to run before each change of emphasis, because pending text takes the state that is on
    // top at this moment. Text with the same emphasis as the last run joins it, so "a{b}c" is one
    // run.
    auto flush = [&] {
        if (pending.isEmpty()) return;
        const State& s = stack.last();
        if (!cell.isEmpty() && cell.last().bold == s.bold && cell.last().italic == s.italic && cell.last().underline == s.underline)
            cell.last().text += pending;
        else cell << report::Run {pending, s.bold, s.italic, s.underline};
        pending.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('{')) {
            flush();
            // A group starts with the emphasis around it; its own changes end with the closing
            // brace.
            stack << stack.last();
        } else if (c == QLatin1Char('}')) {
            flush();
            // The outermost state stays, so stack.last() is valid even after a stray "}", which is
            // dropped.
            if (stack.size() > 1) stack.removeLast();
        } else if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar n = text.at(i + 1);
            if (n == QLatin1Char('\\') || n == QLatin1Char('{') || n == QLatin1Char('}') || n == QLatin1Char('|')
                || n == QLatin1Char(';')) {
                pending += n;
                ++i;
                continue;
            }
            // Before any other non-letter the backslash is plain text, and the next round handles
            // that character.
            if (!n.isLetter()) {
                pending += c;
                continue;
            }
            // A control word: letters, an optional number, and one blank that belongs to it.
            qsizetype j = i + 1;
            QString word;
            while (j < text.size() && text.at(j).isLetter()) word += text.at(j++);
            QString number;
            while (j < text.size() && text.at(j).isDigit()) number += text.at(j++);
            if (j < text.size() && text.at(j) == QLatin1Char(' ')) ++j;
            flush();
            // "\b0" switches off; "\b" and "\b1" switch on.
            const bool on = number != QLatin1String("0");
            State& s = stack.last();
            if (word == QLatin1String("b")) s.bold = on;
            else if (word == QLatin1String("i")) s.italic = on;
            else if (word == QLatin1String("ul")) s.underline = on;
            else if (word == QLatin1String("ulnone")) s.underline = false;
            // Other control words are not the writer's and are dropped.
            i = j - 1;
        } else {
            pending += c;
        }
    }
    flush();
    return cell;
}

QString ReportMarkup::plainText(const report::Cell& cell)
{
    QString text;
    for (const report::Run& r : cell) text += r.text;
    return text;
}
