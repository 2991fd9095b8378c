#include "CXmlDocument.h"

#include "CXmlElement.h"
#include "FileAccess.h"
#include "XmlRules.h"

Ptr<IXmlElement> CXmlDocument::wrap(const QDomElement& element)
{
    if (element.isNull()) return {};
    return com::make<CXmlElement>(self<CXmlDocument>(), element);
}

QDomElement CXmlDocument::domOf(const Ptr<IXmlElement>& element)
{
    if (auto* impl = dynamic_cast<CXmlElement*>(element.get())) return impl->dom();
    return {};
}

QDomElement CXmlDocument::adopt(const Ptr<IXmlElement>& element)
{
    auto* impl = dynamic_cast<CXmlElement*>(element.get());
    if (!impl) return {};
    const QDomElement node = impl->dom();
    if (node.ownerDocument() == m_doc) return node;
    const QDomElement copy = m_doc.importNode(node, true).toElement();
    if (impl->owner()) m_order.copyTree(impl->owner()->attributeOrder(), node, copy);
    return copy;
}

Ptr<IXmlElement> CXmlDocument::DocumentElement()
{
    return wrap(m_doc.documentElement());
}

void CXmlDocument::setDocumentElement(const Ptr<IXmlElement>& root)
{
    const QDomElement node = adopt(root);
    if (node.isNull())
        com::raise(com::vberr::InvalidProcedureCall, Source, QStringLiteral("The root must be an element of the host's XML objects"));
    if (node == m_doc.documentElement()) return;
    touch();
    QDomNode parent = node.parentNode();
    if (!parent.isNull()) parent.removeChild(node);
    const QDomElement old = m_doc.documentElement();
    if (old.isNull())
        m_doc.appendChild(node);
    else
        m_doc.replaceChild(node, old);
}

Ptr<IXmlElement> CXmlDocument::CreateElement(const QString& name)
{
    XmlRules::checkName(name, Source);
    return wrap(m_doc.createElement(name));
}

QString CXmlDocument::Xml() { return XmlRules::toText(m_doc, &m_order); }

void CXmlDocument::LoadXml(const QString& text)
{
    XmlAttributeOrder order;
    m_doc = XmlRules::parse(text, Source, &order);
    m_order = std::move(order);
    touch();
}

void CXmlDocument::Load(const QString& path)
{
    const QByteArray data = FileAccess::readAll(path, Source, XmlRules::MaxDocumentBytes);
    XmlAttributeOrder order;
    m_doc = XmlRules::parse(data, Source, path, &order);
    m_order = std::move(order);
    touch();
}

void CXmlDocument::Save(const QString& path)
{
    if (m_doc.documentElement().isNull())
        com::raise(com::vberr::InvalidProcedureCall, Source, QStringLiteral("The document has no root element; an empty document is not saved"));
    FileAccess::writeAtomic(path, XmlRules::toFileBytes(m_doc, &m_order), Source);
}
