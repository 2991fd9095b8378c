/*
 * Records each notification before passing it on, handler first and sink second, so a receiver
 * calling count finds it included.
 */
#include "CCallBack.h"

void CCallBack::Notify(const QString& eventName, const QVariantList& params)
{
    m_events.append(Event {eventName, params});
    if (m_handler) m_handler(eventName, params);
    if (m_sink) m_sink->ReceivedEvent(eventName, params);
}

int CCallBack::count(const QString& eventName) const
{
    int n = 0;
    for (const Event& e : m_events)
        if (e.name == eventName) ++n;
    return n;
}
