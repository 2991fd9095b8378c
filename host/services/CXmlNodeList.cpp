/*
 * Serves the child elements of one element by index. Count and Item both go through children(),
 * which rebuilds its stored pointers when the document's revision has moved.
 */
#include "CXmlNodeList.h"

#include "CXmlDocument.h"

CXmlNodeList::CXmlNodeList(Ptr<CXmlDocument> owner, XmlNode::Ref parent) : m_owner(std::move(owner)), m_parent(std::move(parent)) { }

const QList<XmlNode*>& CXmlNodeList::children()
{
    // The flag is needed because a new list and an unchanged document both stand at revision 0.
    if (m_collected && m_revision == m_owner->revision()) return m_children;
    m_children.clear();
    for (const XmlNode::Ref& child : m_parent->children())
        if (child->isElement()) m_children.append(child.data());
    m_revision = m_owner->revision();
    m_collected = true;
    return m_children;
}

int32_t CXmlNodeList::Count() { return int32_t(children().size()); }

Ptr<IXmlElement> CXmlNodeList::Item(int32_t index)
{
    const QList<XmlNode*>& list = children();
    // An index outside the list gives Nothing and raises no error.
    if (index < 0 || index >= list.size()) return {};
    return m_owner->wrap(list.at(index));
}
