#pragma once

#include "ConfigErrors.h"
#include "hostapi/IConfigData.h"
#include "hostapi/IDialog.h"
#include "hostapi/IInfoList.h"
#include "quorinORV480/base/ClassInterface.h"

class CModuleFilter;

// One applied-part module: a block of consecutive lead posts (FirstLead to FirstLead + Leads - 1
// of the analyzer's 10 posts) with an applied-part class and the descriptive fields of the host's
// module information list. A CModuleGroup derives from it and stands in a setup wherever a module
// is expected; callers tell the two apart by IsGroup.
//
// Class codes: 0 none, 1 B, 2 BF, 3 CF (IEC), 4 NI, 5 I (AAMI).
//
// Stored form (see CModuleSetup for the whole document): the information list's own element,
// renamed "Module", with the attributes ID, Class (the code), Leads and FirstLead added:
//   <Module ID="3" Class="3" Leads="2" FirstLead="4"><Field Name="Type" Key="True">ECG</Field></Module>
class CModule : public com::Object<IConfigData> {
    QUORIN_CLASS_INTERFACE("{DF54F10B-C567-48A3-9835-C6433F3F0280}")
public:
    static constexpr com::HRESULT ErrWrongElement = cfgerr::WrongElement;
    static constexpr com::HRESULT ErrNotCreated = cfgerr::ElementNotCreated;
    static constexpr com::HRESULT ErrIdMissing = cfgerr::ModuleIdMissing;

    // A new module has class 1 (B), a new empty information list and all numbers 0.
    CModule();
    ~CModule() override;

    // The module (or group) held by a variant, or Nothing.
    static Ptr<CModule> fromVariant(const QVariant& value);

    // 0 = not yet numbered; unique within one setup (entries and group members share it).
    virtual int32_t ID() const { return m_id; }
    virtual void setID(int32_t id) { m_id = id; }
    virtual int16_t Leads() const { return m_leads; }
    virtual void setLeads(int16_t leads) { m_leads = leads; }
    // The ID of the group the module belongs to, else 0.
    virtual int16_t GroupID() const { return m_groupId; }
    virtual void setGroupID(int16_t id) { m_groupId = id; }
    virtual int16_t FirstLead() const { return m_firstLead; }
    virtual void setFirstLead(int16_t lead) { m_firstLead = lead; }

    // The class name for keys and display (4 reads "B", 5 "CF"); Let takes "B", "BF", "CF", "NI",
    // "I" exactly, anything else gives code 0.
    QString Class() const;
    void setClass(const QString& name);
    // The printed class name: 4 "NI", 5 "I".
    QString ClassForReport() const;
    virtual int32_t ClassID() const { return m_classId; }
    virtual void setClassID(int32_t classId) { m_classId = classId; }

    // The module's name: the value of the key field, else the first non-empty value; while ID is
    // 0 the text last given to setCode.
    virtual QString code() const;
    virtual void setCode(const QString& text);

    virtual bool InGroup() const { return m_inGroup; }
    virtual void setInGroup(bool inGroup) { m_inGroup = inGroup; }
    // True for a group, and for a module loaded from a group element (a marker only).
    virtual bool IsGroup() const { return m_isGroup; }

    virtual Ptr<IInfoList> ModuleInfo() const { return m_info; }
    virtual void setModuleInfo(const Ptr<IInfoList>& info) { m_info = info; }

    // The code, followed by " (" value of field 1 ")" when that value differs from the code.
    virtual QVariant ToolTipText() const;

    // Whether the filter admits the module: an absent or empty filter, or a criterion whose value
    // equals the named field's value; in every case the module needs a class and a lead.
    virtual bool ApplyFilter(const Ptr<CModuleFilter>& filter) const;

    // The module's rows of the module table: ID | field 1 name | field 1 value | class | leads;
    // then one row "| name | value" per further field.
    virtual QString CreateReportData(const Ptr<IReport>& report) const;

    // Copies ID, Leads, GroupID, class code, FirstLead and a clone of the information list (not
    // the stored code text nor the flags). Nothing happens for an absent source.
    void CopyFrom(const Ptr<CModule>& source);

    // IConfigData
    bool HasDialog() override { return false; }
    Ptr<IConfigData> Clone() override;
    Ptr<IDialog> CreateDialog() override { return {}; }
    void Load(const Ptr<IXmlElement>& element, const HostObject& context) override;
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) override;
    void PrintReport(const Ptr<IReport>&, const HostObject&) override { }

    // What makes the module (or group) one the analyzer cannot test: "Class 0" (no class, or a
    // code above 5), "Leads 0", "FirstLead 0", "lead posts 9 to 11" (beyond the ten posts); empty
    // when it can be tested. Loading takes such a module as stored, so that a record keeps printing;
    // the module setup's CheckTestable refuses it where it would be written or run.
    QString UntestableReason() const;
    // The module as messages name it: its ID and, when it has one, its name in quotes.
    QString NameForMessages() const;
    // Raises ModuleOutOfRange: where (the setup, "The module setup") holds the applied parts that
    // the problems name ("applied part 3 "ECG" has Class 0").
    [[noreturn]] static void raiseUntestable(const QString& where, const QStringList& problems, const QString& source);

protected:
    // The checks and numbers shared with the group element: the tag, ID (required) and the
    // optional Class, Leads and FirstLead. The source names the class in the errors.
    struct StoredNumbers {
        int32_t id = 0;
        std::optional<int32_t> classId;
        std::optional<int16_t> leads;
        std::optional<int16_t> firstLead;
        // The first of Class, Leads and FirstLead that holds no whole number, as stored
        // ("Class "2.5""); empty when all do.
        QString notWhole;
    };
    static StoredNumbers readNumbers(const Ptr<IXmlElement>& element, const QString& source);
    // Refuses a stored number that is no whole number (Class="2.5" is no class, and must not be
    // read as one): ModuleOutOfRange naming the module and the text.
    static void refuseNotWhole(const StoredNumbers& n, const QString& name, const QString& source);
    static void writeNumber(const Ptr<IXmlElement>& element, const QString& name, int32_t value);

private:
    int32_t m_id = 0;
    int16_t m_leads = 0;
    int16_t m_groupId = 0;
    int16_t m_firstLead = 0;
    int32_t m_classId = 1;
    Ptr<IInfoList> m_info;
    QString m_storedCode;
    bool m_isGroup = false;
    bool m_inGroup = false;
};
