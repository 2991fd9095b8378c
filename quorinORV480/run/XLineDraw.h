#pragma once

// The connector line between a module's name label and its block in a lead picture: one line
// drawn on a small control. Until ResizeControl the line slants from near the top right, (1080, 0),
// down to the bottom left, (0, 1920); afterwards it runs straight down the control's left edge.

#include "XTwipsControl.h"

#include <QLineF>
#include <cstdint>

class XLineDraw : public XTwipsControl {
    Q_OBJECT
public:
    explicit XLineDraw(QWidget* parent = nullptr);

    // The colour of the line (an OLE colour).
    void LineColor(int32_t colour);
    // 15 twips wide, the line from (0, 0) to (0, 1900), cut off by the height the container gives.
    void ResizeControl();

    int32_t lineColor() const { return m_colour; }
    // The line's ends in twips.
    QLineF line() const { return m_line; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLineF m_line {1080, 0, 0, 1920};
    int32_t m_colour = 0;
};
