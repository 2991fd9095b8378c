#include "CXmlNodeList.h"

#include "CXmlDocument.h"

CXmlNodeList::CXmlNodeList(Ptr<CXmlDocument> owner, QDomElement parent)
    : m_owner(std::move(owner)), m_parent(std::move(parent))
{
}

int32_t CXmlNodeList::Count()
{
    int32_t n = 0;
    for (QDomElement e = m_parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) ++n;
    return n;
}

Ptr<IXmlElement> CXmlNodeList::Item(int32_t index)
{
    if (index < 0) return {};
    QDomElement e = m_parent.firstChildElement();
    for (int32_t i = 0; i < index && !e.isNull(); ++i) e = e.nextSiblingElement();
    return m_owner->wrap(e);
}
