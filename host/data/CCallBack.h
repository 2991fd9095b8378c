#pragma once

#include "HostDataExport.h"
#include "hostapi/ICallBack.h"
#include "hostapi/ICallBackSource.h"

#include <functional>

// The call-back object handed to docked dialogs and custom controls. Every Notify is kept (name
// and arguments, in order) and passed to the handler, where the host program sets one (it marks
// the edited object as changed on "Change"), and to the events sink a window holding the object
// set (ICallBackSource).
class HOSTDATA_EXPORT CCallBack : public com::Object<ICallBack, ICallBackSource> {
public:
    struct Event {
        QString name;
        QVariantList params;
    };
    using Handler = std::function<void(const QString& eventName, const QVariantList& params)>;

    void Notify(const QString& eventName, const QVariantList& params) override;
    void setEvents(ICallBackEvents* events) override { m_sink = events; }

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    const QList<Event>& events() const { return m_events; }
    // The number of events of that name so far.
    int count(const QString& eventName) const;
    void clear() { m_events.clear(); }

private:
    QList<Event> m_events;
    Handler m_handler;
    ICallBackEvents* m_sink = nullptr;
};
