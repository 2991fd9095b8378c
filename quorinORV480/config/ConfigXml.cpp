/*
 * Builds the wrapper element that marks stored data as this plug-in's, and hands an element's
 * children to a callback in order. A failed element creation raises before the attribute is set.
 */
#include "ConfigXml.h"

#include "ConfigErrors.h"
#include "hostapi/Host.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlNodeList.h"

namespace configxml {

Ptr<IXmlElement> newPlugInData(const Ptr<IXmlDocument>& document, const QString& source)
{
    Ptr<IXmlElement> e = document->CreateElement(QStringLiteral("PlugInData"));
    if (!e) host::raiseHostError(cfgerr::ElementNotCreated, source, cfgerr::KindConfiguration);
    e->SetAttribute(QStringLiteral("PlugIn"), host::plugInId());
    return e;
}

void forEachChild(const Ptr<IXmlElement>& element, const std::function<void(const QString&, const Ptr<IXmlElement>&)>& visit)
{
    const Ptr<IXmlNodeList> children = element->ChildNodes();
    // The count is read once, so visit must not add or remove children of this element.
    const int32_t n = children->Count();
    for (int32_t i = 0; i < n; ++i) {
        const Ptr<IXmlElement> child = children->Item(i);
        if (child) visit(child->TagName(), child);
    }
}

} // namespace configxml
