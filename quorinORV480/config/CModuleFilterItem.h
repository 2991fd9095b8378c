#pragma once

#include "hostapi/HostTypes.h"
#include "quorinORV480/base/ClassInterface.h"

// One criterion of a module filter: the name of a module information field and the value that
// field must have. Stored as <FilterItem Name="Type">ECG</FilterItem>.
class CModuleFilterItem : public com::Object<com::IUnknown> {
    QUORIN_CLASS_INTERFACE("{5D1F4AE5-2925-4192-98A0-37426BF15296}")
public:
    QString Name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString Value() const { return m_value; }
    void setValue(const QString& value) { m_value = value; }

    // Clears both texts, then reads them from a "FilterItem" element; any other element (or none)
    // leaves them empty. Errors of the XML objects pass to the caller.
    void Load(const Ptr<IXmlElement>& element);
    // A new "FilterItem" element of the document, or Nothing when the name is empty; the caller
    // appends it.
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) const;

private:
    QString m_name;
    QString m_value;
};
