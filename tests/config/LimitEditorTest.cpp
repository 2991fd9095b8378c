/*
 * Drives the limit editor as a user would and checks that what is typed lands in the right
 * standard of the limit data. The limit data creates the editor with CreateDialog() and keeps it
 * as View(), while the editor points back without owning. Edits run from a table cell through the
 * widget into the selected standard, and a recording callback counts the changes reported to the
 * host. Separate tests cover ownership, locked or unknown rows, and the conversion between text
 * and number.
 */
#include "ConfigFixtures.h"
#include "hostapi/IDialog.h"

#include <QWidget>

#include "TestSupport.h"
#include "host/controls/LimitViewWidget.h"
#include "host/controls/XLimitView.h"
#include "hostapi/ICallBack.h"
#include "hostapi/ICustomControl.h"
#include "hostapi/ILimitView.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CLimitData.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace cfgfix;

namespace {

using hostfakes::RecordingCallBack;

// Screenshots go to QUORIN_SCREENSHOT_DIR when it is set, else into a temporary folder.
QString screenshotPath(const testsupport::TempDir& tmp, const QString& name)
{
    // An unset and an empty variable both read as an empty string, so either one leads to the
    // temporary folder.
    const QString dir = qEnvironmentVariable("QUORIN_SCREENSHOT_DIR");
    return dir.isEmpty() ? tmp.file(name) : QDir(dir).filePath(name);
}

class LimitEditor : public ::testing::Test {
protected:
    modfix::ScopedHostFakes fakes;
    ScopedConfigPlugIn plugIn;
    Ptr<TestElement> group;
    Ptr<TestElement> test;
    Ptr<CLimitData> limits;

    void SetUp() override
    {
        auto config = com::make<CConfigTestGroup>();
        // Set before the standards are created below, since the type decides their keys: 1 gives
        // _AC keys, and the total limits add the _ACTOT ones, six in all.
        config->Test()->MeasType = EMeasType(1);
        group = TestElement::make(1300, config);
        test = TestElement::make(1320, {}, group);
        test->requireModules = true;
        test->hasTotalLimits = true;
        test->unit = QStringLiteral("mA");
        limits = com::make<CLimitData>();
        limits->Initialize(test, true);
        test->setLimits(limits);
        limits->CreateStandard(QStringLiteral("Quorin"), QStringLiteral("IEC 62353"));
        limits->CreateStandard(QStringLiteral("Quorin"), QStringLiteral("IEC 60601"));
    }
    void TearDown() override
    {
        test->Terminate();
        group->Terminate();
    }

    // Looks the standard up anew each time, because the collection may hold a merged copy in place
    // of an earlier object.
    Ptr<IStandard> standard(const char* name) { return limits->Standards()->Item(0, QStringLiteral("Quorin"), QString::fromLatin1(name)); }

    // Types the text into the cell as a user does: start editing, type, press Enter.
    static void typeInto(QTableWidget* table, int row, int column, const QString& text)
    {
        QTableWidgetItem* item = table->item(row, column);
        // A failed ASSERT leaves only this function; the calling test goes on and fails at its own
        // checks.
        ASSERT_TRUE(item);
        table->setCurrentItem(item);
        table->editItem(item);
        // Lets the cell editor open and take the focus. It is found through the focus widget next,
        // so the table has to be in a shown window.
        QApplication::processEvents();
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor) << "no cell editor opened";
        // Clears the old text first, so that an empty text argument commits an empty cell, which
        // removes the limit.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        // Return commits the cell; without it the text would stay in the line edit and never reach
        // the standard.
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
};

// The limit data keeps its editor; the editor must not keep the limit data, or neither is freed.
TEST_F(LimitEditor, TheEditorDoesNotKeepItsLimitDataAlive)
{
    // The dialog host keeps the editor's window; the limit data must not be kept by either.
    const Ptr<IDialog> dialog = limits->CreateDialog();
    ASSERT_TRUE(dialog);
    const Ptr<ILimitView> view = limits->View();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->LimitData().get(), static_cast<ILimitData*>(limits.get()));
    EXPECT_EQ(view->RowCount() > 0, true);

    // The element and the fixture each hold a reference, so both must go before the limit data can
    // be freed.
    test->setLimits(nullptr);
    limits = nullptr;
    // The view reports null once its data is gone, rather than a pointer to a destroyed object.
    EXPECT_FALSE(view->LimitData()) << "the limit data was not freed: its editor still holds it";
    // An editor that outlived its data (a dialog still showing it) stays usable.
    EXPECT_NO_THROW(view.query<ICustomControl>()->Refresh());
    EXPECT_FALSE(view->SelectedStandard());
}

// Limit data given by anyone else is held by the editor as before.
TEST_F(LimitEditor, OtherLimitDataIsHeldByTheEditor)
{
    // Created directly, not through CreateDialog(), so this editor does not belong to the limit
    // data it is given.
    const Ptr<ILimitView> view = com::createObject<ILimitView>(QString::fromLatin1(PROGID_XLimitView));
    Ptr<CLimitData> other = com::make<CLimitData>();
    other->CopyFrom(limits);
    view->SetLimitData(other);
    // Kept only to compare addresses after the reference is dropped; it does not keep the object
    // alive.
    ILimitData* const raw = other.get();
    other = nullptr;
    // The view now holds the one remaining reference.
    EXPECT_EQ(view->LimitData().get(), raw);
    view->SetLimitData(nullptr);
}

TEST_F(LimitEditor, ShowsTheRowsOfTheTestAndEditsGoIntoTheShownStandard)
{
    const Ptr<IDialog> dialog = limits->CreateDialog();
    ASSERT_TRUE(dialog);
    const Ptr<ILimitView> view = limits->View();
    ASSERT_TRUE(view);
    auto* control = dynamic_cast<XLimitView*>(view.get());
    ASSERT_TRUE(control);
    // The widget gives access to the table cells and the message, which the view interface does
    // not show here.
    LimitViewWidget* w = control->widget();
    auto callBack = com::make<RecordingCallBack>();
    view.query<ICustomControl>()->setCallBack(callBack);
    // Docked into a shown host window, as the host shows the editor.
    QWidget host;
    host.resize(640, 260);
    // The host must be visible before typeInto() is used, which relies on keyboard focus.
    host.show();
    dialog->Dock(&host);
    dialog->Show({});
    w->resize(640, 260);
    QApplication::processEvents();

    // Three _AC keys followed by three _ACTOT keys.
    ASSERT_EQ(view->RowCount(), 6);
    // The keys are the plug-in's: the person sees captions, the key only in a caption's tool tip.
    EXPECT_TRUE(w->table()->isColumnHidden(LimitViewWidget::ColKey));
    EXPECT_EQ(w->table()->item(0, LimitViewWidget::ColCaption)->toolTip(), QStringLiteral("::B_AC"));
    // Rows of the view count from 1, those of the table from 0: RowKey(1) and item(0, ...) are the
    // same row.
    EXPECT_EQ(view->RowKey(1), QStringLiteral("::B_AC"));
    EXPECT_EQ(view->RowCaption(1), QStringLiteral("Body (AC)"));
    EXPECT_EQ(view->RowKey(6), QStringLiteral("::CF_ACTOT"));
    EXPECT_EQ(w->standardBox()->count(), 2);

    // Chosen before typing, since edits go into whichever standard is shown.
    ASSERT_TRUE(view->SelectStandard(QStringLiteral("Quorin"), QStringLiteral("IEC 60601")));
    // The comma is accepted as decimal sign; the cell shows 0.5 with a point afterwards.
    typeInto(w->table(), 0, LimitViewWidget::ColUpper, QStringLiteral("0,5"));
    typeInto(w->table(), 0, LimitViewWidget::ColLower, QStringLiteral("-1.25"));
    typeInto(w->table(), 2, LimitViewWidget::ColUpper, QStringLiteral("0.01"));

    // Sections 0 to 2 are the first three of six limits, the _AC ones; the _ACTOT ones are left
    // out of the comparison.
    EXPECT_EQ(
        describe(standard("IEC 60601")).section(QLatin1Char(' '), 0, 2), QStringLiteral("::B_AC=0.5/-1.25 ::BF_AC=-/- ::CF_AC=0.01/-"));
    EXPECT_EQ(describe(standard("IEC 62353")).section(QLatin1Char(' '), 0, 0), QStringLiteral("::B_AC=-/-"))
        << "only the shown standard changes";
    // One event per committed edit; selecting a standard reports none.
    EXPECT_EQ(callBack->events, QStringList({"Change", "Change", "Change"}));
    EXPECT_EQ(w->table()->item(0, LimitViewWidget::ColUpper)->text(), QStringLiteral("0.5"));

    // Text that is no number changes nothing and says so; an empty cell removes the limit.
    typeInto(w->table(), 0, LimitViewWidget::ColUpper, QStringLiteral("abc"));
    EXPECT_FALSE(w->message().isEmpty());
    // The refused text is replaced by the value still in force.
    EXPECT_EQ(w->table()->item(0, LimitViewWidget::ColUpper)->text(), QStringLiteral("0.5"));
    typeInto(w->table(), 2, LimitViewWidget::ColUpper, QString());
    EXPECT_TRUE(w->message().isEmpty());
    EXPECT_EQ(describe(standard("IEC 60601")).section(QLatin1Char(' '), 0, 2), QStringLiteral("::B_AC=0.5/-1.25 ::BF_AC=-/- ::CF_AC=-/-"));
    // Three edits and the removal make four; the refused "abc" was not reported.
    EXPECT_EQ(callBack->events.size(), 4);

    // The other standard shows its own (empty) values.
    ASSERT_TRUE(view->SelectStandard(QStringLiteral("Quorin"), QStringLiteral("IEC 62353")));
    EXPECT_EQ(w->table()->item(0, LimitViewWidget::ColUpper)->text(), QString());

    view->SelectStandard(QStringLiteral("Quorin"), QStringLiteral("IEC 60601"));
    testsupport::TempDir tmp;
    const QString png = screenshotPath(tmp, QStringLiteral("limit-editor.png"));
    ASSERT_TRUE(w->grab().save(png));
    // A rough check that an image was really written: a missing file has size 0.
    EXPECT_GT(QFileInfo(png).size(), 1000);
}

TEST_F(LimitEditor, LockedEditorAndMissingKeysTakeNoEdits)
{
    const Ptr<IDialog> dialog = limits->CreateDialog();
    ASSERT_TRUE(dialog);
    const Ptr<ILimitView> view = limits->View();
    auto* w = dynamic_cast<XLimitView*>(view.get())->widget();
    auto callBack = com::make<RecordingCallBack>();
    view.query<ICustomControl>()->setCallBack(callBack);
    w->show();

    view.query<ICustomControl>()->setLocked(true);
    // Sets the text on the item itself, bypassing the cell editor, so the lock must also hold
    // against changes that never asked whether the cell is editable.
    w->table()->item(0, LimitViewWidget::ColUpper)->setText(QStringLiteral("7"));
    EXPECT_EQ(describe(standard("IEC 62353")).section(QLatin1Char(' '), 0, 0), QStringLiteral("::B_AC=-/-"));
    EXPECT_FALSE(w->table()->item(0, LimitViewWidget::ColUpper)->flags() & Qt::ItemIsEditable);
    view.query<ICustomControl>()->setLocked(false);

    // A row whose key the shown standard lacks cannot be edited.
    view->AddRow(QStringLiteral("::XX"), QStringLiteral("Other"), QStringLiteral("mA"), QString());
    const int last = w->table()->rowCount() - 1;
    EXPECT_EQ(w->table()->item(last, LimitViewWidget::ColUpper)->flags(), Qt::NoItemFlags);
    w->table()->item(last, LimitViewWidget::ColUpper)->setText(QStringLiteral("1"));
    // The text is taken back, so the cell does not show a limit that was stored nowhere.
    EXPECT_EQ(w->table()->item(last, LimitViewWidget::ColUpper)->text(), QString());
    // Covers the whole test: neither the locked edit nor the one without a limit was reported.
    EXPECT_TRUE(callBack->events.isEmpty());
}

TEST(LimitViewText, ReadsPointOrCommaAndRefusesWhatIsNoFiniteNumber)
{
    EXPECT_EQ(LimitViewWidget::parseLimit(QStringLiteral(" 0,25 ")), 0.25);
    EXPECT_EQ(LimitViewWidget::parseLimit(QStringLiteral("-3")), -3.0);
    EXPECT_EQ(LimitViewWidget::parseLimit(QStringLiteral("1e3")), 1000.0);
    // "1e40" is finite as a double but too large for the float a limit is stored in, and "5 mA"
    // shows that trailing text is refused rather than cut off.
    for (const char* bad : {"", "abc", "1.2.3", "inf", "nan", "1e40", "5 mA"})
        EXPECT_FALSE(LimitViewWidget::parseLimit(QString::fromLatin1(bad))) << bad;
    // The shortest text that names the float, not the digits of its nearest double, 0.10000000149.
    EXPECT_EQ(LimitViewWidget::limitText(0.1f), QStringLiteral("0.1"));
    // Seven digits in full; six significant digits would turn this into 1.23457e+06 and lose the
    // last one.
    EXPECT_EQ(LimitViewWidget::limitText(1234567.0f), QStringLiteral("1234567"));
}

} // namespace
