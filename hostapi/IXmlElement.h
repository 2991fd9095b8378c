#pragma once

#include "HostTypes.h"

class QUORIN_INTERFACE_VISIBILITY IXmlElement : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF896C2-AB19-11D3-9A8E-0050DA3393D8}")
    virtual QString TagName() = 0;
    virtual void setTagName(const QString& name) = 0;
    // Empty when the attribute is absent.
    virtual QString GetAttribute(const QString& name) = 0;
    virtual bool HasAttribute(const QString& name) = 0;
    virtual void SetAttribute(const QString& name, const QString& value) = 0;
    virtual void RemoveAttribute(const QString& name) = 0;
    virtual Ptr<IXmlNodeList> ChildNodes() = 0;
    virtual bool HasChildNodes() = 0;
    // The first child element of that name (mode 0), or Nothing.
    virtual Ptr<IXmlElement> SelectElement(const QString& name, int32_t mode = 0) = 0;
    // Appends an element (of the same document) as the last child; returns it.
    virtual Ptr<IXmlElement> AppendChild(const Ptr<IXmlElement>& child) = 0;
    virtual void RemoveChild(const Ptr<IXmlElement>& child) = 0;
    // Creates a child element holding the text and appends it.
    virtual Ptr<IXmlElement> AppendTextElement(const QString& name, const QString& text) = 0;
    // The text content of the element.
    virtual QString Text() = 0;
    virtual void setText(const QString& text) = 0;
    virtual Ptr<IXmlDocument> OwnerDocument() = 0;
};
