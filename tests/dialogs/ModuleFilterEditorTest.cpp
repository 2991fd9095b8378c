/*
 * Tests the grid editor for module filter criteria against a live filter object. The fixture fills
 * a filter with three criteria, shows the editor and counts its change reports. The tests then
 * click cells, send keys to the cell editor or trigger the add and delete actions, and compare the
 * filter's contents with the grid's. Both are rendered as the same kind of "name=value" list, so a
 * difference between model and display shows up directly.
 */
#include "DialogFixtures.h"

#include "quorinORV480/config/CModuleFilter.h"
#include "quorinORV480/config/CModuleFilterItem.h"
#include "quorinORV480/dialogs/XModuleFilter.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace dlgfix;

namespace {

class ModuleFilterEditor : public ::testing::Test {
protected:
    Ptr<CModuleFilter> filter = com::make<CModuleFilter>();
    XModuleFilter editor;
    // Counts calls of editor.onChange. One typed character counts as one change, and so does one
    // deletion, however many rows it takes.
    int changes = 0;

    void SetUp() override
    {
        // With 0 as the last argument the criteria end up in the order of these calls, which the
        // row numbers in the tests rely on.
        filter->Add(QStringLiteral("Type"), QStringLiteral("ECG"), 0);
        filter->Add(QStringLiteral("Maker"), QStringLiteral("Acme"), 0);
        filter->Add(QStringLiteral("Room"), QStringLiteral("3"), 0);
        editor.resize(320, 260);
        editor.show();
        // Set before Initialize, so a report made while the filter is first displayed would spoil
        // the zero counts expected later.
        editor.onChange = [this] { ++changes; };
        editor.Initialize(filter);
        QApplication::processEvents();
    }

    // Grid numbering: row 0 is the header.
    QPoint cell(int row, int column)
    {
        // The header is a widget of its own and no row of the model, so its cell is worked out
        // from the column's position, 5 pixels in.
        if (row == 0) {
            QHeaderView* header = editor.grid()->horizontalHeader();
            return QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2);
        }
        // Model rows start at 0 below the header: cell(1, 1) is the model's row 0.
        return editor.grid()->visualRect(editor.grid()->model()->index(row - 1, column)).center();
    }
    void click(int row, int column, Qt::KeyboardModifiers modifiers = {})
    {
        // Mouse events have to go to the viewport that owns the point, since header and cells have
        // separate coordinates.
        QWidget* target = row == 0 ? editor.grid()->horizontalHeader()->viewport() : editor.grid()->viewport();
        QTest::mouseClick(target, Qt::LeftButton, modifiers, cell(row, column));
        QApplication::processEvents();
    }
    // Keys go to the cell editor rather than the grid, so a cell must have been opened first.
    void key(Qt::Key k) { QTest::keyClick(editor.editor(), k); }
    void trigger(QAction* action)
    {
        action->trigger();
        QApplication::processEvents();
    }

    QString items() const
    {
        QStringList parts;
        // Filter items are numbered from 1. A null item is written as "(empty)" instead of being
        // dereferenced.
        for (int i = 1; i <= filter->Count(); ++i) {
            const Ptr<CModuleFilterItem> item = filter->Item(i);
            parts << (item ? item->Name() + QLatin1Char('=') + item->Value() : QStringLiteral("(empty)"));
        }
        return parts.join(QLatin1Char(','));
    }
    QString gridRows() const
    {
        QStringList parts;
        // rows() includes the header: with three criteria it is 4 and r runs from 1 to 3. Column 0
        // holds the icon, so name and value are columns 1 and 2.
        for (int r = 1; r < editor.rows(); ++r) parts << editor.cellText(r, 1) + QLatin1Char('=') + editor.cellText(r, 2);
        return parts.join(QLatin1Char(','));
    }
};

TEST_F(ModuleFilterEditor, ShowsOneRowPerCriterionUnderTheHeader)
{
    EXPECT_EQ(editor.rows(), 4);
    EXPECT_EQ(gridRows(), QStringLiteral("Type=ECG,Maker=Acme,Room=3"));
    for (int r = 0; r < 3; ++r)
        EXPECT_FALSE(editor.grid()->item(r, 0)->data(Qt::DecorationRole).isNull()) << "filter icon of row " << r + 1;
    EXPECT_TRUE(editor.addButton()->isEnabled());
    EXPECT_FALSE(editor.deleteButton()->isEnabled()) << "nothing selected, nothing edited";
}

TEST_F(ModuleFilterEditor, KeysMoveTheEditorThroughTheCells)
{
    // Return and Tab go from name to value and on to the next row's name, and the last cell (3, 2)
    // wraps to (1, 1). Up and Down keep the column and stay put at the first and last row.
    const struct {
        int row, column;
        Qt::Key key;
        int toRow, toColumn;
    } moves[] = {
        {1, 1, Qt::Key_Return, 1, 2},
        {1, 2, Qt::Key_Tab, 2, 1},
        {3, 2, Qt::Key_Return, 1, 1},
        {2, 1, Qt::Key_Down, 3, 1},
        {3, 1, Qt::Key_Down, 3, 1},
        {2, 2, Qt::Key_Up, 1, 2},
        {1, 2, Qt::Key_Up, 1, 2},
    };
    for (const auto& m : moves) {
        click(m.row, m.column);
        ASSERT_TRUE(editor.editor()->isVisible());
        key(m.key);
        EXPECT_EQ(editor.editRow(), m.toRow) << m.row << "," << m.column << " key " << m.key;
        EXPECT_EQ(editor.editColumn(), m.toColumn) << m.row << "," << m.column << " key " << m.key;
        EXPECT_EQ(editor.editor()->text(), editor.cellText(m.toRow, m.toColumn));
    }
    EXPECT_EQ(changes, 0) << "moving writes nothing";
}

TEST_F(ModuleFilterEditor, TypingGoesIntoTheFilterAtOnceAndEscPutsTheOldTextBack)
{
    // The click opens the cell with its old text selected, so "Zed" replaces "Acme". Three letters
    // make three changes, and Escape, which writes the old text back, makes the fourth.
    click(2, 2);
    QTest::keyClicks(editor.editor(), QStringLiteral("Zed"));
    EXPECT_EQ(items(), QStringLiteral("Type=ECG,Maker=Zed,Room=3"));
    EXPECT_EQ(editor.cellText(2, 2), QStringLiteral("Zed"));
    EXPECT_EQ(changes, 3);
    key(Qt::Key_Escape);
    EXPECT_EQ(items(), QStringLiteral("Type=ECG,Maker=Acme,Room=3"));
    EXPECT_EQ(editor.cellText(2, 2), QStringLiteral("Acme"));
    EXPECT_FALSE(editor.editor()->isVisible());
    EXPECT_EQ(changes, 4);
}

TEST_F(ModuleFilterEditor, AddAppendsOrInsertsAboveTheSelectedRows)
{
    // Nothing is selected, so the new row goes to the end: row 4 of now 5 including the header. It
    // reaches the filter with the first typed letter, and "Ward" accounts for four changes.
    trigger(editor.addButton());
    EXPECT_EQ(editor.rows(), 5);
    EXPECT_EQ(editor.editRow(), 4);
    EXPECT_EQ(editor.editColumn(), 1);
    EXPECT_EQ(changes, 0) << "an empty row is no edit yet";
    QTest::keyClicks(editor.editor(), QStringLiteral("Ward"));
    EXPECT_EQ(items(), QStringLiteral("Type=ECG,Maker=Acme,Room=3,Ward="));
    EXPECT_EQ(changes, 4);

    // Clicks in the icon column select whole rows, and Shift extends the selection to rows 2 to 3.
    // The new row takes the place of the topmost selected one, row 2, and pushes "Maker" down.
    click(2, 0);
    click(3, 0, Qt::ShiftModifier);
    ASSERT_TRUE(editor.highlight());
    trigger(editor.addButton());
    EXPECT_EQ(editor.editRow(), 2);
    QTest::keyClicks(editor.editor(), QStringLiteral("New"));
    EXPECT_EQ(items(), QStringLiteral("Type=ECG,New=,Maker=Acme,Room=3,Ward="));
    EXPECT_EQ(gridRows(), QStringLiteral("Type=ECG,New=,Maker=Acme,Room=3,Ward="));
}

TEST_F(ModuleFilterEditor, DeleteRemovesTheHighlightedRows)
{
    click(1, 0);
    click(2, 0, Qt::ShiftModifier);
    EXPECT_TRUE(editor.deleteButton()->isEnabled());
    trigger(editor.deleteButton());
    EXPECT_EQ(items(), QStringLiteral("Room=3"));
    EXPECT_EQ(gridRows(), QStringLiteral("Room=3"));
    EXPECT_EQ(changes, 1);

    click(0, 0); // the header's icon cell selects every row
    trigger(editor.deleteButton());
    EXPECT_EQ(filter->Count(), 0);
    EXPECT_EQ(editor.rows(), 1);
    EXPECT_FALSE(editor.highlight());
    EXPECT_FALSE(editor.deleteButton()->isEnabled());
    EXPECT_EQ(changes, 2);
}

TEST_F(ModuleFilterEditor, DeleteAfterTheEditorMovedRemovesTheRowBeingEdited)
{
    // The click was on row 1 but the keys carried the editor to row 3. Deleting must follow the
    // editor, so "Room" goes and "Type" stays.
    click(1, 1);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    ASSERT_EQ(editor.editRow(), 3);
    ASSERT_FALSE(editor.highlight());
    trigger(editor.deleteButton());
    EXPECT_EQ(items(), QStringLiteral("Type=ECG,Maker=Acme"));
    EXPECT_EQ(gridRows(), QStringLiteral("Type=ECG,Maker=Acme"));

    click(1, 2);
    key(Qt::Key_Return); // on to the next row's name
    ASSERT_EQ(editor.editRow(), 2);
    trigger(editor.deleteButton());
    EXPECT_EQ(items(), QStringLiteral("Type=ECG"));
}

TEST_F(ModuleFilterEditor, LockedOpensNoEditorAndOffersNoButtons)
{
    editor.setLocked(true);
    click(1, 1);
    EXPECT_FALSE(editor.editor()->isVisible());
    EXPECT_FALSE(editor.addButton()->isEnabled());
    EXPECT_FALSE(editor.deleteButton()->isEnabled());
    EXPECT_FALSE(editor.grid()->isEnabled());
    editor.setLocked(false);
    // The same click that did nothing while locked now opens the editor, so it was the lock that
    // held it back.
    click(1, 1);
    EXPECT_TRUE(editor.editor()->isVisible());
    EXPECT_TRUE(editor.addButton()->isEnabled());
}

TEST_F(ModuleFilterEditor, NoFilterLeavesTheHeaderAndNoButtons)
{
    // Replaces the filter that SetUp loaded, so the three rows already on display have to
    // disappear as well.
    editor.Initialize(nullptr);
    EXPECT_EQ(editor.rows(), 1);
    EXPECT_FALSE(editor.addButton()->isEnabled());
    EXPECT_FALSE(editor.deleteButton()->isEnabled());
}

} // namespace
