/*
 * Lets the host copy, edit, store and print an element's settings through one abstract interface,
 * without knowing how they are laid out.
 */
#pragma once

#include "HostTypes.h"

// A configuration object of an element (implemented by the plug-in).
class QUORIN_INTERFACE_VISIBILITY IConfigData : public com::IUnknown {
public:
    // Callers query for the interface by this id, so it must not change.
    COM_INTERFACE_ID("{9EF89685-AB19-11D3-9A8E-0050DA3393D8}")
    virtual bool HasDialog() = 0;
    virtual Ptr<IConfigData> Clone() = 0;
    virtual Ptr<IDialog> CreateDialog() = 0;
    virtual void Load(const Ptr<IXmlElement>& element, const HostObject& context) = 0;
    virtual Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) = 0;
    virtual void PrintReport(const Ptr<IReport>& report, const HostObject& option) = 0;
};
