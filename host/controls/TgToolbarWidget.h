#pragma once

#include <QWidget>
#include <functional>

// The window of the test-guide toolbar (XTgToolbar): tells its owner when its height changes.
class TgToolbarWidget : public QWidget {
public:
    explicit TgToolbarWidget(QWidget* parent = nullptr);

    std::function<void()> onHeightChanged;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
