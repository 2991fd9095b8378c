#include "CTwips.h"

#include "platform/WinCalls.h"

#include <QWidget>

using platform::WinCalls;

int CTwips::x(double twips) { return WinCalls::twipsToPixelsX(twips); }
int CTwips::y(double twips) { return WinCalls::twipsToPixelsY(twips); }
double CTwips::fromX(int pixels) { return WinCalls::pixelsToTwipsX(pixels); }
double CTwips::fromY(int pixels) { return WinCalls::pixelsToTwipsY(pixels); }

QRect CTwips::rect(double left, double top, double width, double height)
{
    // Both edges are rounded, so that neighbouring rectangles meet without a gap.
    const int l = x(left), t = y(top);
    return QRect(l, t, x(left + width) - l, y(top + height) - t);
}

void CTwips::place(QWidget* widget, double left, double top, double width, double height)
{
    if (!widget) return;
    if (width < 0 || height < 0) widget->adjustSize();
    const int w = width < 0 ? widget->width() : x(left + width) - x(left);
    const int h = height < 0 ? widget->height() : y(top + height) - y(top);
    widget->setGeometry(x(left), y(top), w, h);
}

void CTwips::setClientSize(QWidget* window, double width, double height)
{
    if (window) window->setFixedSize(x(width), y(height));
}
