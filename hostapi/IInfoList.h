#pragma once

#include "HostTypes.h"

class IInfoItem;

// The host's module information list (class CInfoList): an ordered list of named fields that
// describe an applied-part module. The field definitions come from the registry (RegLoad); the
// plug-in fills in the values and stores the list inside its own XML elements.
class QUORIN_INTERFACE_VISIBILITY IInfoList : public com::IUnknown {
public:
    COM_INTERFACE_ID("{B6070C62-6497-4557-BC68-75675458B193}")
    virtual int32_t Count() = 0;
    // index >= 1: the field at that 1-based position; index 0: the first field whose name equals
    // name (exact comparison). Nothing when there is no such field.
    virtual Ptr<IInfoItem> Item(int32_t index, const QString& name = {}) = 0;
    // A new list with copies of the fields.
    virtual Ptr<IInfoList> Clone() = 0;
    // Replaces the fields by those stored in the element (its "Field" children; other children
    // are passed over). The element's own name and attributes are not looked at.
    virtual void Load(const Ptr<IXmlElement>& element, const HostObject& context) = 0;
    // A new element "InfoList" of the document holding one "Field" child per field; the caller
    // may rename it and add attributes. Nothing when the document gives no element.
    virtual Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) = 0;
    // Replaces the fields by the definitions under the registry key (root, key): one subkey per
    // field, named by its 1-based position, with the values "Name" (text), "Key" (number, not 0
    // for the key field) and optionally "Value" (the initial value). A missing key gives no fields.
    virtual void RegLoad(const QString& plugInId, int32_t root, const QString& key) = 0;
    // Appends a field and returns it.
    virtual Ptr<IInfoItem> Add(const QString& name, const QString& value = {}, bool isKey = false) = 0;
    // Removes the field at the 1-based position; raises 9 when there is none.
    virtual void Remove(int32_t index) = 0;
    virtual void Clear() = 0;
    // The list's default member: its fields become copies of the source's fields.
    virtual void Assign(const Ptr<IInfoList>& source) = 0;
};

inline constexpr com::Guid CLSID_CInfoList = com::guid("{F3EF3728-5FF7-4870-BBD8-F00D587E7D86}");
