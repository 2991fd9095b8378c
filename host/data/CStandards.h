#pragma once

#include "HostDataExport.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"

#include <QHash>
#include <QPair>

// An ordered collection of standards, one per source and name (compared exactly).
//
// The XML form written by Save into the given parent element and read back by Load (any element
// holding these children; the limit data uses "ExpectedResult"):
//
//   <Standard Source="Quorin" Name="IEC 62353" Type="1">
//     <Limit Key="::B" Caption="Class B" Unit="mA" Upper="0.5" Lower="0"/>
//     ...
//   </Standard>
//
// Every attribute but Upper and Lower is always written; Upper and Lower only when the limit has
// that value. Numbers are invariant texts that read back as the same Single. Load replaces the
// collection only when the whole element reads: a Standard or Limit without its identifying
// attributes, a value that is not a number or a second standard or limit of the same identity
// raises HOST_E_LOAD_CONTENT and leaves the collection as it was. Other child elements are
// passed over.
//
// Standards are found by identity through a hash index, built again when a standard of this kind
// changed its source or name (CStandard::identityChanges).
class HOSTDATA_EXPORT CStandards : public com::Object<IStandards> {
public:
    int32_t Count() override { return int32_t(m_standards.size()); }
    Ptr<IStandard> Item(int32_t index, const QString& source = {}, const QString& name = {}) override;
    QList<Ptr<IStandard>> NewEnum() override { return m_standards; }
    // Appends the standard; one with the same source and name leaves the collection first, so the
    // new one is always the last. Nothing raises 91.
    void Add(const Ptr<IStandard>& standard) override;
    // Removes the standard with that source and name; nothing happens when there is none.
    void Remove(const QString& source, const QString& name) override;
    void Clear() override;
    Ptr<IStandards> Clone() override;
    // Notes the element the standards belong to (OwnerPlugInID, OwnerTestID, OwnerID).
    void UpdateReferences(const Ptr<ITestElement>& element) override;
    void Load(const Ptr<IXmlElement>& element) override;
    void Save(const Ptr<IXmlDocument>& document, const Ptr<IXmlElement>& parent) override;

    QString ownerPlugInId() const { return m_ownerPlugInId; }
    int32_t ownerTestId() const { return m_ownerTestId; }
    int32_t ownerId() const { return m_ownerId; }

private:
    using Identity = QPair<QString, QString>;
    int indexOf(const QString& source, const QString& name);
    void reindex();

    QList<Ptr<IStandard>> m_standards;
    QHash<Identity, int> m_positions;   // (source, name) -> index in m_standards
    quint64 m_indexedAt = ~quint64(0);
    QString m_ownerPlugInId;
    int32_t m_ownerTestId = 0;
    int32_t m_ownerId = 0;
};
