/*
 * Holds one tree of nodes and hands out element objects that stand for them. Text or file bytes
 * are parsed into a new tree that replaces the old one whole, and Save turns the tree back into
 * bytes. Replacing the root or the tree moves the revision, which tells node lists to collect
 * their children again.
 */
#include "CXmlDocument.h"

#include "CXmlElement.h"
#include "FileAccess.h"
#include "XmlRules.h"

CXmlDocument::CXmlDocument() : m_doc(XmlNode::make(XmlNode::Kind::Document)) { }

Ptr<IXmlElement> CXmlDocument::wrap(XmlNode* element)
{
    if (!element) return {};
    return com::make<CXmlElement>(self<CXmlDocument>(), XmlNode::Ref(element));
}

XmlNode* CXmlDocument::nodeOf(const Ptr<IXmlElement>& element)
{
    if (auto* impl = dynamic_cast<CXmlElement*>(element.get())) return impl->node();
    return nullptr;
}

XmlNode::Ref CXmlDocument::adopt(const Ptr<IXmlElement>& element)
{
    auto* impl = dynamic_cast<CXmlElement*>(element.get());
    if (!impl) return {};
    if (impl->owner().get() == this) return XmlNode::Ref(impl->node());
    // The other document keeps its node, and the caller's element object goes on standing for that
    // original, not for the copy.
    return impl->node()->deepCopy();
}

Ptr<IXmlElement> CXmlDocument::DocumentElement() { return wrap(m_doc->firstChildElement()); }

void CXmlDocument::setDocumentElement(const Ptr<IXmlElement>& root)
{
    const XmlNode::Ref node = adopt(root);
    if (!node)
        com::raise(com::vberr::InvalidProcedureCall, Source, QStringLiteral("The root must be an element of the host's XML objects"));
    XmlNode* old = m_doc->firstChildElement();
    if (node.data() == old) return;
    touch();
    // Replacing at the old index keeps the root's place among the document's other children.
    if (old) m_doc->replace(m_doc->indexOf(old), node);
    else m_doc->append(node);
}

Ptr<IXmlElement> CXmlDocument::CreateElement(const QString& name)
{
    XmlRules::checkName(name, Source);
    // The new element has an owner but no parent: it joins the tree only when it is appended or
    // set as the root.
    return com::make<CXmlElement>(self<CXmlDocument>(), XmlNode::make(XmlNode::Kind::Element, name));
}

QString CXmlDocument::Xml() { return XmlRules::toText(*m_doc); }

void CXmlDocument::LoadXml(const QString& text)
{
    // A parse that raises never reaches the assignment, so the old tree and its revision both
    // stand.
    m_doc = XmlRules::parse(text, Source);
    touch();
}

void CXmlDocument::Load(const QString& path)
{
    const QByteArray data = FileAccess::readAll(path, Source, XmlRules::MaxDocumentBytes);
    m_doc = XmlRules::parse(data, Source, path);
    touch();
}

void CXmlDocument::Save(const QString& path)
{
    // Checked before any writing, so an existing file at the path keeps its content.
    if (!m_doc->firstChildElement())
        com::raise(
            com::vberr::InvalidProcedureCall, Source, QStringLiteral("The document has no root element; an empty document is not saved"));
    FileAccess::writeAtomic(path, XmlRules::toFileBytes(*m_doc), Source);
}
