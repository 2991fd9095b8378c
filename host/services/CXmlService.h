#pragma once

#include "hostapi/IXmlService.h"
#include "platform/PlatformExport.h"

// The XML service: new documents and load contexts, and the host's status and value nodes.
//
// Status node: <Status>3</Status> (element name "Status" or the name given), the status as a
// decimal number.
// Value node: <Value ValueType="1" VarType="Double">12.5</Value> (element name "Value" or the name
// given). ValueType is the caller's value type (1 number, 3 pass or fail text, 5 raw text);
// VarType keeps the variant's own type so that ReadValue gives back what WriteValue got: Empty,
// Boolean ("True"/"False"), Byte, Integer, Long, LongLong, Single, Double (invariant number texts)
// or String.
class PLATFORM_EXPORT CXmlService : public com::Object<IXmlService> {
public:
    static inline const QString Source = QStringLiteral("Quorin.XmlService");

    Ptr<IXmlDocument> NewDocument() override;
    Ptr<ILoadContext> NewLoadContext() override;
    Ptr<IXmlElement> WriteStatus(const Ptr<IXmlDocument>& doc, int32_t status, const QString& name) override;
    // Accepts the status node itself or an element holding it as a child. Raises 5 when there is
    // no such node and 13 when its text is not a whole number; status is then unchanged.
    void ReadStatus(const Ptr<IXmlElement>& element, int32_t& status, const QString& name) override;
    Ptr<IXmlElement> WriteValue(const Ptr<IXmlDocument>& doc, const QVariant& value, int32_t valueType, const QString& name) override;
    // As ReadStatus; value and valueType are changed only when the whole node reads.
    void ReadValue(const Ptr<IXmlElement>& element, QVariant& value, int32_t& valueType, const QString& name) override;
};
