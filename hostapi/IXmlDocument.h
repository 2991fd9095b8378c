#pragma once

#include "HostTypes.h"

class QUORIN_INTERFACE_VISIBILITY IXmlDocument : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF896C1-AB19-11D3-9A8E-0050DA3393D8}")
    // The root element, or Nothing for an empty document.
    virtual Ptr<IXmlElement> DocumentElement() = 0;
    // Makes the element (of this document) the root, replacing any root.
    virtual void setDocumentElement(const Ptr<IXmlElement>& root) = 0;
    virtual Ptr<IXmlElement> CreateElement(const QString& name) = 0;
    // The document as indented XML text.
    virtual QString Xml() = 0;
    // Parses the text; raises 0x80048ACD with line and column on malformed XML.
    virtual void LoadXml(const QString& text) = 0;
};
