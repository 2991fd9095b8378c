#include "TwipsGeometry.h"

#include "platform/WinCalls.h"

#include <QVariant>
#include <QWidget>
#include <cmath>

namespace {
const char* const kProperty = "twipsRect";
}

namespace twips {

int toPixelsX(int value) { return platform::WinCalls::twipsToPixelsX(value); }
int toPixelsY(int value) { return platform::WinCalls::twipsToPixelsY(value); }

void place(QWidget* widget, int left, int top, int width, int height)
{
    if (!widget) return;
    widget->setProperty(kProperty, QRect(left, top, width, height));
    widget->setGeometry(toPixelsX(left), toPixelsY(top), std::max(0, toPixelsX(width)), std::max(0, toPixelsY(height)));
}

void move(QWidget* widget, int left, int top)
{
    const QRect r = rect(widget);
    place(widget, left, top, r.width(), r.height());
}

QRect rect(const QWidget* widget)
{
    if (!widget) return {};
    const QVariant stored = widget->property(kProperty);
    if (stored.isValid()) return stored.toRect();
    const QRect g = widget->geometry();
    return {int(std::lround(platform::WinCalls::pixelsToTwipsX(g.x()))), int(std::lround(platform::WinCalls::pixelsToTwipsY(g.y()))),
            int(std::lround(platform::WinCalls::pixelsToTwipsX(g.width()))), int(std::lround(platform::WinCalls::pixelsToTwipsY(g.height())))};
}

// A size placed in twips is read back as placed while the widget still has its pixel size; a
// widget resized since (by its container) is measured in pixels.
int width(const QWidget* widget)
{
    if (!widget) return 0;
    const QVariant stored = widget->property(kProperty);
    if (stored.isValid() && toPixelsX(stored.toRect().width()) == widget->width()) return stored.toRect().width();
    return int(std::lround(platform::WinCalls::pixelsToTwipsX(widget->width())));
}

int height(const QWidget* widget)
{
    if (!widget) return 0;
    const QVariant stored = widget->property(kProperty);
    if (stored.isValid() && toPixelsY(stored.toRect().height()) == widget->height()) return stored.toRect().height();
    return int(std::lround(platform::WinCalls::pixelsToTwipsY(widget->height())));
}

} // namespace twips
