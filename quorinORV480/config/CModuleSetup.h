#pragma once

#include "ConfigErrors.h"
#include "hostapi/IConfigData.h"
#include "hostapi/IDialog.h"
#include "hostapi/IInfoList.h"
#include "quorinORV480/base/ClassInterface.h"

class CModule;
class CModuleCollection;

// The applied-part module setup of a device under test: an ordered list of modules and module
// groups keyed by the decimal text of their IDs, the nomenclature in which their classes are
// named, a read-only flag, and one module numbering shared by entries and group members.
//
// Stored form (inside the host's documents):
//   <PlugInData PlugIn="ORV480">
//     <ModuleSetup ReadOnly="True" Nomenclature="1">      (each attribute only when set / not 0)
//       <Module ID="1" Class="4" Leads="2" FirstLead="1">  (information fields as children)
//       <Module ID="2" Group="True" Class="5" Leads="3" FirstLead="3">
//         <Module ID="3" .../> <Module ID="4" .../>      (members, one level deeper)
//       </Module>
//     </ModuleSetup>
//   </PlugInData>
class CModuleSetup : public com::Object<IConfigData> {
    QUORIN_CLASS_INTERFACE("{9484CC10-EF60-48F9-B91F-154EA6949579}")
public:
    static constexpr com::HRESULT ErrWrongElement = cfgerr::WrongElement;
    static constexpr com::HRESULT ErrNotCreated = cfgerr::ElementNotCreated;
    static constexpr com::HRESULT ErrIdMissing = cfgerr::ModuleIdMissing;

    // Empty; the nomenclature comes from the plug-in's settings, or from the registry while the
    // plug-in object does not exist yet.
    CModuleSetup();
    ~CModuleSetup() override;

    // Number of top-level entries (a group counts once).
    int32_t Count() const;
    // index > 0: the entry at that position; else id > 0: the entry with that ID, or the first
    // group member with it; Nothing otherwise. Never raises.
    Ptr<CModule> Item(int32_t index, int32_t id = 0) const;
    // moduleId 0: the module gets the next ID; otherwise it keeps its own ID and the counter
    // moves past it. Raises the collection's error 457 for an ID already in the list, and 6
    // (overflow) when no ID follows the largest one (nothing is added).
    void Add(const Ptr<CModule>& module, int32_t moduleId);
    // The top-level entries in order.
    QList<Ptr<CModule>> NewEnum() const;
    // Lead posts (FirstLead to FirstLead + Leads - 1) of the entries of that class (0 any) and
    // that module ID (-1 any; a group member's own posts when its ID is given).
    QList<int16_t> PostPositions(int32_t leadType, int32_t moduleId, bool auxTest = false) const;
    // A module: removes that entry (by its ID's key; an unnumbered module by identity). A number:
    // the entry at that position; a text: the entry with that key. Failures are ignored.
    void Remove(const Ptr<CModule>& module);
    void Remove(const QVariant& positionOrKey);
    // Puts the new module in the place of the entry with that ID, under that ID's key.
    void ReplaceModule(const Ptr<CModule>& newModule, int32_t moduleId);
    // Takes upper out and puts it back directly after lower.
    void SwapModules(const Ptr<CModule>& lower, const Ptr<CModule>& upper);

    // Internal to the plug-in.
    // The information list that new modules start from (callers clone it): made once, from the
    // registry template while the setup is empty, else from entry 1 with the values emptied.
    Ptr<IInfoList> ModuleInfoTemplate();
    // The counter + 1; raises 6 (overflow) once the counter holds the largest 32-bit ID.
    int32_t NewModuleID();
    int32_t Nomenclature() const { return m_nomenclature; }
    // Converts the classes of all entries: to 1, 1 and 2 become 4 and 3 becomes 5; to 0, 4
    // becomes 1 and 5 becomes 3.
    void setNomenclature(int32_t value);
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool value) { m_readOnly = value; }
    int32_t TotalLeads() const { return 10; }
    int32_t FreeLeads() const { return TotalLeads() - UsedLeads(); }
    int32_t UsedLeads() const;
    // Deep copy of the source into this setup (counter restarted at 0, then raised to the
    // highest ID copied).
    void CopyFrom(const Ptr<CModuleSetup>& source);
    void PrintModuleTable(const Ptr<IReport>& report);
    // Refuses (ModuleOutOfRange) a setup that describes applied parts the analyzer cannot test,
    // naming every such module (CModule::UntestableReason, a group's members included) and every
    // two entries that share a lead post; where names the setup in the message ("The device's
    // module setup"). A loaded setup is not checked, so that a stored record keeps printing: this
    // is for module data about to be written or run.
    void CheckTestable(const QString& where) const;
    int32_t LastID() const { return m_counter; }

    // IConfigData
    bool HasDialog() override { return true; }
    Ptr<IConfigData> Clone() override;
    Ptr<IDialog> CreateDialog() override;
    void Load(const Ptr<IXmlElement>& element, const HostObject& context) override;
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) override;
    void PrintReport(const Ptr<IReport>& report, const HostObject& option) override;

private:
    static int32_t nextAfter(int32_t id);
    void raiseCounter(int32_t id);
    void loadEntries(const Ptr<IXmlElement>& element, const HostObject& context);

    int32_t m_counter = 0;
    Ptr<CModuleCollection> m_entries;
    bool m_readOnly = false;
    int32_t m_nomenclature = 0;
    Ptr<IInfoList> m_template;
};
