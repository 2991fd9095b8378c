#pragma once

// Small helpers of the data objects' XML readers and writers (internal to the host library).

#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"

namespace hostdata::xml {

// The child elements in document order.
QList<Ptr<IXmlElement>> childElements(const Ptr<IXmlElement>& element);
// The first child element, or Nothing.
Ptr<IXmlElement> firstChildElement(const Ptr<IXmlElement>& element);

// A new element of the document appended to parent; raises HOST_E_SAVE when the document makes none.
Ptr<IXmlElement> appendElement(
    const Ptr<IXmlDocument>& document, const Ptr<IXmlElement>& parent, const QString& name, const QString& source);
// A new element of the document; raises HOST_E_SAVE when the document makes none.
Ptr<IXmlElement> createElement(const Ptr<IXmlDocument>& document, const QString& name, const QString& source);

// An attribute that must be present; raises HOST_E_LOAD_CONTENT naming the element and attribute.
QString requiredAttribute(const Ptr<IXmlElement>& element, const QString& name, const QString& source);
// A whole decimal number in an attribute that must be present.
int32_t requiredInt(const Ptr<IXmlElement>& element, const QString& name, const QString& source);
// A number written by numberText (invariant, exact for Single), in an attribute that must be present.
float requiredFloat(const Ptr<IXmlElement>& element, const QString& name, const QString& source);

// The invariant text of a Single that reads back as the same Single.
QString numberText(float value);

[[noreturn]] void raiseContent(const QString& source, const QString& text);

} // namespace hostdata::xml
