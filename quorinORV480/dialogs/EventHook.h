#pragma once

#include <QObject>
#include <functional>

// Watches the events of other widgets on behalf of a form that is no QObject itself: the handler
// sees each event first and returns true to swallow it. Lives as a child of the form's widgets.
class EventHook : public QObject {
public:
    using Handler = std::function<bool(QObject* watched, QEvent* event)>;
    EventHook(QObject* parent, Handler handler);
    // Watches one more object.
    void watch(QObject* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler m_handler;
};
