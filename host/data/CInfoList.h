#pragma once

#include "hostapi/IInfoList.h"

#include <QList>

class IInfoItem;

// The module information list. Stored form (the element's name is the caller's):
//   <InfoList><Field Name="Type" Key="True">ECG</Field><Field Name="Cable">3 m</Field></InfoList>
// Key is written only for the key field and reads True only for the exact text "True".
// Registry form of the field definitions (RegLoad): below the key one subkey per field named by
// its position ("1", "2", ...), with the values "Name", "Key" (DWORD, not 0 = key field) and an
// optional "Value".
class CInfoList : public com::Object<IInfoList> {
public:
    int32_t Count() override;
    Ptr<IInfoItem> Item(int32_t index, const QString& name) override;
    Ptr<IInfoList> Clone() override;
    void Load(const Ptr<IXmlElement>& element, const HostObject& context) override;
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) override;
    void RegLoad(const QString& plugInId, int32_t root, const QString& key) override;
    Ptr<IInfoItem> Add(const QString& name, const QString& value, bool isKey) override;
    void Remove(int32_t index) override;
    void Clear() override;
    void Assign(const Ptr<IInfoList>& source) override;

private:
    QList<Ptr<IInfoItem>> m_items;
};
