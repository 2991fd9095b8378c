#include "FConfigResistance.h"

#include "SettingsTree.h"
#include "hostapi/Host.h"
#include "hostapi/ITestElement.h"
#include "platform/WinCalls.h"
#include "quorinORV480/base/CTwips.h"
#include "quorinORV480/config/CConfigResistance.h"

#include <QFrame>
#include <QLabel>

using platform::WinCalls;

namespace {

struct ResistanceRowDef {
    int parent;
    const char* caption;
    const char* picture; // group rows: the picture of the design
    bool option;
};

const ResistanceRowDef kConfigResistanceRows[FConfigResistance::RowCount] = {
    {-1, "20740::Test Guide Settings", "fld:tg", false},
    {0, "20741::Enable skip button", nullptr, false},
    {0, "20742::Enable NA button", nullptr, false},
    {-1, "20770::Test Lead Calibration", "fld:opt", false},
    {3, "20771::Skip lead calibration", nullptr, false},
    {-1, "20757::Measurement Type", "fld:blue", false},
    {5, "20758::AC+DC", nullptr, true},
    {5, "20759::AC", nullptr, true},
    {5, "20760::DC", nullptr, true},
    {-1, "20761::Resistance Leads", "fld:blue", false},
    {9, "20762::2 wire", nullptr, true},
    {9, "20763::4 wire", nullptr, true},
    {-1, "20764::Protective Earth Test Current", "fld:blue", false},
    {12, "20765::Low", nullptr, true},
    {12, "20766::High", nullptr, true},
};

} // namespace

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
        m_tree->addRow(d.parent, QString::fromUtf8(d.caption), d.picture ? QString::fromLatin1(d.picture) : QString(), d.option);
    for (int r : {1, 2, 4}) setCheck(r, false);
    for (int g : {5, 9, 12}) m_tree->selectOption(g, -1, false);
    m_tree->expandAll();
    QObject::connect(m_tree, &QTreeWidget::itemClicked, docker(), [this](QTreeWidgetItem* item) {
        if (m_locked) return;
        onRowClick(m_tree->rowIndex(item));
    });
}

void FConfigResistance::setCheck(int r, bool checked)
{
    const bool gray = r == 4 && m_fourWire;
    QString key = checked ? QStringLiteral("chk:on") : QStringLiteral("chk:off");
    if (gray) key += QStringLiteral(":gray");
    m_tree->setLook(r, key, gray, checked);
}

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
        for (int r : {0, 1, 2}) m_tree->setShown(r, true);
        for (int r : {3, 4, 9, 10, 11}) m_tree->setShown(r, t == 400 || t == 700);
        for (int r : {5, 6, 7, 8}) m_tree->setShown(r, t == 800);
        for (int r : {12, 13, 14}) m_tree->setShown(r, t == 400);
    });
    com::skip("FConfigResistance::Initialize/setCheck.EnableSkip", [&] { setCheck(1, m_config->Buttons()->EnableSkip); });
    com::skip("FConfigResistance::Initialize/setCheck.EnableNa", [&] { setCheck(2, m_config->Buttons()->EnableNa); });
    com::skip("FConfigResistance::Initialize/selectOption.MeasType", [&] {
        m_tree->selectOption(5, m_config->Test()->MeasType, false);
        m_tree->selectOption(9, m_config->Test()->ResWires, false);
        m_fourWire = m_config->Test()->ResWires != 0;
    });
    com::skip(
        "FConfigResistance::Initialize/selectOption.PECurrent", [&] { m_tree->selectOption(12, m_config->Test()->PECurrent, false); });
    com::skip("FConfigResistance::Initialize/setCheck.mfSkipCal", [&] { setCheck(4, m_config->Test()->mfSkipCal); });
    fitTreeToCaptions();
}

// The tree and its frame grow to show every shown caption whole; they never shrink below the
// design.
void FConfigResistance::fitTreeToCaptions()
{
    const QRect tree = CTwips::rect(45, 360, 3975, 5295);
    const QRect frame = CTwips::rect(0, 300, 4095, 5895);
    const int extra = std::max(0, m_tree->widthForCaptions() - tree.width());
    m_tree->setGeometry(tree.adjusted(0, 0, extra, 0));
    m_shpContent->setGeometry(frame.adjusted(0, 0, extra, 0));
}

void FConfigResistance::onRowClick(int r)
{
    const auto edit = [&] {
        switch (r) {
        case 1:
        case 2: {
            const bool on = m_tree->value(r) != 1;
            if (r == 1) m_config->Buttons()->EnableSkip = on;
            else m_config->Buttons()->EnableNa = on;
            setCheck(r, on);
            break;
        }
        case 4:
            if (!m_fourWire) {
                m_config->Test()->mfSkipCal = m_tree->value(4) != 1;
                setCheck(4, m_config->Test()->mfSkipCal);
            }
            break;
        case 6:
        case 7:
        case 8:
            m_tree->selectOption(5, m_tree->data(r), false);
            m_config->Test()->MeasType = EMeasType(m_tree->data(r));
            break;
        case 10:
        case 11:
            m_tree->selectOption(9, m_tree->data(r), false);
            m_config->Test()->ResWires = EResWires(m_tree->data(r));
            m_fourWire = m_tree->data(r) == 1;
            setCheck(4, m_config->Test()->mfSkipCal);
            break;
        case 13:
        case 14:
            m_tree->selectOption(12, m_tree->data(r), false);
            m_config->Test()->PECurrent = EPECurrent(m_tree->data(r));
            break;
        default: break;
        }
    };
    if (!(r == 1 || r == 2 || r == 4 || (r >= 6 && r <= 8) || r == 10 || r == 11 || r == 13 || r == 14)) return;
    com::skip("FConfigResistance::onRowClick", edit);
    notifyChangeOnce();
}

void FConfigResistance::SetFocus()
{
    if (m_tree) m_tree->setFocus();
}
