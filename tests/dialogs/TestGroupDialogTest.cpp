/*
 * Tests the settings dialog of test groups, whose rows and panels depend on the group's test ID,
 * its own options and the groups around it. The fixture builds trees of elements, opens a group's
 * dialog in the host's order of calls and turns row numbers into mouse positions. The tests edit
 * through the tree, the cell editor, the polarity drop-down, the module filter and the override
 * editor, then compare the group's configuration with the display. A recurring rule is that the
 * dialog sends "Change" for its first edit only, while later edits are still stored.
 */
#include "DialogFixtures.h"

#include "hostapi/IDropDown.h"
#include "platform/WinCalls.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CLimitData.h"
#include "quorinORV480/config/CModuleFilter.h"
#include "quorinORV480/config/CModuleFilterItem.h"
#include "quorinORV480/dialogs/FConfigTestGroup.h"
#include "quorinORV480/dialogs/SettingsTree.h"
#include "quorinORV480/dialogs/XModuleFilter.h"
#include "quorinORV480/modsetup/XPLCModuleSetup.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace dlgfix;

namespace {

// "0-5,7" for the rows shown.
QString shownRows(FConfigTestGroup& d)
{
    QStringList parts;
    int start = -1;
    // Runs one step past the last row so that a run reaching the end is closed too; the first
    // condition keeps rowShown from being asked for that extra row. With rows 0, 1, 2 and 7 shown,
    // r = 3 closes "0-2" and r = 8 closes "7".
    for (int r = 0; r <= FConfigTestGroup::RowCount; ++r) {
        const bool on = r < FConfigTestGroup::RowCount && d.rowShown(r);
        if (on && start < 0) start = r;
        if (!on && start >= 0) {
            parts << (start == r - 1 ? QString::number(start) : QStringLiteral("%1-%2").arg(start).arg(r - 1));
            start = -1;
        }
    }
    return parts.join(QLatin1Char(','));
}

class TestGroupDialog : public ::testing::Test {
protected:
    // Declared first, so it is set up before the window, the trees and the call-back and destroyed
    // after them.
    ScopedConfigPlugIn plugIn;
    HostWindow host {1200, 460};
    // Holds the root of each tree a test builds, and TearDown calls release on each of them.
    // Elements made with a parent are not listed; a root that is not made by root() has to be
    // added by hand.
    std::vector<Ptr<Element>> trees;
    Ptr<CCallBack> callBack = com::make<CCallBack>();

    void TearDown() override
    {
        for (const auto& t : trees) t->release();
    }

    Ptr<Element> root(int32_t testId)
    {
        auto e = Element::makeGroup(testId);
        trees.push_back(e);
        return e;
    }

    // Opens the dialog of the group's configuration the way the host does: create, dock, show,
    // size, then the call-back.
    Ptr<FConfigTestGroup> open(const Ptr<Element>& group, bool withCallBack = true)
    {
        // A group can be opened repeatedly, and the settings a test needs at opening have to be
        // written into its configuration before this call.
        const Ptr<IDialog> dialog = group->groupConfig()->CreateDialog();
        EXPECT_TRUE(dialog);
        auto form = Ptr<FConfigTestGroup>(dynamic_cast<FConfigTestGroup*>(dialog.get()));
        dialog->Dock(host.widget());
        dialog->Show({});
        // The size is in twips, 15 to the pixel: 1121 by 417 pixels, which fits into the 1200 by
        // 460 window. Tests that need a scrolling tree call Move again with a smaller height.
        dialog->Move(0, 0, 16815, 6255);
        if (withCallBack) dialog->setCallBack(callBack);
        QApplication::processEvents();
        return form;
    }

    static QPoint cellPoint(FConfigTestGroup& d, int row, int column)
    {
        SettingsTree* tree = d.tree();
        // Scrolling comes first because the rectangle read below depends on the scroll position;
        // for a row out of view the point would lie outside the viewport.
        tree->scrollToItem(tree->row(row));
        QApplication::processEvents();
        const QRect line = tree->visualItemRect(tree->row(row));
        // Column 0 aims at the caption, 30 pixels in. Any other column means the number cell, 10
        // pixels to the right of where the second column begins.
        const int x = column == 0 ? line.left() + 30 : tree->header()->sectionPosition(1) + 10;
        return QPoint(x, line.center().y());
    }

    static void click(FConfigTestGroup& d, int row, int column = 0)
    {
        // cellPoint is evaluated before the click is sent, so the row has been scrolled into view
        // by then. Events are processed afterwards so that the caller sees the finished state.
        QTest::mouseClick(d.tree()->viewport(), Qt::LeftButton, {}, cellPoint(d, row, column));
        QApplication::processEvents();
    }

    // Opens the cell editor of a number row and types into it.
    static QLineEdit* type(FConfigTestGroup& d, int row, const QString& keys)
    {
        // The click on the number cell opens the editor with the old number selected, so the first
        // accepted key replaces it. The editor is returned for further typing.
        click(d, row, 1);
        QLineEdit* editor = d.cellEditor();
        EXPECT_TRUE(editor->isVisible()) << "no editor on row " << row;
        QTest::keyClicks(editor, keys);
        return editor;
    }

    int changes() const { return callBack->count(QStringLiteral("Change")); }
};

// One arrangement of owner and ancestors with the rows and panels it should give. With both a
// parent ID and nonGroupBetween set, the holder stands between the two groups; without a parent ID
// the holder itself is the root.
struct VisibilityCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores only.
    const char* name;
    int32_t testId;
    bool requireModules;
    // The enclosing group: 0 none; its test ID otherwise.
    int32_t parentId;
    // Changes the parent's configuration before the nested group is created. It may be empty and
    // is tested before the call.
    std::function<void(const Ptr<CConfigTestGroup>&)> parentSetup;
    bool nonGroupBetween; // an element of this plug-in that is no group between them
    int16_t powerOffDelay;
    const char* rows;
    bool filterPanel;
    bool leadPanel;
    bool dropDown;
};

class TestGroupVisibility : public TestGroupDialog, public ::testing::WithParamInterface<VisibilityCase> { };

TEST_P(TestGroupVisibility, ShowsTheRowsAndPanelsOfTheOwnerAndItsAncestors)
{
    // Builds the tree from the top down, as each element is given its parent when it is made. The
    // nested group is then the one opened, not its parent.
    const VisibilityCase& c = GetParam();
    Ptr<Element> group;
    if (c.parentId) {
        auto top = root(c.parentId);
        if (c.parentSetup) c.parentSetup(top->groupConfig());
        Ptr<Element> between = top;
        if (c.nonGroupBetween) between = Element::makeHolder(0, top);
        group = Element::makeGroup(c.testId, between);
    } else if (c.nonGroupBetween) {
        auto holder = Element::makeHolder(0);
        // root() only makes groups, so this holder is registered for release by hand.
        trees.push_back(holder);
        group = Element::makeGroup(c.testId, holder);
    } else {
        group = root(c.testId);
    }
    // Set before open(), since the rows are compared as they stand right after opening. The
    // power-off delay decides whether rows 11 and 12 are there.
    group->requireModules = c.requireModules;
    group->groupConfig()->Test()->DelayTimePowerOff = c.powerOffDelay;
    auto d = open(group);

    EXPECT_EQ(shownRows(*d), QString::fromLatin1(c.rows));
    EXPECT_EQ(d->filterEditor()->isVisible(), c.filterPanel);
    EXPECT_EQ(d->title(1)->isVisible(), c.filterPanel);
    EXPECT_EQ(d->patientLeadPanel()->isVisible(), c.leadPanel);
    EXPECT_EQ(d->overrideBox()->isVisible(), c.leadPanel);
    EXPECT_EQ(d->title(3)->isVisible(), c.leadPanel);
    // The filter title carries a tool tip exactly when the patient-lead panel is shown.
    EXPECT_EQ(d->title(1)->toolTip().isEmpty(), !c.leadPanel);
    EXPECT_EQ(d->dropDownBox()->isVisible(), c.dropDown);
    EXPECT_EQ(changes(), 0);
}

// These three prepare the enclosing group, because its settings take rows away from the one
// inside. Inside a group with the step button disabled, for instance, a general group shrinks from
// "0-5,7-9,13-24,36-39" to "0-2,14-16,36-39".
const auto optimizedTop = [](const Ptr<CConfigTestGroup>& c) { c->Test()->Optimized = true; };
const auto stepDisabledTop = [](const Ptr<CConfigTestGroup>& c) {
    c->Test()->Optimized = false;
    c->Buttons()->EnableStep = false;
};
// With modules tested separately above it, the nested group loses rows 14 to 16. As the top group
// does not show the patient-lead setting either, the nested one shows rows 21 to 24 itself.
const auto separateTopWithoutLeads = [](const Ptr<CConfigTestGroup>& c) {
    c->Test()->Optimized = false;
    c->Modules()->TestSeparately = true;
    c->Modules()->setPLConfigurationVisible(false);
};

// Some cases are meant as pairs. A power-off delay of 3 adds rows 11 and 12 to the general layout.
// A holder alone above a group changes nothing, and a holder between two groups does not hide the
// upper group: "groupAboveNonGroup" expects the same rows as "insideStepDisabled".
INSTANTIATE_TEST_SUITE_P(Owners, TestGroupVisibility,
    ::testing::Values(VisibilityCase {"general", 100, false, 0, {}, false, 0, "0-5,7-9,13-24,36-39", true, true, true},
        VisibilityCase {"generalPowerOff", 100, false, 0, {}, false, 3, "0-5,7-9,11-24,36-39", true, true, true},
        VisibilityCase {"insulation", 1000, false, 0, {}, false, 0, "0,2,14-20,36-42,51-52", true, true, false},
        VisibilityCase {"map", 1400, true, 0, {}, false, 0, "0,2,6,14-31,36-39,47-50", true, true, false},
        VisibilityCase {"patientLeakage", 1300, true, 0, {}, false, 0, "0,2,6,14-24,36-39,43-50", true, true, false},
        VisibilityCase {"withoutModules", 1100, false, 0, {}, false, 0, "0,2,17-20,36-39,43-49", false, false, false},
        VisibilityCase {"earthLeakage", 900, false, 0, {}, false, 0, "0,2,17-20,36-39,43-46", false, false, false},
        VisibilityCase {"appliedParts1500", 1500, true, 0, {}, false, 0, "0,2,14-24,36-39,43-50", true, true, false},
        VisibilityCase {"insideOptimized", 1100, true, 100, optimizedTop, false, 0, "0,2,17-20,36-39,43-49", true, false, false},
        VisibilityCase {"insideStepDisabled", 100, false, 100, stepDisabledTop, false, 0, "0-2,14-16,36-39", true, false, false},
        VisibilityCase {"insideSeparate", 100, false, 100, separateTopWithoutLeads, false, 0, "0-2,17-24,36-39", true, true, false},
        VisibilityCase {"nonGroupAncestor", 100, false, 0, {}, true, 0, "0-5,7-9,13-24,36-39", true, true, true},
        VisibilityCase {"groupAboveNonGroup", 100, false, 100, stepDisabledTop, true, 0, "0-2,14-16,36-39", true, false, false}),
    [](const ::testing::TestParamInfo<VisibilityCase>& info) { return std::string(info.param.name); });

TEST_F(TestGroupDialog, ARootGroupOwnsThePatientLeadRowsAndANestedOneTakesTheOutermostValue)
{
    auto top = root(100);
    // Outer and middle group hold different values, 1 and 0, so the result tells which one was
    // taken. The inner group must end up with 1, the outermost, and not with its direct parent's
    // 0.
    top->groupConfig()->Test()->PLConfiguration = EOrvPLConfiguration(1);
    auto middle = Element::makeGroup(100, top);
    middle->groupConfig()->Test()->PLConfiguration = EOrvPLConfiguration(0);
    auto inner = Element::makeGroup(1300, middle);
    inner->requireModules = true;
    auto noModules = root(1100);

    // These two are opened for what opening leaves in their configurations, the visibility flag
    // checked below; the returned dialogs are not kept. The top group is opened before the inner
    // one.
    open(top);
    open(noModules);
    auto d = open(inner);
    EXPECT_TRUE(top->groupConfig()->Modules()->PLConfigurationVisible());
    EXPECT_FALSE(noModules->groupConfig()->Modules()->PLConfigurationVisible());
    EXPECT_EQ(inner->groupConfig()->Test()->PLConfiguration, 1);
    EXPECT_FALSE(d->rowShown(24)) << "the enclosing group owns the patient-lead setting";
}

TEST_F(TestGroupDialog, ClicksWriteIntoTheConfigurationAndTheFirstOneSendsChange)
{
    auto group = root(1300);
    group->requireModules = true;
    auto d = open(group);
    const auto config = group->groupConfig();

    click(*d, 2); // halt on test failure: on -> off
    click(*d, 15); // expand groups
    click(*d, 19); // NA button: on -> off
    click(*d, 38); // maximum value
    click(*d, 46); // DC
    click(*d, 49); // earthed
    click(*d, 24); // all leads
    // Seven clicks, each of them an edit, give one report.
    EXPECT_EQ(changes(), 1);

    // Checked on the copy from reloaded() and not on the object the dialog edits, so a value that
    // does not survive the round trip is noticed.
    const auto saved = reloaded(config);
    EXPECT_FALSE(saved->Test()->HaltOnTestFailure);
    EXPECT_TRUE(saved->Modules()->ExpandGroups);
    EXPECT_FALSE(saved->Buttons()->EnableNa);
    EXPECT_EQ(saved->ValueFilter(), 1);
    EXPECT_EQ(saved->Test()->MeasType, 2);
    EXPECT_EQ(saved->Test()->AppliedParts, 1);
    EXPECT_EQ(saved->Test()->PLConfiguration, 1);
    EXPECT_EQ(d->rowPicture(2), QStringLiteral("chk:off"));
    EXPECT_EQ(d->rowPicture(15), QStringLiteral("chk:on"));
    EXPECT_EQ(d->rowPicture(46), QStringLiteral("opt:on"));
    // Row 44 belongs to the same group as row 46, so choosing 46 has to clear it.
    EXPECT_EQ(d->rowPicture(44), QStringLiteral("opt:off"));

    // A second click toggles the row back and is stored, but the one report has already been sent.
    click(*d, 2);
    EXPECT_TRUE(config->Test()->HaltOnTestFailure);
    EXPECT_EQ(changes(), 1);
}

// Every option row that a dialog shows stores its value in the setting of its group, and every
// check row toggles its own field: each row against the field it names, read from the configuration.
TEST_F(TestGroupDialog, EachSettingRowWritesItsOwnField)
{
    using namespace tgrow;
    using Read = int (*)(CConfigTestGroup&);
    // A row, the test ID whose dialog shows it, the reader of the field it names and the value
    // expected there. Reading through the configuration catches a row that draws correctly but
    // writes into a neighbour's field.
    struct Case {
        int32_t testId;
        int row;
        Read read;
        int expected;
    };
    const Read powerOff = [](CConfigTestGroup& c) { return int(c.Test()->PowerOFFScreen); };
    const Read mapVoltage = [](CConfigTestGroup& c) { return int(c.Test()->MAPVoltage); };
    const Read mapPolarity = [](CConfigTestGroup& c) { return int(c.Test()->MAPPolarity); };
    const Read values = [](CConfigTestGroup& c) { return int(c.ValueFilter()); };
    const Read voltage = [](CConfigTestGroup& c) { return int(c.Test()->TestVoltage); };
    const Read measType = [](CConfigTestGroup& c) { return int(c.Test()->MeasType); };
    const Read parts = [](CConfigTestGroup& c) { return int(c.Test()->AppliedParts); };
    const Read leads = [](CConfigTestGroup& c) { return int(c.Test()->PLConfiguration); };
    const Case options[] = {
        {100, PowerOffBefore, powerOff, 1},
        {100, PowerOffAfter, powerOff, 0},
        {1400, MapVoltage110, mapVoltage, 1},
        {1400, MapVoltage100, mapVoltage, 0},
        {1400, MapReverse, mapPolarity, 1},
        {1400, MapNormal, mapPolarity, 0},
        {100, MinimumValue, values, 2},
        {100, NoValue, values, 0},
        {1000, Voltage250, voltage, 1},
        {1000, Voltage500, voltage, 0},
        {1300, MeasAc, measType, 1},
        {1300, MeasAcDc, measType, 0},
        {1300, BothParts, parts, 2},
        {1300, Floating, parts, 0},
        {100, AllLeads, leads, 1},
        {100, WorstCase, leads, 0},
    };
    for (const Case& c : options) {
        auto group = root(c.testId);
        // A delay above 0 is needed for the two power-off rows, which are hidden at 0. The other
        // cases are not affected by it.
        group->groupConfig()->Test()->DelayTimePowerOff = 1;
        auto d = open(group);
        // A click aimed at a hidden row would hit something else, so visibility is a condition for
        // going on.
        ASSERT_TRUE(d->rowShown(c.row)) << c.row;
        click(*d, c.row);
        EXPECT_EQ(c.read(*group->groupConfig()), c.expected) << "row " << c.row;
        EXPECT_EQ(d->rowPicture(c.row), QStringLiteral("opt:on")) << "row " << c.row;
    }

    const std::pair<int, Read> checks[] = {
        {Optimized, [](CConfigTestGroup& c) { return int(c.Test()->Optimized); }},
        {StopBefore, [](CConfigTestGroup& c) { return int(c.Test()->StopBeforeNewPC); }},
        {StopAfter, [](CConfigTestGroup& c) { return int(c.Test()->StopAfterNewPC); }},
        {MultiplePe, [](CConfigTestGroup& c) { return int(c.Test()->MultiplePeTests); }},
        {TestSeparately, [](CConfigTestGroup& c) { return int(c.Modules()->TestSeparately); }},
        {StopAtNew, [](CConfigTestGroup& c) { return int(c.Modules()->StopAtNew); }},
        {EnableSkip, [](CConfigTestGroup& c) { return int(c.Buttons()->EnableSkip); }},
        {EnableStep, [](CConfigTestGroup& c) { return int(c.Buttons()->EnableStep); }},
    };
    for (const auto& [row, read] : checks) {
        // A fresh group for each row, so that one toggled setting cannot influence the next case.
        auto group = root(100);
        auto d = open(group);
        const int before = read(*group->groupConfig());
        click(*d, row);
        EXPECT_EQ(read(*group->groupConfig()), before == 0 ? 1 : 0) << "row " << row;
    }
}

TEST_F(TestGroupDialog, HeadersGroupsAndValueRowsAreNoEdit)
{
    auto group = root(100);
    auto d = open(group);
    // Row 8 is a number row, but the click goes to its caption in column 0, which opens no editor
    // and changes nothing. The other rows are headings.
    for (int row : {0, 7, 17, 21, 36, 8}) click(*d, row);
    EXPECT_EQ(changes(), 0);
    // The dialog's own flag must stay clear as well; otherwise the first real edit later on would
    // go unreported.
    EXPECT_FALSE(d->changeSent());
}

TEST_F(TestGroupDialog, WithoutCallBackEditsAreStoredButNotReportedLater)
{
    auto group = root(100);
    auto d = open(group, false);
    click(*d, 18);
    EXPECT_FALSE(group->groupConfig()->Buttons()->EnableSkip);
    // Attaching the call-back does not deliver the earlier edit. That edit has not used up the
    // single report either, so the next click sends it.
    d->setCallBack(callBack);
    EXPECT_EQ(changes(), 0);
    click(*d, 18);
    EXPECT_EQ(changes(), 1);
}

TEST_F(TestGroupDialog, TotalLeakageGraysAndResetsTheModuleRowsAndBlocksTheirClicks)
{
    auto top = root(100);
    // The top group's 1 is what the nested group is expected to return to when total leakage is
    // switched off again.
    top->groupConfig()->Test()->PLConfiguration = EOrvPLConfiguration(1);
    auto group = Element::makeGroup(1300, top);
    group->requireModules = true;
    top->groupConfig()->Test()->Optimized = false;
    // With these two settings on the top group, the nested group shows the module and patient-lead
    // rows itself, so their graying can be seen.
    top->groupConfig()->Modules()->setPLConfigurationVisible(false);
    const auto config = group->groupConfig();
    // Both start as true, so the reset to false by the click on row 6 is a visible change.
    config->Modules()->TestSeparately = true;
    config->Modules()->StopAtNew = true;
    auto d = open(group);
    ASSERT_TRUE(d->rowShown(6));
    ASSERT_TRUE(d->rowShown(15));

    click(*d, 6);
    EXPECT_TRUE(config->Test()->TotalLeakage);
    EXPECT_EQ(config->Test()->PLConfiguration, 0);
    EXPECT_FALSE(config->Modules()->TestSeparately);
    EXPECT_FALSE(config->Modules()->StopAtNew);
    // Both the tick and the color have to change: the options are switched off and grayed, and the
    // patient-lead group falls back to row 23, the value 0.
    for (int row : {14, 15, 16}) EXPECT_EQ(d->rowPicture(row), QStringLiteral("chk:off:gray")) << row;
    EXPECT_EQ(d->rowPicture(23), QStringLiteral("opt:on:gray"));
    EXPECT_EQ(d->rowPicture(24), QStringLiteral("opt:off:gray"));
    EXPECT_TRUE(d->rowGrayed(15));

    // Clicks on a gray check row and a gray option must leave both the configuration and the
    // pictures as they are.
    click(*d, 15);
    click(*d, 24);
    EXPECT_FALSE(config->Modules()->ExpandGroups);
    EXPECT_EQ(config->Test()->PLConfiguration, 0);
    EXPECT_EQ(d->rowPicture(15), QStringLiteral("chk:off:gray"));

    // Off again: the patient-lead value comes from the group that owns the tests, the top one.
    click(*d, 6);
    EXPECT_FALSE(config->Test()->TotalLeakage);
    EXPECT_EQ(config->Test()->PLConfiguration, 1);
    EXPECT_EQ(d->rowPicture(24), QStringLiteral("opt:on"));
    // The rows work again but stay off: the true values from before total leakage are not brought
    // back.
    for (int row : {14, 15, 16}) EXPECT_EQ(d->rowPicture(row), QStringLiteral("chk:off")) << row;
    EXPECT_FALSE(d->rowGrayed(15));
    EXPECT_EQ(changes(), 1);
}

TEST_F(TestGroupDialog, OpeningWithTotalLeakageOnResetsTheModuleOptionsSilently)
{
    auto group = root(1300);
    group->requireModules = true;
    const auto config = group->groupConfig();
    // All three are set before opening, so the correction has to come from the opening itself. It
    // changes the stored configuration, yet the count below stays at 0.
    config->Test()->TotalLeakage = true;
    config->Test()->PLConfiguration = EOrvPLConfiguration(1);
    config->Modules()->ExpandGroups = true;
    auto d = open(group);
    EXPECT_EQ(config->Test()->PLConfiguration, 0);
    EXPECT_FALSE(config->Modules()->ExpandGroups);
    EXPECT_EQ(d->rowPicture(15), QStringLiteral("chk:off:gray"));
    EXPECT_EQ(changes(), 0);
}

TEST_F(TestGroupDialog, AnUnknownStoredValueSelectsNoOption)
{
    auto group = root(1300);
    // The three rows stand for 0, 1 and 2, so 5 matches none of them and all have to stay
    // unselected.
    group->groupConfig()->Test()->MeasType = EMeasType(5);
    auto d = open(group);
    for (int row : {44, 45, 46}) EXPECT_EQ(d->rowValue(row), 0) << row;
}

TEST_F(TestGroupDialog, ANewMeasurementTypeRefreshesTheLimitsOfTheGroupAndItsOwnTests)
{
    auto group = root(1300);
    auto test = Element::makeTest(1301, group);
    auto sub = Element::makeGroup(1300, group);
    auto subTest = Element::makeTest(1301, sub);
    std::vector<Ptr<CLimitData>> limits;
    // The order of this list fixes the indexes used below: 0 the group, 1 its test, 2 the
    // sub-group, 3 the test inside that.
    for (const Ptr<Element>& e : {group, test, sub, subTest}) {
        auto l = com::make<CLimitData>();
        l->Initialize(e.query<ITestElement>(), true);
        e->setLimits(l);
        limits.push_back(l);
    }
    auto d = open(group);
    // A new measurement type reaches the limits of the group and of the tests directly in it. It
    // stops at the sub-group, so entries 2 and 3 remain without a view.
    click(*d, 46);
    EXPECT_TRUE(limits[0]->View()) << "the group";
    EXPECT_TRUE(limits[1]->View()) << "its test";
    EXPECT_FALSE(limits[2]->View()) << "a sub-group";
    EXPECT_FALSE(limits[3]->View()) << "a test of the sub-group";
}

TEST_F(TestGroupDialog, NumberRowsTakeDigitsOnlyAndKeepTheirRanges)
{
    auto group = root(100);
    // Above 0, so that the power-off rows are there at first and can be seen to disappear.
    group->groupConfig()->Test()->DelayTimePowerOff = 2;
    const auto config = group->groupConfig();
    auto d = open(group);

    // Power-up delay: at most four digits, letters refused.
    QLineEdit* editor = type(*d, 8, QStringLiteral("x"));
    EXPECT_EQ(editor->text(), QStringLiteral("2")) << "the text stays selected until a digit replaces it";
    // The "1" replaces the selected 2, the letter is dropped, and the 5 is refused as a fifth
    // digit, which leaves 1234.
    QTest::keyClicks(editor, QStringLiteral("12a345"));
    EXPECT_EQ(editor->text(), QStringLiteral("1234"));
    EXPECT_EQ(config->Test()->DelayTimePowerOn, 1234);
    EXPECT_EQ(d->rowNumber(8), QStringLiteral("1234"));

    // Power-off delay 0 hides the power-off rows and moves the drop-down up.
    const int dropTop = d->dropDownBox()->y();
    ASSERT_TRUE(d->rowShown(11));
    editor = type(*d, 9, QStringLiteral("0"));
    EXPECT_EQ(config->Test()->DelayTimePowerOff, 0);
    EXPECT_FALSE(d->rowShown(11));
    EXPECT_FALSE(d->rowShown(12));
    EXPECT_LT(d->dropDownBox()->y(), dropTop);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, QStringLiteral("7"));
    EXPECT_TRUE(d->rowShown(11));
    EXPECT_EQ(d->dropDownBox()->y(), dropTop);

    // Leaving a delay editor empty shows 0.
    QTest::keyClick(editor, Qt::Key_Backspace);
    // Moving the focus to the tree is what ends the editing and turns the empty text into 0.
    d->tree()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(editor->text(), QStringLiteral("0"));
    EXPECT_EQ(config->Test()->DelayTimePowerOff, 0);
    EXPECT_EQ(changes(), 1);
}

TEST_F(TestGroupDialog, DurationIsClampedTo2To60)
{
    auto group = root(1000);
    const auto config = group->groupConfig();
    auto d = open(group);
    // The "7" is accepted, and with the "5" the number becomes 75, which is cut to the upper limit
    // at once.
    QLineEdit* editor = type(*d, 52, QStringLiteral("75"));
    EXPECT_EQ(editor->text(), QStringLiteral("60"));
    EXPECT_EQ(config->Test()->Duration, 60);
    QTest::keyClicks(editor, QStringLiteral("1"));
    EXPECT_EQ(editor->text(), QStringLiteral("60")) << "a third digit is refused";
    // A lone 1 has to remain possible while typing, as it may become 15. The lower limit is
    // therefore applied when the editor loses the focus, which turns it into 2.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("1"));
    d->tree()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(config->Test()->Duration, 2);
    EXPECT_EQ(d->rowNumber(52), QStringLiteral("2"));
    EXPECT_FALSE(editor->isVisible()) << "leaving the duration closes its editor";
    EXPECT_EQ(reloaded(config)->Test()->Duration, 2);
}

// A duration below 2 s typed into the editor is a number on its way ("1" before "15"): however
// the editor or the dialog is left, the test keeps 2 s and the cell shows it.
TEST_F(TestGroupDialog, EveryWayOutOfTheDurationEditorKeepsAtLeast2)
{
    // One way of leaving the editor, with the text typed before. dialogStays tells whether the
    // editor and the cell can still be looked at afterwards.
    struct Way {
        const char* name;
        const char* typed;
        std::function<void(FConfigTestGroup&)> leave;
        bool dialogStays;
    };
    const Way ways[] = {
        // The duration row is scrolled into view to be edited: the tree scrolls back up.
        {"the scroll bar", "1",
            [](FConfigTestGroup& d) { d.tree()->verticalScrollBar()->setValue(d.tree()->verticalScrollBar()->value() - 1); }, true},
        {"the wheel", "1",
            [](FConfigTestGroup& d) {
                // The wheel turns one notch upward, as 120 is the angle of one step. The event
                // goes to the viewport, where a scroll area receives its wheel events.
                QWidget* viewport = d.tree()->viewport();
                const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
                QWheelEvent wheel(
                    at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(viewport, &wheel);
            },
            true},
        {"another row", "1", [](FConfigTestGroup& d) { click(d, 51); }, true},
        {"the dialog closed", "1", [](FConfigTestGroup& d) { d.Unload(); }, false},
        {"0, the dialog closed", "0", [](FConfigTestGroup& d) { d.Unload(); }, false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        auto group = root(1000);
        const auto config = group->groupConfig();
        // 30 differs both from the typed digit and from the limit, so a result of 2 shows that the
        // typed number was taken and raised, rather than the old one kept.
        config->Test()->Duration = 30;
        auto d = open(group);
        d->Move(0, 0, 16815, 2200); // a tree that scrolls
        QApplication::processEvents();
        QLineEdit* editor = type(*d, 52, QString::fromLatin1(way.typed));
        // The number must still stand as typed here. If it were raised during typing, leaving the
        // editor would prove nothing.
        ASSERT_EQ(editor->text(), QString::fromLatin1(way.typed));
        // The ways that scroll go upward and need room for it; at the top of the tree they would
        // move nothing.
        ASSERT_GT(d->tree()->verticalScrollBar()->value(), 0) << "a tree that can scroll back";
        way.leave(*d);
        QApplication::processEvents();
        EXPECT_EQ(config->Test()->Duration, 2);
        // After Unload the editor and the rows are no longer looked at, only the configuration. A
        // dialog that stays is unloaded here, before the next way opens its own in the same
        // window.
        if (way.dialogStays) {
            EXPECT_FALSE(editor->isVisible());
            EXPECT_EQ(d->rowNumber(52), QStringLiteral("2"));
            d->Unload();
        }
        EXPECT_EQ(reloaded(config)->Test()->Duration, 2);
    }
}

TEST_F(TestGroupDialog, PolarityDelayIsChosenFromTheListOnly)
{
    auto group = root(100);
    const auto config = group->groupConfig();
    config->Test()->PolaritySwitchingDelay = 2;
    auto d = open(group);
    const Ptr<IDropDown> drop = d->dropDown();
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->Text(), QStringLiteral("2"));
    ASSERT_TRUE(d->dropDownBox()->isVisible());

    auto* button = drop->Widget()->findChild<QToolButton*>(QStringLiteral("dropButton"));
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(d->dropDownList()->isVisible());
    QListWidget* list = d->dropDownList();
    // The entries begin at 1, so index 2 is the third entry and stands for 3. Choosing it stores
    // the number, updates the row and closes the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(config->Test()->PolaritySwitchingDelay, 3);
    EXPECT_EQ(d->rowNumber(13), QStringLiteral("3"));
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(drop->ReadOnly());
    EXPECT_EQ(changes(), 1);

    // The text cannot be typed over.
    auto* field = drop->Widget()->findChild<QLineEdit*>();
    // Key events are sent to the field itself. Since the control is read-only they must not reach
    // the configuration, and 3 is still there afterwards.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QStringLiteral("9"));
    EXPECT_EQ(config->Test()->PolaritySwitchingDelay, 3);
    EXPECT_EQ(reloaded(config)->Test()->PolaritySwitchingDelay, 3);
}

TEST_F(TestGroupDialog, ThePolarityEditorTakesOneDigitUpTo5)
{
    auto group = root(100);
    auto d = open(group);
    d->dropDownBox()->hide(); // the editor lies under the box
    QLineEdit* editor = type(*d, 13, QStringLiteral("7"));
    EXPECT_EQ(d->editMode(), 2);
    // 7 lies above the limit of 5 and is refused. The check only says that it is not there, not
    // what the editor shows instead.
    EXPECT_NE(editor->text(), QStringLiteral("7"));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("4"));
    // The text already has its one digit, so the 3 is refused and 4 remains.
    QTest::keyClicks(editor, QStringLiteral("3"));
    EXPECT_EQ(editor->text(), QStringLiteral("4"));
    EXPECT_EQ(group->groupConfig()->Test()->PolaritySwitchingDelay, 4);
}

TEST_F(TestGroupDialog, TheDropDownLeavesWhenItsRowIsScrolledAway)
{
    auto group = root(100);
    auto d = open(group);
    ASSERT_TRUE(d->dropDownBox()->isVisible());
    // About 147 pixels high, too little for all the rows, so row 13 can be scrolled out of sight.
    d->Move(0, 0, 16815, 2200);
    QApplication::processEvents();
    d->tree()->verticalScrollBar()->setValue(d->tree()->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_FALSE(d->dropDownBox()->isVisible());
    d->tree()->scrollToItem(d->tree()->row(13));
    QApplication::processEvents();
    EXPECT_TRUE(d->dropDownBox()->isVisible());
    const QRect cell = d->tree()->numberCell(13);
    // The cell is measured in the tree's viewport and the box in the panel that holds both, so the
    // corner has to be mapped before the two can be compared. Two pixels of difference are
    // allowed.
    const QPoint cellInPanel = d->tree()->viewport()->mapTo(d->docker(), cell.topLeft());
    EXPECT_LE(std::abs(d->dropDownBox()->y() - cellInPanel.y()), 2) << "the box lies over the row's number cell";
}

// As the host opens the dialog (docked, then sized to its pane), the drop-down lies on the polarity
// row's number cell, to the pixel: it was 12 pixels left of it.
TEST_F(TestGroupDialog, TheDropDownOpensOnItsCell)
{
    auto group = root(100);
    auto d = open(group);
    ASSERT_TRUE(d->dropDownBox()->isVisible());
    const QRect cell = d->tree()->numberCell(13);
    const QPoint cellInPanel = d->tree()->viewport()->mapTo(d->docker(), cell.topLeft());
    EXPECT_LE(std::abs(d->dropDownBox()->x() - cellInPanel.x()), 2);
    // QRect::right() is left plus width minus 1, so the cell's right edge needs the same minus 1.
    EXPECT_LE(std::abs(d->dropDownBox()->geometry().right() - (cellInPanel.x() + cell.width() - 1)), 2);
    // The number column itself ends at the tree's right edge, whatever the header did before.
    EXPECT_EQ(d->tree()->header()->sectionViewportPosition(1) + d->tree()->header()->sectionSize(1), d->tree()->viewport()->width());
    grab(d->docker(), QStringLiteral("test-group-100"));
}

// Each configuration dialog is headed with what it configures, and its settings tree shows every
// shown caption whole, however long: the tree grows and the panels beside it move along.
TEST_F(TestGroupDialog, HeadingsNameTheGroupAndCaptionsAreWhole)
{
    for (const int32_t testId : {100, 1000, 1300}) {
        SCOPED_TRACE(testId);
        auto group = root(testId);
        auto d = open(group);
        EXPECT_EQ(
            d->title(0)->text(), testId == 100 ? QStringLiteral("General Test Group Settings") : QStringLiteral("Test Group Settings"));
        SettingsTree* tree = d->tree();
        const int available = tree->header()->sectionSize(0);
        for (int r = 0; r < FConfigTestGroup::RowCount; ++r) {
            QTreeWidgetItem* item = tree->row(r);
            // A row can be marked as shown although the heading above it is hidden. Such a row is
            // not on screen and has no line to measure.
            if (!d->rowShown(r) || (item->parent() && item->parent()->isHidden())) continue;
            const QRect line = tree->visualItemRect(item);
            // The text is measured in the item's own font, and its indentation, the icon and 8
            // pixels for the gaps are added. A caption needing more than the first column would be
            // cut off.
            const int needed = line.left() + tree->iconSize().width() + 8 + QFontMetrics(item->font(0)).horizontalAdvance(item->text(0));
            EXPECT_LE(needed, available) << item->text(0).toStdString();
        }
        // Nothing beside the tree lies over it.
        const QRect content = d->tree()->geometry();
        for (QWidget* beside : {d->patientLeadPanel(), static_cast<QWidget*>(d->filterEditor())}) {
            if (beside->isVisible()) {
                EXPECT_GE(beside->x(), content.right()) << beside->objectName().toStdString();
            }
        }
        grab(d->docker(), QStringLiteral("test-group-%1").arg(testId));
    }
}

TEST_F(TestGroupDialog, OverrideAndFilterEditsReachTheConfigurationAndSendChangeOnce)
{
    auto group = root(100);
    const auto config = group->groupConfig();
    // One criterion is needed so that the filter grid has a value cell to click, its row 0 and
    // column 2.
    config->Modules()->Filter->Add(QStringLiteral("Type"), QStringLiteral("ECG"), 0);
    auto d = open(group);
    ASSERT_TRUE(d->overrideBox()->isChecked());

    // This first edit uses up the dialog's single report. The filter edits below come from another
    // control, yet are expected to add none.
    QTest::mouseClick(d->overrideBox(), Qt::LeftButton);
    EXPECT_FALSE(config->Modules()->OverridePatientLead());
    EXPECT_EQ(changes(), 1);

    XModuleFilter* filter = d->filterEditor();
    QTest::mouseClick(filter->grid()->viewport(), Qt::LeftButton, {}, filter->grid()->visualItemRect(filter->grid()->item(0, 2)).center());
    ASSERT_TRUE(filter->editor()->isVisible());
    // Selected as a whole so that "EEG" replaces the old value instead of being added to it.
    filter->editor()->selectAll();
    QTest::keyClicks(filter->editor(), QStringLiteral("EEG"));
    EXPECT_EQ(changes(), 1);
    const auto saved = reloaded(config);
    EXPECT_FALSE(saved->Modules()->OverridePatientLead());
    ASSERT_EQ(saved->Modules()->Filter->Count(), 1);
    EXPECT_EQ(saved->Modules()->Filter->Item(1)->Value(), QStringLiteral("EEG"));
}

// The host's OK and Cancel follow the dialog in its window: Tab and Shift+Tab reach them, also
// past an empty module filter, which has nothing to edit and passes the focus on in the direction
// it came (a click on it still goes to the tree).
TEST_F(TestGroupDialog, TabReachesTheWindowsOkAndCancelPastAnEmptyFilter)
{
    auto group = root(100);
    auto d = open(group);
    // The test depends on a filter without criteria, as only an empty one hands the focus on.
    ASSERT_EQ(group->groupConfig()->Modules()->Filter->Count(), 0);
    // Both buttons live on the stack as children of the host window. They are destroyed at the end
    // of the test, before the window, and so take themselves off its list of children in time.
    // Created after the dialog, they follow it in the tab order.
    QPushButton ok(QStringLiteral("OK"), host.widget());
    QPushButton cancel(QStringLiteral("Cancel"), host.widget());
    ok.move(10, 420);
    cancel.move(120, 420);
    ok.show();
    cancel.show();
    // Qt reports a focus widget only while one of its windows is active, and the loop below
    // depends on that.
    host.widget()->activateWindow();
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
        d->tree()->setFocus();
        QApplication::processEvents();
        QSet<QWidget*> reached;
        // 40 steps are the limit, so a focus that circles inside the dialog ends in a failed check
        // instead of an endless loop.
        for (int i = 0; i < 40 && !(reached.contains(&ok) && reached.contains(&cancel)); ++i) {
            QWidget* from = QApplication::focusWidget();
            ASSERT_TRUE(from);
            // The key goes to whichever widget has the focus now, as with a real keyboard. Going
            // backward, Backtab is sent together with Shift.
            QTest::keyClick(from, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QApplication::processEvents();
            reached.insert(QApplication::focusWidget());
        }
        EXPECT_TRUE(reached.contains(&ok));
        EXPECT_TRUE(reached.contains(&cancel));
        EXPECT_FALSE(reached.contains(d->filterEditor())) << "the empty filter keeps no focus";
    }
    // A click on the empty filter goes to the tree.
    d->filterEditor()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), d->tree());
    grab(host.widget(), QStringLiteral("group-dialog-ok-cancel"));
}

TEST_F(TestGroupDialog, LockingFreezesClicksAndEditorsAndUnlockingGivesThemBack)
{
    auto group = root(100);
    const auto config = group->groupConfig();
    auto d = open(group);
    d->setLocked(true);
    EXPECT_FALSE(d->overrideBox()->isEnabled());
    EXPECT_FALSE(d->dropDownBox()->isEnabled());
    EXPECT_TRUE(d->filterEditor()->Locked());
    click(*d, 18);
    EXPECT_TRUE(config->Buttons()->EnableSkip);
    // A locked dialog still opens the cell editor, but read-only. The typed 9 is dropped and the
    // delay keeps the 2 that the new group came with.
    QLineEdit* editor = type(*d, 8, QStringLiteral("9"));
    EXPECT_EQ(config->Test()->DelayTimePowerOn, 2);
    EXPECT_TRUE(editor->isReadOnly());
    EXPECT_EQ(changes(), 0);

    d->setLocked(false);
    EXPECT_TRUE(d->overrideBox()->isEnabled());
    EXPECT_TRUE(d->dropDownBox()->isEnabled());
    EXPECT_FALSE(d->filterEditor()->Locked());
    // The same click that was ignored above now works. Its report is the first, so nothing done
    // while locked has used it up.
    click(*d, 18);
    EXPECT_FALSE(config->Buttons()->EnableSkip);
    EXPECT_EQ(changes(), 1);
}

// ---- the patient-lead panel's override editor ----

// A group whose own module setup holds A (2 leads) and B (3 leads, class BF).
Ptr<CModuleSetup> fillModules(const Ptr<CConfigTestGroup>& config)
{
    // This is the object inside the configuration, not a copy. Tests keep the returned pointer to
    // watch what the editor does to it, and call this before open() so that the dialog starts with
    // both modules.
    const Ptr<CModuleSetup> setup = config->Modules()->ModuleSeup();
    setup->Add(modfix::module(1, 2, {{QStringLiteral("Name"), QStringLiteral("A"), true}}), 0);
    setup->Add(modfix::module(2, 3, {{QStringLiteral("Name"), QStringLiteral("B"), true}}), 0);
    return setup;
}

void clickNode(XPLCModuleSetup* editor, const QString& name)
{
    QTreeWidget* tree = editor->tree();
    // Searches all levels, so modules inside a group are found too. With several equal names the
    // first match is taken.
    const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty()) << name.toStdString();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
    // The buttons work on the current item, so a click that missed would make the following steps
    // edit the wrong module.
    ASSERT_EQ(tree->currentItem(), found.first());
}

void clickButton(XPLCModuleSetup* editor, const char* key)
{
    // Clicks the button that the toolbar made for the action instead of triggering the action. A
    // disabled toolbar therefore blocks it as it would for a user.
    QWidget* button = editor->toolbar()->widgetForAction(editor->button(QString::fromLatin1(key)));
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

TEST_F(TestGroupDialog, OverrideEditorEditsTheGroupsOwnSetupAndTheFirstEditSendsTheDialogsChange)
{
    auto group = root(1300);
    group->requireModules = true;
    const auto config = group->groupConfig();
    const Ptr<CModuleSetup> setup = fillModules(config);
    auto d = open(group);
    XPLCModuleSetup* editor = d->overrideEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->setup().get(), setup.get()) << "the editor works on the group's own object";
    EXPECT_TRUE(editor->form()->isVisible());
    EXPECT_EQ(editor->tree()->topLevelItemCount(), 2);

    // Selecting a module whose count differs from the one shown only shows it.
    clickNode(editor, QStringLiteral("B"));
    EXPECT_EQ(editor->leadsBox()->text(), QStringLiteral("3"));
    // Going back from B to A changes the shown number of leads once more. A field filled by the
    // dialog must not be taken for an edit by the user.
    clickNode(editor, QStringLiteral("A"));
    EXPECT_EQ(changes(), 0);
    EXPECT_FALSE(d->changeSent());

    // Edits go straight into the setup; the dialog reports the first one only.
    clickButton(editor, "add");
    EXPECT_EQ(setup->Count(), 3);
    EXPECT_EQ(changes(), 1);
    clickNode(editor, QStringLiteral("B"));
    QTest::mouseClick(editor->groupBox(), Qt::LeftButton, {}, QPoint(6, editor->groupBox()->height() / 2));
    clickNode(editor, QStringLiteral("Group"));
    clickButton(editor, "up");
    EXPECT_EQ(changes(), 1);

    const auto saved = reloaded(config)->Modules()->ModuleSeup();
    // The entries were 1, 2, 3 in order of adding. Moving the group up has put 2 in front of 1,
    // with the 4 in brackets under it, and the new module 3 stays last.
    EXPECT_EQ(modfix::layout(saved), QStringLiteral("2[4],1,3"));
    EXPECT_EQ(saved->Item(1)->Leads(), 3);
    EXPECT_EQ(saved->Item(1)->ClassID(), 2);
    // First leads follow from the order: item 1 takes leads 1 to 3, so item 2 starts at 4.
    EXPECT_EQ(saved->Item(2)->FirstLead(), 4);
    grab(host.widget(), QStringLiteral("test-group-dialog-override-editor"));
}

TEST_F(TestGroupDialog, OverrideEditsWithoutCallBackAreStoredAndReportedByNoOne)
{
    auto group = root(100);
    const Ptr<CModuleSetup> setup = fillModules(group->groupConfig());
    auto d = open(group, false);
    // Each click on delete removes one module, from 2 to 1 and later to 0. The first is stored
    // although nobody is told, and the second is the first to be reported.
    clickButton(d->overrideEditor(), "delete");
    EXPECT_EQ(setup->Count(), 1);
    d->setCallBack(callBack);
    EXPECT_EQ(changes(), 0);
    clickButton(d->overrideEditor(), "delete");
    EXPECT_EQ(setup->Count(), 0);
    EXPECT_EQ(changes(), 1);
}

TEST_F(TestGroupDialog, LockingTheDialogLocksTheOverrideEditorButKeepsItsTreeUsable)
{
    auto group = root(100);
    const Ptr<CModuleSetup> setup = fillModules(group->groupConfig());
    auto d = open(group);
    XPLCModuleSetup* editor = d->overrideEditor();
    d->setLocked(true);
    EXPECT_TRUE(editor->Locked());
    // Selecting remains possible while locked, and it matters below: B stays the current module,
    // so the delete after unlocking removes B and leaves "1".
    clickNode(editor, QStringLiteral("B"));
    EXPECT_EQ(editor->leadsBox()->text(), QStringLiteral("3"));
    EXPECT_FALSE(editor->toolbar()->isEnabled());
    EXPECT_FALSE(editor->leadsBox()->isEnabled());
    EXPECT_FALSE(editor->groupBox()->isEnabled());
    clickButton(editor, "delete");
    // The click lands near the left edge of the group box. Like the delete above it must do
    // nothing, so the layout is still "1,2".
    QTest::mouseClick(editor->groupBox(), Qt::LeftButton, {}, QPoint(6, editor->groupBox()->height() / 2));
    EXPECT_EQ(modfix::layout(setup), QStringLiteral("1,2"));
    EXPECT_EQ(changes(), 0);

    d->setLocked(false);
    EXPECT_FALSE(editor->Locked());
    clickButton(editor, "delete");
    EXPECT_EQ(modfix::layout(setup), QStringLiteral("1"));
    EXPECT_EQ(changes(), 1);
}

TEST_F(TestGroupDialog, ResizingBelowAnInchKeepsTheInchAndHidesNothingWrongly)
{
    auto group = root(1100);
    auto d = open(group);
    // 600 twips are 40 pixels, less than an inch of 96. The panel itself takes the small height,
    // while its contents are laid out as if it were an inch high.
    d->Move(0, 0, 16815, 600);
    QApplication::processEvents();
    EXPECT_EQ(d->docker()->height(), 40);
    // Laid out as 1440 twips (96 pixels) high; the filter sits beside the tree without the lead panel.
    EXPECT_EQ(d->filterEditor()->geometry().bottom() + 1, 96);
    EXPECT_EQ(d->filterEditor()->width(), platform::WinCalls::twipsToPixelsX(3500));
}

TEST_F(TestGroupDialog, DataThatIsNoGroupConfigurationLeavesTheDesign)
{
    // Made directly and never docked or shown, so Initialize and Unload have to work without a
    // host window.
    auto form = com::make<FConfigTestGroup>();
    // First an object that is not a group configuration, then an empty variant. Neither may fill
    // the rows, so row 1 still reads 0.
    form->Initialize(com::toVariant(com::make<CModuleFilter>()));
    form->Initialize(QVariant());
    EXPECT_EQ(form->rowValue(1), 0);
    form->Unload();
}

} // namespace
