#pragma once

// The lead block picture: a strip of the analyzer's ten lead posts with one cross-hatched block per
// module over its posts and the module's name inside the block. Shown by the connect prompt and
// the module setup editors; the editors draw their own name label and connector line beside a
// block whose name is too long, from the block's position (DataToDraw).

#include "XPatLeadPicture.h"

#include <QPixmap>

class QLabel;

class XPatLeadSetup : public XPatLeadPicture {
    Q_OBJECT
public:
    explicit XPatLeadSetup(QWidget* parent = nullptr);
    ~XPatLeadSetup() override;

    // Rebuilds the blocks; the first module starts at post startLead. Nothing clears the picture.
    void Initialize(const com::Ptr<CModuleSetup>& moduleSetup, int16_t startLead = 1);
    // Block index's top, width and left in whole twips and its fill colour; nothing changes for an
    // index without a block.
    void DataToDraw(int32_t& top, int32_t& width, int32_t& left, int16_t index, int32_t& colour) const;
    // Hides the name label of block index.
    void HideLabels(int16_t index);

    // The name label of block index (1 to count), or null.
    QLabel* nameLabel(int32_t index) const { return m_labels.value(index - 1); }
    // The strip as it is shown (scaled once, at construction).
    const QPixmap& strip() const { return m_strip; }
    // The top of the strip in the picture, in pixels.
    int stripTop() const;
    // Where the posts' electrode names are shown, in pixels of the picture: no block covers them.
    QRect nameBand() const;

protected:
    QRectF blockRect(int16_t first, int16_t last) const override;
    void blockAdded(int32_t index, int16_t first, int16_t last, const QString& name, const QString& tip) override;
    void highlightChanged(int32_t index) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void clearModules();

    QPixmap m_strip;
    QList<QLabel*> m_labels;
};
