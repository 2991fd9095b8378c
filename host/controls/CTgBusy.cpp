#include "CTgBusy.h"

CTgBusy::CTgBusy(QProgressBar* bar) : m_bar(bar)
{
    if (m_bar) {
        m_bar->setTextVisible(false);
        m_bar->setRange(0, 1);
        m_bar->setVisible(false);
    }
}

void CTgBusy::setVisible(bool visible)
{
    m_visible = visible;
    if (m_bar) m_bar->setVisible(visible);
}

void CTgBusy::setActive(bool active)
{
    m_active = active;
    // A range of 0 to 0 is Qt's moving bar.
    if (m_bar) m_bar->setRange(0, active ? 0 : 1);
}
