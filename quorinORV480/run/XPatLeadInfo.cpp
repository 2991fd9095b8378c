/*
 * Draws a jack panel picture, outlines the posts that each module of a setup occupies and joins a
 * name label to a block by a line. Initialize clears the old picture, sets the texts and hands the
 * setup to the base class's addModules, which calls back blockRect for the geometry and blockAdded
 * for the name. blockAdded only shows a label and sets its flag in m_lineVisible; paintEvent later
 * draws the lines from those flags. Positions are kept in twips and turned into pixels by CTwips.
 */
#include "XPatLeadInfo.h"

#include "CRunFont.h"
#include "MRunPictures.h"
#include "hostapi/Host.h"
#include "platform/Vb.h"
#include "quorinORV480/base/CTwips.h"
#include "quorinORV480/config/CModuleSetup.h"

#include <QLabel>
#include <QPainter>

namespace {
constexpr double ImageLeft = 840, ImageTop = 1635, ImageWidth = 1590, ImageHeight = 1155;
constexpr std::array<double, 10> LeadTops = {105, 269, 433, 597, 761, 925, 1089, 1253, 1417, 1575};
// Each row is x1, y1, x2, y2 in twips, as leadLine passes them to QLineF. The first point lies on
// the panel and the second just left of the label with the same index, so these rows and LeadTops
// have to be changed together.
constexpr std::array<std::array<double, 4>, 10> LeadLines
    = {{{1110, 1680, 2445, 195}, {1230, 1680, 2460, 345}, {1350, 1680, 2460, 525}, {1470, 1665, 2445, 690}, {1590, 1665, 2460, 855},
        {1710, 1665, 2445, 1020}, {1815, 1680, 2445, 1185}, {1950, 1680, 2445, 1350}, {2055, 1680, 2460, 1500}, {2160, 1725, 2445, 1650}}};

} // namespace

XPatLeadInfo::XPatLeadInfo(QWidget* parent) : XPatLeadPicture({0xFFC0FF, 0xC0E0FF, 0xC0FFFF, 0xC0FFC0, 0xFFFFC0, 0xFFC0C0}, false, parent)
{
    setObjectName(QStringLiteral("XPatLeadInfo"));
    Move(0, 0, 3795, 3585);
    m_panel = MRunPictures::LoadResPicture(QStringLiteral("RUN:JACKPANEL"));

    lblTitle = new QLabel(QStringLiteral("To Applied Parts"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(CRunFont::font(QStringLiteral("Arial"), 9.75, true));
    CTwips::place(lblTitle, 30, 15, 1995, 240);

    lblConn = new QLabel(QStringLiteral("No applied parts connected."), this);
    lblConn->setObjectName(QStringLiteral("lblConn"));
    lblConn->setFont(CRunFont::font(QStringLiteral("Tahoma"), 8.25, false));
    lblConn->setWordWrap(true);
    lblConn->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblConn->setAttribute(Qt::WA_TranslucentBackground);
    // Down to the top of the jack panel, so that the hint is never cut short.
    CTwips::place(lblConn, 60, 240, 1710, ImageTop - 240);

    for (int i = 0; i < 10; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("lblLead%1").arg(i));
        label->setFont(CRunFont::font(QStringLiteral("Tahoma"), 6.75, false));
        label->setAttribute(Qt::WA_TranslucentBackground);
        CTwips::place(label, 2475, LeadTops[size_t(i)], 1260, 165);
        lblLead[size_t(i)] = label;
    }
}

XPatLeadInfo::~XPatLeadInfo() = default;

QLineF XPatLeadInfo::leadLine(int index)
{
    if (index < 0 || index > 9) return {};
    const auto& l = LeadLines[size_t(index)];
    return QLineF(l[0], l[1], l[2], l[3]);
}

QRectF XPatLeadInfo::imageRect() { return QRectF(ImageLeft, ImageTop, ImageWidth, ImageHeight); }

QString XPatLeadInfo::Caption() const { return lblTitle->text(); }

void XPatLeadInfo::setCaption(const QString& text)
{
    lblTitle->setText(text);
    lblTitle->setVisible(!text.isEmpty());
}

void XPatLeadInfo::clearModules()
{
    clearBlocks();
    for (QLabel* label : lblLead) label->hide();
    m_lineVisible.fill(false);
}

void XPatLeadInfo::Initialize(const com::Ptr<CModuleSetup>& moduleSetup)
{
    // Labels and line flags outlive a setup, so the old ones go first; otherwise a smaller setup
    // would keep names from the one before.
    clearModules();
    lblTitle->setText(host::tr(QStringLiteral("20310::To Applied Parts")));
    lblConn->setText(host::tr(QStringLiteral("20331::No applied parts connected.")));
    if (moduleSetup && moduleSetup->Count() > 0) {
        lblConn->setText(host::tr(QStringLiteral("20332::Connect patient leads to the ORV480's applied parts as displayed below, and "
                                                 "press 'play' to start the test.")));
        addModules(moduleSetup, 1);
    }
}

QRectF XPatLeadInfo::blockRect(int16_t first, int16_t last) const
{
    // A post is 115 twips wide and post 1 starts at 840 + 215 = 1055, so posts 2 to 4 give left
    // 1170 and width 345.
    return QRectF(ImageLeft + 215 + (first - 1) * 115, ImageTop + 75, (last - first + 1) * 115, 195);
}

void XPatLeadInfo::blockAdded(int32_t index, int16_t first, int16_t last, const QString& name, const QString& tip)
{
    Q_UNUSED(index);
    // The name stands beside the block's middle post (halves to the even neighbour).
    const int mid = last > first ? int(vb::roundHalfEven((first - 1) + (last - first) / 2.0)) : first - 1;
    // Posts 1 to 4 give 0 + 1.5, rounded to index 2, the label of post 3. The base class lets a
    // block end at post 11, so index 10 can come up here; such a block keeps its outline but gets
    // no name or line.
    if (mid < 0 || mid > 9) return;
    QLabel* label = lblLead[size_t(mid)];
    label->setText(name);
    label->setToolTip(tip);
    label->show();
    label->raise();
    m_lineVisible[size_t(mid)] = true;
    update();
}

void XPatLeadInfo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The panel goes first because it would cover outlines and lines painted before it.
    p.drawPixmap(CTwips::rect(ImageLeft, ImageTop, ImageWidth, ImageHeight), m_panel);
    for (const Block& b : m_blocks) paintBlock(p, b, true);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1));
    for (int i = 0; i < 10; ++i) {
        if (!m_lineVisible[size_t(i)]) continue;
        const QLineF l = leadLine(i);
        p.drawLine(QPointF(CTwips::x(l.x1()), CTwips::y(l.y1())), QPointF(CTwips::x(l.x2()), CTwips::y(l.y2())));
    }
}
