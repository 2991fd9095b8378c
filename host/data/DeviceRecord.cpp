/*
 * Maps the fields of a device between a hash keyed by attribute name and the <Device> element. One
 * table of fields drives the search by key, saving and loading, so a new field needs only a row
 * there.
 */
#include "DeviceRecord.h"

#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"

const QList<DeviceRecord::Field>& DeviceRecord::fields()
{
    // Built once and kept until the program ends, so the pointers fieldByKey gives out stay valid.
    static const QList<Field> all {
        {QStringLiteral("name"), QStringLiteral("Name"), QStringLiteral("Device")},
        {QStringLiteral("manufacturer"), QStringLiteral("Manufacturer"), QStringLiteral("Manufacturer")},
        {QStringLiteral("model"), QStringLiteral("Model"), QStringLiteral("Model")},
        {QStringLiteral("serial"), QStringLiteral("SerialNumber"), QStringLiteral("Serial number")},
        {QStringLiteral("asset"), QStringLiteral("AssetNumber"), QStringLiteral("Asset number")},
        {QStringLiteral("location"), QStringLiteral("Location"), QStringLiteral("Location")},
        {QStringLiteral("class"), QStringLiteral("Class"), QStringLiteral("Protection class")},
        {QStringLiteral("type"), QStringLiteral("Type"), QStringLiteral("Type")},
    };
    return all;
}

const DeviceRecord::Field* DeviceRecord::fieldByKey(const QString& key)
{
    for (const Field& f : fields())
        if (f.key.compare(key, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

bool DeviceRecord::isEmpty() const
{
    // A value that is present but empty counts as not recorded.
    for (const QString& v : values)
        if (!v.isEmpty()) return false;
    return true;
}

void DeviceRecord::save(const Ptr<IXmlDocument>& document, const Ptr<IXmlElement>& parent) const
{
    // An empty record writes no element at all, and load turns a missing element back into an
    // empty record.
    if (isEmpty()) return;
    const Ptr<IXmlElement> device = parent->AppendChild(document->CreateElement(QStringLiteral("Device")));
    for (const Field& f : fields())
        if (const QString v = value(f.attribute); !v.isEmpty()) device->SetAttribute(f.attribute, v);
}

DeviceRecord DeviceRecord::load(const Ptr<IXmlElement>& element)
{
    DeviceRecord record;
    if (!element) return record;
    // Only attributes named in the table are taken; others are passed over and would not be
    // written again.
    for (const Field& f : fields())
        if (element->HasAttribute(f.attribute)) record.values.insert(f.attribute, element->GetAttribute(f.attribute));
    return record;
}
