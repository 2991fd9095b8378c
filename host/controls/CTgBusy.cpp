/*
 * Runs a timer while active and moves the bar one step at each tick.
 */
#include "CTgBusy.h"

#include "TgBusyBar.h"

CTgBusy::CTgBusy(TgBusyBar* bar) : m_bar(bar)
{
    if (m_bar) {
        m_bar->setTextVisible(false);
        m_bar->setRange(0, kSteps);
        m_bar->setValue(0);
        m_bar->setVisible(false);
    }
    m_timer.setInterval(kStepMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { step(); });
}

void CTgBusy::setVisible(bool visible)
{
    m_visible = visible;
    if (m_bar) m_bar->setVisible(visible);
}

void CTgBusy::setActive(bool active)
{
    m_active = active;
    if (active) {
        // Starting a running timer would begin its interval anew, so repeated calls could keep the
        // bar from moving.
        if (!m_timer.isActive()) m_timer.start();
    } else {
        m_timer.stop();
        if (m_bar) m_bar->setValue(0);
    }
}

void CTgBusy::step()
{
    // Nobody would see the step.
    if (!m_bar || !m_bar->onScreen()) return;
    // Nine values, 0 to 8: after 8 the bar is empty again.
    m_bar->setValue((m_bar->value() + 1) % (kSteps + 1));
}
