#pragma once

#include "HostDataExport.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"

#include <QHash>
#include <QPair>
#include <memory>

class StandardsSnapshot;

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
// A collection holds a handful of standards, found by identity one by one; a long one finds them
// through a hash index, made at its first search and made again when a standard of this kind
// changed its source or name (CStandard::identityChanges).
//
// Clone shares the standards with the clone until the first change of either side (see
// StandardsSnapshot.h): only then does the clone get copies of its own, of the standards as they
// were when it was made.
class HOSTDATA_EXPORT CStandards : public com::Object<IStandards> {
public:
    // Collections up to this long are searched one by one.
    static constexpr int kLinearSearchUpTo = 16;

    CStandards();
    ~CStandards() override;

    int32_t Count() override;
    Ptr<IStandard> Item(int32_t index, const QString& source = {}, const QString& name = {}) override;
    QList<Ptr<IStandard>> NewEnum() override;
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

    // A clone still sharing its standards gets its own copies of them (from StandardsSnapshot).
    void takeCopies(QList<Ptr<IStandard>> standards);

private:
    using Identity = QPair<QString, QString>;
    int indexOf(const QString& source, const QString& name);
    void reindex();
    // A clone that still shares its standards copies them now, and the clones that share this
    // collection's standards take theirs: before the collection or a standard is handed out to
    // be changed.
    void ownStandards();
    // Before the list changes: owns its standards, and later clones share the new list.
    void changeList();

    QList<Ptr<IStandard>> m_standards;
    // This collection's standards as its clones share them, until they change.
    std::shared_ptr<StandardsSnapshot> m_shared;
    // For a clone that has no standards of its own yet: the snapshot it shares.
    std::shared_ptr<StandardsSnapshot> m_copyOf;
    QHash<Identity, int> m_positions; // (source, name) -> index in m_standards, for a long collection
    quint64 m_indexedAt = ~quint64(0);
    QString m_ownerPlugInId;
    int32_t m_ownerTestId = 0;
    int32_t m_ownerId = 0;
};
