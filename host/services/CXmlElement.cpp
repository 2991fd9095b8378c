#include "CXmlElement.h"

#include "CXmlDocument.h"
#include "CXmlNodeList.h"
#include "XmlRules.h"

#include <QDomText>

CXmlElement::CXmlElement(Ptr<CXmlDocument> owner, QDomElement element)
    : m_owner(std::move(owner)), m_element(std::move(element))
{
}

QString CXmlElement::TagName()
{
    return m_element.tagName();
}

void CXmlElement::setTagName(const QString& name)
{
    XmlRules::checkName(name, Source);
    m_element.setTagName(name);
}

QString CXmlElement::GetAttribute(const QString& name)
{
    return m_element.attribute(name);
}

bool CXmlElement::HasAttribute(const QString& name)
{
    return m_element.hasAttribute(name);
}

void CXmlElement::SetAttribute(const QString& name, const QString& value)
{
    XmlRules::checkName(name, Source);
    XmlRules::checkText(value, Source);
    const bool added = !m_element.hasAttribute(name);
    m_element.setAttribute(name, value);
    if (added) m_owner->attributeOrder().added(m_element, name);
}

void CXmlElement::RemoveAttribute(const QString& name)
{
    if (!m_element.hasAttribute(name)) return;
    m_element.removeAttribute(name);
    m_owner->attributeOrder().removed(m_element, name);
}

Ptr<IXmlNodeList> CXmlElement::ChildNodes()
{
    return com::make<CXmlNodeList>(m_owner, m_element);
}

bool CXmlElement::HasChildNodes()
{
    return !m_element.firstChildElement().isNull();
}

Ptr<IXmlElement> CXmlElement::SelectElement(const QString& name, int32_t mode)
{
    switch (mode) {
    case 0: return m_owner->wrap(m_element.firstChildElement(name));
    case 1: {
        const QDomNodeList found = m_element.elementsByTagName(name);
        return found.isEmpty() ? Ptr<IXmlElement>() : m_owner->wrap(found.item(0).toElement());
    }
    default:
        com::raise(com::vberr::InvalidProcedureCall, Source, QStringLiteral("Unknown selection mode %1").arg(mode));
    }
}

Ptr<IXmlElement> CXmlElement::AppendChild(const Ptr<IXmlElement>& child)
{
    const QDomElement node = m_owner->adopt(child);
    if (node.isNull())
        com::raise(com::vberr::ObjectRequired, Source, QStringLiteral("AppendChild needs an element of the host's XML objects"));
    for (QDomNode up = m_element; !up.isNull(); up = up.parentNode())
        if (up == node) com::raise(com::vberr::InvalidProcedureCall, Source, QStringLiteral("An element cannot be appended to itself or to one of its own children"));
    m_owner->touch();
    m_element.appendChild(node);
    return node == CXmlDocument::domOf(child) ? child : m_owner->wrap(node);
}

void CXmlElement::RemoveChild(const Ptr<IXmlElement>& child)
{
    const QDomElement node = CXmlDocument::domOf(child);
    if (node.isNull() || node.parentNode() != m_element)
        com::raise(com::vberr::InvalidProcedureCall, Source, QStringLiteral("The element is not a child of '%1'").arg(m_element.tagName()));
    m_owner->touch();
    m_element.removeChild(node);
}

Ptr<IXmlElement> CXmlElement::AppendTextElement(const QString& name, const QString& text)
{
    XmlRules::checkName(name, Source);
    XmlRules::checkText(text, Source);
    QDomDocument doc = m_element.ownerDocument();
    QDomElement node = doc.createElement(name);
    if (!text.isEmpty()) node.appendChild(doc.createTextNode(text));
    m_owner->touch();
    m_element.appendChild(node);
    return m_owner->wrap(node);
}

QString CXmlElement::Text()
{
    return m_element.text();
}

void CXmlElement::setText(const QString& text)
{
    XmlRules::checkText(text, Source);
    m_owner->touch();
    while (!m_element.firstChild().isNull()) m_element.removeChild(m_element.firstChild());
    if (!text.isEmpty()) m_element.appendChild(m_element.ownerDocument().createTextNode(text));
}

Ptr<IXmlDocument> CXmlElement::OwnerDocument()
{
    return m_owner;
}
