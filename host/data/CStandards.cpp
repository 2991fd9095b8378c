/*
 * Keeps an ordered list of standards, each found by position or by source and name, and reads and
 * writes it as XML. Clone is cheap: original and clones share a snapshot, and a clone takes its
 * own copies only when its standards are handed out or its list is changed. While a clone shares,
 * m_copyOf is set and m_standards is empty, so methods either call ownStandards first or read the
 * snapshot. Long lists are searched through an index that is dropped when positions shift.
 */
#include "CStandards.h"

#include "CLimit.h"
#include "CLimitList.h"
#include "CStandard.h"
#include "StandardsSnapshot.h"
#include "XmlHelpers.h"
#include "hostapi/HostErrors.h"
#include "hostapi/ILimit.h"
#include "hostapi/ILimitList.h"
#include "hostapi/ITestElement.h"

#include <QSet>

namespace {

const QString kStandardsSource = QStringLiteral("CStandards");
const QString kStandard = QStringLiteral("Standard");
const QString kLimit = QStringLiteral("Limit");

Ptr<CStandard> readStandard(const Ptr<IXmlElement>& element)
{
    using namespace hostdata::xml;
    Ptr<CStandard> standard = com::make<CStandard>();
    standard->Init(requiredAttribute(element, QStringLiteral("Source"), kStandardsSource),
        requiredAttribute(element, QStringLiteral("Name"), kStandardsSource),
        requiredInt(element, QStringLiteral("Type"), kStandardsSource));
    const Ptr<CLimitList> limits = standard->limitList();
    for (const Ptr<IXmlElement>& child : childElements(element)) {
        if (child->TagName() != kLimit) continue;
        const QString key = requiredAttribute(child, QStringLiteral("Key"), kStandardsSource);
        // put would replace a limit with the same key without a word, so a double is caught here
        // first.
        if (limits->ItemByKey(key))
            raiseContent(kStandardsSource, QStringLiteral("The standard \"%1\" has the limit \"%2\" twice").arg(standard->Name(), key));
        Ptr<CLimit> limit = com::make<CLimit>(key, requiredAttribute(child, QStringLiteral("Caption"), kStandardsSource),
            requiredAttribute(child, QStringLiteral("Unit"), kStandardsSource));
        // An absent attribute leaves the value unset, which Save tells apart from a stored 0.
        if (child->HasAttribute(QStringLiteral("Upper")))
            limit->SetValue(LIMIT_UPPER, requiredFloat(child, QStringLiteral("Upper"), kStandardsSource));
        if (child->HasAttribute(QStringLiteral("Lower")))
            limit->SetValue(LIMIT_LOWER, requiredFloat(child, QStringLiteral("Lower"), kStandardsSource));
        limits->put(limit);
    }
    return standard;
}
} // namespace

CStandards::CStandards() = default;

CStandards::~CStandards()
{
    // Clone gave the snapshot a plain pointer to this object, so it must be told before the object
    // goes.
    if (m_copyOf) m_copyOf->removeCopy(this);
}

void CStandards::reindex()
{
    m_positions.clear();
    m_indexedAt = CStandard::identityChanges();
    if (m_standards.size() <= kLinearSearchUpTo) return;
    m_positions.reserve(m_standards.size());
    for (int i = 0; i < m_standards.size(); ++i) m_positions.insert(Identity(m_standards[i]->Source(), m_standards[i]->Name()), i);
}

int CStandards::indexOf(const QString& source, const QString& name)
{
    if (m_standards.size() <= kLinearSearchUpTo) {
        for (int i = 0; i < m_standards.size(); ++i) {
            IStandard* s = m_standards[i].get();
            if (s->Source() == source && s->Name() == name) return i;
        }
        return -1;
    }
    // An empty index on a long list means that a change dropped it or that none was made yet; a
    // moved counter means that some CStandard in the process was renamed, perhaps one of this
    // list. Either way the index is built anew before use.
    if (m_indexedAt != CStandard::identityChanges() || m_positions.isEmpty()) reindex();
    const int i = m_positions.value(Identity(source, name), -1);
    // A standard of another kind may have been renamed unseen: trust the index only when the
    // standard found still has that identity.
    if (i >= 0 && (m_standards[i]->Source() != source || m_standards[i]->Name() != name)) {
        reindex();
        return m_positions.value(Identity(source, name), -1);
    }
    return i;
}

void CStandards::takeCopies(QList<Ptr<IStandard>> standards)
{
    // Unlike ownStandards, this does not sign off from the snapshot; it only drops the reference
    // and installs the copies handed in.
    m_copyOf.reset();
    m_standards = std::move(standards);
    m_positions.clear();
}

void CStandards::ownStandards()
{
    if (!m_copyOf) return;
    // The exchange empties m_copyOf at once, while the local pointer keeps the snapshot alive
    // until its copies are taken.
    const std::shared_ptr<StandardsSnapshot> shared = std::exchange(m_copyOf, nullptr);
    shared->removeCopy(this);
    m_standards = shared->copies();
    m_positions.clear();
}

void CStandards::changeList()
{
    // A sharing clone has nothing in m_standards yet, so this must come before the list is
    // searched or changed.
    ownStandards();
    // The clones keep sharing the standards as they were listed; later clones list them anew.
    m_shared.reset();
}

int32_t CStandards::Count() { return int32_t(m_copyOf ? m_copyOf->standards().size() : m_standards.size()); }

QList<Ptr<IStandard>> CStandards::NewEnum()
{
    // The caller gets objects it can change, so a clone takes its own copies before handing them
    // out.
    ownStandards();
    return m_standards;
}

Ptr<IStandard> CStandards::Item(int32_t index, const QString& source, const QString& name)
{
    ownStandards();
    // Positions count from 1: index 3 gives m_standards[2], and one out of range gives a null
    // pointer. Index 0 means a search by source and name.
    if (index != 0) {
        if (index < 1 || index > m_standards.size()) return {};
        return m_standards[index - 1];
    }
    const int i = indexOf(source, name);
    return i < 0 ? Ptr<IStandard>() : m_standards[i];
}

void CStandards::Add(const Ptr<IStandard>& standard)
{
    if (!standard) com::raise(com::vberr::ObjectNotSet, kStandardsSource, QStringLiteral("No standard to add"));
    changeList();
    const Identity identity(standard->Source(), standard->Name());
    const int i = indexOf(identity.first, identity.second);
    if (i >= 0) {
        // The replacement goes to the end, not into the old place: adding a new B to A, B, C gives
        // A, C, B. The standards behind the old one move down, so the index is dropped.
        m_standards.removeAt(i);
        m_standards.append(standard);
        m_positions.clear();
        return;
    }
    // An append leaves earlier positions valid: on an indexed list of 40 the new standard is
    // entered at 40, the size before the append. Without an index, none is started here.
    if (!m_positions.isEmpty()) m_positions.insert(identity, int(m_standards.size()));
    m_standards.append(standard);
}

void CStandards::Remove(const QString& source, const QString& name)
{
    changeList();
    const int i = indexOf(source, name);
    if (i < 0) return;
    m_standards.removeAt(i);
    m_positions.clear();
}

void CStandards::Clear()
{
    // A clone that never copied its standards needs no copies to drop them.
    if (m_copyOf) m_copyOf->removeCopy(this);
    m_copyOf.reset();
    // Clones made earlier hold the snapshot themselves and keep their standards.
    m_shared.reset();
    m_standards.clear();
    m_positions.clear();
}

Ptr<IStandards> CStandards::Clone()
{
    Ptr<CStandards> copy = com::make<CStandards>();
    copy->m_ownerPlugInId = m_ownerPlugInId;
    copy->m_ownerTestId = m_ownerTestId;
    copy->m_ownerId = m_ownerId;
    // A clone that still shares passes its own snapshot on, because its m_standards is empty.
    // Otherwise the snapshot of earlier clones is used again until it is released or the list
    // changes.
    std::shared_ptr<StandardsSnapshot> shared = m_copyOf;
    if (!shared) {
        if (!m_shared || m_shared->released()) {
            auto snapshot = std::make_shared<StandardsSnapshot>(m_standards);
            if (!snapshot->watch()) {
                // Standards of another kind cannot tell of their changes: copied now.
                copy->m_standards = snapshot->copies();
                return copy;
            }
            m_shared = std::move(snapshot);
        }
        shared = m_shared;
    }
    shared->addCopy(copy.get());
    copy->m_copyOf = std::move(shared);
    return copy;
}

void CStandards::UpdateReferences(const Ptr<ITestElement>& element)
{
    if (!element) {
        m_ownerPlugInId.clear();
        m_ownerTestId = 0;
        m_ownerId = 0;
        return;
    }
    // All three are read before the first is stored, so a call that raises leaves the old owner as
    // it was.
    const QString plugInId = element->PlugInID();
    const int32_t testId = element->TestID();
    const int32_t id = element->ID();
    m_ownerPlugInId = plugInId;
    m_ownerTestId = testId;
    m_ownerId = id;
}

void CStandards::Load(const Ptr<IXmlElement>& element)
{
    if (!element) com::raise(HOST_E_LOAD_ELEMENT, kStandardsSource, QStringLiteral("No element to load the standards from"));
    QList<Ptr<IStandard>> loaded;
    QSet<QPair<QString, QString>> seen;
    for (const Ptr<IXmlElement>& child : hostdata::xml::childElements(element)) {
        if (child->TagName() != kStandard) continue;
        Ptr<CStandard> standard = readStandard(child);
        const QPair<QString, QString> identity(standard->Source(), standard->Name());
        if (seen.contains(identity))
            hostdata::xml::raiseContent(
                kStandardsSource, QStringLiteral("The standard \"%1\" of \"%2\" is there twice").arg(identity.second, identity.first));
        seen.insert(identity);
        loaded.append(standard);
    }
    // Reached only when everything has been read, so a refused element leaves the list unchanged.
    // Clear also ends any sharing; otherwise Count and Save would go on reading the snapshot
    // instead of m_standards.
    Clear();
    m_standards = loaded;
}

void CStandards::Save(const Ptr<IXmlDocument>& document, const Ptr<IXmlElement>& parent)
{
    using hostdata::xml::appendElement;
    if (!parent) com::raise(HOST_E_SAVE, kStandardsSource, QStringLiteral("No element to save the standards into"));
    // A clone writes the standards it shares without copying them.
    const QList<Ptr<IStandard>> standards = m_copyOf ? m_copyOf->standards() : m_standards;
    for (const Ptr<IStandard>& standard : standards) {
        const Ptr<IXmlElement> s = appendElement(document, parent, kStandard, kStandardsSource);
        s->SetAttribute(QStringLiteral("Source"), standard->Source());
        s->SetAttribute(QStringLiteral("Name"), standard->Name());
        s->SetAttribute(QStringLiteral("Type"), QString::number(standard->StandardType()));
        const Ptr<ILimitList> limits = standard->Limits();
        if (!limits) continue;
        for (const Ptr<ILimit>& limit : limits->NewEnum()) {
            const Ptr<IXmlElement> l = appendElement(document, s, kLimit, kStandardsSource);
            l->SetAttribute(QStringLiteral("Key"), limit->Key());
            l->SetAttribute(QStringLiteral("Caption"), limit->Caption());
            l->SetAttribute(QStringLiteral("Unit"), limit->Unit());
            if (limit->HasValue(LIMIT_UPPER))
                l->SetAttribute(QStringLiteral("Upper"), hostdata::xml::numberText(limit->Value(LIMIT_UPPER)));
            if (limit->HasValue(LIMIT_LOWER))
                l->SetAttribute(QStringLiteral("Lower"), hostdata::xml::numberText(limit->Value(LIMIT_LOWER)));
        }
    }
}
