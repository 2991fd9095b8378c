/*
 * Keeps a control's place in twips, negative sizes as 0, and sets the pixel geometry first, so
 * that resized() already finds the new size.
 */
#include "XTwipsControl.h"

#include "quorinORV480/base/CTwips.h"

XTwipsControl::XTwipsControl(QWidget* parent) : QWidget(parent) { }

void XTwipsControl::Move(double left, double top, double width, double height)
{
    const bool sized = width != m_width || height != m_height;
    m_left = left;
    m_top = top;
    m_width = width < 0 ? 0 : width;
    m_height = height < 0 ? 0 : height;
    setGeometry(CTwips::rect(m_left, m_top, m_width, m_height));
    if (sized) resized();
}
