#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the report writer collected: a list of blocks (paragraphs and tables) with the font,
// spacing and indent that were current when each was printed. Lengths are in twips.
namespace report {

struct FontSpec {
    QString name = QStringLiteral("Arial");
    double size = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// A piece of a cell's text with its own emphasis (on top of the block's font).
struct Run {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};
using Cell = QList<Run>;
using Row = QList<Cell>;

enum class Align { Left, Right, Centre };

struct Column {
    Align align = Align::Left;
    bool bold = false;    // "+"
    bool framed = false;  // "!"
    int width = 0;        // twips; 0: a share of what the other columns leave
};

struct Block {
    enum class Kind { Text, Table };
    Kind kind = Kind::Text;
    FontSpec font;
    int style = 0;
    int indent = 0;       // twips
    int spaceBefore = 0;  // twips
    int spaceAfter = 0;   // twips
    bool keepTogether = false;
    bool pageBreakBefore = false;

    QString text;  // Kind::Text

    QList<Column> columns;  // Kind::Table
    QList<Row> header;
    QList<Row> rows;
    std::optional<QColor> headerColor;
    int border = 0;   // grid line width in points, 0 for none
    int options = 0;  // 1: the header only once, not again on following pages
};

struct Document {
    QString title;
    QList<Block> blocks;
};

// A4 with 20 mm margins on every side.
constexpr int PaperWidth = 11906;
constexpr int PaperHeight = 16838;
constexpr int Margin = 1134;
constexpr int BodyWidth = PaperWidth - 2 * Margin;
constexpr int BodyHeight = PaperHeight - 2 * Margin;
// One indent level.
constexpr int IndentStep = 284;

} // namespace report
