/*
 * Drives the test group dialog: a table-driven settings tree, an in-place editor for its number
 * cells, a drop-down box laid over one cell, the patient-lead override editor and the module
 * filter. The constructor builds them all, and Initialize then takes the configuration, decides by
 * the element's ID and its parent groups what is shown, and fills the rows through the table's
 * getters. Clicks and typing store through the setters. Total leakage cuts across this, since it
 * forces and grays several settings. Whatever moves the tree's cells must also close the editor
 * and place the drop-down box again.
 */
#include "FConfigTestGroup.h"

#include "DialogPictures.h"
#include "EventHook.h"
#include "SettingsTree.h"
#include "XModuleFilter.h"
#include "hostapi/Host.h"
#include "hostapi/IDropDown.h"
#include "hostapi/ILimitView.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"
#include "platform/ClassRegistry.h"
#include "platform/WinCalls.h"
#include "quorinORV480/base/CTwips.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480/base/TestIdRanges.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CLimitData.h"
#include "quorinORV480/modsetup/XPLCModuleSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeWidget>

#include <cmath>
#include <optional>

using platform::WinCalls;

namespace {

// Check and Option rows react to clicks. Value rows hold a number in column 1 and are edited in
// the cell.
enum Kind { Header, Check, Group, Option, Value };

// Moves the focus from the widget to the next (Tab) or previous (Shift+Tab) control of its window
// that takes it by the keyboard, outside the widget itself.
void passFocusOn(QWidget* from, Qt::FocusReason reason)
{
    const bool forward = reason != Qt::BacktabFocusReason;
    // Qt's focus chain is a ring, so the walk ends when it comes back to the starting widget. The
    // focus then stays where it is.
    for (QWidget* w = forward ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        // Children of the starting widget are passed over, or Tab would land inside the control it
        // is meant to leave.
        if (from->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
        if (w->window() != from->window()) continue;
        w->setFocus(reason);
        return;
    }
}

// A row's setting in the configuration: a check's state (1 or 0), an option group's value or a
// number row's number. Headers and options have none (an option sets its group's value).
using RowGet = int (*)(CConfigTestGroup&);
using RowSet = void (*)(CConfigTestGroup&, int);

// One row of the tree. Headers and options have null functions, so code that walks the table tests
// get first. An option is stored through its parent's setter, which is why its parent must be a
// Group row.
struct RowDef {
    // Index of the parent row in this same table, or -1 at the top level.
    int parent;
    Kind kind;
    const char* caption;
    const char* picture; // header and option-group rows: the fixed picture of the design
    RowGet get;
    RowSet set;
};

// The rows in the tree's pre-order; a row's index is its place in this table and its name in tgrow.
const RowDef kConfigTestGroupRows[FConfigTestGroup::RowCount] = {
    {-1, Header, "20710::Test Options", "fld:opt", nullptr, nullptr},
    {tgrow::TestOptions, Check, "20711::Test optimization", nullptr, [](CConfigTestGroup& c) { return int(c.Test()->Optimized); },
        [](CConfigTestGroup& c, int v) { c.Test()->Optimized = v != 0; }},
    {tgrow::TestOptions, Check, "20712::Halt on test failure", nullptr,
        [](CConfigTestGroup& c) { return int(c.Test()->HaltOnTestFailure); },
        [](CConfigTestGroup& c, int v) { c.Test()->HaltOnTestFailure = v != 0; }},
    {tgrow::TestOptions, Check, "20713::Stop before new power configuration", nullptr,
        [](CConfigTestGroup& c) { return int(c.Test()->StopBeforeNewPC); },
        [](CConfigTestGroup& c, int v) { c.Test()->StopBeforeNewPC = v != 0; }},
    {tgrow::TestOptions, Check, "20714::Stop after new power configuration", nullptr,
        [](CConfigTestGroup& c) { return int(c.Test()->StopAfterNewPC); },
        [](CConfigTestGroup& c, int v) { c.Test()->StopAfterNewPC = v != 0; }},
    {tgrow::TestOptions, Check, "20715::Perform multiple PE tests", nullptr,
        [](CConfigTestGroup& c) { return int(c.Test()->MultiplePeTests); },
        [](CConfigTestGroup& c, int v) { c.Test()->MultiplePeTests = v != 0; }},
    {tgrow::TestOptions, Check, "20716::Measure total leakage", nullptr, [](CConfigTestGroup& c) { return int(c.Test()->TotalLeakage); },
        [](CConfigTestGroup& c, int v) { c.Test()->TotalLeakage = v != 0; }},
    {-1, Header, "20720::Delay Times", "fld:pwr", nullptr, nullptr},
    {tgrow::DelayTimes, Value, "20721::Power up delay time (s)", nullptr,
        [](CConfigTestGroup& c) { return int(c.Test()->DelayTimePowerOn); },
        [](CConfigTestGroup& c, int v) { c.Test()->DelayTimePowerOn = int16_t(v); }},
    {tgrow::DelayTimes, Value, "20722::Power off delay time (s)", nullptr,
        [](CConfigTestGroup& c) { return int(c.Test()->DelayTimePowerOff); },
        [](CConfigTestGroup& c, int v) { c.Test()->DelayTimePowerOff = int16_t(v); }},
    {tgrow::DelayTimes, Group, "20791::Power Off", "fld:blue", [](CConfigTestGroup& c) { return int(c.Test()->PowerOFFScreen); },
        [](CConfigTestGroup& c, int v) { c.Test()->PowerOFFScreen = EOrvPowerOFFScreen(v); }},
    {tgrow::PowerOff, Option, "20792::After power off", nullptr, nullptr, nullptr},
    {tgrow::PowerOff, Option, "20793::Before power off", nullptr, nullptr, nullptr},
    {tgrow::DelayTimes, Value, "20268::Polarity switching delay (s)", nullptr,
        [](CConfigTestGroup& c) { return int(c.Test()->PolaritySwitchingDelay); },
        [](CConfigTestGroup& c, int v) { c.Test()->PolaritySwitchingDelay = int16_t(v); }},
    {-1, Check, "20731::Test Each Applied Part Separately", nullptr, [](CConfigTestGroup& c) { return int(c.Modules()->TestSeparately); },
        [](CConfigTestGroup& c, int v) { c.Modules()->TestSeparately = v != 0; }},
    {tgrow::TestSeparately, Check, "20732::Expand applied part groups", nullptr,
        [](CConfigTestGroup& c) { return int(c.Modules()->ExpandGroups); },
        [](CConfigTestGroup& c, int v) { c.Modules()->ExpandGroups = v != 0; }},
    {tgrow::TestSeparately, Check, "20733::Stop at new applied part", nullptr,
        [](CConfigTestGroup& c) { return int(c.Modules()->StopAtNew); },
        [](CConfigTestGroup& c, int v) { c.Modules()->StopAtNew = v != 0; }},
    {-1, Header, "20740::Test Guide Settings", "fld:tg", nullptr, nullptr},
    {tgrow::TestGuide, Check, "20741::Enable skip button", nullptr, [](CConfigTestGroup& c) { return int(c.Buttons()->EnableSkip); },
        [](CConfigTestGroup& c, int v) { c.Buttons()->EnableSkip = v != 0; }},
    {tgrow::TestGuide, Check, "20742::Enable NA button", nullptr, [](CConfigTestGroup& c) { return int(c.Buttons()->EnableNa); },
        [](CConfigTestGroup& c, int v) { c.Buttons()->EnableNa = v != 0; }},
    {tgrow::TestGuide, Check, "20743::Enable step button", nullptr, [](CConfigTestGroup& c) { return int(c.Buttons()->EnableStep); },
        [](CConfigTestGroup& c, int v) { c.Buttons()->EnableStep = v != 0; }},
    {-1, Header, "20785::Patient Lead Tests", "fld:tg", nullptr, nullptr},
    {tgrow::PatientLead, Group, "20786::Values Per Applied Part", "fld:blue",
        [](CConfigTestGroup& c) { return int(c.Test()->PLConfiguration); },
        [](CConfigTestGroup& c, int v) { c.Test()->PLConfiguration = EOrvPLConfiguration(v); }},
    {tgrow::ValuesPerPart, Option, "20787::Worst case", nullptr, nullptr, nullptr},
    {tgrow::ValuesPerPart, Option, "20788::All leads", nullptr, nullptr, nullptr},
    {-1, Header, "20774::MAP Settings", "fld:opt", nullptr, nullptr},
    {tgrow::MapSettings, Group, "20775::MAP Voltage Level", "fld:blue", [](CConfigTestGroup& c) { return int(c.Test()->MAPVoltage); },
        [](CConfigTestGroup& c, int v) { c.Test()->MAPVoltage = EOrvMAPVoltage(v); }},
    {tgrow::MapVoltage, Option, "20776::Voltage level 100%", nullptr, nullptr, nullptr},
    {tgrow::MapVoltage, Option, "20777::Voltage level 110%", nullptr, nullptr, nullptr},
    {tgrow::MapSettings, Group, "20778::MAP Polarity", "fld:blue", [](CConfigTestGroup& c) { return int(c.Test()->MAPPolarity); },
        [](CConfigTestGroup& c, int v) { c.Test()->MAPPolarity = EOrvMAPPolarity(v); }},
    {tgrow::MapPolarity, Option, "20779::Normal polarity", nullptr, nullptr, nullptr},
    {tgrow::MapPolarity, Option, "20780::Reverse polarity", nullptr, nullptr, nullptr},
    {tgrow::MapSettings, Group, "20781::MAP Current Limit", "fld:blue", [](CConfigTestGroup& c) { return int(c.Test()->MAPCurrent); },
        [](CConfigTestGroup& c, int v) { c.Test()->MAPCurrent = EOrvMAPCurrent(v); }},
    {tgrow::MapCurrent, Option, "20782::1mA", nullptr, nullptr, nullptr},
    {tgrow::MapCurrent, Option, "20783::3.5mA", nullptr, nullptr, nullptr},
    {tgrow::MapCurrent, Option, "20784::7.5mA", nullptr, nullptr, nullptr},
    {-1, Group, "20750::Value Assigned to Test Group", "fld:blue", [](CConfigTestGroup& c) { return int(c.ValueFilter()); },
        [](CConfigTestGroup& c, int v) { c.setValueFilter(v); }},
    {tgrow::ValueAssigned, Option, "20751::No value", nullptr, nullptr, nullptr},
    {tgrow::ValueAssigned, Option, "20752::Maximum value", nullptr, nullptr, nullptr},
    {tgrow::ValueAssigned, Option, "20753::Minimum value", nullptr, nullptr, nullptr},
    {-1, Group, "20754::Insulation Resistance Test Voltage", "fld:blue", [](CConfigTestGroup& c) { return int(c.Test()->TestVoltage); },
        [](CConfigTestGroup& c, int v) { c.Test()->TestVoltage = ETestVoltage(v); }},
    {tgrow::TestVoltage, Option, "20755::500V", nullptr, nullptr, nullptr},
    {tgrow::TestVoltage, Option, "20756::250V", nullptr, nullptr, nullptr},
    {-1, Group, "20757::Measurement Type", "fld:blue", [](CConfigTestGroup& c) { return int(c.Test()->MeasType); },
        [](CConfigTestGroup& c, int v) { c.Test()->MeasType = EMeasType(v); }},
    {tgrow::MeasType, Option, "20758::AC+DC", nullptr, nullptr, nullptr},
    {tgrow::MeasType, Option, "20759::AC", nullptr, nullptr, nullptr},
    {tgrow::MeasType, Option, "20760::DC", nullptr, nullptr, nullptr},
    {-1, Group, "20767::Unused Applied Parts", "fld:blue", [](CConfigTestGroup& c) { return int(c.Test()->AppliedParts); },
        [](CConfigTestGroup& c, int v) { c.Test()->AppliedParts = EAppliedParts(v); }},
    {tgrow::UnusedParts, Option, "20768::Floating", nullptr, nullptr, nullptr},
    {tgrow::UnusedParts, Option, "20769::Earthed", nullptr, nullptr, nullptr},
    {tgrow::UnusedParts, Option, "20797::Both", nullptr, nullptr, nullptr},
    {-1, Header, "20772::Test Duration", "fld:pwr", nullptr, nullptr},
    {tgrow::TestDuration, Value, "20773::Duration (s)", nullptr, [](CConfigTestGroup& c) { return int(c.Test()->Duration); },
        [](CConfigTestGroup& c, int v) { c.Test()->Duration = v; }},
};

// Twips of the design (left, top, width, height).
struct Twips {
    int l, t, w, h;
};
// The design has three columns with small gaps: the tree frame ends at 75 + 3675 = 3750 and the
// patient-lead frame starts at 3810, ends at 9945, and the filter starts at 10020. layoutPanels
// shifts the second and third columns when the first one grows.
constexpr Twips kTitle0 {105, 0, 3615, 240};
constexpr Twips kTitle1 {10020, 0, 2295, 240};
constexpr Twips kTitle2 {3840, 0, 6075, 270};
constexpr Twips kTitle3 {3840, 0, 6075, 240};
constexpr Twips kContent {75, 315, 3675, 5775};
constexpr Twips kPatFrame {3810, 315, 6135, 5775};
constexpr Twips kOverride {3900, 400, 5895, 255};
constexpr Twips kPatEditor {3840, 720, 6075, 3855};
constexpr Twips kFilter {10020, 285, 2295, 2775};
constexpr Twips kDropBox {0, 0, 495, 255};
constexpr Twips kDropList {0, 0, 615, 1005};
// Lower limit in twips for the height that layoutPanels works with, so the frames keep a positive
// height in a very low window.
constexpr int kMinHeight = 1440;
// The shortest test duration the dialog gives, in seconds.
constexpr int kMinDuration = 2;
constexpr int kPanelWidth = 16815;
constexpr int kPanelHeight = 6255;

QRect px(const Twips& t) { return CTwips::rect(t.l, t.t, t.w, t.h); }

bool oneOf(int v, std::initializer_list<int> values) { return std::find(values.begin(), values.end(), v) != values.end(); }

// The element whose configuration the total-leakage rule reads the patient-lead setting from:
// climbs through parents of this plug-in (or of none) and stops below the top of the tree.
Ptr<ITestElement> testOwner(const Ptr<ITestElement>& element)
{
    // current is the element reached so far and below the one it was reached from. For a test 410
    // in a group 400 under a root with ID 0, the climb ends with current at the root and below at
    // 400, and 400 is returned. If 400 itself has no parent, its ID divides by 100 and it is
    // returned as current.
    Ptr<ITestElement> current = element;
    Ptr<ITestElement> below;
    for (;;) {
        const Ptr<ITestElement> parent = current->Parent();
        if (!parent) {
            const int32_t id = current->TestID();
            if (id == 0) return below;
            if (!below) return current;
            return id % 100 != 0 ? below : current;
        }
        const QString plugIn = parent->PlugInID();
        // A parent of another plug-in ends the climb. The result is then the element one step
        // below the current one, or the current one if no step was made.
        if (!plugIn.isEmpty() && plugIn != host::plugInId()) return below ? below : current;
        below = current;
        current = parent;
    }
}

// The element's limit editor follows its measurement type again (groups and tests ending in 00).
void refreshTestLimits(const Ptr<ITestElement>& element)
{
    // An element whose limits are not a CLimitData is left as it is.
    const Ptr<CLimitData> limits = core::asClass<CLimitData>(element->Limits());
    if (!limits) return;
    bool force = false;
    limits->RefreshLimitView(element.query<IAutoTest>(), element, force);
}

// An element without IAutoTest, such as one of another plug-in, counts as no group.
bool isPlugInGroup(const Ptr<ITestElement>& element)
{
    const Ptr<IAutoTest> test = element.query<IAutoTest>();
    return test && test->IsGroup();
}

// Whole seconds from the start of a text: its leading digits; none gives 0. Nothing when the
// number does not fit the 16-bit field.
std::optional<int> leadingSeconds(const QString& text)
{
    // "12abc" gives 12 and an empty text gives 0. The limit is tested after each digit, so v stays
    // below 327680 and cannot overflow an int however long the text is; "40000" gives nothing.
    int v = 0;
    for (const QChar c : text) {
        if (!c.isDigit()) break;
        v = v * 10 + c.digitValue();
        if (v > 32767) return std::nullopt;
    }
    return v;
}

} // namespace

// The order is fixed. The hook must exist before buildTree, which registers the cell editor with
// it, and the tree before buildPanels and layoutPanels, which use it. The docker is watched last,
// so a resize cannot reach layoutPanels before its panels exist; the explicit call then does the
// first layout.
FConfigTestGroup::FConfigTestGroup() : FDockedForm(QStringLiteral("FConfigTestGroup"))
{
    docker()->resize(WinCalls::twipsToPixelsX(kPanelWidth), WinCalls::twipsToPixelsY(kPanelHeight));
    m_hook = new EventHook(docker(), [this](QObject* w, QEvent* e) { return handleEvent(w, e); });
    buildTree();
    buildPanels();
    m_hook->watch(docker());
    layoutPanels();
}

FConfigTestGroup::~FConfigTestGroup() = default;

void FConfigTestGroup::buildTree()
{
    m_shpContent = new QFrame(docker());
    m_shpContent->setObjectName(QStringLiteral("shpContent"));
    m_shpContent->setFrameShape(QFrame::Box);
    m_shpContent->setStyleSheet(QStringLiteral("QFrame#shpContent { border: 1px solid #7f9db9; }"));
    m_tree = new SettingsTree(docker());
    m_tree->setRootIsDecorated(true);
    for (const RowDef& d : kConfigTestGroupRows) {
        // Picture pointers are read for these two kinds alone, as the other rows have a null one.
        const bool fixed = d.kind == Header || d.kind == Group;
        // The power-off options show under the delay rows: their group row is never shown.
        const int shownUnder = d.parent == tgrow::PowerOff ? tgrow::DelayTimes : -2;
        m_tree->addRow(
            d.parent, QString::fromUtf8(d.caption), fixed ? QString::fromLatin1(d.picture) : QString(), d.kind == Option, shownUnder);
    }
    // Headers and option groups keep their design pictures; checks and options start cleared.
    for (int i = 0; i < RowCount; ++i) {
        // There is no configuration yet, so this sets the look of the rows and stores nothing.
        if (kConfigTestGroupRows[i].kind == Check) SetSettingCheck(i, false);
        else if (kConfigTestGroupRows[i].kind == Option) m_tree->setLook(i, QStringLiteral("opt:off"), false, false);
    }
    m_tree->expandAll();

    // The editor is a child of the viewport, so cell rectangles from the tree can be used for it
    // directly. The drop-down box belongs to the docker and needs its position mapped.
    m_txtEdit = new QLineEdit(m_tree->viewport());
    m_txtEdit->setObjectName(QStringLiteral("txtEdit"));
    m_txtEdit->setFrame(false);
    m_txtEdit->setAlignment(Qt::AlignRight);
    m_txtEdit->hide();
    m_hook->watch(m_txtEdit);
    m_hook->watch(m_tree->viewport());

    QObject::connect(m_tree, &QTreeWidget::itemClicked, docker(), [this](QTreeWidgetItem* item, int column) {
        if (m_locked) return;
        const int r = rowIndex(item);
        // The mouse press has already opened the editor by the time this click arrives. Closing it
        // for a click on its own cell would end the edit before a key is typed.
        const bool onEditedCell = m_txtEdit->isVisible() && r == m_editRow && column == 1;
        if (!onEditedCell) closeCellEditor();
        com::skip("FConfigTestGroup::buildTree/OnSettingClick", [&] { OnSettingClick(r); });
    });
    // Expanding, collapsing and scrolling all shift the cells under the editor and the drop-down
    // box, so the three signals share one handler.
    QObject::connect(m_tree, &QTreeWidget::itemExpanded, docker(), [this] { onRowsRearranged(true); });
    QObject::connect(m_tree, &QTreeWidget::itemCollapsed, docker(), [this] { onRowsRearranged(true); });
    QObject::connect(m_tree->verticalScrollBar(), &QScrollBar::valueChanged, docker(), [this] { onRowsRearranged(true); });
    // The columns are laid out after the tree is resized: the drop-down follows its cell then.
    QObject::connect(m_tree->header(), &QHeaderView::sectionResized, docker(),
        [this] { com::skip("FConfigTestGroup::buildTree/placeDropDown", [&] { placeDropDown(); }); });
    // This signal also follows setText. Code that fills the editor without meaning an edit sets
    // m_editorBusy around the call.
    QObject::connect(m_txtEdit, &QLineEdit::textChanged, docker(),
        [this] { com::skip("FConfigTestGroup::buildTree/onEditorTextChanged", [&] { onEditorTextChanged(); }); });
}

void FConfigTestGroup::buildPanels()
{
    // Titles and places are parallel arrays. Their index is also the index in m_titles, where 0 is
    // the tree's heading, 1 the filter's and 3 the patient-lead panel's.
    const char* titles[4] = {"20700::General Test Group Settings", "20701::A.P. Filter", "20770::Lead to Lead Setup",
        "20789::Patient Lead Configuration - Applied Part (A.P.) Setup"};
    const Twips places[4] = {kTitle0, kTitle1, kTitle2, kTitle3};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromUtf8(titles[i]), docker());
        label->setObjectName(QStringLiteral("lblTitle_%1").arg(i));
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(9.75);
        f.setBold(true);
        label->setFont(f);
        label->setStyleSheet(QStringLiteral("color: palette(highlight);"));
        label->setGeometry(px(places[i]));
        m_titles[i] = label;
    }
    // The lead-to-lead panel is part of the design but never shown.
    m_titles[2]->hide();

    m_shpPatModuleSetup = new QFrame(docker());
    m_shpPatModuleSetup->setObjectName(QStringLiteral("shpPatModuleSetup"));
    m_shpPatModuleSetup->setFrameShape(QFrame::Box);
    m_shpPatModuleSetup->setStyleSheet(QStringLiteral("QFrame#shpPatModuleSetup { border: 1px solid #7f9db9; }"));
    m_chkOverride = new QCheckBox(QStringLiteral("20790::Override patient lead configuration"), docker());
    m_chkOverride->setObjectName(QStringLiteral("chkOverride"));
    // The override editor edits the group's module setup in place. It gets no call-back object of
    // its own: its edits count as the dialog's, so the first one sends the dialog's "Change".
    m_xpms = com::make<XPLCModuleSetup>();
    m_xpmsSetup = m_xpms->form();
    m_xpmsSetup->setParent(docker());
    m_xpmsSetup->setObjectName(QStringLiteral("xpmsSetup"));
    m_xpms->onChange = [this] { notifyChangeOnce(); };
    // clicked comes from the user and not from setChecked, so showing the stored state in
    // Initialize is no edit.
    QObject::connect(m_chkOverride, &QCheckBox::clicked, docker(), [this](bool checked) {
        if (!m_config) return;
        m_config->Modules()->setOverridePatientLead(checked);
        notifyChangeOnce();
    });

    m_filter = new XModuleFilter(docker());
    m_filter->onChange = [this] { notifyChangeOnce(); };
    m_filter->onFocus = [this](Qt::FocusReason reason) {
        if (m_config && m_config->Modules()->Filter->Count() > 0) return;
        // An empty filter has nothing to edit: Tab and Shift+Tab pass on to the next control in
        // their direction (the window's OK and Cancel among them); a click goes to the tree.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) passFocusOn(m_filter, reason);
        else m_tree->setFocus();
    };

    // This holder is what placeDropDown moves and hides; the host's drop-down control just fills
    // it. If that control cannot be created the holder stays empty.
    m_pboDropDown = new QWidget(docker());
    m_pboDropDown->setObjectName(QStringLiteral("pboDropDown"));
    m_pboDropDown->resize(px(kDropBox).size());
    com::skip("FConfigTestGroup::buildPanels.PROGID_XDropDown",
        [&] { m_xdd = com::createObject<IDropDown>(QString::fromLatin1(PROGID_XDropDown)); });
    if (m_xdd) {
        com::skip("FConfigTestGroup::buildPanels.xdd", [&] {
            QWidget* w = m_xdd->Widget();
            w->setParent(m_pboDropDown);
            w->setObjectName(QStringLiteral("xddPolarityDelay"));
            w->setGeometry(0, 0, m_pboDropDown->width(), m_pboDropDown->height());
            w->show();
            m_xdd->setOnDropButtonClick([this] { com::skip("FConfigTestGroup::buildPanels/onDropButton", [&] { onDropButton(); }); });
            m_xdd->setOnChange([this] { com::skip("FConfigTestGroup::buildPanels/onDropDownChanged", [&] { onDropDownChanged(); }); });
            m_xdd->setOnKeyDown([this](int32_t code) {
                if (code == 8 || code == 127) m_xdd->setReadOnly(true);
            });
        });
    }
    m_lstDropDown = new QListWidget(docker());
    m_lstDropDown->setObjectName(QStringLiteral("lstDropDown"));
    // An entry's index is its number less 1, which Initialize relies on when it selects the stored
    // delay. A delay of 0 gives index -1 and selects nothing.
    m_lstDropDown->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
    m_lstDropDown->resize(px(kDropList).size());
    m_lstDropDown->hide();
    QObject::connect(
        m_lstDropDown, &QListWidget::itemClicked, docker(), [this](QListWidgetItem* item) { onListClick(m_lstDropDown->row(item)); });
}

QTreeWidgetItem* FConfigTestGroup::row(int index) const { return m_tree->row(index); }
int FConfigTestGroup::rowIndex(const QTreeWidgetItem* item) const { return m_tree->rowIndex(item); }
bool FConfigTestGroup::rowShown(int index) const { return m_tree->shown(index); }
QString FConfigTestGroup::rowPicture(int index) const { return m_tree->picture(index); }
int FConfigTestGroup::rowValue(int index) const { return m_tree->value(index); }
bool FConfigTestGroup::rowGrayed(int index) const { return m_tree->grayed(index); }
// Column 1 holds the number. A missing row gives an empty text.
QString FConfigTestGroup::rowNumber(int index) const { return row(index) ? row(index)->text(1) : QString(); }
QWidget* FConfigTestGroup::patientLeadPanel() const { return m_shpPatModuleSetup; }
QLabel* FConfigTestGroup::title(int index) const { return index >= 0 && index < 4 ? m_titles[index] : nullptr; }

bool FConfigTestGroup::IsSettingChecked(int r) const { return rowValue(r) == 1; }

// Draws the row and records its value in the tree; the configuration is not touched. Under total
// leakage the three rows for separate applied parts are grayed, so m_totalLeakage must be up to
// date before this is called.
void FConfigTestGroup::SetSettingCheck(int r, bool checked)
{
    const bool grayed = (r == tgrow::TestSeparately || r == tgrow::ExpandGroups || r == tgrow::StopAtNew) && m_totalLeakage;
    QString key = checked ? QStringLiteral("chk:on") : QStringLiteral("chk:off");
    if (grayed) key += QStringLiteral(":gray");
    m_tree->setLook(r, key, grayed, checked);
}

// Draws the option that matches value as selected without storing it. The values per applied part
// are grayed under total leakage.
void FConfigTestGroup::SetOptionGroup(int groupRow, int value)
{
    m_tree->selectOption(groupRow, value, groupRow == tgrow::ValuesPerPart && m_totalLeakage);
}

void FConfigTestGroup::setNumber(int r, int value) { m_tree->row(r)->setText(1, QString::number(value)); }

// Fills the dialog from the configuration. Visibility comes before the rows because
// UpdateVisibility can copy the patient-lead setting of an outer group into this configuration,
// and the total-leakage rule comes before them because it can change four more settings. The
// layout comes last, since it depends on the translated captions and on which panels are shown.
void FConfigTestGroup::Initialize(const QVariant& data)
{
    // onDropDownChanged tests this flag, so filling the drop-down box below is not reported as an
    // edit.
    m_loading = true;
    com::skip("FConfigTestGroup::Initialize",
        [&] { m_config = core::asClass<CConfigTestGroup>(com::objectOf(data), QStringLiteral("FConfigTestGroup")); });
    m_editMode = 0;
    com::skip("FConfigTestGroup::Initialize/InitLng", [&] { InitLng(); });
    com::skip("FConfigTestGroup::Initialize/UpdateVisibility", [&] { UpdateVisibility(m_config->Owner()); });
    // The general test group's settings, or a test group's of a family: the heading says which.
    com::skip("FConfigTestGroup::Initialize/Owner", [&] {
        // This runs after InitLng, so the heading chosen here is the one that stays.
        const bool general = m_config->Owner()->TestID() == 100;
        m_titles[0]->setText(host::tr(QString::fromLatin1(general ? "20700::General Test Group Settings" : "20702::Test Group Settings")));
    });
    const auto test = [&] { return m_config->Test(); };
    com::skip("FConfigTestGroup::Initialize", [&] {
        m_totalLeakage = test()->TotalLeakage;
        // Total leakage excludes separate applied parts and all-leads values. A stored
        // configuration that combines them is changed here, before the rows are read, so the tree
        // shows what the configuration now holds.
        if (m_totalLeakage) {
            test()->PLConfiguration = eopl_Worst;
            m_config->Modules()->TestSeparately = false;
            m_config->Modules()->ExpandGroups = false;
            m_config->Modules()->StopAtNew = false;
        }
    });
    // Every row with a setting shows it.
    for (int r = 0; r < RowCount; ++r) {
        const RowDef& d = kConfigTestGroupRows[r];
        if (!d.get) continue;
        com::skip("FConfigTestGroup::Initialize#2", [&] {
            // Options have no getter and were skipped above, so what remains for the last branch
            // is the number rows.
            const int v = d.get(*m_config);
            if (d.kind == Check) SetSettingCheck(r, v != 0);
            else if (d.kind == Group) SetOptionGroup(r, v);
            else setNumber(r, v);
        });
    }
    com::skip("FConfigTestGroup::Initialize#3", [&] { m_xdd->setText(QString::number(test()->PolaritySwitchingDelay)); });
    com::skip("FConfigTestGroup::Initialize#4", [&] {
        m_powerOffRows = test()->DelayTimePowerOff != 0;
        m_pboDropDown->raise();
        m_lstDropDown->setCurrentRow(test()->PolaritySwitchingDelay - 1);
    });
    com::skip("FConfigTestGroup::Initialize/test.DelayTimePowerOff#2", [&] {
        // UpdateVisibility has shown or hidden these two rows by the kind of group alone. Here the
        // delay decides: with a power-off delay of 0 there is no choice to make and both are
        // hidden.
        const bool on = test()->DelayTimePowerOff != 0;
        m_tree->row(tgrow::PowerOffAfter)->setHidden(!on);
        m_tree->row(tgrow::PowerOffBefore)->setHidden(!on);
    });
    com::skip("FConfigTestGroup::Initialize#5", [&] { m_filter->Initialize(m_config->Modules()->Filter); });
    com::skip("FConfigTestGroup::Initialize#6",
        [&] { m_xpms->Initialize(Ptr<IConfigData>(m_config ? m_config->Modules()->ModuleSeup() : Ptr<CModuleSetup>())); });
    com::skip("FConfigTestGroup::Initialize#7", [&] { m_chkOverride->setChecked(m_config->Modules()->OverridePatientLead()); });
    com::skip("FConfigTestGroup::Initialize#8", [&] { layoutPanels(); });
    com::skip("FConfigTestGroup::Initialize#9", [&] { placeDropDown(); });
    m_loading = false;
}

// The row captions are translated one by one in column 0; the other controls go through the
// language service and the filter translates its own.
void FConfigTestGroup::InitLng()
{
    for (int i = 0; i < RowCount; ++i)
        com::skip("FConfigTestGroup::InitLng/row", [&] { m_tree->row(i)->setText(0, host::tr(m_tree->row(i)->text(0))); });
    com::skip(
        "FConfigTestGroup::InitLng/TranslateControls", [&] { host::languageService()->TranslateControls(host::plugInId(), Widget()); });
    com::skip("FConfigTestGroup::InitLng/InitLng", [&] { m_filter->InitLng(); });
}

// Decides which rows and panels the element gets, from its test ID and from the plug-in groups
// above it. A setting that an outer group has already decided is hidden here. It also writes to
// the configuration near the end, so it is more than a display step and has to run before the rows
// are filled.
void FConfigTestGroup::UpdateVisibility(const Ptr<ITestElement>& element)
{
    const int32_t t = element->TestID();
    bool requiresModules = false;
    com::skip("FConfigTestGroup::UpdateVisibility", [&] { requiresModules = element.as<IAutoTest>()->RequireModules(); });
    const bool g = t == 100;
    const bool ap = t == 1000 || requiresModules;
    // What the outer groups say: p, there is one; po, one is optimized; pn, one has the step
    // button off; ps, one tests applied parts separately; pl, none of them shows the patient-lead
    // settings.
    bool p = false, po = false, pn = false, ps = false, pl = true;
    Ptr<CConfigTestGroup> top;
    // The climb goes to the root and does not stop at foreign elements or plain tests, which are
    // just passed over.
    for (Ptr<ITestElement> a = element->Parent(); a; a = a->Parent()) {
        if (!isPlugInGroup(a)) continue;
        const Ptr<CConfigTestGroup> c = core::asClass<CConfigTestGroup>(a->Configuration());
        if (!c) continue;
        p = true;
        if (c->Test()->Optimized) po = true;
        if (!c->Buttons()->EnableStep) pn = true;
        if (c->Modules()->TestSeparately) ps = true;
        if (c->Modules()->PLConfigurationVisible()) pl = false;
        // Overwritten at every group found, so the outermost one remains.
        top = c;
    }
    const auto show = [&](std::initializer_list<int> rows, bool on) {
        for (int r : rows) m_tree->row(r)->setHidden(!on);
    };
    const auto showRange = [&](int from, int to, bool on) {
        for (int r = from; r <= to; ++r) m_tree->row(r)->setHidden(!on);
    };
    using namespace tgrow;
    show({TestOptions, HaltOnFailure}, true);
    showRange(ValueAssigned, MinimumValue, true);
    show({Optimized}, g && !po);
    // These rows belong to the outermost general group: a group with ID 100 loses them as soon as
    // it lies inside another plug-in group.
    show({StopBefore, StopAfter, MultiplePe, DelayTimes, PowerOnDelay, PowerOffDelay, PowerOffAfter, PowerOffBefore, PolarityDelay},
        g && !p);
    show({TotalLeakage}, testid::groupHasTotalLeakage(t));
    show({PowerOff}, false);
    showRange(MapCurrent, Map7_5mA, false);
    // A group with ID 1000 shows these rows at the top level, and also under a general group that
    // neither optimizes nor tests separately. Either setting in an outer group hides them.
    showRange(TestSeparately, StopAtNew, (g || ap) && !po && !ps);
    showRange(TestGuide, EnableStep, !pn);
    showRange(PatientLead, AllLeads, t != 1000 && (g || ap) && pl);
    showRange(MapSettings, MapReverse, t == 1400);
    show({TestVoltage, Voltage500, Voltage250, TestDuration, Duration}, t == 1000);
    showRange(MeasType, MeasDc, testid::groupHasMeasType(t));
    showRange(UnusedParts, Earthed, testid::groupHasUnusedParts(t));
    show({BothParts}, testid::groupHasBothUnusedParts(t));
    m_showsPolarity = g && !p;
    // Whether the box really appears also depends on scrolling, which placeDropDown checks later
    // with m_showsPolarity.
    m_pboDropDown->setVisible(m_showsPolarity);

    const bool filterShown = g || ap;
    m_titles[1]->setVisible(filterShown);
    m_filter->setVisible(filterShown);
    // The outermost group records whether it shows the patient-lead settings. Groups inside it
    // read that flag in the loop above when their own dialog opens, and then hide theirs.
    if (pl && !p) m_config->Modules()->setPLConfigurationVisible(g || ap);
    // A nested group takes over the patient-lead setting of the outermost group, so opening its
    // dialog can change its configuration.
    if (p && top) m_config->Test()->PLConfiguration = top->Test()->PLConfiguration;
    // layoutPanels looks at the visibility set here to decide where the filter goes, so a layout
    // has to follow.
    const bool leadPanel = (g || ap) && pl;
    for (QWidget* w :
        {static_cast<QWidget*>(m_titles[3]), static_cast<QWidget*>(m_shpPatModuleSetup), m_xpmsSetup, static_cast<QWidget*>(m_chkOverride)})
        w->setVisible(leadPanel);
    // Next to the patient-lead panel the filter's heading has the narrow column, so its full text
    // is offered as a tool tip.
    m_titles[1]->setToolTip(leadPanel ? m_titles[1]->text() : QString());
}

// Handles a click on a row index, which may lie outside the table when no known row was hit.
// Headers, groups and number rows leave without a notification.
void FConfigTestGroup::OnSettingClick(int r)
{
    if (r < 0 || r >= RowCount) return;
    const RowDef& d = kConfigTestGroupRows[r];
    // Under total leakage the per-part runs and the patient-lead values stay as they are; the
    // click still counts as an edit.
    const bool held
        = m_totalLeakage && (d.parent == tgrow::TestSeparately || r == tgrow::TestSeparately || d.parent == tgrow::ValuesPerPart);
    if (d.kind == Check) {
        if (!held) com::skip("FConfigTestGroup::OnSettingClick", [&] { ToggleSetting(r); });
    } else if (d.kind == Option) {
        if (!held) com::skip("FConfigTestGroup::OnSettingClick#2", [&] { SelectSettingOption(r); });
    } else {
        return;
    }
    notifyChangeOnce();
}

// Stores the new state of a check row and redraws it. For the total-leakage row it also brings the
// dependent settings and their graying into line.
void FConfigTestGroup::ToggleSetting(int r)
{
    const bool on = !IsSettingChecked(r);
    kConfigTestGroupRows[r].set(*m_config, on);
    if (r == tgrow::TotalLeakage) {
        // Set before any redraw below, because SetSettingCheck and SetOptionGroup read it to
        // choose the grayed pictures.
        m_totalLeakage = on;
        const Ptr<CCfgTestOptions> test = m_config->Test();
        const Ptr<CCfgModuleOptions> modules = m_config->Modules();
        if (on) {
            // The same four values that Initialize enforces for a stored configuration with total
            // leakage.
            test->PLConfiguration = eopl_Worst;
            modules->TestSeparately = false;
            modules->ExpandGroups = false;
            modules->StopAtNew = false;
        } else {
            const Ptr<ITestElement> owner = testOwner(m_config->Owner());
            // Switching total leakage off takes the patient-lead setting from the configuration of
            // the element that testOwner finds. The three applied-part checks are not restored and
            // stay cleared.
            test->PLConfiguration = core::asClass<CConfigTestGroup>(owner->Configuration())->Test()->PLConfiguration;
        }
        SetOptionGroup(tgrow::ValuesPerPart, test->PLConfiguration);
        // Selecting through the option row also stores the value and redraws the unused applied
        // parts. Anything other than eopl_All is taken as worst case.
        SelectSettingOption(test->PLConfiguration != eopl_All ? tgrow::WorstCase : tgrow::AllLeads);
        // The values are read back from the configuration, because both the state and the graying
        // of these rows may have changed.
        for (const int row : {tgrow::TestSeparately, tgrow::ExpandGroups, tgrow::StopAtNew})
            SetSettingCheck(row, kConfigTestGroupRows[row].get(*m_config) != 0);
    }
    SetSettingCheck(r, on);
}

// Expects an option row: the row supplies the value, and its parent supplies the setter.
void FConfigTestGroup::SelectSettingOption(int r)
{
    CConfigTestGroup& config = *m_config;
    const int value = m_tree->data(r);
    const int group = kConfigTestGroupRows[r].parent;
    SetOptionGroup(group, value);
    kConfigTestGroupRows[group].set(config, value);
    // Limits depend on the measurement type, so they are refreshed after the new type is stored.
    if (group == tgrow::MeasType) refreshLimits();
    // The unused applied parts follow the patient-lead values.
    if (group == tgrow::ValuesPerPart) SetOptionGroup(tgrow::UnusedParts, m_config->Test()->AppliedParts);
}

// Refreshes the limits of the owner and of the tests directly inside it. Children that are
// containers are skipped, so nested groups and their tests keep theirs.
void FConfigTestGroup::refreshLimits()
{
    const Ptr<ITestElement> owner = m_config->Owner();
    if (!owner) return;
    com::skip("FConfigTestGroup::refreshLimits/refreshTestLimits.owner", [&] { refreshTestLimits(owner); });
    const Ptr<ITestContainer> container = owner.query<ITestContainer>();
    if (!container) return;
    for (const Ptr<ITestElement>& child : container->NewEnum()) {
        if (child.query<ITestContainer>()) continue;
        com::skip("FConfigTestGroup::refreshLimits/refreshTestLimits.child", [&] { refreshTestLimits(child); });
    }
}

// The tree stays enabled so that it can still be scrolled and expanded. Its clicks test m_locked
// themselves, and onEditorTextChanged turns the cell editor read-only.
void FConfigTestGroup::applyLocked(bool locked)
{
    m_chkOverride->setEnabled(!locked);
    m_filter->setLocked(locked);
    m_xpms->setLocked(locked);
    m_pboDropDown->setEnabled(!locked);
}

void FConfigTestGroup::SetFocus()
{
    if (m_tree) m_tree->setFocus();
}

// The cell editor of the number rows.

void FConfigTestGroup::openCellEditor(int r)
{
    // Moving the editor to another cell leaves the one it was on.
    if (m_txtEdit->isVisible()) closeCellEditor();
    QTreeWidgetItem* item = m_tree->row(r);
    // Filling the editor raises textChanged. Without this flag the new cell's text would be stored
    // under the mode of the cell edited before.
    m_editorBusy = true;
    m_editTag.clear();
    m_editRow = -1;
    m_txtEdit->setReadOnly(false);
    m_txtEdit->setText(item->text(1));
    m_editorBusy = false;
    m_editRow = r;
    // Position among the siblings, counted from 1. Under the delay header the power-up delay gets
    // "1" and the power-off delay "2", which is how onEditorTextChanged tells them apart.
    m_editTag = QString::number(item->parent() ? item->parent()->indexOfChild(item) + 1 : 1);
    // The mode selects limits and target: 1 is the duration, 2 the polarity delay, and 0 the two
    // power delays, told apart by m_editTag.
    m_editMode = r == tgrow::Duration ? 1 : r == tgrow::PolarityDelay ? 2 : 0;
    const QRect cell = m_tree->numberCell(r);
    m_txtEdit->setGeometry(cell.left() + 1, cell.top() + 2, cell.width() - 2, cell.height() - 3);
    // With the whole text selected the first digit typed replaces it. onEditorKey accepts a digit
    // in a full box for the same reason.
    m_txtEdit->setSelection(0, int(m_txtEdit->text().size()));
    m_txtEdit->show();
    m_txtEdit->setFocus();
}

void FConfigTestGroup::closeCellEditor()
{
    // However the duration editor is left (a row click, the wheel, the scroll bar), its cell shows
    // the duration the test keeps, never a shorter one still being typed.
    if (m_editMode == 1 && m_config) com::skip([&] { setNumber(tgrow::Duration, m_config->Test()->Duration); });
    m_txtEdit->hide();
    m_editMode = 0;
}

// Stores what is typed on every change, so there is no separate confirm step. The mode chooses the
// row and the upper limit, and the cell behind the editor follows the text.
void FConfigTestGroup::onEditorTextChanged()
{
    if (m_editorBusy) return;
    if (m_locked) {
        m_txtEdit->setReadOnly(true);
        return;
    }
    // An empty tag gives 0, which fails the test below and stores nothing.
    const int position = m_editTag.toInt();
    // An emptied editor counts as 0. A number too large for the field gives nothing, and the
    // stored value stays.
    const std::optional<int> number = leadingSeconds(m_txtEdit->text());
    if (m_config && position >= 1 && number) {
        int v = *number;
        const auto store = [&](int row, int value) { kConfigTestGroupRows[row].set(*m_config, value); };
        bool stored = true;
        if (m_editMode == 0) {
            if (position == 1) {
                store(tgrow::PowerOnDelay, v);
            } else {
                store(tgrow::PowerOffDelay, v);
                // The choice of when to show the power-off screen makes sense with a delay, so
                // both options appear and disappear while the number is typed.
                m_tree->row(tgrow::PowerOffAfter)->setHidden(v == 0);
                m_tree->row(tgrow::PowerOffBefore)->setHidden(v == 0);
                m_powerOffRows = v != 0;
            }
        } else if (m_editMode == 1) {
            // Typing 75 leaves 60 in the editor and in the configuration. The flag keeps the
            // corrected text from running this method again.
            if (v >= 60) {
                v = 60;
                m_editorBusy = true;
                m_txtEdit->setText(QStringLiteral("60"));
                m_editorBusy = false;
            }
            // Below 2 s is a number still being typed ("1" on the way to "15"): the test keeps at
            // least 2 s, so no way out of the editor (or of the dialog) leaves a shorter one.
            store(tgrow::Duration, std::max(v, kMinDuration));
        } else if (m_editMode == 2) {
            // Typing is held to one digit up to 5, but pasted text does not pass the key filter
            // and is cut here.
            if (v >= 5) {
                v = 5;
                m_editorBusy = true;
                m_txtEdit->setText(QStringLiteral("5"));
                m_editorBusy = false;
            }
            store(tgrow::PolarityDelay, v);
        } else {
            stored = false;
        }
        if (stored) {
            // The cell shows what was typed, not what was stored: a duration of "1" shows 1 while
            // the test already holds 2. closeCellEditor puts the stored number back.
            if (m_editRow >= 0) setNumber(m_editRow, v);
            notifyChangeOnce();
        }
    }
    // Showing or hiding the power-off options moves the polarity row below them, so its drop-down
    // box has to follow.
    if (m_pboDropDown->isVisible()) placeDropDown();
}

// Filters keys before the editor sees them. True swallows the key with a beep, false lets it
// through.
bool FConfigTestGroup::onEditorKey(QObject*, QEvent* event)
{
    const auto* key = static_cast<QKeyEvent*>(event);
    // Backspace and Tab carry a control character as text and would be rejected by the test below.
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab) return false;
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint()) {
        // Keys without a character (arrows, Delete) are the editor's own.
        if (text.isEmpty()) return false;
        QApplication::beep();
        return true;
    }
    const QChar c = text.at(0);
    // The longest text per mode: two digits for a duration up to 60, one for the polarity delay,
    // four for the power delays, so a typed delay of at most 9999 fits the 16-bit field.
    const int max = m_editMode == 1 ? 2 : m_editMode == 2 ? 1 : 4;
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char(m_editMode == 2 ? '5' : '9');
    const bool room = m_txtEdit->text().size() < max || m_txtEdit->hasSelectedText();
    if (digit && room) return false;
    QApplication::beep();
    return true;
}

// Tidies up the number when the focus leaves. The duration editor is closed, while the power and
// polarity editors stay open and just turn an empty text into 0.
void FConfigTestGroup::onEditorFocusLost()
{
    if (!m_txtEdit->isVisible() || m_locked) {
        if (m_editMode == 1) closeCellEditor();
        return;
    }
    const int value = leadingSeconds(m_txtEdit->text()).value_or(0);
    if (m_editMode == 1) {
        // A duration left at "1" or empty becomes 2 in the editor, the cell and the configuration.
        // The flag keeps the correction from being handled as typing.
        if (value <= 2) {
            m_editorBusy = true;
            m_txtEdit->setText(QStringLiteral("2"));
            m_editorBusy = false;
            setNumber(tgrow::Duration, 2);
            if (m_config) m_config->Test()->Duration = 2;
        }
        closeCellEditor();
    } else if (value == 0) {
        m_txtEdit->setText(QStringLiteral("0"));
    }
}

// Lays the drop-down box over the polarity cell and its list next to it. It has to be called after
// anything that moves or resizes that cell, because the box is no part of the tree.
void FConfigTestGroup::placeDropDown()
{
    if (!m_showsPolarity) {
        m_pboDropDown->hide();
        m_lstDropDown->hide();
        return;
    }
    // An open list is closed whenever the box is placed, so it does not hang at the old position.
    m_lstDropDown->hide();
    QTreeWidgetItem* item = m_tree->row(tgrow::PolarityDelay);
    const QRect cell = m_tree->numberCell(tgrow::PolarityDelay);
    const int width = cell.width();
    // The cell is in viewport coordinates, but the box and the list are children of the docker.
    const QPoint origin = m_tree->viewport()->mapTo(docker(), cell.topLeft());
    m_pboDropDown->setGeometry(origin.x() + 2, origin.y() + 1, width - 3, cell.height() - 2);
    if (QWidget* w = m_xdd ? m_xdd->Widget() : nullptr) w->setGeometry(0, 0, m_pboDropDown->width(), m_pboDropDown->height());
    const int listHeight = cell.height() + WinCalls::twipsToPixelsY(900);
    m_lstDropDown->setGeometry(origin.x() - 1, m_pboDropDown->geometry().bottom() + 1, width + 2, listHeight);
    // Above the tree's top edge (scrolled away) the box disappears.
    const bool inView = !item->isHidden() && cell.isValid() && cell.top() >= 0 && cell.bottom() <= m_tree->viewport()->height();
    m_pboDropDown->setVisible(inView);
    if (inView) m_pboDropDown->raise();
    // The list opens above the box when the tree has no room for it below.
    const int treeBottom = m_tree->geometry().bottom();
    // The list moves up by its own height: with the box at 300 and a list 80 high, it goes to 220
    // and ends just above the box.
    if (m_lstDropDown->geometry().bottom() > treeBottom) m_lstDropDown->move(m_lstDropDown->x(), m_pboDropDown->y() - listHeight);
}

// A second press closes the list again. The polarity row becomes the current one, as it would with
// a click in the cell the box covers.
void FConfigTestGroup::onDropButton()
{
    m_lstDropDown->setVisible(!m_lstDropDown->isVisible());
    if (m_lstDropDown->isVisible()) m_lstDropDown->setFocus();
    m_lstDropDown->raise();
    m_tree->setCurrentItem(m_tree->row(tgrow::PolarityDelay), 0);
}

// Puts the number into the box and stores nothing itself; onDropDownChanged does the storing.
void FConfigTestGroup::onListClick(int index)
{
    if (QListWidgetItem* item = m_lstDropDown->item(index)) {
        if (m_xdd) m_xdd->setText(item->text());
    }
    m_lstDropDown->hide();
}

// Brings the configuration and the cell behind the box into line with the box's text. A number too
// large for the field leaves both as they were.
void FConfigTestGroup::onDropDownChanged()
{
    if (!m_xdd) return;
    const std::optional<int> number = leadingSeconds(m_xdd->Text());
    if (m_config && number) {
        m_config->Test()->PolaritySwitchingDelay = int16_t(*number);
        setNumber(tgrow::PolarityDelay, *number);
    }
    m_lstDropDown->hide();
    m_xdd->setReadOnly(true);
    if (!m_loading) notifyChangeOnce();
}

// The editor has a fixed place in the viewport and would stay behind over another row, so it is
// closed rather than moved.
void FConfigTestGroup::onRowsRearranged(bool place)
{
    closeCellEditor();
    if (place) placeDropDown();
}

// Places everything from the design rectangles and the docker's height, never from the last
// layout, so it can run any number of times. The frames reach down to the docker's bottom edge, or
// to the minimum height.
void FConfigTestGroup::layoutPanels()
{
    const int heightTwips = std::max(int(std::lround(WinCalls::pixelsToTwipsY(docker()->height()))), kMinHeight);
    const int h = WinCalls::twipsToPixelsY(heightTwips);
    // The settings tree is as wide as its shown captions need (the design at least); the panels
    // beside it move right by what it grew.
    QRect content = px(kContent);
    // The tree is 3 pixels narrower than its frame, so these are added to what the captions need.
    // With a frame of 245 pixels and captions of 260, grown is 18, and the panels beside it move
    // 18 to the right.
    const int grown = std::max(0, m_tree->widthForCaptions() + 3 - content.width());
    content.setWidth(content.width() + grown);
    m_shpContent->setGeometry(content.x(), content.y(), content.width(), h - content.y());
    m_tree->setGeometry(content.x() + 2, content.y() + 2, content.width() - 3, m_shpContent->height() - 3);
    // The heading is stretched to the frame's right edge but is never narrower than in the design.
    m_titles[0]->resize(std::max(px(kTitle0).width(), content.right() - m_titles[0]->x()), m_titles[0]->height());
    const QRect pat = px(kPatFrame).translated(grown, 0);
    m_shpPatModuleSetup->setGeometry(pat.x(), pat.y(), pat.width(), h - pat.y());
    m_chkOverride->setGeometry(px(kOverride).translated(grown, 0));
    m_xpmsSetup->setGeometry(px(kPatEditor).translated(grown, 0));
    m_titles[3]->move(px(kTitle3).topLeft() + QPoint(grown, 0));
    QRect filter = px(kFilter);
    // isHidden gives the panel's own state. isVisible would also be false while the dialog itself
    // is not yet on screen, and this layout already runs then.
    if (m_shpPatModuleSetup->isHidden()) {
        // Without the patient-lead panel the filter moves up beside the tree and gets 3500 twips
        // instead of 2295.
        filter.moveLeft(content.width() + WinCalls::twipsToPixelsX(60));
        filter.setWidth(WinCalls::twipsToPixelsX(3500));
        m_titles[1]->move(filter.x() + WinCalls::twipsToPixelsX(20), m_titles[1]->y());
    } else {
        filter.translate(grown, 0);
        m_titles[1]->move(px(kTitle1).topLeft() + QPoint(grown, 0));
    }
    m_titles[1]->resize(filter.width(), m_titles[1]->height());
    m_filter->setGeometry(filter.x(), filter.y(), filter.width(), h - filter.y());
    // Last, because the polarity cell has moved with the tree.
    placeDropDown();
}

// Receives the events of the docker, the cell editor and the tree's viewport. Everything but a
// rejected key is passed on.
bool FConfigTestGroup::handleEvent(QObject* watched, QEvent* event)
{
    if (watched == docker() && event->type() == QEvent::Resize) {
        com::skip("FConfigTestGroup::handleEvent/layoutPanels", [&] { layoutPanels(); });
        return false;
    }
    if (watched == m_txtEdit) {
        if (event->type() == QEvent::KeyPress)
            return com::valueOr("FConfigTestGroup::handleEvent/onEditorKey", false, [&] { return onEditorKey(watched, event); });
        if (event->type() == QEvent::FocusOut) com::skip("FConfigTestGroup::handleEvent/onEditorFocusLost", [&] { onEditorFocusLost(); });
        return false;
    }
    // The press opens the editor and is still passed on, so the tree selects the row as usual. The
    // click signal that follows finds the editor on its own cell and leaves it open.
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        // A press below the last row finds no item, and the index is then none of the four number
        // rows.
        const int r = rowIndex(m_tree->itemAt(pos));
        const int column = m_tree->columnAt(pos.x());
        if (mouse->button() == Qt::LeftButton && column == 1
            && oneOf(r, {tgrow::PowerOnDelay, tgrow::PowerOffDelay, tgrow::PolarityDelay, tgrow::Duration}))
            com::skip("FConfigTestGroup::handleEvent", [&] { openCellEditor(r); });
    }
    return false;
}
