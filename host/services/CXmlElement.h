#pragma once

#include "XmlNode.h"
#include "hostapi/IXmlElement.h"
#include "platform/PlatformExport.h"

class CXmlDocument;

// An element of a host XML document. Several element objects may stand for the same node.
class PLATFORM_EXPORT CXmlElement : public com::Object<IXmlElement> {
public:
    static inline const QString Source = QStringLiteral("Quorin.XmlElement");

    CXmlElement(Ptr<CXmlDocument> owner, XmlNode::Ref element);

    QString TagName() override;
    void setTagName(const QString& name) override;
    QString GetAttribute(const QString& name) override;
    bool HasAttribute(const QString& name) override;
    void SetAttribute(const QString& name, const QString& value) override;
    void RemoveAttribute(const QString& name) override;
    Ptr<IXmlNodeList> ChildNodes() override;
    bool HasChildNodes() override;
    // Mode 0: the first child element of that name; mode 1: the first descendant in document order.
    Ptr<IXmlElement> SelectElement(const QString& name, int32_t mode = 0) override;
    Ptr<IXmlElement> AppendChild(const Ptr<IXmlElement>& child) override;
    void RemoveChild(const Ptr<IXmlElement>& child) override;
    Ptr<IXmlElement> AppendTextElement(const QString& name, const QString& text) override;
    QString Text() override;
    void setText(const QString& text) override;
    Ptr<IXmlDocument> OwnerDocument() override;

    XmlNode* node() const { return m_element.data(); }
    const Ptr<CXmlDocument>& owner() const { return m_owner; }

private:
    Ptr<CXmlDocument> m_owner;
    XmlNode::Ref m_element;
};
