#include "CStandards.h"

#include "CLimit.h"
#include "CLimitList.h"
#include "CStandard.h"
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
        if (limits->ItemByKey(key))
            raiseContent(kStandardsSource, QStringLiteral("The standard \"%1\" has the limit \"%2\" twice").arg(standard->Name(), key));
        Ptr<CLimit> limit = com::make<CLimit>(key, requiredAttribute(child, QStringLiteral("Caption"), kStandardsSource),
                                              requiredAttribute(child, QStringLiteral("Unit"), kStandardsSource));
        if (child->HasAttribute(QStringLiteral("Upper")))
            limit->SetValue(LIMIT_UPPER, requiredFloat(child, QStringLiteral("Upper"), kStandardsSource));
        if (child->HasAttribute(QStringLiteral("Lower")))
            limit->SetValue(LIMIT_LOWER, requiredFloat(child, QStringLiteral("Lower"), kStandardsSource));
        limits->put(limit);
    }
    return standard;
}
} // namespace

void CStandards::reindex()
{
    m_positions.clear();
    m_positions.reserve(m_standards.size());
    for (int i = 0; i < m_standards.size(); ++i) m_positions.insert(Identity(m_standards[i]->Source(), m_standards[i]->Name()), i);
    m_indexedAt = CStandard::identityChanges();
}

int CStandards::indexOf(const QString& source, const QString& name)
{
    if (m_indexedAt != CStandard::identityChanges()) reindex();
    const int i = m_positions.value(Identity(source, name), -1);
    // A standard of another kind may have been renamed unseen: trust the index only when the
    // standard found still has that identity.
    if (i >= 0 && (m_standards[i]->Source() != source || m_standards[i]->Name() != name)) {
        reindex();
        return m_positions.value(Identity(source, name), -1);
    }
    return i;
}

Ptr<IStandard> CStandards::Item(int32_t index, const QString& source, const QString& name)
{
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
    const Identity identity(standard->Source(), standard->Name());
    const int i = indexOf(identity.first, identity.second);
    if (i >= 0) {
        m_standards.removeAt(i);
        m_standards.append(standard);
        reindex();
        return;
    }
    m_positions.insert(identity, int(m_standards.size()));
    m_standards.append(standard);
}

void CStandards::Remove(const QString& source, const QString& name)
{
    const int i = indexOf(source, name);
    if (i < 0) return;
    m_standards.removeAt(i);
    reindex();
}

void CStandards::Clear()
{
    m_standards.clear();
    m_positions.clear();
}

Ptr<IStandards> CStandards::Clone()
{
    Ptr<CStandards> copy = com::make<CStandards>();
    for (const Ptr<IStandard>& standard : m_standards) copy->m_standards.append(standard->Clone());
    copy->reindex();
    copy->m_ownerPlugInId = m_ownerPlugInId;
    copy->m_ownerTestId = m_ownerTestId;
    copy->m_ownerId = m_ownerId;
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
            hostdata::xml::raiseContent(kStandardsSource, QStringLiteral("The standard \"%1\" of \"%2\" is there twice").arg(identity.second, identity.first));
        seen.insert(identity);
        loaded.append(standard);
    }
    m_standards = loaded;
    reindex();
}

void CStandards::Save(const Ptr<IXmlDocument>& document, const Ptr<IXmlElement>& parent)
{
    using hostdata::xml::appendElement;
    if (!parent) com::raise(HOST_E_SAVE, kStandardsSource, QStringLiteral("No element to save the standards into"));
    for (const Ptr<IStandard>& standard : m_standards) {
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
            if (limit->HasValue(LIMIT_UPPER)) l->SetAttribute(QStringLiteral("Upper"), hostdata::xml::numberText(limit->Value(LIMIT_UPPER)));
            if (limit->HasValue(LIMIT_LOWER)) l->SetAttribute(QStringLiteral("Lower"), hostdata::xml::numberText(limit->Value(LIMIT_LOWER)));
        }
    }
}
