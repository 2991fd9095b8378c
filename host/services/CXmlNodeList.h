#pragma once

#include "XmlNode.h"
#include "hostapi/IXmlNodeList.h"

#include <QList>

class CXmlDocument;

// The child elements of an element, read live: a child added or removed after the list was taken
// is seen by the next Count or Item. The children are collected once and again only after the
// document changed, so walking the list by index costs one pass, not one pass per item.
class CXmlNodeList : public com::Object<IXmlNodeList> {
public:
    CXmlNodeList(Ptr<CXmlDocument> owner, XmlNode::Ref parent);

    int32_t Count() override;
    Ptr<IXmlElement> Item(int32_t index) override;

private:
    const QList<XmlNode*>& children();

    Ptr<CXmlDocument> m_owner;
    XmlNode::Ref m_parent;
    // The parent's child elements when collected; they live in its tree as long as the revision
    // stands (a change through the host's objects moves it).
    QList<XmlNode*> m_children;
    quint64 m_revision = 0;
    bool m_collected = false;
};
