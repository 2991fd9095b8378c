/*
 * Converts one filter criterion to and from an XML element, with the name in an attribute and the
 * value in the element's text.
 */
#include "CModuleFilterItem.h"

#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"

namespace {
const QString kTag = QStringLiteral("FilterItem");
const QString kName = QStringLiteral("Name");
} // namespace

void CModuleFilterItem::Load(const Ptr<IXmlElement>& element)
{
    m_name.clear();
    m_value.clear();
    if (!element || element->TagName() != kTag) return;
    m_name = element->GetAttribute(kName);
    m_value = element->Text();
}

Ptr<IXmlElement> CModuleFilterItem::Save(const Ptr<IXmlDocument>& document) const
{
    // Only the name decides: a criterion with a name and an empty value is still saved.
    if (m_name.isEmpty()) return {};
    const Ptr<IXmlElement> element = document->CreateElement(kTag);
    element->SetAttribute(kName, m_name);
    element->setText(m_value);
    return element;
}
