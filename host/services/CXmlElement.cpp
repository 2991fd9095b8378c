/*
 * Reads and edits one node of a host XML document. The object holds its document beside the node,
 * because the document wraps the nodes handed out, adopts those appended and keeps the revision.
 * Methods that add or remove children check their arguments before they call touch() and change
 * the tree, so a refused call alters neither. Renaming and attribute changes leave the revision
 * alone: a node list stores pointers to nodes, and these stay the same.
 */
#include "CXmlElement.h"

#include "CXmlDocument.h"
#include "CXmlNodeList.h"
#include "XmlRules.h"

CXmlElement::CXmlElement(Ptr<CXmlDocument> owner, XmlNode::Ref element) : m_owner(std::move(owner)), m_element(std::move(element)) { }

QString CXmlElement::TagName() { return m_element->name(); }

void CXmlElement::setTagName(const QString& name)
{
    XmlRules::checkName(name, Source);
    m_element->setName(name);
}

QString CXmlElement::GetAttribute(const QString& name)
{
    const QString* value = m_element->attribute(name);
    // A missing attribute and an empty one both read as empty text; HasAttribute tells them apart.
    return value ? *value : QString();
}

bool CXmlElement::HasAttribute(const QString& name) { return m_element->attribute(name) != nullptr; }

void CXmlElement::SetAttribute(const QString& name, const QString& value)
{
    XmlRules::checkName(name, Source);
    XmlRules::checkText(value, Source);
    m_element->setAttribute(name, value);
}

void CXmlElement::RemoveAttribute(const QString& name) { m_element->removeAttribute(name); }

Ptr<IXmlNodeList> CXmlElement::ChildNodes() { return com::make<CXmlNodeList>(m_owner, m_element); }

bool CXmlElement::HasChildNodes() { return m_element->firstChildElement() != nullptr; }

Ptr<IXmlElement> CXmlElement::SelectElement(const QString& name, int32_t mode)
{
    switch (mode) {
    case 0: return m_owner->wrap(m_element->firstChildElement(name));
    case 1: return m_owner->wrap(m_element->firstDescendant(name));
    default: com::raise(com::vberr::InvalidProcedureCall, Source, QStringLiteral("Unknown selection mode %1").arg(mode));
    }
}

Ptr<IXmlElement> CXmlElement::AppendChild(const Ptr<IXmlElement>& child)
{
    const XmlNode::Ref node = m_owner->adopt(child);
    if (!node) com::raise(com::vberr::ObjectRequired, Source, QStringLiteral("AppendChild needs an element of the host's XML objects"));
    // The walk starts at this element and climbs to the top, since appending a node found on the
    // way would close the tree into a loop. With a holding b and b holding c, appending a to c
    // passes c and b, meets a and raises.
    for (const XmlNode* up = m_element.data(); up; up = up->parent())
        if (up == node.data())
            com::raise(com::vberr::InvalidProcedureCall, Source,
                QStringLiteral("An element cannot be appended to itself or to one of its own children"));
    m_owner->touch();
    m_element->append(node);
    // When the node was copied from another document, the caller's object still stands for the
    // original, so a new object for the copy is returned.
    return node.data() == CXmlDocument::nodeOf(child) ? child : m_owner->wrap(node.data());
}

void CXmlElement::RemoveChild(const Ptr<IXmlElement>& child)
{
    XmlNode* node = CXmlDocument::nodeOf(child);
    // Only a direct child is accepted: a grandchild, a detached element and a foreign object all
    // raise here.
    if (!node || node->parent() != m_element.data())
        com::raise(com::vberr::InvalidProcedureCall, Source, QStringLiteral("The element is not a child of '%1'").arg(m_element->name()));
    m_owner->touch();
    m_element->remove(node);
}

Ptr<IXmlElement> CXmlElement::AppendTextElement(const QString& name, const QString& text)
{
    XmlRules::checkName(name, Source);
    XmlRules::checkText(text, Source);
    XmlNode::Ref node = XmlNode::make(XmlNode::Kind::Element, name);
    // An empty text adds no text node, so the element stays without children.
    if (!text.isEmpty()) node->append(XmlNode::make(XmlNode::Kind::Text, {}, text));
    m_owner->touch();
    m_element->append(node);
    return m_owner->wrap(node.data());
}

QString CXmlElement::Text() { return m_element->text(); }

void CXmlElement::setText(const QString& text)
{
    XmlRules::checkText(text, Source);
    // Child elements go as well as texts, so node lists over this element must collect again.
    m_owner->touch();
    while (!m_element->children().isEmpty()) m_element->remove(m_element->children().constLast().data());
    if (!text.isEmpty()) m_element->append(XmlNode::make(XmlNode::Kind::Text, {}, text));
}

Ptr<IXmlDocument> CXmlElement::OwnerDocument() { return m_owner; }
