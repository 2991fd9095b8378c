/*
 * Manages the ordered list of modules and groups of a test setup: numbering, lookup, reordering,
 * copying, XML storage, checks before a test and the printed table. Entries live in one
 * CModuleCollection under the text of their IDs, while the members of a group are reached only
 * through the group. m_counter holds the highest ID reserved so far, and the paths that take in
 * numbered modules raise it so that NewModuleID does not repeat an ID. Load fills a fresh
 * collection and puts the old state back on failure. Many steps run inside com::skip, so that one
 * failing module or report call does not stop the rest.
 */
#include "CModuleSetup.h"

#include "CModule.h"
#include "CModuleCollection.h"
#include "CModuleGroup.h"
#include "IPlugInSettings.h"
#include "hostapi/Host.h"
#include "hostapi/IInfoItem.h"
#include "hostapi/IInfoList.h"
#include "hostapi/IReport.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlNodeList.h"
#include "platform/Registry.h"
#include "platform/Vb.h"
#include "quorinORV480/base/FElementSetup.h"
#include "quorinORV480/base/MMiscTools.h"

#include <QWidget>

#include <limits>

namespace {
const QString kModuleSetupSource = QStringLiteral("CModuleSetup");
const QString kSetupGroupText = QStringLiteral("20504::Group");
// The registry template of the module information fields.
const QString kModuleInfoKey = QStringLiteral("Software\\Kelvra\\quorin\\ORV480\\Module Info");

// Entries are stored and looked up under this text, so both sides have to build it here.
QString keyOf(int32_t id) { return MMiscTools::TrimStr(QVariant(id)); }

Ptr<CModule> asModule(const Ptr<IConfigData>& config) { return core::asClass<CModule>(config, kModuleSetupSource); }

// Appends the lead posts first .. first + leads - 1; a post past the 16-bit range ends the run.
void addPosts(QList<int16_t>& posts, int16_t first, int16_t leads)
{
    // The post is computed in 32 bits so that passing the limit can be noticed: first 32766 with 4
    // leads appends 32766 and 32767, then 32768 ends the run. Leads of 0 or less append nothing.
    for (int32_t i = 0; i < leads; ++i) {
        const int32_t post = int32_t(first) + i;
        if (post > std::numeric_limits<int16_t>::max()) return;
        posts.append(int16_t(post));
    }
}
} // namespace

CModuleSetup::CModuleSetup() : m_entries(com::make<CModuleCollection>())
{
    com::skip("CModuleSetup::CModuleSetup", [&] {
        // A value other than 1 from the plug-in settings counts as 0. The stored nomenclature is
        // read only when there are no current settings.
        if (const Ptr<IPlugInSettings> plugIn = IPlugInSettings::current()) m_nomenclature = plugIn->Nomenclature() == 1 ? 1 : 0;
        else m_nomenclature = MMiscTools::ReadNomenclature();
    });
}

CModuleSetup::~CModuleSetup() = default;

int32_t CModuleSetup::Count() const { return m_entries->count(); }

Ptr<CModule> CModuleSetup::Item(int32_t index, int32_t id) const
{
    return com::valueOr("CModuleSetup::Item", Ptr<CModule>(), [&]() -> Ptr<CModule> {
        // A group takes one position, so an index reaches the group itself but not its members.
        if (index > 0) return index <= m_entries->count() ? m_entries->item(index) : Ptr<CModule>();
        if (id <= 0) return {};
        // Entries of the setup come before group members: if both have the ID, the entry is
        // returned.
        if (Ptr<CModule> entry = m_entries->find(keyOf(id))) return entry;
        for (const Ptr<CModule>& entry : m_entries->items())
            if (const Ptr<CModuleGroup> group = CModuleGroup::from(entry))
                if (Ptr<CModule> member = group->Item(0, id)) return member;
        return {};
    });
}

void CModuleSetup::Add(const Ptr<CModule>& module, int32_t moduleId)
{
    // Only 0 asks for a new number. With another value the module keeps its own ID, and that ID,
    // not moduleId, becomes the key.
    if (moduleId == 0) {
        module->setID(NewModuleID());
    } else if (module->ID() >= m_counter) {
        // Adding ID 5 while the counter is 3 sets it to 6, and NewModuleID then returns 7. At the
        // largest ID nextAfter raises here, before the module is added.
        m_counter = nextAfter(module->ID());
    }
    m_entries->add(module, keyOf(module->ID()));
}

QList<Ptr<CModule>> CModuleSetup::NewEnum() const { return m_entries->items(); }

QList<int16_t> CModuleSetup::PostPositions(int32_t leadType, int32_t moduleId, bool) const
{
    QList<int16_t> posts;
    for (const Ptr<CModule>& entry : m_entries->items()) {
        com::skip("CModuleSetup::PostPositions", [&] {
            // The class tested is that of the entry, also when a member of a group is asked for.
            // The return leaves only the lambda, so the walk goes on with the next entry.
            if (leadType != 0 && entry->ClassID() != leadType) return;
            const Ptr<CModuleGroup> group = CModuleGroup::from(entry);
            // With -1 a group contributes its own posts once; its members use the same posts and
            // would only repeat them.
            if (moduleId == -1 || moduleId == entry->ID()) {
                addPosts(posts, entry->FirstLead(), entry->Leads());
            } else if (group) {
                // Reached when the ID is not the group's own, so a single member can be asked for
                // as well.
                for (const Ptr<CModule>& member : group->NewEnum())
                    if (member->ID() == moduleId) addPosts(posts, member->FirstLead(), member->Leads());
            }
        });
    }
    return posts;
}

void CModuleSetup::Remove(const Ptr<CModule>& module)
{
    com::skip("CModuleSetup::Remove/ID", [&] {
        if (module->ID() == 0) {
            // An unnumbered module is removed only if it is itself in the list; taking "the first
            // entry" in its place would throw away an unrelated module.
            if (const int32_t at = m_entries->indexOf(module)) m_entries->removeAt(at);
            return;
        }
        // Removal goes by key, so the entry with this ID is taken out even if it is a different
        // object. A module that is only a member of a group is not found here and stays.
        m_entries->removeKey(keyOf(module->ID()));
    });
}

void CModuleSetup::Remove(const QVariant& positionOrKey)
{
    // An object that is not a module is ignored; it is not tried as a position.
    if (com::isObject(positionOrKey)) {
        if (const Ptr<CModule> module = CModule::fromVariant(positionOrKey)) Remove(module);
        return;
    }
    com::skip("CModuleSetup::Remove/metaType", [&] {
        if (positionOrKey.metaType().id() == QMetaType::QString) m_entries->removeKey(positionOrKey.toString());
        else m_entries->removeAt(vb::cLng(positionOrKey));
    });
}

void CModuleSetup::ReplaceModule(const Ptr<CModule>& newModule, int32_t moduleId)
{
    com::skip("CModuleSetup::ReplaceModule", [&] {
        if (!newModule) return;
        int32_t found = 0;
        const QList<Ptr<CModule>> entries = m_entries->items();
        // found is a 1-based position, so as an index into entries it points at the entry behind
        // the match. With IDs 4, 7, 9 and 7 to be replaced, found is 2 and entries.at(2) is the
        // module with ID 9.
        for (int i = 0; i < entries.size() && !found; ++i)
            if (entries.at(i)->ID() == moduleId) found = i + 1;
        const Ptr<CModule> following = found && found < entries.size() ? entries.at(found) : Ptr<CModule>();
        // The new module is entered under the old ID's key and its own ID is not changed here, so
        // the caller has to give it that ID for key and ID to agree.
        const QString key = keyOf(moduleId);
        // An unknown ID makes only this step fail; the new module is then appended.
        com::skip("CModuleSetup::ReplaceModule/removeKey", [&] { m_entries->removeKey(key); });
        // The new module takes the old one's place, in front of the entry that followed it; a
        // following entry without an ID gives no place, and the new module goes to the end.
        const int32_t before = following && following->ID() >= 1 ? m_entries->indexOf(following) : 0;
        // The position was looked up after the removal, which had moved the following entry up.
        // With 4, 7, 9 the entry 9 now stands at 2, and inserting at 2 gives 4, new, 9.
        if (before) m_entries->insertAt(newModule, key, before);
        else m_entries->add(newModule, key);
    });
}

// Moves upper to the place directly behind lower. For neighbours A, B with A as upper this gives
// B, A; for A, B, C with A as upper and C as lower it gives B, C, A, which is a move and not an
// exchange.
void CModuleSetup::SwapModules(const Ptr<CModule>& lower, const Ptr<CModule>& upper)
{
    com::skip("CModuleSetup::SwapModules", [&] {
        if (!lower || !upper) return;
        const QString upperKey = keyOf(upper->ID());
        const QString lowerKey = keyOf(lower->ID());
        const int32_t upperAt = m_entries->indexOfKey(upperKey);
        // Remembers the object stored under upper's key, since that is the one to put back on
        // failure. If upper is not in the list yet, nothing is taken out and upper is simply
        // inserted behind lower.
        const Ptr<CModule> taken = upperAt ? m_entries->item(upperAt) : Ptr<CModule>();
        if (upperAt) m_entries->removeAt(upperAt);
        const bool placed = com::skip("CModuleSetup::SwapModules/indexOfKey", [&] {
            // Looked up only now, because removing an entry in front of lower moves lower up by
            // one. If both arguments have the same ID, nothing is found any more, the raise below
            // is skipped and the entry returns to its old position.
            const int32_t lowerAt = m_entries->indexOfKey(lowerKey);
            if (lowerAt == 0)
                com::raise(com::vberr::InvalidProcedureCall, kModuleSetupSource, QStringLiteral("No entry to place the module after"));
            m_entries->insertAt(upper, upperKey, lowerAt + 1);
        });
        // Never lose the entry that was taken out: without a place after lower it goes back.
        if (!placed && taken) m_entries->insertAt(taken, upperKey, upperAt);
    });
}

Ptr<IInfoList> CModuleSetup::ModuleInfoTemplate()
{
    // The first template is kept and handed out as the same object, so callers that give it to a
    // module clone it first.
    if (m_template) return m_template;
    if (Count() == 0) {
        Ptr<IInfoList> list;
        com::skip("CModuleSetup::ModuleInfoTemplate", [&] { list = com::createObject<IInfoList>(CLSID_CInfoList); });
        // A failure is not cached, so the next call tries again.
        if (!list) return {};
        com::skip("CModuleSetup::ModuleInfoTemplate/RegLoad",
            [&] { list->RegLoad(host::plugInId(), platform::HKEY_LOCAL_MACHINE, kModuleInfoKey); });
        // Without fields from the registry a new module still has its name to fill in.
        if (com::valueOr("CModuleSetup::ModuleInfoTemplate/Count", 0, [&] { return list->Count(); }) == 0)
            com::skip("CModuleSetup::ModuleInfoTemplate/Add", [&] { list->Add(QStringLiteral("Name"), QString(), true); });
        m_template = list;
        return m_template;
    }
    Ptr<IInfoList> copy;
    // With entries present, the fields follow those of the first entry. It works on a clone
    // because the values are blanked below, which must not reach the module itself.
    com::skip("CModuleSetup::ModuleInfoTemplate/item", [&] { copy = m_entries->item(1)->ModuleInfo()->Clone(); });
    if (!copy) return {};
    int32_t n = 0;
    com::skip("CModuleSetup::ModuleInfoTemplate/Count", [&] { n = copy->Count(); });
    for (int32_t i = 1; i <= n; ++i) com::skip("CModuleSetup::ModuleInfoTemplate/Item", [&] { copy->Item(i)->setValue(QString()); });
    m_template = copy;
    return m_template;
}

// Gives the next ID or raises Overflow: 2147483646 still gives 2147483647, and from there it
// raises.
int32_t CModuleSetup::nextAfter(int32_t id)
{
    // The numbering ends at the largest 32-bit ID; going past it would wrap to negative IDs.
    if (id == std::numeric_limits<int32_t>::max())
        com::raise(com::vberr::Overflow, kModuleSetupSource, QStringLiteral("Overflow: no module ID follows %1").arg(id));
    return id + 1;
}

int32_t CModuleSetup::NewModuleID()
{
    // If nextAfter raises, the assignment does not happen and the counter keeps its value.
    m_counter = nextAfter(m_counter);
    return m_counter;
}

// Converts the classes of the entries along with the nomenclature; a group passes its new class on
// to its members. The way back is not exact: class 2 becomes 4 under nomenclature 1 and returns as
// 1 under nomenclature 0. Values other than 0 and 1 are stored without converting anything.
void CModuleSetup::setNomenclature(int32_t value)
{
    if (value == m_nomenclature) return;
    m_nomenclature = value;
    for (const Ptr<CModule>& entry : m_entries->items()) {
        const int32_t c = entry->ClassID();
        if (value == 1) {
            if (c == 1 || c == 2) entry->setClassID(4);
            else if (c == 3) entry->setClassID(5);
        } else if (value == 0) {
            if (c == 4) entry->setClassID(1);
            else if (c == 5) entry->setClassID(3);
        }
    }
}

int32_t CModuleSetup::UsedLeads() const
{
    int32_t used = 0;
    // A group counts once with its own leads, because its members share the same posts.
    for (const Ptr<CModule>& entry : m_entries->items()) com::skip("CModuleSetup::UsedLeads", [&] { used += entry->Leads(); });
    return used;
}

// Lifts the counter to the ID itself, so after ID 5 the next new ID is 6. A lower ID changes
// nothing, so the order of the calls does not matter.
void CModuleSetup::raiseCounter(int32_t id)
{
    if (id > m_counter) m_counter = id;
}

// Fills this setup with copies of the source's entries. It does not empty the list first, so it is
// meant for a new setup, as in Clone. An entry that cannot be copied is left out and the rest
// still follow.
void CModuleSetup::CopyFrom(const Ptr<CModuleSetup>& source)
{
    if (!source) return;
    m_readOnly = source->m_readOnly;
    m_nomenclature = source->m_nomenclature;
    // The counter is built up again from the copied IDs, so IDs that the source had used and
    // dropped can be given out again in the copy.
    m_counter = 0;
    const int32_t n = source->Count();
    for (int32_t i = 1; i <= n; ++i) {
        com::skip("CModuleSetup::CopyFrom/item", [&] {
            const Ptr<CModule> entry = source->m_entries->item(i);
            if (const Ptr<CModuleGroup> group = CModuleGroup::from(entry)) {
                const Ptr<CModuleGroup> copy = com::make<CModuleGroup>();
                for (const Ptr<CModule>& member : group->NewEnum()) {
                    // Skipped member by member, so a member that cannot be cloned does not cost
                    // the whole group.
                    com::skip("CModuleSetup::CopyFrom/asModule", [&] {
                        const Ptr<CModule> clone = asModule(member->Clone());
                        copy->Add(clone, clone->ID());
                    });
                }
                // The clone keeps the group from sharing the cached template, which setGroupCode
                // would otherwise write into.
                com::skip("CModuleSetup::CopyFrom/setModuleInfo", [&] { copy->setModuleInfo(ModuleInfoTemplate()->Clone()); });
                com::skip("CModuleSetup::CopyFrom/setGroupCode", [&] { copy->setGroupCode(host::tr(kSetupGroupText)); });
                // The members are already in the copy, so a setter that changes the group's value
                // also passes it on to them; this is how they get the new group's ID.
                copy->setID(group->ID());
                copy->setLeads(group->Leads());
                copy->setGroupID(group->GroupID());
                copy->setClassID(group->ClassID());
                copy->setFirstLead(group->FirstLead());
                m_entries->add(copy, keyOf(copy->ID()));
                raiseCounter(copy->ID());
                // IDs of members count too, because Item finds modules by ID inside groups as
                // well.
                for (const Ptr<CModule>& member : copy->NewEnum()) raiseCounter(member->ID());
            } else {
                const Ptr<CModule> clone = asModule(entry->Clone());
                m_entries->add(clone, keyOf(clone->ID()));
                raiseCounter(clone->ID());
            }
        });
    }
}

Ptr<IConfigData> CModuleSetup::Clone()
{
    return host::hostCall(kModuleSetupSource, {}, [&]() -> Ptr<IConfigData> {
        const Ptr<CModuleSetup> copy = com::make<CModuleSetup>();
        copy->CopyFrom(self<CModuleSetup>());
        return copy;
    });
}

Ptr<IDialog> CModuleSetup::CreateDialog()
{
    // The module setup editor in the generic dialog host, without its own title: the host's
    // window has one. Without the editor's class the host gets no dialog.
    Ptr<IDialog> dialog;
    com::skip("CModuleSetup::CreateDialog", [&] {
        dialog = FElementSetup::create(QStringLiteral("QuorinORV480.XModuleSetup"), com::toVariant(self<IConfigData>()));
        // Without a dialog there is no editor to change, and the empty pointer is returned. A
        // failure after this point still returns the dialog that was created.
        if (!dialog) return;
        if (QWidget* editor = static_cast<FElementSetup*>(dialog.get())->extender()) editor->setProperty("Caption", QString());
    });
    return dialog;
}

void CModuleSetup::Load(const Ptr<IXmlElement>& element, const HostObject& context)
{
    host::hostCall(kModuleSetupSource, {ErrWrongElement}, [&] {
        // The wrapper's tag, its plug-in ID and the setup child are checked before any member
        // changes, so these errors need no restoring.
        if (element->TagName() != QLatin1String("PlugInData")) host::raiseHostError(ErrWrongElement, kModuleSetupSource, 4);
        if (element->GetAttribute(QStringLiteral("PlugIn")) != host::plugInId())
            host::raiseHostError(ErrWrongElement, kModuleSetupSource, 4);
        const Ptr<IXmlElement> setup = element->SelectElement(QStringLiteral("ModuleSetup"), 0);
        if (!setup) host::raiseHostError(ErrWrongElement, kModuleSetupSource, 1);

        // A document that fails part-way leaves the setup exactly as it was.
        const Ptr<CModuleCollection> entries = m_entries;
        const bool readOnly = m_readOnly;
        const int32_t nomenclature = m_nomenclature;
        // The counter is saved but not reset: loading can only raise it, so later IDs lie above
        // the loaded ones and above those used before.
        const int32_t counter = m_counter;
        const Ptr<IInfoList> templateList = m_template;
        try {
            m_readOnly = vb::isTrueText(setup->GetAttribute(QStringLiteral("ReadOnly")));
            // Written directly, not through setNomenclature: m_entries is still the old list here,
            // and converted classes in its modules would not be undone by the restore below. A
            // missing attribute gives 0, which fits Save leaving 0 out.
            m_nomenclature = vb::valLng(setup->GetAttribute(QStringLiteral("Nomenclature")), 0);
            // A new collection instead of an emptied one, so that the old entries remain intact
            // for the restore.
            m_entries = com::make<CModuleCollection>();
            loadEntries(setup, context);
        } catch (...) {
            m_entries = entries;
            m_readOnly = readOnly;
            m_nomenclature = nomenclature;
            m_counter = counter;
            m_template = templateList;
            // The error goes on to the caller after the restore.
            throw;
        }
    });
}

void CModuleSetup::loadEntries(const Ptr<IXmlElement>& setup, const HostObject& context)
{
    if (!setup->HasChildNodes()) return;
    const Ptr<IXmlNodeList> children = setup->ChildNodes();
    const int32_t n = children->Count();
    for (int32_t i = 0; i < n; ++i) {
        const Ptr<IXmlElement> child = children->Item(i);
        Ptr<CModule> entry = com::make<CModule>();
        // Both kinds of entry have the same tag, so the element is first read as a plain module.
        // If that turns out to be a group, the object is dropped and the same element is read
        // again as a CModuleGroup.
        entry->Load(child, context);
        if (entry->IsGroup()) {
            const Ptr<CModuleGroup> group = com::make<CModuleGroup>();
            group->Load(child, context);
            const Ptr<IXmlNodeList> members = child->ChildNodes();
            const int32_t m = members ? members->Count() : 0;
            for (int32_t j = 0; j < m; ++j) {
                const Ptr<CModule> member = com::make<CModule>();
                member->Load(members->Item(j), context);
                // Groups do not nest: a group inside a group is a damaged document. A second
                // member with an ID already taken is left out (the group keeps the first), as
                // stored documents expect.
                if (member->IsGroup()) host::raiseHostError(ErrWrongElement, kModuleSetupSource, 1);
                group->Add(member, member->ID());
            }
            // The group's information list is not stored, so it is filled from the template. For
            // the first entry m_entries is still empty, and a template not yet cached then comes
            // from the registry, otherwise from the first loaded entry.
            com::skip("CModuleSetup::loadEntries/ModuleInfo", [&] {
                if (group->ModuleInfo()->Count() == 0) group->setModuleInfo(ModuleInfoTemplate()->Clone());
            });
            com::skip("CModuleSetup::loadEntries/setGroupCode", [&] { group->setGroupCode(host::tr(kSetupGroupText)); });
            entry = group;
        }
        // Not skipped, unlike the add inside CModuleGroup::Add: two entries with the same ID raise
        // ErrKeyTaken, and Load then restores the old setup.
        m_entries->add(entry, keyOf(entry->ID()));
        raiseCounter(entry->ID());
        // An ID used only inside a group must not be given to a new module either.
        if (const Ptr<CModuleGroup> group = CModuleGroup::from(entry))
            for (const Ptr<CModule>& member : group->NewEnum()) raiseCounter(member->ID());
    }
}

Ptr<IXmlElement> CModuleSetup::Save(const Ptr<IXmlDocument>& document)
{
    return host::hostCall(kModuleSetupSource, {ErrNotCreated}, [&]() -> Ptr<IXmlElement> {
        const Ptr<IXmlElement> wrapper = document->CreateElement(QStringLiteral("PlugInData"));
        if (!wrapper) host::raiseHostError(ErrNotCreated, kModuleSetupSource, 1);
        wrapper->SetAttribute(QStringLiteral("PlugIn"), host::plugInId());
        const Ptr<IXmlElement> setup = document->CreateElement(QStringLiteral("ModuleSetup"));
        if (!setup) host::raiseHostError(ErrNotCreated, kModuleSetupSource, 1);
        // Both attributes are written only when they differ from what Load assumes for a missing
        // one, namely false and 0.
        if (m_readOnly) setup->SetAttribute(QStringLiteral("ReadOnly"), QStringLiteral("True"));
        if (m_nomenclature != 0)
            setup->SetAttribute(QStringLiteral("Nomenclature"), host::utility()->FormatValue(QVariant(m_nomenclature)));
        wrapper->AppendChild(setup);

        // An entry that gives no element fails the save: the stored setup must not silently lack
        // a module.
        for (const Ptr<CModule>& entry : m_entries->items()) {
            if (const Ptr<CModuleGroup> group = CModuleGroup::from(entry)) {
                // The group writes only its own element, so its members are appended to it here as
                // children, the shape in which loadEntries reads them.
                const Ptr<IXmlElement> groupElement = group->Save(document);
                if (!groupElement) host::raiseHostError(ErrNotCreated, kModuleSetupSource, 1);
                setup->AppendChild(groupElement);
                for (const Ptr<CModule>& member : group->NewEnum()) {
                    const Ptr<IXmlElement> memberElement = member->Save(document);
                    if (!memberElement) host::raiseHostError(ErrNotCreated, kModuleSetupSource, 1);
                    groupElement->AppendChild(memberElement);
                }
            } else {
                const Ptr<IXmlElement> moduleElement = entry->Save(document);
                if (!moduleElement) host::raiseHostError(ErrNotCreated, kModuleSetupSource, 1);
                setup->AppendChild(moduleElement);
            }
        }
        return wrapper;
    });
}

// Collects the problems of the whole setup and raises them together in one error, so the user sees
// them at once; without problems it just returns.
void CModuleSetup::CheckTestable(const QString& where) const
{
    QStringList problems;
    const QList<Ptr<CModule>> entries = m_entries->items();
    for (const Ptr<CModule>& entry : entries) {
        // A group is asked for its own reason as well as its members.
        QList<Ptr<CModule>> modules {entry};
        if (const Ptr<CModuleGroup> group = CModuleGroup::from(entry)) modules << group->NewEnum();
        for (const Ptr<CModule>& module : modules)
            if (const QString reason = module->UntestableReason(); !reason.isEmpty())
                problems << QStringLiteral("applied part %1 has %2").arg(module->NameForMessages(), reason);
    }
    // One lead post connects one applied part (a group's members take turns on the group's posts):
    // two entries on one post would measure one part as two.
    const auto postsOf = [](const Ptr<CModule>& m) {
        // First post 3 with 3 leads ends at 5 and reads "lead posts 3 to 5"; with 1 lead, first
        // and last are equal and the singular is used.
        const int32_t last = m->FirstLead() + m->Leads() - 1;
        return m->FirstLead() == last ? QStringLiteral("lead post %1").arg(last)
                                      : QStringLiteral("lead posts %1 to %2").arg(m->FirstLead()).arg(last);
    };
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Starting behind i compares each pair once and no entry with itself. Only entries are
        // compared, so members of one group do not count as a conflict.
        for (qsizetype j = i + 1; j < entries.size(); ++j) {
            const Ptr<CModule>& a = entries[i];
            const Ptr<CModule>& b = entries[j];
            // The shared range runs from the later start to the earlier end. Posts 1 to 3 and 3 to
            // 4 give from 3 and to 3, one shared post; posts 1 to 3 and 4 to 5 give from 4 and to
            // 3, which means none.
            const int32_t from = std::max<int32_t>(a->FirstLead(), b->FirstLead());
            const int32_t to = std::min<int32_t>(a->FirstLead() + a->Leads(), b->FirstLead() + b->Leads()) - 1;
            if (a->Leads() < 1 || b->Leads() < 1 || from > to) continue;
            // The texts go in with one arg call, which fills the places in a single pass, so a
            // percent sign with a digit in a module name is not taken for a place.
            problems << QStringLiteral("applied parts %1 (%2) and %3 (%4) share %5")
                            .arg(a->NameForMessages(), postsOf(a), b->NameForMessages(), postsOf(b),
                                from == to ? QStringLiteral("lead post %1").arg(from)
                                           : QStringLiteral("lead posts %1 to %2").arg(from).arg(to));
        }
    }
    if (!problems.isEmpty()) CModule::raiseUntestable(where, problems, kModuleSetupSource);
}

void CModuleSetup::PrintReport(const Ptr<IReport>& report, const HostObject&)
{
    com::skip("CModuleSetup::PrintReport", [&] {
        if (report && Count() > 0) PrintModuleTable(report);
    });
}

// Prints a heading, a header row and then the rows that the modules supply themselves. Settings on
// the report apply to the calls after them, so the order matters; each call is skipped on its own,
// and a failed style setting costs only that setting.
void CModuleSetup::PrintModuleTable(const Ptr<IReport>& report)
{
    // A failed translation gives an empty text, which leaves its cell blank but keeps the
    // separators and thus the columns.
    const auto tr = [&](const char* text) {
        return com::valueOr("CModuleSetup::PrintModuleTable/Translate", QString(),
            [&] { return report->Translate(host::plugInId(), QString::fromLatin1(text), {}); });
    };
    const auto n = [](int32_t v) { return QString::number(v); };

    com::skip("CModuleSetup::PrintModuleTable/SetStyle.report#1", [&] { report->SetStyle(REPORT_STYLE_SUBHEADING); });
    com::skip("CModuleSetup::PrintModuleTable/Font.setUnderline", [&] { report->Font()->setUnderline(false); });
    com::skip("CModuleSetup::PrintModuleTable/Font.setSize", [&] { report->Font()->setSize(10); });
    int32_t width = 0;
    com::skip("CModuleSetup::PrintModuleTable/PageWidth.report#1", [&] { width = report->PageWidth(-1); });
    com::skip("CModuleSetup::PrintModuleTable/PrintTable.tr", [&] {
        report->PrintTable(QStringLiteral("|>+") + n(width) + QStringLiteral("!;"), QString(), tr("20514::Module setup"), 0, 0, 0);
    });

    com::skip("CModuleSetup::PrintModuleTable/SetStyle.report#2", [&] { report->SetStyle(REPORT_STYLE_TABLE_HEADER); });
    com::skip("CModuleSetup::PrintModuleTable/SetSpaceAfter.report#1", [&] { report->SetSpaceAfter(1); });
    int32_t w1 = 0;
    // The 2750 are the fixed columns of the header format, 750 + 1000 + 1000; the rest goes to the
    // applied part column. A width of 9750 leaves 7000.
    com::skip("CModuleSetup::PrintModuleTable/PageWidth.report#2", [&] { w1 = report->PageWidth(-1) - 2750; });
    const QString headerFormat = QStringLiteral("^+750|<+") + n(w1) + QStringLiteral("|^+1000|^+1000!");
    const QString header = QStringLiteral("#|") + tr("20515::Applied part") + QLatin1Char('|') + tr("20516::Class") + QLatin1Char('|')
        + tr("20517::Leads") + QLatin1Char(';');
    com::skip("CModuleSetup::PrintModuleTable/SetSpaceBefore.report#1", [&] { report->SetSpaceBefore(20); });
    com::skip("CModuleSetup::PrintModuleTable/SetIndent.report#1", [&] { report->SetIndent(2); });
    com::skip(
        "CModuleSetup::PrintModuleTable/PrintTable.header", [&] { report->PrintTable(headerFormat, header, QString(), 0xC0C0C0, 0, 0); });

    com::skip("CModuleSetup::PrintModuleTable/SetStyle.report#3", [&] { report->SetStyle(REPORT_STYLE_TABLE_ROWS); });
    com::skip("CModuleSetup::PrintModuleTable/SetSpaceAfter.report#2", [&] { report->SetSpaceAfter(1); });
    // Rows split the applied part column in two, so the columns behind it stay under their
    // headers: 7000 gives 3500 twice, and 750 + 3500 + 3500 + 1000 + 1000 is again 9750.
    const int32_t w2 = w1 / 2;
    const QString rowFormat = QStringLiteral("^+750|<+") + n(w2) + QStringLiteral("|<+") + n(w2) + QStringLiteral("|^+1000|^+!1000!");
    com::skip("CModuleSetup::PrintModuleTable/SetIndent.report#2", [&] { report->SetIndent(1); });
    com::skip("CModuleSetup::PrintModuleTable/SetSpaceBefore.report#2", [&] { report->SetSpaceBefore(1); });

    const auto printRows = [&](const Ptr<CModule>& module) {
        com::skip("CModuleSetup::PrintModuleTable/CreateReportData", [&] {
            const QString rows = module->CreateReportData(report);
            // Empty data prints no table, which is how a group adds no row of its own.
            if (!rows.isEmpty()) report->PrintTable(rowFormat, QString(), rows, 0, 0, 0);
        });
    };
    for (const Ptr<CModule>& entry : m_entries->items()) {
        if (const Ptr<CModuleGroup> group = CModuleGroup::from(entry))
            for (const Ptr<CModule>& member : group->NewEnum()) printRows(member);
        // Also runs for a group, after its members, and prints nothing there because
        // CModuleGroup::CreateReportData returns an empty text.
        printRows(entry);
    }
}
