#pragma once

#include "XmlNode.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlFile.h"
#include "platform/PlatformExport.h"

// The host's XML document over a tree of XmlNode: one object answers both as document and as file.
// A failed load or parse leaves the document as it was.
class PLATFORM_EXPORT CXmlDocument : public com::Object<IXmlDocument, IXmlFile> {
public:
    static inline const QString Source = QStringLiteral("Quorin.XmlDocument");

    CXmlDocument();

    // IXmlDocument
    Ptr<IXmlElement> DocumentElement() override;
    void setDocumentElement(const Ptr<IXmlElement>& root) override;
    Ptr<IXmlElement> CreateElement(const QString& name) override;
    QString Xml() override;
    void LoadXml(const QString& text) override;

    // IXmlFile
    void Load(const QString& path) override;
    void Save(const QString& path) override;

    // The element object for a node of this document (Nothing for none).
    Ptr<IXmlElement> wrap(XmlNode* element);
    // The node under an element object of the host, or nullptr for a foreign object.
    static XmlNode* nodeOf(const Ptr<IXmlElement>& element);
    // The node of an element object of the host that belongs to this document: its own node, or
    // a deep copy of a node of another document; nullptr for a foreign object.
    XmlNode::Ref adopt(const Ptr<IXmlElement>& element);

    // Counts the changes made to the tree through the host's XML objects; a node list reads its
    // children again only when this moved.
    quint64 revision() const { return m_revision; }
    void touch() { ++m_revision; }

private:
    XmlNode::Ref m_doc;
    quint64 m_revision = 0;
};
