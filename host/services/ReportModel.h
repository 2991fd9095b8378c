#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/PlatformExport.h"

// What the report writer collected: a list of blocks (paragraphs and tables) with the font,
// spacing and indent that were current when each was printed. Lengths are in twips.
namespace report {

// The report's one typeface. The build's packages install it (fonts-dejavu-core) and the PDF
// embeds it, so a document lays out the same on every machine: a family that each machine
// resolves to a font of its own choice wraps cells differently from one machine to the next.
PLATFORM_EXPORT QString fontFamily();

struct FontSpec {
    QString name = fontFamily();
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

// What the host says of a reading, a test or a run. Only a reading that was taken and judged
// against a limit passes; everything else is said as what it is.
enum class Verdict {
    None, // nothing to judge: a heading row of a module, an element without a result
    Pass,
    Fail,
    NotJudged, // taken, but no selected standard has a limit for it
    OverRange, // the analyzer's reading is beyond its range
    NotMeasured, // the reading was not taken
    NotPerformed, // the test did not run
    NotApplicable,
    Stopped, // the operator stopped the run
    AnalyzerError, // the analyzer failed or did not answer
    Incomplete, // some readings or tests are missing
};

// The word printed for a verdict ("PASS", "NOT JUDGED"); empty for None.
PLATFORM_EXPORT QString verdictWord(Verdict verdict);
// The word for a whole run ("PASSED", "FAILED", "STOPPED", "NOT JUDGED", "INCOMPLETE" ...).
PLATFORM_EXPORT QString runVerdictWord(Verdict verdict);

// What the host knows of a body row of a table beyond its cells: the kind of row and the verdict
// that its verdict cell shows.
struct RowMark {
    enum class Kind {
        Reading, // the cells as they are
        Heading, // a test's heading inside a family's table: its first cell spans up to the verdict
        Note, // a comment or what became of a test: its first cell spans the whole row
    };
    Kind kind = Kind::Reading;
    Verdict verdict = Verdict::None;
    // The reading or the test failed (an over-range reading may): the verdict is framed.
    bool failed = false;
};

struct Column {
    Align align = Align::Left;
    bool bold = false; // "+"
    bool framed = false; // "!"
    int width = 0; // twips; 0: a share of what the other columns leave
    bool noWrap = false; // its cells stay on one line (a unit, a limit)
};

struct Block {
    enum class Kind { Text, Table };
    // What the host's element printing made of a block (the plug-in's tables are Plain until the
    // host marks them).
    enum class Role {
        Plain,
        Heading, // the heading of an element: a table of one row (name, description, verdict)
        Readings, // a result's table whose rows the host has marked with their verdicts
        Note, // a comment or what became of a test, under its test
    };
    Kind kind = Kind::Text;
    Role role = Role::Plain;
    FontSpec font;
    int style = 0;
    int indent = 0; // twips
    int spaceBefore = 0; // twips
    int spaceAfter = 0; // twips
    bool keepTogether = false;
    bool pageBreakBefore = false;

    QString text; // Kind::Text

    QList<Column> columns; // Kind::Table
    QList<Row> header;
    QList<Row> rows;
    std::optional<QColor> headerColor;
    int border = 0; // grid line width in points, 0 for none
    int options = 0; // REPORT_TABLE_* bits of PrintTable

    QList<RowMark> marks; // of the body rows, in order; rows past its end are plain readings
    int verdictColumn = -1; // the column of the verdict cells, -1 for none

    // Which element a block was printed for: the number of its heading (0 outside any). The
    // headings of tests that are gathered into one table share a family number (0: none), as do
    // the blocks printed for them.
    int unit = 0;
    int family = 0;
    int level = 0; // Heading: the depth of its element in the sequence
    Verdict verdict = Verdict::None; // Heading: the element's verdict
    bool keepWithNext = false; // never the last thing on a page: moves on with the next block's start
};

struct Document {
    QString title;
    // The run's verdict, printed on every page's foot beside the title and the page number.
    Verdict overall = Verdict::None;
    // The device under test as every page's foot names it beside the verdict ("Asset number
    // A-1"); empty for none.
    QString device;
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
