/*
 * Tests the settings dialog of the resistance test, whose rows depend on the ID of the test that
 * owns the configuration. open() creates an owner with the wanted ID, attaches the one shared
 * configuration to it and brings up a dialog docked in the host window. Clicks on tree rows then
 * have to show up in the configuration, in the row pictures and in the number of "Change" reports.
 * Because the configuration outlives each dialog, a value set by one step is still there when the
 * next dialog opens.
 */
#include "DialogFixtures.h"

#include "quorinORV480/config/CConfigResistance.h"
#include "quorinORV480/dialogs/FConfigResistance.h"
#include "quorinORV480/dialogs/SettingsTree.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace dlgfix;

namespace {

class ResistanceDialog : public ::testing::Test {
protected:
    HostWindow host {700, 460};
    Ptr<CCallBack> callBack = com::make<CCallBack>();
    Ptr<Element> owner;
    Ptr<CConfigResistance> config = com::make<CConfigResistance>();

    // open() tied the configuration to an element; the tie is cut before the fixture's members are
    // destroyed.
    void TearDown() override { config->setOwner(nullptr); }

    Ptr<FConfigResistance> open(int32_t testId)
    {
        // Each call makes a new owner but keeps the configuration, so a test can look at the same
        // values through dialogs for different test IDs.
        owner = Element::makeTest(testId);
        config->setOwner(owner.query<ITestElement>());
        const Ptr<IDialog> dialog = config->CreateDialog();
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(dialog);
        dialog->Dock(host.widget());
        dialog->Show({});
        dialog->setCallBack(callBack);
        QApplication::processEvents();
        return Ptr<FConfigResistance>(dynamic_cast<FConfigResistance*>(dialog.get()));
    }

    static void click(FConfigResistance& d, int row)
    {
        SettingsTree* tree = d.tree();
        const QRect line = tree->visualItemRect(tree->row(row));
        // 30 pixels into the line and at half its height, so the click lands on the row itself and
        // not at its left edge.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(line.left() + 30, line.center().y()));
    }

    static QString shown(FConfigResistance& d)
    {
        QStringList rows;
        // Collects the row numbers still visible, so that a whole layout can be compared as one
        // string such as "0,1,2,5,6,7,8".
        for (int r = 0; r < FConfigResistance::RowCount; ++r)
            if (d.tree()->shown(r)) rows << QString::number(r);
        return rows.join(QLatin1Char(','));
    }

    int changes() const { return callBack->count(QStringLiteral("Change")); }
};

TEST_F(ResistanceDialog, ShowsTheRowsOfEachTest)
{
    // The three kinds share rows 0 to 2. Test 800 has rows 5 to 8 for itself, while 400 and 700
    // have 3, 4 and 9 to 11, and only 400 goes on to 14.
    const struct {
        int32_t testId;
        const char* rows;
    } cases[] = {
        {400, "0,1,2,3,4,9,10,11,12,13,14"},
        {700, "0,1,2,3,4,9,10,11"},
        {800, "0,1,2,5,6,7,8"},
    };
    for (const auto& c : cases) {
        auto d = open(c.testId);
        EXPECT_EQ(shown(*d), QString::fromLatin1(c.rows)) << c.testId;
        d->Unload();
    }
}

// The dialog is headed with what it configures, not as the general test group's, and shows every
// caption of its tree whole.
TEST_F(ResistanceDialog, HeadingNamesTheResistanceTestAndCaptionsAreWhole)
{
    for (const int32_t testId : {400, 700, 800}) {
        SCOPED_TRACE(testId);
        auto d = open(testId);
        auto* heading = d->docker()->findChild<QLabel*>(QStringLiteral("lblTitle"));
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->text(), QStringLiteral("Resistance Test Settings"));
        SettingsTree* tree = d->tree();
        for (int r = 0; r < FConfigResistance::RowCount; ++r) {
            if (!tree->shown(r)) continue;
            QTreeWidgetItem* item = tree->row(r);
            const QRect line = tree->visualItemRect(item);
            // The width a caption needs: its indentation, the icon, 8 pixels for the gaps and the
            // text in the item's own font. It must fit into the first column.
            const int needed = line.left() + tree->iconSize().width() + 8 + QFontMetrics(item->font(0)).horizontalAdvance(item->text(0));
            EXPECT_LE(needed, tree->header()->sectionSize(0)) << item->text(0).toStdString();
        }
        grab(d->docker(), QStringLiteral("resistance-%1").arg(testId));
    }
}

TEST_F(ResistanceDialog, ClicksEditTheConfigurationAndTheFirstSendsChange)
{
    auto d = open(400);
    // Row 1 switches the skip button off, row 11 chooses four wires and row 14 the other current.
    // Three edits still give one report, since a dialog sends only its first.
    click(*d, 1);
    click(*d, 11);
    click(*d, 14);
    EXPECT_EQ(changes(), 1);
    const auto saved = reloaded(config);
    EXPECT_FALSE(saved->Buttons()->EnableSkip);
    EXPECT_TRUE(saved->Buttons()->EnableNa);
    EXPECT_EQ(saved->Test()->ResWires, 1);
    EXPECT_EQ(saved->Test()->PECurrent, 1);
    EXPECT_EQ(d->tree()->picture(11), QStringLiteral("opt:on"));
    // Choosing row 11 must also clear its partner, row 10, in the same group.
    EXPECT_EQ(d->tree()->picture(10), QStringLiteral("opt:off"));

    // The same configuration is now shown as test 800, which offers the measurement types.
    auto d800 = open(800);
    click(*d800, 8);
    EXPECT_EQ(config->Test()->MeasType, 2);
    click(*d800, 5); // the group row itself: no edit
    EXPECT_EQ(config->Test()->MeasType, 2);
}

TEST_F(ResistanceDialog, FourWiresGrayTheSkipCalibrationRowAndKeepItsValue)
{
    config->Test()->mfSkipCal = true;
    auto d = open(700);
    click(*d, 11);
    EXPECT_TRUE(d->fourWire());
    // The row turns gray but keeps its tick, because the stored value stays true. The click on it
    // below therefore must not change the value, and going back to two wires makes the row work
    // again.
    EXPECT_EQ(d->tree()->picture(4), QStringLiteral("chk:on:gray"));
    EXPECT_TRUE(d->tree()->grayed(4));
    click(*d, 4);
    EXPECT_TRUE(config->Test()->mfSkipCal);
    click(*d, 10);
    EXPECT_EQ(d->tree()->picture(4), QStringLiteral("chk:on"));
    click(*d, 4);
    EXPECT_FALSE(config->Test()->mfSkipCal);
    EXPECT_EQ(changes(), 1);
}

TEST_F(ResistanceDialog, OpensGrayWhenStoredWithFourWires)
{
    config->Test()->ResWires = EResWires(1);
    auto d = open(400);
    EXPECT_EQ(d->tree()->picture(4), QStringLiteral("chk:off:gray"));
}

TEST_F(ResistanceDialog, AGrayedFirstClickStillCountsAsTheEdit)
{
    config->Test()->ResWires = EResWires(1);
    auto d = open(400);
    click(*d, 4);
    // The gray row keeps its value, but the click is reported all the same.
    EXPECT_FALSE(config->Test()->mfSkipCal);
    EXPECT_EQ(changes(), 1);
}

TEST_F(ResistanceDialog, GroupRowsSendNothingAndLockingIgnoresClicksWithoutGraying)
{
    auto d = open(400);
    for (int row : {0, 3, 9, 12}) click(*d, row);
    EXPECT_EQ(changes(), 0);
    // Locking leaves the picture as "chk:on" without the gray ending, unlike a row that four wires
    // disable.
    d->setLocked(true);
    click(*d, 1);
    EXPECT_TRUE(config->Buttons()->EnableSkip);
    EXPECT_EQ(d->tree()->picture(1), QStringLiteral("chk:on"));
    EXPECT_EQ(changes(), 0);
}

// Each option row stores its value in the field of its group, and each check row toggles its own
// field: every row with a setting against the field it names, read from the configuration.
TEST_F(ResistanceDialog, EachSettingRowWritesItsOwnField)
{
    using namespace resrow;
    using Read = int (*)(CConfigResistance&);
    // One row to click, the function that reads its field and the value expected there. The
    // readers capture nothing, so they convert to plain function pointers.
    struct Case {
        int32_t testId;
        int row;
        Read read;
        int expected;
    };
    const Read measType = [](CConfigResistance& c) { return int(c.Test()->MeasType); };
    const Read wires = [](CConfigResistance& c) { return int(c.Test()->ResWires); };
    const Read current = [](CConfigResistance& c) { return int(c.Test()->PECurrent); };
    // The configuration is shared by all the cases, so within a group each later row has to
    // overwrite what the one before stored: wires go to 1 and then back to 0.
    const Case options[] = {
        {800, MeasDc, measType, 2},
        {800, MeasAc, measType, 1},
        {800, MeasAcDc, measType, 0},
        {700, FourWire, wires, 1},
        {700, TwoWire, wires, 0},
        {400, CurrentHigh, current, 1},
        {400, CurrentLow, current, 0},
    };
    for (const Case& c : options) {
        auto d = open(c.testId);
        ASSERT_TRUE(d->tree()->shown(c.row)) << c.row;
        click(*d, c.row);
        EXPECT_EQ(c.read(*config), c.expected) << "row " << c.row;
        EXPECT_EQ(d->tree()->picture(c.row), QStringLiteral("opt:on")) << "row " << c.row;
        d->Unload();
    }

    // The two-wire case above left ResWires at 0. With four wires the calibration row would be
    // gray and ignore its click.
    const std::pair<int, Read> checks[] = {
        {EnableSkip, [](CConfigResistance& c) { return int(c.Buttons()->EnableSkip); }},
        {EnableNa, [](CConfigResistance& c) { return int(c.Buttons()->EnableNa); }},
        {SkipCalibration, [](CConfigResistance& c) { return int(c.Test()->mfSkipCal); }},
    };
    for (const auto& [row, read] : checks) {
        auto d = open(700);
        // Read before the click, so the check holds whichever way the field starts: 0 must become
        // 1, and anything else 0.
        const int before = read(*config);
        click(*d, row);
        EXPECT_EQ(read(*config), before == 0 ? 1 : 0) << "row " << row;
        EXPECT_EQ(d->tree()->value(row), read(*config)) << "row " << row;
        d->Unload();
    }
}

} // namespace
