#pragma once

#include "XmlAttributeOrder.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlFile.h"
#include "platform/PlatformExport.h"

#include <QDomDocument>
#include <QDomElement>

// The host's XML document over a DOM document: one object answers both as document and as file.
// A failed load or parse leaves the document as it was.
class PLATFORM_EXPORT CXmlDocument : public com::Object<IXmlDocument, IXmlFile> {
public:
    static inline const QString Source = QStringLiteral("Quorin.XmlDocument");

    CXmlDocument() = default;

    // IXmlDocument
    Ptr<IXmlElement> DocumentElement() override;
    void setDocumentElement(const Ptr<IXmlElement>& root) override;
    Ptr<IXmlElement> CreateElement(const QString& name) override;
    QString Xml() override;
    void LoadXml(const QString& text) override;

    // IXmlFile
    void Load(const QString& path) override;
    void Save(const QString& path) override;

    QDomDocument& dom() { return m_doc; }
    // The element object for a node of this document (Nothing for a null node).
    Ptr<IXmlElement> wrap(const QDomElement& element);
    // The node under an element object of the host, or a null element for a foreign object.
    static QDomElement domOf(const Ptr<IXmlElement>& element);
    // The node of an element object of the host that belongs to this document: its own node, or
    // a deep copy of a node of another document (with its attributes' order); null for a foreign
    // object.
    QDomElement adopt(const Ptr<IXmlElement>& element);
    // The order in which the attributes of this document's elements were set.
    XmlAttributeOrder& attributeOrder() { return m_order; }

    // Counts the changes made to the tree through the host's XML objects; a node list reads its
    // children again only when this moved.
    quint64 revision() const { return m_revision; }
    void touch() { ++m_revision; }

private:
    QDomDocument m_doc;
    XmlAttributeOrder m_order;
    quint64 m_revision = 0;
};
