#include "TwipsGeometry.h"

#include "quorinORV480/base/CTwips.h"

#include <QVariant>
#include <QWidget>
#include <cmath>

namespace {
const char* const kProperty = "twipsRect";

// The pixels of a twips rectangle: both edges rounded, as every window of the plug-in places them.
QRect pixels(const QRect& t) { return CTwips::rect(t.left(), t.top(), std::max(0, t.width()), std::max(0, t.height())); }
} // namespace

namespace twips {

int toPixelsX(int value) { return CTwips::x(value); }
int toPixelsY(int value) { return CTwips::y(value); }

void place(QWidget* widget, int left, int top, int width, int height)
{
    if (!widget) return;
    const QRect t(left, top, width, height);
    widget->setProperty(kProperty, t);
    widget->setGeometry(pixels(t));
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
    return {int(std::lround(CTwips::fromX(g.x()))), int(std::lround(CTwips::fromY(g.y()))), int(std::lround(CTwips::fromX(g.width()))),
        int(std::lround(CTwips::fromY(g.height())))};
}

// A size placed in twips is read back as placed while the widget still has the pixel size it was
// placed with; a widget resized since (by its container) is measured in pixels.
int width(const QWidget* widget)
{
    if (!widget) return 0;
    const QVariant stored = widget->property(kProperty);
    if (stored.isValid() && pixels(stored.toRect()).width() == widget->width()) return stored.toRect().width();
    return int(std::lround(CTwips::fromX(widget->width())));
}

int height(const QWidget* widget)
{
    if (!widget) return 0;
    const QVariant stored = widget->property(kProperty);
    if (stored.isValid() && pixels(stored.toRect()).height() == widget->height()) return stored.toRect().height();
    return int(std::lround(CTwips::fromY(widget->height())));
}

} // namespace twips
