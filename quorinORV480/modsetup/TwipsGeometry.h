#pragma once

#include <QRect>

class QWidget;

// Places child controls in twips, the unit the module setup editors are designed and laid out
// in. The twips rectangle is kept on the widget, so a layout can read back exactly what it set
// (pixels would round it), and the widget's geometry follows in pixels of the screen.
namespace twips {

void place(QWidget* widget, int left, int top, int width, int height);
void move(QWidget* widget, int left, int top);
// The twips rectangle last placed, or the widget's geometry converted when it was never placed.
QRect rect(const QWidget* widget);
// The inner size of a widget in twips.
int width(const QWidget* widget);
int height(const QWidget* widget);
int toPixelsX(int value);
int toPixelsY(int value);

} // namespace twips
