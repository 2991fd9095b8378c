#include "XPatLeadSetup.h"

#include "CRunFont.h"
#include "MRunPictures.h"
#include "platform/Vb.h"
#include "platform/WinCalls.h"
#include "quorinORV480/base/CTwips.h"
#include "quorinORV480/config/CModuleSetup.h"

#include <QLabel>
#include <QPainter>

using platform::WinCalls;

namespace {
constexpr double StripTop = 600; // the shown strip's top (imgLeads)
constexpr double SourceBoxWidth = 5850; // the box the strip bitmap came in
constexpr uint32_t HighlightTextColour = 0x8000000Eu;
constexpr uint32_t kSetupWindowText = 0x80000008u;
// The rows of the strip bitmap that hold the posts' electrode names (below the jacks).
constexpr int NameBandTop = 19;
constexpr int NameBandHeight = 14;
} // namespace

XPatLeadSetup::XPatLeadSetup(QWidget* parent) : XPatLeadPicture({0xC0E0FF, 0xCCCCCC, 0xC0FFC0, 0xFFFFC0, 0xFFC0C0, 0xFFC0FF}, true, parent)
{
    setObjectName(QStringLiteral("XPatLeadSetup"));
    Move(0, 0, 5895, 1515);
    // The strip is stretched once, to the width the control has now (its designer width, at which
    // it keeps its own size); later sizes do not rescale it.
    const QPixmap source = MRunPictures::LoadResPicture(QStringLiteral("RUN:LEADSTRIP"));
    const double factor = (Width() - 45) / SourceBoxWidth;
    const int w = int(std::lround(source.width() * factor));
    m_strip = w == source.width() ? source : source.scaled(w, source.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

XPatLeadSetup::~XPatLeadSetup() = default;

void XPatLeadSetup::clearModules()
{
    qDeleteAll(m_labels);
    m_labels.clear();
    clearBlocks();
}

void XPatLeadSetup::Initialize(const com::Ptr<CModuleSetup>& moduleSetup, int16_t startLead)
{
    clearModules();
    addModules(moduleSetup, startLead);
}

QRectF XPatLeadSetup::blockRect(int16_t first, int16_t last) const
{
    return QRectF((first - 1) * 570 + 45, StripTop - 220, (last - first + 1) * 570 + 15, 795);
}

void XPatLeadSetup::blockAdded(int32_t index, int16_t, int16_t, const QString& name, const QString& tip)
{
    const QRectF r = m_blocks[index - 1].rect;
    auto* label = new QLabel(name, this);
    label->setObjectName(QStringLiteral("lblModule%1").arg(index));
    label->setFont(CRunFont::font(QStringLiteral("Verdana"), 8.25, true));
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setToolTip(tip);
    CTwips::place(label, r.left() + 45, r.top(), r.width() - 90, 195);
    label->show();
    label->raise();
    m_labels.append(label);
    highlightChanged(index);
}

void XPatLeadSetup::highlightChanged(int32_t index)
{
    QLabel* label = nameLabel(index);
    if (!label) return;
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, WinCalls::translateColor(m_blocks[index - 1].highlighted ? HighlightTextColour : kSetupWindowText));
    label->setPalette(pal);
}

void XPatLeadSetup::DataToDraw(int32_t& top, int32_t& width, int32_t& left, int16_t index, int32_t& colour) const
{
    if (index < 1 || index > blockCount()) return;
    const Block& b = m_blocks[index - 1];
    top = int32_t(vb::roundHalfEven(b.rect.top()));
    width = int32_t(vb::roundHalfEven(b.rect.width()));
    left = int32_t(vb::roundHalfEven(b.rect.left()));
    colour = b.colour;
}

void XPatLeadSetup::HideLabels(int16_t index)
{
    if (QLabel* label = nameLabel(index)) label->hide();
}

int XPatLeadSetup::stripTop() const { return CTwips::y(StripTop); }

QRect XPatLeadSetup::nameBand() const { return QRect(0, stripTop() + NameBandTop, m_strip.width(), NameBandHeight); }

void XPatLeadSetup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int top = stripTop();
    p.drawPixmap(0, top, m_strip);
    const QRect band = nameBand();
    for (const Block& b : m_blocks) {
        paintBlock(p, b, false);
        // The posts' names stay legible: inside the block's outline their band of the strip
        // lies over the block's fill.
        const QRect inside = CTwips::rect(b.rect.left(), b.rect.top(), b.rect.width(), b.rect.height()).adjusted(1, 0, -2, 0) & band;
        if (!inside.isEmpty()) p.drawPixmap(inside.topLeft(), m_strip, inside.translated(0, -top));
    }
}
