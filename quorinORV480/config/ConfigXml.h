#pragma once

// The plug-in's wrapper element and child walking, shared by the configuration objects.

#include "hostapi/HostTypes.h"

#include <functional>

namespace configxml {

// A new "PlugInData" element with PlugIn="ORV480"; a document that gives no element raises the
// host error "element not created" with the source and the configuration kind.
Ptr<IXmlElement> newPlugInData(const Ptr<IXmlDocument>& document, const QString& source);

// Calls visit for every child element in document order, with its tag name.
void forEachChild(const Ptr<IXmlElement>& element, const std::function<void(const QString& tag, const Ptr<IXmlElement>& child)>& visit);

} // namespace configxml
