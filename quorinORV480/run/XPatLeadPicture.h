#pragma once

// What the two applied-part pictures share: one block per module over its consecutive lead posts,
// in colours taken in turn from the control's palette of six, and the active module drawn
// highlighted. Posts only grow along a setup, so a module whose last post lies past 11 and every
// module after it get no block.

#include "XTwipsControl.h"
#include "platform/Com.h"

#include <QList>
#include <QRectF>
#include <array>
#include <cstdint>

class CModuleSetup;

class XPatLeadPicture : public XTwipsControl {
    Q_OBJECT
public:
    struct Block {
        int32_t id = 0;
        int32_t colour = 0; // OLE colour from the palette
        bool highlighted = false;
        bool hatched = false; // cross-hatched in its colour when not highlighted (else no fill)
        QRectF rect; // the block's shape in twips
    };

    // Draws the block(s) of that module as active and every other highlighted block as inactive.
    void HighlightActiveModule(int32_t moduleId);

    int32_t BackColor() const { return m_backColour; }
    void setBackColor(int32_t colour);

    // Blocks 1 to count, in drawing order.
    int32_t blockCount() const { return int32_t(m_blocks.size()); }
    Block block(int32_t index) const { return m_blocks.value(index - 1); }

protected:
    XPatLeadPicture(const std::array<int32_t, 6>& palette, bool hatched, QWidget* parent);

    void clearBlocks();
    // Walks the setup's entries from post startLead on and adds a block for each with leads.
    void addModules(const com::Ptr<CModuleSetup>& setup, int16_t startLead);
    virtual QRectF blockRect(int16_t first, int16_t last) const = 0;
    // A block was added as number index (its rectangle and colour are recorded).
    virtual void blockAdded(int32_t index, int16_t first, int16_t last, const QString& name, const QString& tip) = 0;
    virtual void highlightChanged(int32_t index) = 0;
    void paintBlock(class QPainter& p, const Block& b, bool outlineInColour) const;

    QList<Block> m_blocks;

private:
    void setLeadHighlight(int32_t index, bool highlight);

    std::array<int32_t, 6> m_palette;
    bool m_hatched;
    int16_t m_cursor = 0;
    int32_t m_backColour = 0xF7DFD6;
};
