#pragma once

#include "HostTypes.h"

// What the host's call-back object tells the one who holds it with events: every Notify it gets.
class QUORIN_INTERFACE_VISIBILITY ICallBackEvents {
public:
    virtual void ReceivedEvent(const QString& eventName, const QVariantList& params) = 0;

protected:
    ~ICallBackEvents() = default;
};

// The events side of the host's call-back object (CLSID_CCallBack): a window that hands the object
// to a control and wants to hear the control's events sets itself here (null lets go).
class QUORIN_INTERFACE_VISIBILITY ICallBackSource : public com::IUnknown {
public:
    COM_INTERFACE_ID("{3F1F2D08-695B-4002-89D7-A166DAC8099C}")
    virtual void setEvents(ICallBackEvents* events) = 0;
};
