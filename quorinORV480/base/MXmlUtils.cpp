/*
 * Converts between typed values and the attribute text of XML elements, keeping no state of its
 * own.
 */
#include "MXmlUtils.h"

#include "hostapi/IXmlElement.h"
#include "platform/Vb.h"

namespace MXmlUtils {

void SetAttrBool(const Ptr<IXmlElement>& element, const QString& name, bool value) { element->SetAttribute(name, vb::boolText(value)); }

bool GetAttrBool(const Ptr<IXmlElement>& element, const QString& name)
{
    const QString text = element->GetAttribute(name);
    // Only "Override" defaults to true; for other names, missing text fails the comparison below
    // and reads as false.
    if (text.isEmpty() && name == QLatin1String("Override")) return true;
    return vb::isTrueText(text);
}

void SetAttrLong(const Ptr<IXmlElement>& element, const QString& name, int32_t value)
{
    element->SetAttribute(name, QString::number(value));
}

int32_t GetAttrLong(const Ptr<IXmlElement>& element, const QString& name, int32_t defaultValue)
{
    return vb::valLng(element->GetAttribute(name), defaultValue);
}

} // namespace MXmlUtils
