#pragma once

#include "hostapi/ITgBusy.h"
#include "platform/PlatformExport.h"

#include <QPointer>
#include <QProgressBar>
#include <QTimer>

// The busy indicator of the test-guide toolbar: a bar that moves while active. It moves in steps,
// four a second: a run waits on the analyzer most of its time, and a bar redrawn at the style's
// animation rate would cost the user-interface thread more than the run itself.
class PLATFORM_EXPORT CTgBusy : public com::Object<ITgBusy> {
public:
    static constexpr int kSteps = 8;
    static constexpr int kStepMs = 250;

    explicit CTgBusy(QProgressBar* bar);

    bool Visible() override { return m_visible; }
    void setVisible(bool visible) override;
    bool Active() override { return m_active; }
    void setActive(bool active) override;

private:
    void step();

    QPointer<QProgressBar> m_bar;
    QTimer m_timer;
    bool m_visible = false;
    bool m_active = false;
};
