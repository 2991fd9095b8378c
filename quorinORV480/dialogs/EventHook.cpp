/*
 * Passes the events of watched objects to a handler, whose true result stops the event.
 */
#include "EventHook.h"

EventHook::EventHook(QObject* parent, Handler handler) : QObject(parent), m_handler(std::move(handler)) { }

void EventHook::watch(QObject* target)
{
    if (target) target->installEventFilter(this);
}

bool EventHook::eventFilter(QObject* watched, QEvent* event) { return m_handler && m_handler(watched, event); }
