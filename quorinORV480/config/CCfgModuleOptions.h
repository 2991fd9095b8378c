#pragma once

#include "hostapi/HostTypes.h"
#include "quorinORV480/base/ClassInterface.h"

#include "quorinORV480/config/OptionFields.h"
#include "quorinORV480vti/OrvEnums.h"

#include <span>

#include "CModuleFilter.h"
#include "CModuleSetup.h"

// How a test group handles applied-part modules: per-module runs, group expansion, stops at a
// new module, the group's module filter and its own module setup.
//
// Element "ModuleOptions": attributes Sep, Exp, Stop, Override; one FilterItem child per filter
// item in order, then the module setup's PlugInData element.
class CCfgModuleOptions : public com::Object<com::IUnknown> {
    QUORIN_CLASS_INTERFACE("{E1B4F11B-AD81-4924-B994-7FD8EEEC9FBC}")
public:
    CCfgModuleOptions();
    ~CCfgModuleOptions() override;

    bool TestSeparately = false; // a run per applied part (module)
    bool ExpandGroups = false;
    bool StopAtNew = false;
    Ptr<CModuleFilter> Filter; // a module is tested under the group only when it passes

    // The group's own module setup; when it holds no modules a run uses the device's.
    Ptr<CModuleSetup> ModuleSeup() { return m_moduleSetup; }
    void setModuleSeup(const Ptr<CModuleSetup>& cmsModules) { m_moduleSetup = cmsModules; }
    // False locks the test guide's module setup pane during a run.
    bool OverridePatientLead() { return m_overridePatientLead; }
    void setOverridePatientLead(bool value) { m_overridePatientLead = value; }
    // Whether the group dialog shows the patient-lead rows; not stored.
    bool PLConfigurationVisible() { return m_plConfigurationVisible; }
    void setPLConfigurationVisible(bool value) { m_plConfigurationVisible = value; }

    Ptr<CCfgModuleOptions> Clone();
    // Resets the options first; iprLog goes on to the nested module setup's load. Errors of the
    // nested loads pass to the caller; what was read before stays.
    void Load(const Ptr<IXmlElement>& ixeIn, const HostObject& iprLog);
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& ixdDoc);
    // The stored fields in the order they are saved.
    static std::span<const optfields::Field<CCfgModuleOptions>> Fields();

private:
    Ptr<CModuleSetup> m_moduleSetup;
    bool m_overridePatientLead = true;
    bool m_plConfigurationVisible = true;
};
