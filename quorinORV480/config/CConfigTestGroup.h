#pragma once

#include "CCfgButtonOptions.h"
#include "CCfgModuleOptions.h"
#include "CCfgTestOptions.h"
#include "hostapi/IConfigData.h"

// The configuration of a test group: enabled buttons, module handling and run options, and the
// value the group's result shows.
//
// Stored form: <PlugInData PlugIn="ORV480"> holding ValueFilter ("None", "Max" or "Min"),
// EnableBtn, ModuleOptions and TestOptions.
class CConfigTestGroup : public com::Object<IConfigData> {
    QUORIN_CLASS_INTERFACE("{80901FAC-9477-481E-8A5F-DDA0B4F4DD76}")
public:
    CConfigTestGroup();

    Ptr<CCfgButtonOptions> Buttons() { return m_buttons; }
    Ptr<ITestElement> Owner() { return m_owner; }
    // Stores the group; a group other than 100 runs without test optimization.
    void setOwner(const Ptr<ITestElement>& ite);
    Ptr<CCfgModuleOptions> Modules() { return m_modules; }
    Ptr<CCfgTestOptions> Test() { return m_test; }
    // 0 none, 1 the maximum, 2 the minimum value in the group's result.
    int32_t ValueFilter() { return m_valueFilter; }
    void setValueFilter(int32_t value) { m_valueFilter = value; }
    // Takes the value filter and clones of the three option sets; the owner stays.
    void CopyFrom(const Ptr<CConfigTestGroup>& source);

    // IConfigData
    bool HasDialog() override { return true; }
    Ptr<IConfigData> Clone() override;
    // The group's settings dialog bound to this configuration; Nothing when it cannot be made.
    Ptr<IDialog> CreateDialog() override;
    void Load(const Ptr<IXmlElement>& element, const HostObject& iprLog) override;
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) override;
    // The configuration rows of the owner's test ID; nothing for groups without any.
    void PrintReport(const Ptr<IReport>& report, const HostObject& option) override;

private:
    static int32_t readValueFilter(const QString& text);
    static QString valueFilterText(int32_t value);

    Ptr<CCfgButtonOptions> m_buttons;
    Ptr<ITestElement> m_owner;
    Ptr<CCfgModuleOptions> m_modules;
    Ptr<CCfgTestOptions> m_test;
    int32_t m_valueFilter = 0;
};
