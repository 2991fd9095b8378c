#pragma once

// A user control whose container places it in twips: Left, Top, Width and Height keep the values
// given (as the container reads them back) and set the widget's geometry in pixels.

#include <QWidget>

class XTwipsControl : public QWidget {
    Q_OBJECT
public:
    explicit XTwipsControl(QWidget* parent = nullptr);

    double Left() const { return m_left; }
    double Top() const { return m_top; }
    double Width() const { return m_width; }
    double Height() const { return m_height; }
    void setLeft(double twips) { Move(twips, m_top, m_width, m_height); }
    void setTop(double twips) { Move(m_left, twips, m_width, m_height); }
    void setWidth(double twips) { Move(m_left, m_top, twips, m_height); }
    void setHeight(double twips) { Move(m_left, m_top, m_width, twips); }
    void Move(double left, double top, double width, double height);

protected:
    // Called after every change of size (in twips), as the control's resize event.
    virtual void resized() { }

private:
    double m_left = 0;
    double m_top = 0;
    double m_width = 0;
    double m_height = 0;
};
