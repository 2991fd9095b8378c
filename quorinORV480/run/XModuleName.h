#pragma once

// The name of an applied-part module, shortened to fit, with the whole name as its tool tip. Box
// form (as created): the name in bold inside a rounded rectangle, the control as wide as the name
// plus 250 twips. Label form (after LoadControls, for good): the bare name in small type, the
// control exactly as large as the text.

#include "quorinORV480/run/XTwipsControl.h"

#include <cstdint>

class QLabel;

class XModuleName : public XTwipsControl {
    Q_OBJECT
public:
    explicit XModuleName(QWidget* parent = nullptr);
    ~XModuleName() override;

    // Label form: the first maxLen characters (all for 0). Box form: at most 42 characters, one
    // fewer for each "w" or "W" among the first 42, but never fewer than 30.
    void ModuleName(const QString& name, int32_t maxLen = 0);
    void LoadControls();
    // Label form: the whole name when it fits in that many twips, else as much of it as fits
    // followed by "…"; never shorter than the caption it has.
    void FitWithin(double widthTwips);
    // The control's width in whole twips, through the argument.
    void ReadUCWidth(int32_t& width) const;

    bool boxForm() const { return m_box; }
    QLabel* lblModuleName = nullptr;
    // The label's left and width in twips, as placed.
    double labelLeft() const { return m_labelLeft; }
    double labelWidth() const;
    // The rectangle's left and width in twips.
    double rectLeft() const { return m_rectLeft; }
    double rectWidth() const { return m_rectWidth; }

protected:
    void resized() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void captionChanged();
    void placeLabel(double left, double top);

    bool m_box = true;
    double m_labelLeft = 30;
    double m_labelTop = 75;
    double m_rectLeft = 0;
    double m_rectWidth = 1335;
};
