#pragma once

#include <QLabel>

// The test-guide toolbar's status line: one line that ends in "…" where the toolbar is too narrow
// for the whole text, which is then its tool tip. It never widens the toolbar.
class TgStatusLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
