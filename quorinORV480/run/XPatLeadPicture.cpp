/*
 * Turns a module setup into coloured blocks over consecutive lead posts and paints them plain,
 * cross-hatched or highlighted. addModules works out each block's posts, asks the derived class
 * for its rectangle through blockRect and reports it through blockAdded; the derived paint events
 * then call paintBlock for the list in m_blocks. A derived class clears the blocks before adding,
 * because addModules appends and carries on with the colour cursor.
 */
#include "XPatLeadPicture.h"

#include "platform/WinCalls.h"
#include "quorinORV480/base/CTwips.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleSetup.h"

#include <QPainter>
#include <QPainterPath>

using platform::WinCalls;

namespace {
constexpr uint32_t HighlightColour = 0x8000000Du;
constexpr uint32_t kPictureWindowText = 0x80000008u;
constexpr int16_t LastPost = 11;
} // namespace

XPatLeadPicture::XPatLeadPicture(const std::array<int32_t, 6>& palette, bool hatched, QWidget* parent) :
    XTwipsControl(parent), m_palette(palette), m_hatched(hatched)
{
    setAutoFillBackground(true);
    setBackColor(m_backColour);
}

void XPatLeadPicture::setBackColor(int32_t colour)
{
    m_backColour = colour;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, WinCalls::translateColor(uint32_t(colour)));
    setPalette(pal);
    update();
}

void XPatLeadPicture::clearBlocks()
{
    m_blocks.clear();
    m_cursor = 0;
    update();
}

void XPatLeadPicture::addModules(const com::Ptr<CModuleSetup>& setup, int16_t startLead)
{
    if (!setup || setup->Count() <= 0) return;
    int32_t last = int32_t(startLead) - 1;
    for (const com::Ptr<CModule>& module : setup->NewEnum()) {
        if (!module || module->Leads() <= 0) continue;
        const int32_t first = last + 1;
        last = first + module->Leads() - 1;
        if (last > LastPost) continue;
        // The cursor runs from 1 to 6 and then back to 1 (6 % 6 + 1). It moves only for a module
        // that gets a block, so skipped entries use up no colour.
        m_cursor = int16_t(m_cursor % 6 + 1);
        Block b;
        b.id = module->ID();
        b.colour = m_palette[size_t(m_cursor - 1)];
        b.hatched = m_hatched;
        b.rect = blockRect(int16_t(first), int16_t(last));
        m_blocks.append(b);
        // The block is already in the list here, since an override may read it back by this
        // 1-based index, as XPatLeadSetup does.
        blockAdded(int32_t(m_blocks.size()), int16_t(first), int16_t(last), module->code(), module->ToolTipText().toString());
    }
    update();
}

void XPatLeadPicture::HighlightActiveModule(int32_t moduleId)
{
    for (int32_t i = 1; i <= blockCount(); ++i) {
        // Several blocks may share the id; an id that no block has just takes the highlight away.
        if (m_blocks[i - 1].id == moduleId) setLeadHighlight(i, true);
        else if (m_blocks[i - 1].highlighted) setLeadHighlight(i, false);
    }
}

void XPatLeadPicture::setLeadHighlight(int32_t index, bool highlight)
{
    if (index < 1 || index > blockCount()) return;
    m_blocks[index - 1].highlighted = highlight;
    // Back from the highlight a block is cross-hatched, whatever fill it had before.
    if (!highlight) m_blocks[index - 1].hatched = true;
    highlightChanged(index);
    update();
}

void XPatLeadPicture::paintBlock(QPainter& p, const Block& b, bool outlineInColour) const
{
    const QColor colour = WinCalls::translateColor(uint32_t(b.colour));
    const QColor highlight = WinCalls::translateColor(HighlightColour);
    // A one-pixel pen draws a QRect's outline one pixel past its width and height, so the
    // rectangle is shrunk to match.
    const QRect r = CTwips::rect(b.rect.left(), b.rect.top(), b.rect.width(), b.rect.height()).adjusted(0, 0, -1, -1);
    QColor outline = outlineInColour ? (b.highlighted ? highlight : colour) : WinCalls::translateColor(kPictureWindowText);
    p.setPen(QPen(outline, 1));
    p.setBrush(b.highlighted ? QBrush(highlight) : (b.hatched ? QBrush(colour, Qt::DiagCrossPattern) : QBrush(Qt::NoBrush)));
    p.drawRoundedRect(r, 4, 4);
}
