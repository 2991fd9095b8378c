#pragma once

#include <QPixmap>
#include <QProgressBar>
#include <array>

// The test-guide toolbar's busy bar: a progress bar that the busy indicator steps through its
// values while a run works. Each value's picture is drawn by the style once, onto the background
// below the bar, and shown again from there: a step repaints only the bar, from a picture, not
// through the style and the toolbar below it. The pictures are kept per state the style draws
// apart (enabled in an active window, in an inactive one, disabled); a change of size, palette,
// style, font or direction draws them anew.
class TgBusyBar : public QProgressBar {
public:
    explicit TgBusyBar(QWidget* parent = nullptr);

    // Whether the bar shows on screen: visible, in a window that is shown and not minimized.
    bool onScreen() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void forgetPictures();

    // One picture per state and value, drawn when first shown.
    std::array<std::array<QPixmap, 9>, 3> m_pictures;
};
