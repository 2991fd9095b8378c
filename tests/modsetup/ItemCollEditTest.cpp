/*
 * Drives an IItemCollEdit through the table widget it hands out and checks that edits reach the
 * bound info list. SetUp binds a two-item list (Name=ECG, Serial=S-17) and then shows and
 * activates the table, because typing needs a live cell editor. The tests then compare the list,
 * the table's cells and the recorded events.
 */
#include "EditorDriver.h"

#include "host/controls/XItemCollEdit.h"

#include "platform/WinCalls.h"

#include <QApplication>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace edfix;

namespace {

class RecordingItemEvents : public com::Object<IItemCollEditEvents> {
public:
    QStringList changed; // "name=value" at the moment of the event
    // The item is read during the call, so an event raised before the write would record
    // "Serial=S-17" and fail the first test.
    void ItemChanged(const Ptr<IInfoItem>& item) override { changed << item->Name() + QLatin1Char('=') + item->Value(); }
};

class ItemCollEditTest : public EditorTestBase {
protected:
    void SetUp() override
    {
        EditorTestBase::SetUp();
        editor = com::createObject<IItemCollEdit>(QString::fromLatin1(PROGID_XItemCollEdit));
        events = com::make<RecordingItemEvents>();
        editor->setEvents(events);
        list = infoList(QStringLiteral("ECG"), QStringLiteral("S-17"));
        editor->Bind(list);
        // The cast is unchecked: the fixture relies on Widget() being a QTableWidget.
        table = static_cast<QTableWidget*>(editor->Widget());
        table->resize(400, 200);
        table->show();
        // A timeout here is a fatal failure in SetUp, so the test body does not run against a
        // table that cannot take input.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table));
        table->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(table));
    }

    // Edits a value cell as a person does: double-click, type, Enter.
    void typeInto(int row, const QString& text) { typeIntoCell(table, table->item(row, XItemCollEdit::ColValue), text); }

    Ptr<IItemCollEdit> editor;
    Ptr<RecordingItemEvents> events;
    Ptr<IInfoList> list;
    QTableWidget* table = nullptr;
};

TEST_F(ItemCollEditTest, ShowsTheBoundListAndWritesAnEditIntoItsItem)
{
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, XItemCollEdit::ColName)->text(), "Name");
    EXPECT_EQ(table->item(0, XItemCollEdit::ColValue)->text(), "ECG");
    EXPECT_EQ(table->item(1, XItemCollEdit::ColValue)->text(), "S-17");
    EXPECT_FALSE(table->item(0, XItemCollEdit::ColName)->flags() & Qt::ItemIsEditable);

    typeInto(1, QStringLiteral("S-99"));
    // Table rows count from 0 and list items from 1, so row 1 is Item(2).
    EXPECT_EQ(list->Item(2)->Value(), "S-99");
    // The sink sees the item with its new value already in it.
    EXPECT_EQ(events->changed, QStringList {QStringLiteral("Serial=S-99")});

    // Refresh reads the list again; Bind to Nothing shows no rows.
    list->Item(1)->setValue(QStringLiteral("EEG"));
    editor->Refresh();
    EXPECT_EQ(table->item(0, XItemCollEdit::ColValue)->text(), "EEG");
    editor->Bind(nullptr);
    EXPECT_EQ(table->rowCount(), 0);
}

TEST_F(ItemCollEditTest, ReadOnlyAndDisabledEditorsTakeNoValue)
{
    editor->setReadOnly(true);
    EXPECT_TRUE(editor->ReadOnly());
    typeInto(0, QStringLiteral("X"));
    EXPECT_EQ(list->Item(1)->Value(), "ECG");
    // Not even a value set into the cell from outside the editor's own triggers.
    table->item(0, XItemCollEdit::ColValue)->setText(QStringLiteral("Y"));
    EXPECT_EQ(list->Item(1)->Value(), "ECG");
    // The refused "Y" must leave the cell too, or the table would show a value the list does not
    // hold.
    EXPECT_EQ(table->item(0, XItemCollEdit::ColValue)->text(), "ECG");
    EXPECT_TRUE(events->changed.isEmpty());

    editor->setReadOnly(false);
    editor->setEnabled(false);
    EXPECT_FALSE(editor->Enabled());
    typeInto(0, QStringLiteral("X"));
    EXPECT_EQ(list->Item(1)->Value(), "ECG");
    editor->setEnabled(true);
    // The same typing now succeeds, which shows that the refusals above came from the flags and
    // not from input missing the cell.
    typeInto(0, QStringLiteral("X"));
    EXPECT_EQ(list->Item(1)->Value(), "X");
}

TEST_F(ItemCollEditTest, HeightIsInTwips)
{
    editor->setHeight(960);
    EXPECT_EQ(table->height(), platform::WinCalls::twipsToPixelsY(960));
    // The height is held in whole pixels, so reading it back may differ by up to one pixel. At 15
    // twips to a pixel, 960 becomes 64 and returns exactly.
    EXPECT_NEAR(editor->Height(), 960, platform::WinCalls::twipsPerPixelY());
    grabTo(table, QStringLiteral("item-coll-edit"));
}

} // namespace
