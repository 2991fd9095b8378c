/*
 * Runs the resistance settings as a table-driven tree: one table gives a row its caption, its
 * place, the tests it is shown for and the functions that read and write its setting. The
 * constructor builds the rows from the table, Initialize reads the configuration through the
 * getters, and a click goes back through the setters. The table index, the tree row index and the
 * resrow names must therefore stay in step. The wire setting is also kept in m_fourWire, because
 * it decides how the calibration row looks and whether it can be changed.
 */
#include "FConfigResistance.h"

#include "SettingsTree.h"
#include "hostapi/Host.h"
#include "hostapi/ITestElement.h"
#include "platform/WinCalls.h"
#include "quorinORV480/base/CTwips.h"
#include "quorinORV480/base/TestIdRanges.h"
#include "quorinORV480/config/CConfigResistance.h"

#include <QFrame>
#include <QLabel>

using platform::WinCalls;

namespace {

// Check and Option rows react to clicks; Header and Group rows do not.
enum class ResistanceRowKind { Header, Check, Group, Option };

// A row's setting in the configuration: a check's state (1 or 0) or an option group's value.
// Headers and options have none (an option sets its group's value).
using ResistanceRowGet = int (*)(CConfigResistance&);
using ResistanceRowSet = void (*)(CConfigResistance&, int);

// One row of the tree. An option has no setter, so its parent must be a Group row that has one:
// onRowClick calls the parent's setter without testing it.
struct ResistanceRowDef {
    // Index of the parent row in this same table, or -1 at the top level. A parent stands before
    // its children.
    int parent;
    ResistanceRowKind kind;
    const char* caption;
    const char* picture; // header and group rows: the picture of the design
    // Called with the owner's test ID in Initialize; false hides the row.
    bool (*shownFor)(int32_t testId);
    ResistanceRowGet get;
    ResistanceRowSet set;
};

constexpr bool anyResistanceTest(int32_t) { return true; }

// The rows in the tree's pre-order; a row's index is its place in this table and its name in resrow.
const ResistanceRowDef kConfigResistanceRows[FConfigResistance::RowCount] = {
    {-1, ResistanceRowKind::Header, "20740::Test Guide Settings", "fld:tg", anyResistanceTest, nullptr, nullptr},
    {resrow::TestGuide, ResistanceRowKind::Check, "20741::Enable skip button", nullptr, anyResistanceTest,
        [](CConfigResistance& c) { return int(c.Buttons()->EnableSkip); },
        [](CConfigResistance& c, int v) { c.Buttons()->EnableSkip = v != 0; }},
    {resrow::TestGuide, ResistanceRowKind::Check, "20742::Enable NA button", nullptr, anyResistanceTest,
        [](CConfigResistance& c) { return int(c.Buttons()->EnableNa); },
        [](CConfigResistance& c, int v) { c.Buttons()->EnableNa = v != 0; }},
    {-1, ResistanceRowKind::Header, "20770::Test Lead Calibration", "fld:opt", testid::measuresLeadResistance, nullptr, nullptr},
    {resrow::LeadCalibration, ResistanceRowKind::Check, "20771::Skip lead calibration", nullptr, testid::measuresLeadResistance,
        [](CConfigResistance& c) { return int(c.Test()->mfSkipCal); }, [](CConfigResistance& c, int v) { c.Test()->mfSkipCal = v != 0; }},
    {-1, ResistanceRowKind::Group, "20757::Measurement Type", "fld:blue", testid::isPointToPointLeakageTest,
        [](CConfigResistance& c) { return int(c.Test()->MeasType); },
        [](CConfigResistance& c, int v) { c.Test()->MeasType = EMeasType(v); }},
    {resrow::MeasType, ResistanceRowKind::Option, "20758::AC+DC", nullptr, testid::isPointToPointLeakageTest, nullptr, nullptr},
    {resrow::MeasType, ResistanceRowKind::Option, "20759::AC", nullptr, testid::isPointToPointLeakageTest, nullptr, nullptr},
    {resrow::MeasType, ResistanceRowKind::Option, "20760::DC", nullptr, testid::isPointToPointLeakageTest, nullptr, nullptr},
    {-1, ResistanceRowKind::Group, "20761::Resistance Leads", "fld:blue", testid::measuresLeadResistance,
        [](CConfigResistance& c) { return int(c.Test()->ResWires); },
        [](CConfigResistance& c, int v) { c.Test()->ResWires = EResWires(v); }},
    {resrow::Leads, ResistanceRowKind::Option, "20762::2 wire", nullptr, testid::measuresLeadResistance, nullptr, nullptr},
    {resrow::Leads, ResistanceRowKind::Option, "20763::4 wire", nullptr, testid::measuresLeadResistance, nullptr, nullptr},
    {-1, ResistanceRowKind::Group, "20764::Protective Earth Test Current", "fld:blue", testid::isProtectiveEarthTest,
        [](CConfigResistance& c) { return int(c.Test()->PECurrent); },
        [](CConfigResistance& c, int v) { c.Test()->PECurrent = EPECurrent(v); }},
    {resrow::PeCurrent, ResistanceRowKind::Option, "20765::Low", nullptr, testid::isProtectiveEarthTest, nullptr, nullptr},
    {resrow::PeCurrent, ResistanceRowKind::Option, "20766::High", nullptr, testid::isProtectiveEarthTest, nullptr, nullptr},
};

} // namespace

// Builds the tree in its neutral state. There is no configuration yet, so clicks depend on
// Initialize having run.
FConfigResistance::FConfigResistance() : FDockedForm(QStringLiteral("FConfigResistance"))
{
    docker()->resize(CTwips::rect(0, 0, 8775, 6255).size());
    // The resistance tests' own heading, not the general test group's.
    m_title = new QLabel(QStringLiteral("20744::Resistance Test Settings"), docker());
    m_title->setObjectName(QStringLiteral("lblTitle"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    m_title->setFont(f);
    m_title->setStyleSheet(QStringLiteral("color: palette(highlight);"));
    m_title->setGeometry(CTwips::rect(0, 0, 3330, 240));
    m_shpContent = new QFrame(docker());
    m_shpContent->setObjectName(QStringLiteral("shpContent"));
    m_shpContent->setFrameShape(QFrame::Box);
    m_shpContent->setStyleSheet(QStringLiteral("QFrame#shpContent { border: 1px solid #7f9db9; }"));
    m_shpContent->setGeometry(CTwips::rect(0, 300, 4095, 5895));
    m_tree = new SettingsTree(docker());
    m_tree->setGeometry(CTwips::rect(45, 360, 3975, 5295));
    for (const ResistanceRowDef& d : kConfigResistanceRows)
        m_tree->addRow(d.parent, QString::fromUtf8(d.caption), d.picture ? QString::fromLatin1(d.picture) : QString(),
            d.kind == ResistanceRowKind::Option);
    // Checks start cleared, option groups with none of their options selected.
    for (int r = 0; r < RowCount; ++r) {
        // The value -1 matches no option, so the group is drawn with all of its options off.
        if (kConfigResistanceRows[r].kind == ResistanceRowKind::Check) setCheck(r, false);
        else if (kConfigResistanceRows[r].kind == ResistanceRowKind::Group) m_tree->selectOption(r, -1, false);
    }
    m_tree->expandAll();
    QObject::connect(m_tree, &QTreeWidget::itemClicked, docker(), [this](QTreeWidgetItem* item) {
        if (m_locked) return;
        onRowClick(m_tree->rowIndex(item));
    });
}

// Draws the row and records its value in the tree without touching the configuration. Callers that
// change a setting have to store it themselves.
void FConfigResistance::setCheck(int r, bool checked)
{
    // With four wires the lead is not calibrated: its row shows its value grayed.
    const bool gray = r == resrow::SkipCalibration && m_fourWire;
    QString key = checked ? QStringLiteral("chk:on") : QStringLiteral("chk:off");
    if (gray) key += QStringLiteral(":gray");
    m_tree->setLook(r, key, gray, checked);
}

// The order matters. The configuration comes first because the later steps read it, the captions
// are translated before fitTreeToCaptions measures them, and visibility is settled before that
// too, since the width is taken from the shown rows.
void FConfigResistance::Initialize(const QVariant& data)
{
    com::skip("FConfigResistance::Initialize",
        [&] { m_config = core::asClass<CConfigResistance>(com::objectOf(data), QStringLiteral("FConfigResistance")); });
    for (int r = 0; r < RowCount; ++r)
        com::skip("FConfigResistance::Initialize/row", [&] { m_tree->row(r)->setText(0, host::tr(m_tree->row(r)->text(0))); });
    com::skip(
        "FConfigResistance::Initialize/TranslateControls", [&] { host::languageService()->TranslateControls(host::plugInId(), Widget()); });
    com::skip("FConfigResistance::Initialize/Owner", [&] {
        const int32_t t = m_config->Owner()->TestID();
        for (int r = 0; r < RowCount; ++r) m_tree->setShown(r, kConfigResistanceRows[r].shownFor(t));
    });
    // The calibration row's look follows the wires: they are read first.
    com::skip("FConfigResistance::Initialize/ResWires", [&] { m_fourWire = m_config->Test()->ResWires != erw_2wire; });
    // Every row with a setting shows it.
    for (int r = 0; r < RowCount; ++r) {
        const ResistanceRowDef& d = kConfigResistanceRows[r];
        // Headers have nothing to show, and options are drawn through their group's selectOption.
        if (!d.get) continue;
        com::skip("FConfigResistance::Initialize/row", [&] {
            const int v = d.get(*m_config);
            if (d.kind == ResistanceRowKind::Check) setCheck(r, v != 0);
            else m_tree->selectOption(r, v, false);
        });
    }
    fitTreeToCaptions();
}

// The tree and its frame grow to show every shown caption whole; they never shrink below the
// design.
void FConfigResistance::fitTreeToCaptions()
{
    // Both rectangles start from the design and not from the current geometry, so repeated calls
    // do not add up. With a design width of 265 pixels and captions that need 300, tree and frame
    // both gain 35.
    const QRect tree = CTwips::rect(45, 360, 3975, 5295);
    const QRect frame = CTwips::rect(0, 300, 4095, 5895);
    const int extra = std::max(0, m_tree->widthForCaptions() - tree.width());
    m_tree->setGeometry(tree.adjusted(0, 0, extra, 0));
    m_shpContent->setGeometry(frame.adjusted(0, 0, extra, 0));
}

// Handles a click on a row index, which may lie outside the table when no known row was hit.
// Headers and groups end here without a notification.
void FConfigResistance::onRowClick(int r)
{
    if (r < 0 || r >= RowCount) return;
    const ResistanceRowDef& d = kConfigResistanceRows[r];
    if (d.kind != ResistanceRowKind::Check && d.kind != ResistanceRowKind::Option) return;
    com::skip("FConfigResistance::onRowClick", [&] {
        // The returns inside this lambda leave the lambda alone, so notifyChangeOnce below still
        // runs after them.
        if (d.kind == ResistanceRowKind::Check) {
            // A grayed row keeps its value; the click still counts as the edit.
            if (r == resrow::SkipCalibration && m_fourWire) return;
            const bool on = m_tree->value(r) != 1;
            d.set(*m_config, on);
            setCheck(r, on);
            return;
        }
        // The number held with the option row is the value it stands for in the configuration. The
        // same number selects the option in the tree and goes to the group's setter.
        const int value = m_tree->data(r);
        m_tree->selectOption(d.parent, value, false);
        kConfigResistanceRows[d.parent].set(*m_config, value);
        if (d.parent == resrow::Leads) {
            m_fourWire = value == erw_4wire;
            // The calibration row's graying depends on the wires, so it is redrawn at once. Its
            // value is read back unchanged: with skipping on, choosing four wires turns "chk:on"
            // into "chk:on:gray", and choosing two wires turns it back.
            setCheck(resrow::SkipCalibration, kConfigResistanceRows[resrow::SkipCalibration].get(*m_config) != 0);
        }
    });
    notifyChangeOnce();
}

void FConfigResistance::SetFocus()
{
    if (m_tree) m_tree->setFocus();
}
