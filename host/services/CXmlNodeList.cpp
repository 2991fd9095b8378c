#include "CXmlNodeList.h"

#include "CXmlDocument.h"

CXmlNodeList::CXmlNodeList(Ptr<CXmlDocument> owner, QDomElement parent)
    : m_owner(std::move(owner)), m_parent(std::move(parent))
{
}

const QList<QDomElement>& CXmlNodeList::children()
{
    if (m_collected && m_revision == m_owner->revision()) return m_children;
    m_children.clear();
    for (QDomElement e = m_parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) m_children.append(e);
    m_revision = m_owner->revision();
    m_collected = true;
    return m_children;
}

int32_t CXmlNodeList::Count()
{
    return int32_t(children().size());
}

Ptr<IXmlElement> CXmlNodeList::Item(int32_t index)
{
    const QList<QDomElement>& list = children();
    if (index < 0 || index >= list.size()) return {};
    return m_owner->wrap(list.at(index));
}
