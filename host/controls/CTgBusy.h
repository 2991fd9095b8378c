#pragma once

#include "hostapi/ITgBusy.h"
#include "platform/PlatformExport.h"

#include <QPointer>
#include <QProgressBar>

// The busy indicator of the test-guide toolbar: a bar that moves while active.
class PLATFORM_EXPORT CTgBusy : public com::Object<ITgBusy> {
public:
    explicit CTgBusy(QProgressBar* bar);

    bool Visible() override { return m_visible; }
    void setVisible(bool visible) override;
    bool Active() override { return m_active; }
    void setActive(bool active) override;

private:
    QPointer<QProgressBar> m_bar;
    bool m_visible = false;
    bool m_active = false;
};
