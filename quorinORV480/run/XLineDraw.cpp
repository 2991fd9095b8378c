/*
 * Draws one line on a small control that lets mouse events through to what lies beneath. The
 * line's ends are held in twips and converted to pixels at each paint, so changing the line or its
 * colour needs just an update().
 */
#include "XLineDraw.h"

#include "platform/WinCalls.h"
#include "quorinORV480/base/CTwips.h"

#include <QPainter>

namespace {
// The control's background: the system's caption text colour.
constexpr uint32_t BackColour = 0x80000009u;
} // namespace

XLineDraw::XLineDraw(QWidget* parent) : XTwipsControl(parent)
{
    setObjectName(QStringLiteral("XLineDraw"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Move(0, 0, 1350, 2010);
}

void XLineDraw::LineColor(int32_t colour)
{
    m_colour = colour;
    update();
}

void XLineDraw::ResizeControl()
{
    // 15 twips are one pixel at 96 dpi, so the control is about as wide as its line.
    setWidth(15);
    m_line = QLineF(0, 0, 0, 1900);
    update();
}

void XLineDraw::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), platform::WinCalls::translateColor(BackColour));
    p.setPen(QPen(platform::WinCalls::translateColor(uint32_t(m_colour)), 1));
    p.drawLine(QPointF(CTwips::x(m_line.x1()), CTwips::y(m_line.y1())), QPointF(CTwips::x(m_line.x2()), CTwips::y(m_line.y2())));
}
