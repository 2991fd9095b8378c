#pragma once

#include "CModule.h"
#include "CModuleCollection.h"

class CModuleCollection;

// A group of modules that share the same lead posts (one connection used by several modules in
// turn). As a module it stands in a setup's list; as a small setup it holds its members, plain
// CModule objects keyed by the decimal text of their IDs (groups do not nest). Setting the
// group's ID, Leads or ClassID to a new value passes it on to every member (the ID as GroupID).
//
// Stored form: <Module ID="5" Group="True" Class="2" Leads="3" FirstLead="1"> with one plain
// <Module> child per member; the group's own information list is never saved.
class CModuleGroup : public CModule {
public:
    static constexpr com::Guid iid = com::guid("{6FF022D7-E025-4569-A053-720CEB13A670}");
    static const QString& ErrorSource();

    CModuleGroup();
    ~CModuleGroup() override;

    // The group behind an entry of a setup, or Nothing when the entry is a plain module.
    static Ptr<CModuleGroup> from(const Ptr<CModule>& module);

    // The module side.
    void setID(int32_t id) override;
    void setLeads(int16_t leads) override;
    void setClassID(int32_t classId) override;
    int16_t GroupID() const override { return 0; }
    void setGroupID(int16_t) override { }
    bool InGroup() const override { return false; }
    void setInGroup(bool) override { }
    bool IsGroup() const override { return true; }
    // The translated "20504::Group", whatever was written; setCode of the module side is ignored.
    QString code() const override;
    void setCode(const QString&) override { }
    // The translated "20504::Group: " followed by each member's tool tip and "; ".
    QVariant ToolTipText() const override;
    // An absent or empty filter admits the group; otherwise one admitted member does.
    bool ApplyFilter(const Ptr<CModuleFilter>& filter) const override;
    // Members print their own rows.
    QString CreateReportData(const Ptr<IReport>&) const override { return {}; }

    // The group's own code: written into the key field of its information list, else into field 1.
    void setGroupCode(const QString& text);

    // The setup side.
    int32_t Count() const;
    // index >= 1: the member at that position; else id > 0: the member with that ID; else, or when
    // absent, Nothing.
    Ptr<CModule> Item(int32_t index, int32_t id = 0) const;
    // Makes the module a member with the given ID (the first member gives the group its leads and
    // class). A member whose ID is already taken is left out without an error.
    void Add(const Ptr<CModule>& module, int32_t moduleId);
    // A module: removes the member keyed by its ID; a number: the member at that position; a text:
    // the member with that key. Failures are ignored.
    void Remove(const Ptr<CModule>& module);
    void Remove(const QVariant& positionOrKey);
    QList<Ptr<CModule>> NewEnum() const;
    void ReplaceModule(const Ptr<CModule>&, int32_t) { }
    void SwapModules(const Ptr<CModule>&, const Ptr<CModule>&) { }
    // A group answers no collection: an empty list.
    QList<int16_t> PostPositions(int32_t, int32_t, bool) const { return {}; }

    // The member collection itself; Nothing before the first member.
    Ptr<CModuleCollection> ModuleCollectionGroup() const { return m_members; }

    // Reads the group element's numbers (no members, no information fields).
    void Load(const Ptr<IXmlElement>& element, const HostObject& context) override;
    // A new group element with its numbers; the members are appended by the setup.
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) override;

    // The group has no IConfigData of its own.
    com::HRESULT QueryInterface(const com::Guid& id, void** out) override;

protected:
    void* queryOther(const com::Guid& id) override;

private:
    Ptr<CModuleCollection> m_members;
};
