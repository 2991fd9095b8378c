#pragma once

// Positions and sizes of the run windows are given in twips (1440 an inch); these helpers turn
// them into pixels at the platform's scale.

#include <QRect>

class QWidget;

class CTwips {
public:
    static int x(double twips);
    static int y(double twips);
    static QRect rect(double left, double top, double width, double height);
    // Moves and sizes a child; a width or height below 0 keeps the widget's own (sized to content).
    static void place(QWidget* widget, double left, double top, double width = -1, double height = -1);
    // Gives a window that client area.
    static void setClientSize(QWidget* window, double width, double height);
    static double fromX(int pixels);
    static double fromY(int pixels);
};
