#pragma once

#include "HostDataExport.h"
#include "hostapi/HostTypes.h"

#include <QHash>

// The device under test as a sequence document names it, for the head of the report:
//
//   <Device Name="Patient monitor" Manufacturer="..." Model="..." SerialNumber="..."
//           AssetNumber="..." Location="..." Class="I" Type="CF"/>
//
// Every field is free text; a field left empty (or an older document without the element) is
// "not recorded".
struct HOSTDATA_EXPORT DeviceRecord {
    struct Field {
        QString key; // what `new --device KEY=VALUE` names, in lower case
        QString attribute; // the attribute of <Device>
        QString label; // how the report names it
    };
    // In the order they are printed.
    static const QList<Field>& fields();
    // The field with that key (letter case aside), or nullptr.
    static const Field* fieldByKey(const QString& key);

    QHash<QString, QString> values; // by attribute

    QString value(const QString& attribute) const { return values.value(attribute); }
    bool isEmpty() const;
    // Appends <Device> to parent, when a field is set.
    void save(const Ptr<IXmlDocument>& document, const Ptr<IXmlElement>& parent) const;
    static DeviceRecord load(const Ptr<IXmlElement>& element);
};
