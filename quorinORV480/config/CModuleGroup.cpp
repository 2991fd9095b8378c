/*
 * Makes several modules act as one entry of a setup. Setters for ID, leads and class store the
 * value through CModule first and then pass it on to the members; code that must not touch the
 * members calls the CModule setter by its qualified name. The member collection is created by the
 * first Add, so the other methods treat a null collection as an empty group. Load and Save handle
 * only the group's own numbers, and CModuleSetup reads and writes the members around them.
 */
#include "CModuleGroup.h"

#include "CModuleCollection.h"
#include "CModuleFilter.h"
#include "hostapi/Host.h"
#include "hostapi/IInfoItem.h"
#include "hostapi/IInfoList.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "platform/Vb.h"

namespace {
const QString kModuleGroupText = QStringLiteral("20504::Group");
} // namespace

const QString& CModuleGroup::ErrorSource()
{
    static const QString s = QStringLiteral("PellamKM22.CModuleGroup");
    return s;
}

CModuleGroup::CModuleGroup() { CModule::setClassID(0); }
CModuleGroup::~CModuleGroup() = default;

Ptr<CModuleGroup> CModuleGroup::from(const Ptr<CModule>& module) { return module.query<CModuleGroup>(); }

com::HRESULT CModuleGroup::QueryInterface(const com::Guid& id, void** out)
{
    if (id == IConfigData::iid) {
        // A refused query must still clear the caller's pointer, as COM requires.
        if (out) *out = nullptr;
        return com::E_NOINTERFACE;
    }
    return CModule::QueryInterface(id, out);
}

void* CModuleGroup::queryOther(const com::Guid& id)
{
    if (id == iid) return static_cast<void*>(this);
    // A void pointer carries no type, so the address handed out has to be that of the CModule
    // part; the inner cast provides it.
    if (id == CModule::iid) return static_cast<void*>(static_cast<CModule*>(this));
    return nullptr;
}

void CModuleGroup::setID(int32_t id)
{
    if (id == ID()) return;
    CModule::setID(id);
    // Each member is updated in its own skip, so one that fails does not keep the rest from
    // getting the new group ID.
    for (const Ptr<CModule>& m : NewEnum()) com::skip("CModuleGroup::setID", [&] { m->setGroupID(int16_t(id)); });
}

void CModuleGroup::setLeads(int16_t leads)
{
    if (leads == Leads()) return;
    CModule::setLeads(leads);
    for (const Ptr<CModule>& m : NewEnum()) com::skip("CModuleGroup::setLeads", [&] { m->setLeads(leads); });
}

void CModuleGroup::setClassID(int32_t classId)
{
    if (classId == ClassID()) return;
    CModule::setClassID(classId);
    for (const Ptr<CModule>& m : NewEnum()) com::skip("CModuleGroup::setClassID", [&] { m->setClassID(classId); });
}

QString CModuleGroup::code() const
{
    return com::valueOr("CModuleGroup::code", QString(), [] { return host::tr(kModuleGroupText); });
}

QVariant CModuleGroup::ToolTipText() const
{
    QString text = code() + QStringLiteral(": ");
    for (const Ptr<CModule>& m : NewEnum())
        com::skip("CModuleGroup::ToolTipText", [&] { text += m->ToolTipText().toString() + QStringLiteral("; "); });
    return QVariant(text);
}

bool CModuleGroup::ApplyFilter(const Ptr<CModuleFilter>& filter) const
{
    // Count includes empty slots, so a filter whose slots are all empty does not return here but
    // goes on to the members.
    if (!filter || filter->Count() == 0) return true;
    // A group without members admits nothing (rather than failing the caller's walk).
    for (const Ptr<CModule>& m : NewEnum())
        if (m->ApplyFilter(filter)) return true;
    return false;
}

void CModuleGroup::setGroupCode(const QString& text)
{
    com::skip("CModuleGroup::setGroupCode", [&] {
        const Ptr<IInfoList> info = ModuleInfo();
        Ptr<IInfoItem> target;
        const int32_t n = info->Count();
        // Stops at the first key field, so with several key fields only that one is written. An
        // empty list leaves target null and the text is dropped.
        for (int32_t i = 1; i <= n && !target; ++i) {
            const Ptr<IInfoItem> item = info->Item(i);
            if (item && item->IsKey()) target = item;
        }
        if (!target && n >= 1) target = info->Item(1);
        if (target) target->setValue(text);
    });
}

int32_t CModuleGroup::Count() const { return m_members ? m_members->count() : 0; }

Ptr<CModule> CModuleGroup::Item(int32_t index, int32_t id) const
{
    if (!m_members) return {};
    // A position of 1 or more decides alone: Item(9, 5) in a group of 3 gives Nothing, and ID 5 is
    // not tried.
    if (index >= 1) return index <= m_members->count() ? m_members->item(index) : Ptr<CModule>();
    if (id > 0) return m_members->find(QString::number(id));
    return {};
}

void CModuleGroup::Add(const Ptr<CModule>& module, int32_t moduleId)
{
    if (!module) return;
    if (!m_members) m_members = com::make<CModuleCollection>();
    // Leads of 0 mean that nothing has been taken over yet. A group whose leads were loaded from a
    // document therefore keeps its own leads and class, and after a first member with 0 leads the
    // next one is asked again.
    if (Leads() == 0) {
        // The first member gives the group its leads and class (stored, not passed on).
        CModule::setLeads(module->Leads());
        CModule::setClassID(module->ClassID());
    }
    // The ID has to be set before the collection call below, which builds the key from it.
    module->setID(moduleId);
    module->setGroupID(int16_t(ID()));
    module->setInGroup(true);
    com::skip("CModuleGroup::Add", [&] { m_members->add(module, QString::number(module->ID())); });
}

void CModuleGroup::Remove(const Ptr<CModule>& module)
{
    com::skip("CModuleGroup::Remove/removeKey", [&] { m_members->removeKey(QString::number(module->ID())); });
}

void CModuleGroup::Remove(const QVariant& positionOrKey)
{
    if (com::isObject(positionOrKey)) {
        if (const Ptr<CModule> module = CModule::fromVariant(positionOrKey)) Remove(module);
        return;
    }
    com::skip("CModuleGroup::Remove/metaType", [&] {
        // A text is a key and a number is a position. With members of IDs 2 and 7, the text "2"
        // removes the first and the number 2 removes the second.
        if (positionOrKey.metaType().id() == QMetaType::QString) m_members->removeKey(positionOrKey.toString());
        else m_members->removeAt(vb::cLng(positionOrKey));
    });
}

// The list is separate from the collection, so a caller may add or remove members while walking
// it.
QList<Ptr<CModule>> CModuleGroup::NewEnum() const { return m_members ? m_members->items() : QList<Ptr<CModule>>(); }

void CModuleGroup::Load(const Ptr<IXmlElement>& element, const HostObject&)
{
    host::hostCall(ErrorSource(), {ErrWrongElement, ErrIdMissing}, [&] {
        // The numbers are read and checked before the first one is stored. Class, leads and first
        // lead are optional, and one without a value leaves the present setting alone.
        const StoredNumbers n = readNumbers(element, ErrorSource());
        refuseNotWhole(n, QString(), ErrorSource());
        CModule::setID(n.id);
        if (n.classId) CModule::setClassID(*n.classId);
        if (n.leads) CModule::setLeads(*n.leads);
        if (n.firstLead) setFirstLead(*n.firstLead);
    });
}

Ptr<IXmlElement> CModuleGroup::Save(const Ptr<IXmlDocument>& document)
{
    return host::hostCall(ErrorSource(), {ErrNotCreated}, [&]() -> Ptr<IXmlElement> {
        const Ptr<IXmlElement> element = document->CreateElement(QStringLiteral("Module"));
        // Nothing is returned here without an error; CModuleSetup::Save turns it into
        // ErrNotCreated.
        if (!element) return {};
        writeNumber(element, QStringLiteral("ID"), ID());
        // Plain modules use the same tag, so this attribute is what marks the element as a group.
        element->SetAttribute(QStringLiteral("Group"), QStringLiteral("True"));
        writeNumber(element, QStringLiteral("Class"), ClassID());
        writeNumber(element, QStringLiteral("Leads"), Leads());
        writeNumber(element, QStringLiteral("FirstLead"), FirstLead());
        return element;
    });
}
