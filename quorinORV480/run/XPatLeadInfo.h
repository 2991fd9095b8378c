#pragma once

// The applied-part picture of the test guide: a title, a hint line, the analyzer's jack panel with
// one coloured outline per module over its posts, and each module's name written at the right,
// beside the middle post of its block, joined to it by a line.

#include "XPatLeadPicture.h"

#include <QLineF>
#include <QPixmap>
#include <array>

class QLabel;

class XPatLeadInfo : public XPatLeadPicture {
    Q_OBJECT
public:
    explicit XPatLeadInfo(QWidget* parent = nullptr);
    ~XPatLeadInfo() override;

    // The title; a non-empty text shows it, an empty one hides it.
    QString Caption() const;
    void setCaption(const QString& text);
    // Rebuilds the picture from the setup (posts from 1 on); Nothing leaves it empty.
    void Initialize(const com::Ptr<CModuleSetup>& moduleSetup);

    QLabel* lblTitle = nullptr;
    QLabel* lblConn = nullptr;
    // Index i belongs to lead post i + 1.
    std::array<QLabel*, 10> lblLead {};
    bool lineVisible(int index) const { return index >= 0 && index < 10 && m_lineVisible[size_t(index)]; }
    // The line of lead post index + 1, in twips.
    static QLineF leadLine(int index);
    // The jack panel's rectangle in twips.
    static QRectF imageRect();

protected:
    QRectF blockRect(int16_t first, int16_t last) const override;
    void blockAdded(int32_t index, int16_t first, int16_t last, const QString& name, const QString& tip) override;
    void highlightChanged(int32_t) override { }
    void paintEvent(QPaintEvent* event) override;

private:
    void clearModules();

    QPixmap m_panel;
    std::array<bool, 10> m_lineVisible {};
};
