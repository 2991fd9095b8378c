#pragma once

#include "hostapi/ITgBusy.h"
#include "platform/PlatformExport.h"

#include <QPointer>
#include <QTimer>

class TgBusyBar;

// The busy indicator of the test-guide toolbar: a bar that moves while active. It moves in steps,
// four a second: a run waits on the analyzer most of its time, and a bar redrawn at the style's
// animation rate would cost the user-interface thread more than the run itself. It repaints only
// what changes: a step while the bar is not on screen (hidden, its window minimized or not shown)
// changes nothing and paints nothing, and a step shows the new value's picture (TgBusyBar).
class PLATFORM_EXPORT CTgBusy : public com::Object<ITgBusy> {
public:
    static constexpr int kSteps = 8;
    static constexpr int kStepMs = 250;

    explicit CTgBusy(TgBusyBar* bar);

    bool Visible() override { return m_visible; }
    void setVisible(bool visible) override;
    bool Active() override { return m_active; }
    void setActive(bool active) override;

private:
    void step();

    QPointer<TgBusyBar> m_bar;
    QTimer m_timer;
    bool m_visible = false;
    bool m_active = false;
};
