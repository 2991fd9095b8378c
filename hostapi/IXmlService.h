#pragma once

#include "HostTypes.h"

// The XML service (class CXmlService).
class QUORIN_INTERFACE_VISIBILITY IXmlService : public com::IUnknown {
public:
    COM_INTERFACE_ID("{A7827FA6-871B-11D4-BF79-0001029EEF77}")
    // A new, empty document, usable as IXmlFile and IXmlDocument.
    virtual Ptr<IXmlDocument> NewDocument() = 0;
    // A new load context for loading a document.
    virtual Ptr<ILoadContext> NewLoadContext() = 0;
    // The status node: an element named "Status" (or name) holding a result status; Nothing when
    // nothing is to be written.
    virtual Ptr<IXmlElement> WriteStatus(const Ptr<IXmlDocument>& doc, int32_t status, const QString& name) = 0;
    // Reads a status node written by WriteStatus into status.
    virtual void ReadStatus(const Ptr<IXmlElement>& element, int32_t& status, const QString& name) = 0;
    // The value node: an element named "Value" (or name) holding a value and its type.
    virtual Ptr<IXmlElement> WriteValue(const Ptr<IXmlDocument>& doc, const QVariant& value, int32_t valueType, const QString& name) = 0;
    virtual void ReadValue(const Ptr<IXmlElement>& element, QVariant& value, int32_t& valueType, const QString& name) = 0;
};

inline constexpr com::Guid CLSID_CXmlService = com::guid("{BE9EF4D5-AC5D-11D3-9A8E-0050DA3393D8}");
// The error of the XML objects for a malformed document.
inline constexpr int32_t XML_E_PARSE = int32_t(0x80048ACD);
