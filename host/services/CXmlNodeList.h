#pragma once

#include "hostapi/IXmlNodeList.h"

#include <QDomElement>

class CXmlDocument;

// The child elements of an element, read live: a child added or removed after the list was taken
// is seen by the next Count or Item.
class CXmlNodeList : public com::Object<IXmlNodeList> {
public:
    CXmlNodeList(Ptr<CXmlDocument> owner, QDomElement parent);

    int32_t Count() override;
    Ptr<IXmlElement> Item(int32_t index) override;

private:
    Ptr<CXmlDocument> m_owner;
    QDomElement m_parent;
};
